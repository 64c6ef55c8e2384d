#pragma once
// The old man's check-in, the start of his case: he fell and sits with a bleeding nose and a needle in
// his cheek; the player wipes his nose, pulls the needle with the tweezers and measures his blood
// pressure, and the curtain opens on his eyelid pliers.
//
//   1 tissue   "tissue" (from "tissueBox") onto "nose": the blood ("bloodNose") is wiped away
//   2 tweezers "niezi" pull the needle ("needle", a NeedleScarNode) and drop it into "tray"
//   3 cuff     "pressure" onto "bloodPressureRect": the cuff goes round his arm ("bloodPressureOnHand",
//              a BloodPressureNode) and its button "Button_16" is pumped three times
//
// The layout "Ccs/WorkPlace/CureOldManScene/PreCureOldManScene.csb" has the animations "enter", "pop" (the
// needle comes out), "back" (it is dropped or put back) and "xrayWork" (which opens the x-ray game).
#include "GamePlay/MiniGameDelegates.h"
#include "WorkPlace/ClinicWorkScene.h"

class NeedleScarNode;

class PreCureOldManScene : public CheckInScene<PreCureOldManScene>, public XRaySceneDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureOldManScene/PreCureOldManScene.csb";
    /// The game state's patient type of the old man.
    static constexpr int kPatientType = 3;

    ENGINE_CREATE_FUNC(PreCureOldManScene)

    void XRayComplete() override { _xrayComplete = true; }
    void XRaySkip() override { _xraySkipped = true; }

    void initScars() override;
    std::string guideNameForStep(int step) override;

    bool isCuffOnArm() const { return _cuffOnArm; }

protected:
    PreCureOldManScene() = default;
    const Frame& frame() const override;
    void onFirstEntry() override;
    void addGuides(GameGuideLayer* guides) override;
    std::vector<ToolPlay> toolPlays() override;
    void onScarFinished(int no) override;

private:
    void wipeNose();
    void tissueDone();

    bool _xrayComplete = false;
    bool _xraySkipped = false;
};
