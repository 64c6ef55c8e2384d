#pragma once
// The old woman's ear, a case in one scene: she sits in the chair; the player combs her hair away from
// the ear, pulls three needles out with the tweezers, cleans the ear with a cotton ball, looks in with a
// mirror and feeds her the medicine.
//
//   1 brush     "brush" onto "hair": the comb's strokes while the hair fades
//   2 tweezers  "niezi": each needle of "needle" (a NeedleScarNode) into "tray"
//   3 cotton    "mianqiu" onto "ear": the bowel-maze game
//   4 mirror    "jingzi" onto "ear" (it keeps to the right edge of the screen): the ear-puzzle game
//   5 medicine  a tap opens the medicine maker; made, "medicine" is carried to "mouth" on its spoon
//
// After the medicine she blinks and the scene stays: back is the way out. The layout
// "Ccs/WorkPlace/CureEarScene/CureEarScene.csb" has the animations "enter", "pop" and "back"; the patient
// comes from "Ccs/Patient/SitPatient/SitPatientOldWomanNode.csb".
#include "GamePlay/MiniGameDelegates.h"
#include "WorkPlace/SitPatientNodes.h"
#include "WorkPlace/TreatmentScene.h"

class CureEarScene : public TreatmentSceneOf<SitPatientOldWomanNode>,
                     public MakeMedicineSceneDelegate,
                     public BowelMazeGameSceneDelegate,
                     public EarPuzzleGameSceneDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureEarScene/CureEarScene.csb";
    static constexpr const char* kPatientLayout = "Ccs/Patient/SitPatient/SitPatientOldWomanNode.csb";

    ENGINE_CREATE_FUNC(CureEarScene)
    static engine::Scene* scene();

    void bowelMazeComplete() override { _mazeCompleted = true; }
    void bowelMazeSkip() override {}
    void makeMedicineComplete() override { _medicineCompleted = true; }
    void makeMedicineSkip() override { _medicineSkipped = true; }
    void earPuzzleGameSceneComplete() override { _puzzleCompleted = true; }
    void earPuzzleGameSceneSkip() override { _puzzleSkipped = true; }

    /// The case has no end screen.
    void nextCallback(engine::Ref*) override {}
    std::string guideNameForStep(int step) override;
    void initScars() override;
    void initTools() override;
    bool isMedicineMade() const { return _medicineCompleted; }

protected:
    CureEarScene() = default;
    const TreatmentFrame& treatment() const override;
    engine::Scene* freshScene() override { return scene(); }
    void onFirstEntry() override;
    void addGuides(GameGuideLayer* guides) override;
    std::vector<ToolPlay> toolPlays() override;

private:
    /// The end of each "back": with no needle left, the tweezers' step is over.
    void endCheck();
    void keepMirrorRight();
    /// The cotton ball or the mirror (tool `no`) glides onto the ear and opens its game.
    void toEar(int no);
    void gameBack(int no, bool completed, bool skipped);

    bool _mazeCompleted = false;
    bool _puzzleCompleted = false;
    bool _puzzleSkipped = false;
    bool _medicineCompleted = false;
    bool _medicineSkipped = false;
};
