#pragma once
// The spinning gem that falls from the top edge of the window onto its place 3 s after its first entry,
// offers diamonds for a rewarded video, and falls again after each diamond reward
// ("onCreateDiamondAnimation"). Placed by scene layouts from
// "Ccs/Extension/AdModule/DropDiamondNode/DropDiamondNode.csb" (animation "rotate", click callback
// "showVideo").
#include <string>

#include "Framework/QPCcsFileInit.h"
#include "engine/core/Node.h"
#include "engine/layout/CallbackProvider.h"

namespace engine {
class EventListenerCustom;
}

class DropDiamondNode : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Node {
public:
    static constexpr const char* kLayout = "Ccs/Extension/AdModule/DropDiamondNode/DropDiamondNode.csb";
    static constexpr const char* kDiamondAnimationEvent = "onCreateDiamondAnimation";
    static constexpr const char* kCheckKey = "checkAndShowDropAnimation";
    static constexpr float kCheckInterval = 3.0f;
    /// Falling speed in design points per second (times sizeScale).
    static constexpr float kFallSpeed = 300.0f;
    /// The tag of the fall among the node's actions (the spin runs beside it).
    static constexpr int kFallTag = 0x6d6f;

    ENGINE_CREATE_FUNC(DropDiamondNode)

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;

    void onEnter() override;
    void onExit() override;
    virtual engine::Vec2 getTargetPosition() const { return _target; }
    virtual void setTargetPosition(const engine::Vec2& target) { _target = target; }

    /// Arms the fall: the check runs every 3 s from now.
    void reload();
    /// The fall: from the start position to the target at 300 points a second (bounce out); the check
    /// ends.
    void checkAndShowDropAnimation(float dt);
    /// The tap: the bonus-diamond video offer ("DropDiamond").
    void showVideo(engine::Ref* sender);

    /// In the parent's space: the top edge of the window straight above the target.
    engine::Vec2 getStartPosition() const { return _start; }

protected:
    DropDiamondNode() = default;
    ~DropDiamondNode() override;
    void removeListener();

    engine::Vec2 _target;
    engine::EventListenerCustom* _listener = nullptr;  // retained while registered
    engine::Vec2 _start;
};
