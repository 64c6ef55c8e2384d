#pragma once
// The man's cold, a case in one scene: he lies in bed; the quilt pulled over him, the player soothes his
// throat, takes his blood pressure, looks into his mouth, wipes his sweat and feeds him the medicine.
//
//   1 throat     "throat" onto "mouth": the throat game
//   2 cuff       "bloodPressure" onto the cuff "bloodPressureOnScene" (a BloodPressureNode), whose button
//                "Button_16" is then pumped three times
//   3 spatula    "spatula" onto "mouth": the mouth-laser game
//   4 towel      "towel" over the drops of "sweat" (a SweatScarNode)
//   5 medicine   a tap opens the medicine maker; made, "medicine" is carried to "mouth" on its spoon
//
// After the medicine he blinks and the scene stays: back is the way out. The layout
// "Ccs/WorkPlace/CureColdScene/CureColdScene.csb" has the animations "start" and "enter"; the patient comes
// from "Ccs/Patient/LiePatient/LiePatientManNode.csb".
#include "GamePlay/MiniGameDelegates.h"
#include "WorkPlace/LyingCaseScene.h"

class CureColdScene : public LyingCaseScene<PatientManNode>,
                      public MakeMedicineSceneDelegate,
                      public CureThroatSceneDelegate,
                      public MouthLaserSceneDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureColdScene/CureColdScene.csb";

    ENGINE_CREATE_FUNC(CureColdScene)
    static engine::Scene* scene();

    void makeMedicineComplete() override { _medicineCompleted = true; }
    void makeMedicineSkip() override { _medicineSkipped = true; }
    void MouthLaserComplete() override { _mouthLaserCompleted = true; }
    void CureThroatComplete() override { _throatCompleted = true; }

    /// The case has no end screen: only the banner stays hidden.
    void nextCallback(engine::Ref* sender) override;
    std::string guideNameForStep(int step) override;
    void initScars() override;
    void initTools() override;
    bool isMedicineMade() const { return _medicineCompleted; }

protected:
    CureColdScene() = default;
    const TreatmentFrame& treatment() const override;
    engine::Scene* freshScene() override { return scene(); }
    void onFirstEntry() override;
    void addGuides(GameGuideLayer* guides) override;
    std::vector<ToolPlay> toolPlays() override;
    void onScarFinished(int no) override;

private:
    void soothThroat();
    void lookIntoMouth();
    void putSpatulaAway(float after);

    bool _throatCompleted = false;
    bool _mouthLaserCompleted = false;
    bool _medicineCompleted = false;
    bool _medicineSkipped = false;
};
