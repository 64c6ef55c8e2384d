#pragma once
// The breathing gem button that pops in 3 s after its host arms it (reload()) and offers diamonds for a
// rewarded video. Placed by scene layouts from "Ccs/Extension/AdModule/ADGetBonusNode/ADGetBonusNode.csb"
// (animation "breathe" on its child "ui_getit", click callback "showVideo"). Once a video started from it,
// it stays hidden.
#include <string>

#include "Framework/QPCcsFileInit.h"
#include "engine/core/Node.h"
#include "engine/layout/CallbackProvider.h"

class ADGetBonusNode : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Node {
public:
    static constexpr const char* kLayout = "Ccs/Extension/AdModule/ADGetBonusNode/ADGetBonusNode.csb";
    static constexpr const char* kCheckKey = "checkAndShowDropAnimation";
    static constexpr float kCheckInterval = 3.0f;
    static constexpr float kPopInSeconds = 0.5f;

    ENGINE_CREATE_FUNC(ADGetBonusNode)

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;

    void onEnter() override;
    void onExit() override;
    virtual engine::Vec2 getTargetPosition() const { return _target; }
    virtual void setTargetPosition(const engine::Vec2& target) { _target = target; }

    /// Arms the pop-in: the check runs every 3 s from now.
    void reload();
    /// The pop-in: at the target, from scale 0 to 1 in 0.5 s (ease back out); the check ends.
    void checkAndShowDropAnimation(float dt);
    /// The tap: the bonus-diamond video offer ("ADBonus").
    void showVideo(engine::Ref* sender);

protected:
    ADGetBonusNode() = default;
    ~ADGetBonusNode() override = default;

    engine::Vec2 _target;
};
