#pragma once
// The woman's check-in, the start of her case: the wind blew her hair about; the player combs it and
// listens to her heart, and the curtain opens on her eyelid pliers.
//
//   1 comb        "comb" onto "hair": eight strokes, the tangled hair fades away
//   2 stethoscope "stethoscope" onto "heart": her heart wave shows ("popHeartWave") while it is held,
//                 beats ("playHeartWave") on her chest and goes ("backHeartWave")
//
// The layout "Ccs/WorkPlace/CureWomanScene/PreCureWomanScene.csb" has the animations "enter",
// "popHeartWave", "playHeartWave" and "backHeartWave".
#include "WorkPlace/ClinicWorkScene.h"

class PreCureWomanScene : public CheckInScene<PreCureWomanScene> {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureWomanScene/PreCureWomanScene.csb";
    /// The game state's patient type of the woman.
    static constexpr int kPatientType = 0;

    ENGINE_CREATE_FUNC(PreCureWomanScene)
    /// Her comb's eight strokes (the old woman's comb makes the same).
    static const std::vector<Stroke>& combStrokes();

protected:
    PreCureWomanScene() = default;
    const Frame& frame() const override;
    void onFirstEntry() override;
    void onToolPicked(int no) override;
    void onToolMatched(int no) override;
    void onToolReset(int no, float duration) override;

private:
    void heartHeard();
};
