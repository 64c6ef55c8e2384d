#pragma once
// The pop-up that offers more diamonds: a rewarded video, or the arcade (which pays diamonds in free
// play). Opened by the common bar's add-diamond button and by the dress-up, makeup and photo scenes,
// always inside a popover:
//
//     if (qp::PopoverContentNode* alert = DiamondAlertNode::create())
//         qp::PopoverLayer::createWithContentNode(alert)->show();
//
// While its appear or disappear animation runs, every button ignores taps.
#include <string>

#include "Framework/PopoverLayer.h"
#include "Framework/QPCcsFileInit.h"
#include "engine/layout/CallbackProvider.h"

namespace engine::layout {
class Timeline;
}

/// What the openers pass along; the alert reads nothing of it.
struct DiamondAlertInfo {
    std::string source;
};

class DiamondAlertNode : public qp::PopoverContentNode {
public:
    /// The content node of a new Android diamond alert; null when its layout does not load.
    static qp::PopoverContentNode* create(const DiamondAlertInfo& info = {});

    virtual bool getBusy() const { return _busy; }
    virtual void setBusy(bool busy) { _busy = busy; }

protected:
    DiamondAlertNode() = default;
    ~DiamondAlertNode() override = default;

    bool _busy = false;
};

class DiamondAndroidAlertNode : public engine::layout::CallbackProvider,
                                public qp::QPCcsFileInit,
                                public DiamondAlertNode {
public:
    static constexpr const char* kLayout = "Ccs/Extension/Pack/IAP/DiamondAlertNode/DiamondAndroidAlertNode.csb";
    static constexpr const char* kFlyDiamondLayout = "Ccs/Extension/UICommon/CommonUILayer/FlyDiamondNode.csb";

    ENGINE_CREATE_FUNC(DiamondAndroidAlertNode)
    /// The alert from its layout; null when the layout does not load.
    static DiamondAndroidAlertNode* nodeWithCSLoader();

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;

    void onEnter() override;
    /// Busy while "animation0" plays.
    void show() override;
    /// Busy while "animation1" plays; at its last frame the popover's hiding-finished callback runs.
    void hide() override;

    void overCallback(engine::Ref* sender);
    /// Hides, then asks for a bonus-diamond video (the request's own message box when none is ready).
    void watchCallback(engine::Ref* sender);
    /// Pushes the arcade's main page over the running scene, then hides.
    void playCallback(engine::Ref* sender);

protected:
    DiamondAndroidAlertNode() = default;
    ~DiamondAndroidAlertNode() override;
    void play(const char* animation, bool reportEnd);

    engine::layout::Timeline* _timeline = nullptr;  // retained while it runs on the node
};
