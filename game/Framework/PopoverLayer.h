#pragma once
// Popovers: modal dialogs drawn above every scene. A popover holds one content node (an alert, the
// daily bonus, the diamond offer) over a dimming mask that swallows the touches the content does not
// take; QPPopoverManager keeps the open popovers on a layer of the overlay scene, so they stay on top
// across scene changes.
//
//   show():  listed with the manager (once), the content's show(), the mask fades to 120 in 0.2 s;
//   close(): the content's hide(); when the content reports its hiding finished, the mask fades to 0
//            in 0.2 s, hides, and the popover leaves the overlay (which releases it).
// A content node that never reports its hiding finished keeps its popover on screen.
#include <functional>
#include <vector>

#include "Framework/Singleton.h"
#include "engine/core/Layer.h"
#include "engine/core/Ref.h"

namespace qp {

/// What a popover's content must offer: its own show and hide animations, and a call of the
/// hiding-finished callback when the hide animation has ended.
class PopoverContentNode : public engine::Node {
public:
    ENGINE_CREATE_FUNC(PopoverContentNode)

    virtual void show() {}
    virtual void hide() {}
    virtual std::function<void()> getHidingFinishedCallback() const { return _hidingFinishedCallback; }
    virtual void setHidingFinishedCallback(std::function<void()> callback) {
        _hidingFinishedCallback = std::move(callback);
    }

protected:
    std::function<void()> _hidingFinishedCallback;
};

class PopoverLayer : public engine::Layer {
public:
    enum class PopoverLayerStatus { Hidden, Shown, Closing };
    /// The tag of the mask among the popover's children.
    static constexpr int kMaskTag = -65535;
    static constexpr uint8_t kMaskOpacity = 120;
    static constexpr float kMaskFadeSeconds = 0.2f;

    /// A popover (window-sized) around `content`; null when there is no content.
    static PopoverLayer* createWithContentNode(PopoverContentNode* content);

    virtual bool initWithContentNode(PopoverContentNode* content);
    virtual PopoverContentNode* getContentNode() const { return _contentNode; }
    virtual void setContentNode(PopoverContentNode* content) { _contentNode = content; }
    virtual void show();
    virtual void close();
    virtual PopoverLayerStatus getPopoverLayerStatus() const { return _status; }
    virtual void setPopoverLayerStatus(PopoverLayerStatus status) { _status = status; }

    /// The mask (null before the first show).
    engine::Node* getMask() const { return getChildByTag(kMaskTag); }

protected:
    friend struct engine::ObjectFactory;
    PopoverLayer() = default;
    ~PopoverLayer() override;
    void onContentHidden();

    PopoverContentNode* _contentNode = nullptr;  // a child
    PopoverLayerStatus _status = PopoverLayerStatus::Hidden;
};

}  // namespace qp

/// The open popovers, on a layer of the overlay scene; one instance through
/// qp::Singleton<QPPopoverManager>::getInstance().
class QPPopoverManager : public engine::Ref, public qp::Singleton<QPPopoverManager> {
public:
    /// Lists the popover and puts it on the overlay's popover layer; nothing when it is listed.
    void addPopoverLayer(qp::PopoverLayer* popover);
    /// Takes a listed popover off the overlay (with clean-up of its actions and timers) and out of
    /// the list; nothing for one that is not listed.
    void removePopoverLayer(qp::PopoverLayer* popover);

    const std::vector<qp::PopoverLayer*>& getPopoverLayers() const { return _popovers; }
    engine::Layer* getPopoverLayer() const { return _layer.get(); }

    QPPopoverManager();
    ~QPPopoverManager() override;

private:
    engine::RefPtr<engine::Layer> _layer;
    std::vector<qp::PopoverLayer*> _popovers;  // held by the layer as its children
};
