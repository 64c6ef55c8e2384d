#pragma once
// Pop-up containers: a fixed-size layer holding one content node (its sub node) over a black mask,
// shown and hidden with an animation of its kind.
//
//   KMDropDownPopLayer  the content drops in from the top edge with a squash bounce, slides back up;
//   KMPopUpPopLayer     the content scales up with a bounce, shrinks away;
//   KMFadePopLayer      the content fades in and out.
//
// Every kind fades its mask to 90 in 0.4 s on an animated show and back to 0 in 0.4 s on an animated
// hide (removing the pop-up at the end when asked). While bAnimating is set, show and hide leave the
// mask alone. A caller can be told with the pop-up at the start of every hide (will-hide) and at the
// end of an animated hide (did-hide), also when
// the hide removes the pop-up. The pop-up claims the touches that land on it.
#include <functional>
#include <vector>

#include "engine/core/Layer.h"

namespace engine {
class FiniteTimeAction;
}

namespace VemiraDraw {

class KMPopLayer;

/// A member function of the hide target, handed the pop-up.
using SEL_PopLayerCallback = void (engine::Ref::*)(KMPopLayer* sender);

template <class T>
SEL_PopLayerCallback popLayerCallback(void (T::*method)(KMPopLayer*)) {
    return static_cast<SEL_PopLayerCallback>(method);
}

class KMPopLayer : public engine::Layer {
public:
    static constexpr uint8_t kMaskOpacity = 90;
    static constexpr float kMaskFadeSeconds = 0.4f;

    virtual bool initWithWidthAndHeight(float width, float height);
    virtual void show(bool animated);
    virtual void hide(bool animated, bool remove);
    virtual engine::Node* getSubNode() const { return _subNode; }
    virtual void setSubNode(engine::Node* node);

    engine::LayerColor* getMaskLayer() const { return _maskLayer; }
    bool getBAnimating() const { return _bAnimating; }
    void setBAnimating(bool animating) { _bAnimating = animating; }
    /// Removes the pop-up from its parent with clean-up.
    void hiddenAnimationDone();

    /// Who hears the hiding: `willHide` at the start of every hide, `didHide` at the end of an animated
    /// one, each handed the pop-up. `target` is not held: it must outlive the pop-up's hiding.
    void setWillHideTarget(engine::Ref* target, SEL_PopLayerCallback willHide, SEL_PopLayerCallback didHide);
    /// Calls the did-hide callback when a target and a callback are set.
    void didHideCallback();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch*, engine::Event*) override {}
    void onTouchEnded(engine::Touch*, engine::Event*) override {}
    void onTouchCancelled(engine::Touch*, engine::Event*) override {}

protected:
    KMPopLayer() = default;
    ~KMPopLayer() override;
    /// The sub node's starting state for the kind (drop-down: on the top edge; pop-up: scale 0;
    /// fade: transparent).
    virtual void prepareSubNode(engine::Node*) {}

    void willHideCallback();
    /// A kind's show: the mask's, then with content `settle()` (not animated) or, its actions stopped,
    /// `animate()`.
    void showContent(bool animated, const std::function<void()>& settle, const std::function<void()>& animate);
    /// A kind's hide: the will-hide callback and the mask's hide; animated and with content, its actions
    /// stopped, the steps `hiding()` gives run one after another and their end tells the did-hide callback.
    void hideContent(bool animated, bool remove, const std::function<std::vector<engine::FiniteTimeAction*>()>& hiding);
    /// The content's animated hide has begun: its end (or the removal that cuts it short) tells the
    /// did-hide callback, once.
    void contentHideStarted();
    void endOfHide();

    engine::LayerColor* _maskLayer = nullptr;  // a child
    engine::Node* _subNode = nullptr;          // a child
    bool _bAnimating = false;
    bool _didHidePending = false;
    engine::Ref* _sender = nullptr;
    SEL_PopLayerCallback _willHide = nullptr;
    SEL_PopLayerCallback _didHide = nullptr;
};

class KMDropDownPopLayer : public KMPopLayer {
public:
    static KMDropDownPopLayer* create(float width, float height);
    void show(bool animated) override;
    void hide(bool animated, bool remove) override;

protected:
    void prepareSubNode(engine::Node* node) override;
    /// The sub node's y when it hangs from the top edge.
    float restingY() const;
};

class KMPopUpPopLayer : public KMPopLayer {
public:
    static KMPopUpPopLayer* create(float width, float height);
    void show(bool animated) override;
    void hide(bool animated, bool remove) override;

protected:
    void prepareSubNode(engine::Node* node) override;
};

class KMFadePopLayer : public KMPopLayer {
public:
    static KMFadePopLayer* create(float width, float height);
    void show(bool animated) override;
    void hide(bool animated, bool remove) override;

protected:
    void prepareSubNode(engine::Node* node) override;
};

}  // namespace VemiraDraw
