#pragma once
// The old man's eye treatment, after the eyelid pliers: five tools in a fixed order on the table, then the
// curtain to his eye test (test id 1).
//
//   1 drop gun "gun"           one shot into each eye ("lieRect1/2", tagged 11 and 12), which waters
//                              ("lie1/2", then the traces "lieL/R"); "showParticle" glows while it is held
//   2 tissue "tissue"          wipe the two tear traces ("tear1/2")
//   3 laser "jiguang"          on each laser area ("jiguangRect1/2") the nose-laser game; a win burns that
//                              area's three spots ("yjwt_sp_1..3", "yjwt_sp_4..6")
//   4 x-ray "xray"             into "XGuangRect": the scene plays "animation0", then the nose x-ray game
//   5 nose sucker "xichenqi"   into "xichenqiRect": the nose-sucker game; won, the eye test follows
//
// The tissue, the laser and the nose sucker are the eye scenes' shared ones (EyeScarScene).
#include <string>
#include <vector>

#include "WorkPlace/EyeScarScene.h"

class CureOldManFrontEyesScarScene : public EyeScarSceneOf<CureOldManFrontEyesScarScene>,
                                     public NoseSuckerSceneDelegate,
                                     public NoseXRaySceneDelegate,
                                     public NoseLaserSceneDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureOldManScene/CureOldManFrontEyesScarScene.csb";
    /// The old man's eye test.
    static constexpr int kTestId = 1;
    /// The old man's patient type (his face).
    static constexpr int kPatientType = 3;

    ENGINE_CREATE_FUNC(CureOldManFrontEyesScarScene)

    void noseSuckerComplete() override { _suckerComplete = true; }
    void noseSuckerSkip() override { _suckerSkipped = true; }
    void NoseXRayComplete() override { _xrayComplete = true; }
    void NoseXRaySkip() override { _xraySkipped = true; }
    void NoseLaserComplete() override { _laser.complete = true; }

    void initScars() override;
    std::string guideNameForStep(int step) override;

    // ---- reading the treatment ----
    const std::string& getDropGuide() const { return _dropGuide; }
    const std::string& getLaserGuide() const { return _laser.guide; }
    int getLaserWins() const { return _laser.wins; }
    /// The laser area (1 or 2) whose game is open or was opened last; 0 for none.
    int getLaserArea() const { return _laser.area; }
    bool isLaserAreaDone(int tag) const { return tag >= 1 && tag <= 2 && _laser.done[static_cast<size_t>(tag - 1)]; }

protected:
    CureOldManFrontEyesScarScene() = default;
    const Frame& frame() const override;
    void onFirstEntry() override;
    std::vector<ToolPlay> toolPlays() override;

private:
    /// The gun at full size with its glow while held; at 0.7 without it when let go.
    void holdGun(bool held);
    void moveGun();
    void wellUp(engine::Node* well, engine::Node* trace);
    void wellDone(engine::Node* well, engine::Node* trace);
    void aimXRay();
    void backFromXRay();

    bool _suckerComplete = false;
    bool _suckerSkipped = false;
    bool _xrayComplete = false;
    bool _xraySkipped = false;
    LaserAreas _laser;

    std::vector<engine::Node*> _dropAreas;
    std::vector<bool> _dropDone = std::vector<bool>(2, false);  // by the area's tag - 11
    int _dropCount = 0;
    std::string _dropGuide = "lieRect1";
    unsigned _dropSound = 0;

    // Found on the first entry.
    engine::Node* _gunGlow = nullptr;
};
