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

class PreCureOldManScene : public ClinicWorkScene, public XRaySceneDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureOldManScene/PreCureOldManScene.csb";
    /// The game state's patient type of the old man.
    static constexpr int kPatientType = 3;

    ENGINE_CREATE_FUNC(PreCureOldManScene)
    static engine::Scene* scene();

    void XRayComplete() override { _xrayComplete = true; }
    void XRaySkip() override { _xraySkipped = true; }

    void initScars() override;
    std::string guideNameForStep(int step) override;

    bool isHoldingNeedle() const { return _holdingNeedle; }
    bool isCuffOnArm() const { return _cuffOnArm; }
    NeedleScarNode* getNeedleScar() const;

protected:
    PreCureOldManScene() = default;
    const Frame& frame() const override;
    void onFirstEntry() override;
    void addGuides(GameGuideLayer* guides) override;
    void onToolPicked(int no) override;
    void onToolMoved(int no) override;
    void onToolMatched(int no) override;
    void onToolReset(int no, float duration) override;
    void onScarFinished(int no) override;
    void beforeNext() override;
    engine::Scene* nextScene() override;
    engine::Scene* freshScene() override { return scene(); }

private:
    engine::Node* toolNode(int no) const;
    void wipeNose();
    void tissueDone();
    void moveTweezers();
    void needleDropped();
    void putOnCuff();

    bool _xrayComplete = false;
    bool _xraySkipped = false;
    bool _holdingNeedle = false;
    bool _cuffOnArm = false;
};
