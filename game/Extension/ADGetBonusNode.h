#pragma once
// The breathing gem button that pops in 3 s after its host arms it (reload()) and offers diamonds for a
// rewarded video. Placed by scene layouts from "Ccs/Extension/AdModule/ADGetBonusNode/ADGetBonusNode.csb"
// (animation "breathe" on its child "ui_getit", click callback "showVideo"). Once a video started from it,
// it stays hidden.
#include "Extension/GemVideoOffer.h"

class ADGetBonusNode : public rewards::VideoGemNode {
public:
    static constexpr const char* kLayout = "Ccs/Extension/AdModule/ADGetBonusNode/ADGetBonusNode.csb";
    static constexpr float kPopInSeconds = 0.5f;

    ENGINE_CREATE_FUNC(ADGetBonusNode)

    void onEnter() override;
    void onExit() override;

    // reload() arms the pop-in: the check runs every 3 s from then.
    /// The pop-in: at the target, from scale 0 to 1 in 0.5 s (ease back out); the check ends.
    void checkAndShowDropAnimation(float dt) override;
    /// The tap: the bonus-diamond video offer ("ADBonus").
    void showVideo(engine::Ref* sender) override;

protected:
    ADGetBonusNode() = default;
    ~ADGetBonusNode() override = default;
};
