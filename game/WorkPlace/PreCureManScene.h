#pragma once
// The man's check-in, the start of his case: he sits sad beside the tray ("plat") after a night at work;
// the player combs his hair and feeds him three chips, and the curtain opens on his eyelid pliers.
//
//   1 comb  "comb"  onto "hair": eight strokes, the messy hair fades away
//   2 chips "chips" (in the bag "snacks") into "mouthRect": one chip at a time, three in all
//
// The layout "Ccs/WorkPlace/CureManScene/PreCureManScene.csb" has the animation "enter".
#include "GamePlay/MiniGameDelegates.h"
#include "WorkPlace/ClinicWorkScene.h"

class PreCureManScene : public CheckInScene<PreCureManScene>, public CureThroatSceneDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureManScene/PreCureManScene.csb";
    static constexpr const char* kChipRest = "Images/gameplay/game/tools/tools_sp_1.png";
    static constexpr const char* kChipFormat = "Images/gameplay/game/tools/tools_sp_%d.png";
    static constexpr int kChips = 3;
    /// The game state's patient type of the man.
    static constexpr int kPatientType = 1;

    ENGINE_CREATE_FUNC(PreCureManScene)

    void CureThroatComplete() override { _throatComplete = true; }

    int getChipsEaten() const { return _chipsEaten; }

protected:
    PreCureManScene() = default;
    const Frame& frame() const override;
    void onFirstEntry() override;
    void onToolPicked(int no) override;
    void onToolMatched(int no) override;
    void onToolReset(int no, float duration) override;

private:
    void eatChip();
    void chipEaten();
    void setChipPicture(const std::string& file);

    int _chipsEaten = 0;
    bool _throatComplete = false;
};
