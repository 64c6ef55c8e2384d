#pragma once
// The spinning gem that falls from the top edge of the window onto its place 3 s after its first entry,
// offers diamonds for a rewarded video, and falls again after each diamond reward
// ("onCreateDiamondAnimation"). Placed by scene layouts from
// "Ccs/Extension/AdModule/DropDiamondNode/DropDiamondNode.csb" (animation "rotate", click callback
// "showVideo").
#include "Extension/GemVideoOffer.h"

namespace engine {
class EventListenerCustom;
}

class DropDiamondNode : public rewards::VideoGemNode {
public:
    static constexpr const char* kLayout = "Ccs/Extension/AdModule/DropDiamondNode/DropDiamondNode.csb";
    static constexpr const char* kDiamondAnimationEvent = "onCreateDiamondAnimation";
    /// Falling speed in design points per second (times sizeScale).
    static constexpr float kFallSpeed = 300.0f;
    /// The tag of the fall among the node's actions (the spin runs beside it).
    static constexpr int kFallTag = 0x6d6f;

    ENGINE_CREATE_FUNC(DropDiamondNode)

    void onEnter() override;
    void onExit() override;

    // reload() arms the fall: the check runs every 3 s from then.
    /// The fall: from the start position to the target at 300 points a second (bounce out); the check
    /// ends.
    void checkAndShowDropAnimation(float dt) override;
    /// The tap: the bonus-diamond video offer ("DropDiamond").
    void showVideo(engine::Ref* sender) override;

    /// In the parent's space: the top edge of the window straight above the target.
    engine::Vec2 getStartPosition() const { return _start; }

protected:
    DropDiamondNode() = default;
    ~DropDiamondNode() override;
    void removeListener();

    engine::EventListenerCustom* _listener = nullptr;  // retained while registered
    engine::Vec2 _start;
};
