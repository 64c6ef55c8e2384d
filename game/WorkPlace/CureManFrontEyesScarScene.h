#pragma once
// The man's eye treatment, after the eyelid pliers: five tools in a fixed order on the table, each
// treating spots on his face ("scarNode"), then the curtain to his eye test (test id 0).
//
//   1 tweezers "niezi"         pull the four needles ("maoNode", a NeedleScarNode) and drop each into the
//                              tray ("tray", places tagged 1 to 4, filled 4, 3, 2, 1)
//   2 cotton swab "mianhuabang" wipe the two spots of discharge ("yanshirect1/2", "yjwt_ys_1/2") and
//                              leave the dirt in the tray
//   3 eye dropper "medicine_2" the medicine maker fills it; then one drop into each eye ("lieRect1/2"),
//                              which waters ("lie1/2", then the traces "lieL/R")
//   4 tissue "tissue"          wipe the two tear traces ("tear1/2")
//   5 laser "laserGun"         opens the eye-focusing game; won, the eye test follows
//
// The layout "Ccs/WorkPlace/CureManScene/CureManFrontEyesScarScene.csb" has the animations "enter", "pop"
// (something is lifted toward the tray) and "back" (it has landed).
#include <string>
#include <vector>

#include "WorkPlace/EyeScarScene.h"

class NeedleScarNode;

class CureManFrontEyesScarScene : public EyeScarSceneOf<CureManFrontEyesScarScene>,
                                  public MakeMedicineSceneDelegate, public EyesFocusSceneDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureManScene/CureManFrontEyesScarScene.csb";
    static constexpr const char* kLaserIdle = "Images/gameplay/game/tools/tools_sl_1.png";
    static constexpr const char* kLaserHeld = "Images/gameplay/game/tools/tools_sl_2.png";
    /// The man's eye test.
    static constexpr int kTestId = 0;

    ENGINE_CREATE_FUNC(CureManFrontEyesScarScene)

    void makeMedicineComplete() override { _dropper.complete = true; }
    void makeMedicineSkip() override { _dropper.skipped = true; }
    void EyesFocusComplete() override { _focusComplete = true; }
    void EyesFocusSkip() override { _focusSkipped = true; }

    void initScars() override;
    std::string guideNameForStep(int step) override;

    // ---- reading the treatment ----
    bool isMedicineComplete() const { return _dropper.complete; }
    bool isFocusComplete() const { return _focusComplete; }
    const std::string& getDischargeGuide() const { return _dischargeGuide; }
    const std::string& getDropGuide() const { return _dropper.guide; }

protected:
    CureManFrontEyesScarScene() = default;
    const Frame& frame() const override;
    void onFirstEntry() override;
    void addGuides(GameGuideLayer* guides) override;
    std::vector<ToolPlay> toolPlays() override;

private:
    engine::Node* scar(const std::string& name);
    /// A needle is in the tray (`left` of them in before it); after the last the tray is cleared.
    void landNeedle(int left);
    void moveSwab();
    void swabDone(int area);
    void aimLaser();
    void backFromMaker();
    void backFromFocusing();

    bool _focusComplete = false;
    bool _focusSkipped = false;

    std::vector<engine::Node*> _dischargeAreas;
    std::vector<bool> _dischargeDone;  // by place in the list
    int _hitArea = 0;
    std::string _dischargeGuide = "yanshirect1";

    Dropper _dropper;

    // Layout nodes found on the first entry.
    engine::Node* _tray = nullptr;
    engine::Node* _laserGun = nullptr;
};
