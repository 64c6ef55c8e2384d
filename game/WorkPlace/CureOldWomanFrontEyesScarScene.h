#pragma once
// The old woman's eye treatment, after the eyelid pliers: five tools in a fixed order on the table, then
// the curtain to her eye test (test id 2).
//
//   1 magnifier "fangdajing"   finds the insect by her eye ("chongziNode", flying by "Ccs/WorkPlace/ScarNode/
//                              insectNode.csb"): as soon as it is over "chongziRect" the mouth-laser game
//                              opens; won, the insect is gone
//   2 laser "laserGun"         on each laser area ("jiguangRect1/2") the nose-laser game; a win burns that
//                              area's three spots ("yjwt_sp_1..3", "yjwt_sp_4..6")
//   3 eye dropper "medicine_2" the medicine maker fills it; then one drop into each eye ("lieRect1/2"), which
//                              waters ("lie1/2", then the traces "lieL/R")
//   4 tissue "tissue"          wipe the two tear traces ("tear1/2")
//   5 nose sucker "xichenqi"   into "xichengqiRect": the nose-sucker game; won, the eye test follows
//
// The laser, the dropper, the tissue and the sucker are the eye scenes' shared ones (EyeScarScene).
#include <string>
#include <vector>

#include "WorkPlace/EyeScarScene.h"

class CureOldWomanFrontEyesScarScene : public EyeScarSceneOf<CureOldWomanFrontEyesScarScene>,
                                       public MakeMedicineSceneDelegate,
                                       public MouthLaserSceneDelegate,
                                       public NoseSuckerSceneDelegate,
                                       public NoseLaserSceneDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureOldWomanScene/CureOldWomanFrontEyesScarScene.csb";
    static constexpr const char* kInsectLayout = "Ccs/WorkPlace/ScarNode/insectNode.csb";
    /// The old woman's eye test.
    static constexpr int kTestId = 2;
    /// The old woman's patient type (her face).
    static constexpr int kPatientType = 2;

    ENGINE_CREATE_FUNC(CureOldWomanFrontEyesScarScene)

    void makeMedicineComplete() override { _dropper.complete = true; }
    void makeMedicineSkip() override { _dropper.skipped = true; }
    void MouthLaserComplete() override { _mouthLaserComplete = true; }
    void noseSuckerComplete() override { _suckerComplete = true; }
    void noseSuckerSkip() override { _suckerSkipped = true; }
    void NoseLaserComplete() override { _laser.complete = true; }

    void initScars() override;
    std::string guideNameForStep(int step) override;

    // ---- reading the treatment ----
    bool isMedicineComplete() const { return _dropper.complete; }
    const std::string& getDropGuide() const { return _dropper.guide; }
    const std::string& getLaserGuide() const { return _laser.guide; }
    int getLaserWins() const { return _laser.wins; }
    bool isLaserAreaDone(int tag) const { return tag >= 1 && tag <= 2 && _laser.done[static_cast<size_t>(tag - 1)]; }

protected:
    CureOldWomanFrontEyesScarScene() = default;
    const Frame& frame() const override;
    void onFirstEntry() override;
    std::vector<ToolPlay> toolPlays() override;

private:
    void findInsect();
    void backFromMouthLaser();
    void backFromMaker();

    bool _mouthLaserComplete = false;
    bool _suckerComplete = false;
    bool _suckerSkipped = false;
    LaserAreas _laser;
    Dropper _dropper;

    engine::Node* _insect = nullptr;  // "chongziNode", found on the first entry
};
