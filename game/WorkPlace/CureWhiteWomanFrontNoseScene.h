#pragma once
// The woman's nose treatment, after the nose pliers: five tools one after another.
//
//   1 the pin ("tuding") pops the snot bubble at her nose ("bubble"); nasal water splashes ("water",
//     "Ccs/WorkPlace/ScarNode/SlugWaterNode.csb") and two drops of snot come out ("snatOut");
//   2 the tissue ("tissue") wipes the two drops ("snatLayout"'s children 1, 2);
//   3 the water gun ("shuiqiang", its jet "waterParticle") washes the two layers of dirt
//     ("dirtnessLayout1", "dirtnessLayout2");
//   4 the medicine dropper ("medicine_2") is filled in the medicine maker and dropped on the two red points
//     ("redPointRect1", "redPointRect2"); a skipped maker ends the step without a drop;
//   5 the forceps ("qianzi") go into the nose and open the nose maze.
// 1.5 s after the maze is over (won or skipped) the curtain opens the woman's smell test. The patient's
// eyes do not follow the tools here.
//
// Layout "Ccs/WorkPlace/CureWomanScene/CureWhiteWomanFrontNoseScene.csb" (animations "enter", "snatOut");
// its "scarNode" runs the timeline of "Ccs/WorkPlace/CureWomanScene/CureWhiteWomanFrontNoseScarLayer.csb"
// ("bubbleScale" once the tools are in place, "snatScale" once the snot is out).
#include "GamePlay/MiniGameDelegates.h"
#include "WorkPlace/NoseTreatmentScene.h"

class CureWhiteWomanFrontNoseScene : public NoseTreatmentSceneOf<CureWhiteWomanFrontNoseScene>, public NoseMazeGameSceneDelegate, public MakeMedicineSceneDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureWomanScene/CureWhiteWomanFrontNoseScene.csb";
    static constexpr int kSmellTest = 3;
    static constexpr const char* kScarLayout = "Ccs/WorkPlace/CureWomanScene/CureWhiteWomanFrontNoseScarLayer.csb";
    static constexpr int kPin = 1, kTissue = 2, kWaterGun = 3, kMedicine = 4, kForceps = 5;

    ENGINE_CREATE_FUNC(CureWhiteWomanFrontNoseScene)

    void makeMedicineComplete() override { _medicineMade = true; }
    void makeMedicineSkip() override { _medicineSkipped = true; }
    void noseMazeComplete() override { _mazeDone = true; }
    void noseMazeSkip() override { _mazeSkipped = true; }

    void toolMove(int) override {}
    std::string guideNameForStep(int step) override;

    // ---- reading the scene's state ----
    int getSnotIndex() const { return _snotIndex; }
    int getDirtIndex() const { return _dirtIndex; }
    const Spots& getRedPoints() const { return _redPoints; }
    bool isMedicineMade() const { return _medicineMade; }
    bool isMazeDone() const { return _mazeDone; }

protected:
    CureWhiteWomanFrontNoseScene() = default;

    void initTools() override;
    NOSE_TREATMENT_HOOKS;

private:
    void popBubble(int no);
    void washDirt(int no);

    engine::layout::Timeline* _scarTimeline = nullptr;  // run by "scarNode"
    int _snotIndex = 1;
    int _dirtIndex = 1;
    Spots _redPoints;
    bool _medicineMade = false, _medicineSkipped = false;
    bool _mazeDone = false, _mazeSkipped = false;
};
