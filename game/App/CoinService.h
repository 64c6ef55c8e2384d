#pragma once
// A second pair of counters, coins and diamonds, kept in the user defaults store ("RemainCoins",
// "RemainDiamonds", 0 at first, flushed after every write). Nothing in play earns, spends or shows them.
#include "Framework/Singleton.h"
#include "engine/core/Ref.h"

/// Hears the arcade's "coins got" notification and adds its integer value to the coins.
class UpdateCoinsObj : public engine::Ref {
public:
    static UpdateCoinsObj* create();
    bool init() { return true; }
    /// Adds the object's integer value (an engine Integer, or a String holding a number) to the coins.
    void refreshCoins(engine::Ref* object);
};

class CoinService : public qp::Singleton<CoinService> {
public:
    static constexpr const char* kCoinsKey = "RemainCoins";
    static constexpr const char* kDiamondsKey = "RemainDiamonds";
    /// The arcade's notification name (MiniGameUtil::kGetCoinsNotificationKey).
    static constexpr const char* kGetCoinsNotificationKey = "kGetCoinsNotificationKey";

    ~CoinService();

    int getRemainCoins() const;
    void addCoins(int n);
    /// False, storing nothing, when the coins are below n.
    bool useCoins(int n);
    void setCoins(int n);

    int getRemainDiamonds() const;
    void addDiamonds(int n);
    bool useDiamonds(int n);
    void setDiamonds(int n);

    float getMiniCoinsToGameCoinsConvertValue() const { return 1.0f; }

    void startCoinsUpdateListenser();
    void stopCoinsUpdateListenser();

protected:
    CoinService();
    friend class qp::Singleton<CoinService>;

private:
    UpdateCoinsObj* _updater;
    bool _listening = false;
};
