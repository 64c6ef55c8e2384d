#pragma once
// The woman's ear treatment, after the ear pliers: the water absorber draws the water out, the laser is
// held on four pustules until each bursts (1.5 s after the last, with every sound stopped, the water gun
// comes), the water gun flushes the ear, the tweezers take three needles out onto the tray ("tuopan"), and
// the cotton swab, unseen until it is held, opens the bowel maze. Back from the maze, won or skipped, the
// swab's dirt is gone and a second later the scene's "tabkeOut" leads through the curtain to her listening
// scene; left, the swab can be tried again.
#include "WorkPlace/EarTreatmentScene.h"

class NRCureWomanSideScene : public EarTreatmentSceneOf<NRCureWomanSideScene>, public BowelMazeGameSceneDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureWomanScene/NRCureWomanSideScene.csb";
    static constexpr const char* kSwabLayout = "Ccs/WorkPlace/ScarNode/CottonSwabNode.csb";
    static constexpr int kPatientType = 0;
    static constexpr int kArm = 4;

    ENGINE_CREATE_FUNC(NRCureWomanSideScene)

    int listeningId() const override { return 3; }
    void bowelMazeComplete() override { _mazeDone = true; }
    void bowelMazeSkip() override { _mazeDone = true; }

    bool isMazeDone() const { return _mazeDone; }
    const Laser& getLaser() const { return _laser; }

    void onEnter() override;
    /// The scene leads on through "tabkeOut" (leadOn), not from here.
    void nextCallback(engine::Ref*) override {}
    std::string guideNameForStep(int step) override;
    void showMoveGuide() override;
    void initToolColor() override;
    void unlockNextTool() override;

protected:
    NRCureWomanSideScene() = default;
    const TreatmentFrame& treatment() const override;
    void onFirstEntry() override;
    void initScars() override;
    std::vector<ToolPlay> toolPlays() override;
    void pustulesGone() override;

private:
    void hold(int no, bool held);
    void backFromMaze();
    void leadOn();

    Laser _laser;
    bool _mazeDone = false;
    bool _entered = false;
};
