#pragma once
// The man's ear treatment, after the ear pliers: the water absorber, the tweezers that take three needles
// out of the ear onto the tray, the x-ray device that opens the wire game once "xrayWork" has played, the
// puzzle box that opens the ear puzzle, and the hearing aid; then the curtain to his listening scene.
#include "WorkPlace/EarTreatmentScene.h"

class NRCureManSideScene : public EarTreatmentSceneOf<NRCureManSideScene>,
                           public LinkWireSceneDelegate,
                           public EarPuzzleGameSceneDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureManScene/NRCureManSideScene.csb";
    static constexpr int kPatientType = 1;
    static constexpr int kJaw = 22;

    ENGINE_CREATE_FUNC(NRCureManSideScene)

    int listeningId() const override { return 0; }
    void earPuzzleGameSceneComplete() override { _puzzleComplete = true; }
    void earPuzzleGameSceneSkip() override { _puzzleSkipped = true; }
    void LinkWireComplete() override { _wireComplete = true; }

    bool isPuzzleComplete() const { return _puzzleComplete; }
    bool isPuzzleSkipped() const { return _puzzleSkipped; }
    bool isWireComplete() const { return _wireComplete; }

    std::string guideNameForStep(int step) override;
    void unlockNextTool() override;

protected:
    NRCureManSideScene() = default;
    const TreatmentFrame& treatment() const override;
    void onFirstEntry() override;
    void initScars() override;
    std::vector<ToolPlay> toolPlays() override;

private:
    void aimXRay();
    void backFromWire();
    void backFromPuzzle();

    bool _puzzleComplete = false;
    bool _puzzleSkipped = false;
    bool _wireComplete = false;
};
