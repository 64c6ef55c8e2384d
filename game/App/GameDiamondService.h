#pragma once
// The player's diamond wallet, kept in the user defaults store under "PROJECT_GAME_DIAMOND" (20 on a
// fresh install). Rewarded videos and the arcade pay into it; every write is flushed at once.
#include "Framework/Singleton.h"

class GameDiamondService : public qp::Singleton<GameDiamondService> {
public:
    static constexpr const char* kDiamondKey = "PROJECT_GAME_DIAMOND";

    virtual ~GameDiamondService() = default;

    int getDiamondCount() const;
    void setDiamondCount(int count);
    /// Stores balance + n (n may be negative); always true. The sum stops at the ends of the int range.
    bool addDiamond(int n);
    /// False, storing nothing, when the balance is below n; else stores balance - n.
    bool costDiamond(int n);

    int getDefaultDiamonds() const { return _defaultDiamonds; }
    void setDefaultDiamonds(int diamonds) { _defaultDiamonds = diamonds; }

protected:
    GameDiamondService() = default;
    friend class qp::Singleton<GameDiamondService>;

private:
    int _defaultDiamonds = 20;
};
