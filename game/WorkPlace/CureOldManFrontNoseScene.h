#pragma once
// The old man's nose treatment, after the nose pliers: five tools one after another.
//
//   1 the tissue ("tissue") wipes the two drops of blood under the nose ("bloodLayout"'s children 1, 2);
//   2 the shaving knife ("shavingKnife") shaves the two tufts of nose hair;
//   3 the injector ("injector") treats the three pus spots ("nongRect_1..3", pictures "nong_1..3"), one
//     injection per pick-up; the hint then waits 5 s;
//   4 the x-ray ("XRay") goes onto its place ("XRayRect"), the layout's "XRayWork" plays and the nose
//     x-ray game opens;
//   5 the nose sucker ("xichenqi") goes onto the nose and opens the nose-sucker game.
// 1.0 s after the nose sucker's game is over (won or skipped) the curtain opens the old man's smell test.
// The patient's eyes do not follow the tools here.
//
// Layout "Ccs/WorkPlace/CureOldManScene/CureOldManFrontNoseScene.csb" (animations "enter", "XRayWork");
// its "scarNode" is "Ccs/WorkPlace/CureOldManScene/CureOldManFrontNoseScarLayer.csb" (animations
// "bloodOut", played on entry, and "bloodScale", looping once the tools are in place).
#include <string>

#include "GamePlay/MiniGameDelegates.h"
#include "WorkPlace/NoseTreatmentScene.h"

class CureOldManFrontNoseScene : public NoseTreatmentSceneOf<CureOldManFrontNoseScene>, public NoseSuckerSceneDelegate, public NoseXRaySceneDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureOldManScene/CureOldManFrontNoseScene.csb";
    static constexpr int kSmellTest = 1;
    static constexpr const char* kScarLayout = "Ccs/WorkPlace/CureOldManScene/CureOldManFrontNoseScarLayer.csb";
    static constexpr int kTissue = 1, kKnife = 2, kInjector = 3, kXRay = 4, kSucker = 5;
    static constexpr float kIdleAfterInjection = 5.0f;

    ENGINE_CREATE_FUNC(CureOldManFrontNoseScene)

    void NoseXRayComplete() override { _xrayDone = true; }
    void NoseXRaySkip() override { _xraySkipped = true; }
    void noseSuckerComplete() override { _suckerDone = true; }
    void noseSuckerSkip() override { _suckerSkipped = true; }

    void toolMove(int no) override;
    void resetTool(int no, float duration) override;

    // ---- reading the scene's state ----
    int getBloodIndex() const { return _bloodIndex; }
    const Spots& getPus() const { return _pus; }
    bool isXRayDone() const { return _xrayDone; }
    bool isSuckerDone() const { return _suckerDone; }

protected:
    CureOldManFrontNoseScene() = default;
    bool shaves() const override { return true; }

    void initTools() override;
    NOSE_TREATMENT_HOOKS;

private:
    engine::layout::Timeline* _scarTimeline = nullptr;  // run by "scarNode"
    int _bloodIndex = 1;
    Spots _pus;
    bool _xrayDone = false, _xraySkipped = false;
    bool _suckerDone = false, _suckerSkipped = false;
};
