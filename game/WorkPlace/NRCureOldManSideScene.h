#pragma once
// The old man's ear treatment, after the ear pliers: the water absorber, the tool that opens the ear
// puzzle, the spray, the dropper filled in the medicine maker and dropped on four spots, and the hearing
// aid; then the curtain to his listening scene. The absorber and the spray take the ear's redness down
// (their timelines' "cure1".."4"); every hint points at "waterPanel", the dropper's at the next spot.
#include "WorkPlace/EarTreatmentScene.h"

class NRCureOldManSideScene : public EarTreatmentSceneOf<NRCureOldManSideScene>,
                              public EarPuzzleGameSceneDelegate,
                              public MakeMedicineSceneDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureOldManScene/NRCureOldManSideScene.csb";
    static constexpr const char* kSprayLayout = "Ccs/WorkPlace/ScarNode/SprayNode.csb";
    static constexpr const char* kDropLayout = "Ccs/WorkPlace/ScarNode/DropMedicineNode.csb";
    static constexpr int kPatientType = 3;

    ENGINE_CREATE_FUNC(NRCureOldManSideScene)

    int listeningId() const override { return 1; }
    void makeMedicineComplete() override { _medicineComplete = true; }
    void earPuzzleGameSceneComplete() override { _puzzleComplete = true; }
    void earPuzzleGameSceneSkip() override { _puzzleSkipped = true; }
    void makeMedicineSkip() override { _medicineSkipped = true; }

    bool isMedicineComplete() const { return _medicineComplete; }
    bool isPuzzleComplete() const { return _puzzleComplete; }
    const Spots& getDrops() const { return _drops; }
    unsigned int getSprayId() const { return _sprayId; }

    std::string guideNameForStep(int step) override;
    void unlockNextTool() override;
    void initToolColor() override;

protected:
    NRCureOldManSideScene() = default;
    const TreatmentFrame& treatment() const override;
    void onFirstEntry() override;
    void initScars() override;
    void addGuides(GameGuideLayer* guides) override;
    std::vector<ToolPlay> toolPlays() override;
    void onFrameEvent(const engine::layout::FrameEvent& event) override;

private:
    void spray();
    void backFromPuzzle();
    void backFromMedicine();

    Spots _drops;
    unsigned int _sprayId = 0;
    bool _puzzleComplete = false;
    bool _puzzleSkipped = false;
    bool _medicineComplete = false;
    bool _medicineSkipped = false;
};
