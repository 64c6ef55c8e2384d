#pragma once
// The old woman's nose treatment, after the nose pliers: five tools one after another.
//
//   1 the tweezers ("niezi") pull the two insects out of her nose ("wormNode", a NeedleScarNode: "needle1"
//     a fly, "needle2" a crawler) and lay each on the tray ("tray", places tagged 2 then 1);
//   2 the pepper shaker ("pepper") is shaken at the nose ("PepperNode.csb" on "pepperNode"): she sneezes
//     out her nasal water ("bitishui");
//   3 the injector ("injector") treats the three pus spots ("nongRect_1..3", pictures "nong_1..3"), one
//     injection per pick-up;
//   4 the laser gun ("NRtool5", its beam "laser") burns the four bumps ("hzPanel"'s children 1 to 4, their
//     flashes 5 to 8, their areas "rect1..4"): a bump under the beam for 2.1 s bursts;
//   5 the magnifier ("magnifier") opens the mouth-laser game.
// Once the mouth laser is won the table goes ("tabkeOut") and the curtain opens the old woman's smell test.
// The common bar's next button shows but does nothing here.
//
// Layout "Ccs/WorkPlace/CureOldWomanScene/CureOldWomanFrontNoseScene.csb" (animations "enter", "pop",
// "back", "tabkeOut"); the insects move by "Ccs/WorkPlace/ScarNode/WormNode.csb", "FlyNode.csb" and
// "CrawlerNode.csb".
#include <vector>

#include "GamePlay/MiniGameDelegates.h"
#include "WorkPlace/NoseTreatmentScene.h"

class NeedleScarNode;

class CureOldWomanFrontNoseScene : public NoseTreatmentSceneOf<CureOldWomanFrontNoseScene>, public MouthLaserSceneDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureOldWomanScene/CureOldWomanFrontNoseScene.csb";
    static constexpr int kSmellTest = 2;
    static constexpr int kTweezers = 1, kPepper = 2, kInjector = 3, kLaser = 4, kMagnifier = 5;
    static constexpr float kBurnSeconds = 2.1f;
    static constexpr float kIdleAfterInjection = 5.0f;

    ENGINE_CREATE_FUNC(CureOldWomanFrontNoseScene)

    bool init() override;
    void MouthLaserComplete() override { _mouthLaserDone = true; }

    void resetTool(int no, float duration) override;
    std::string guideNameForStep(int step) override;
    void showMoveGuide() override;

    // ---- reading the scene's state ----
    NeedleScarNode* getWorms() const { return _worms; }
    bool isHoldingInsect() const { return _holdingInsect; }
    const Spots& getPus() const { return _pus; }
    int getCurrentDot() const { return _laser.current; }
    /// The bumps not yet burst.
    int getDotsLeft() const { return static_cast<int>(_laser.pustules.size()); }
    bool isMouthLaserDone() const { return _mouthLaserDone; }

protected:
    CureOldWomanFrontNoseScene() = default;

    void addGuides(GameGuideLayer* guides) override;
    void onToolMoved(int no) override;
    NOSE_TREATMENT_HOOKS;

private:
    void moveTweezers(engine::Node* tweezers);
    void shakePepper(int no);
    /// The bumps are gone: the gun goes home and 1 s later the magnifier comes.
    void pustulesGone() override;
    engine::Node* heldInsect(engine::Node* tweezers) const;

    NeedleScarNode* _worms = nullptr;  // "wormNode"
    bool _holdingInsect = false;
    Spots _pus;
    Laser _laser;  // the bumps of "hzPanel"
    bool _mouthLaserDone = false;
};
