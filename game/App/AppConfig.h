#pragma once
// The game's read-only view of the remote configuration. Every getter answers from the local copy
// (AppConfigAux), so the game never waits for the network.
#include "App/CustomCBData.h"

class AppConfig {
public:
    static AppConfig* getInstance();
    virtual ~AppConfig() = default;

    virtual bool getIsFriendGame();
    virtual bool getIsMoreGame();
    virtual bool getIsRatingPage();
    virtual float getShowCBRateMiniGame();
    virtual float getShowCBRateGame();
    virtual float getHBannerShowTime();
    virtual bool getIsStickee();
    virtual float getFriendGameRate();
    virtual bool getShowChargingBoost();

    /// A copy of the cross-promotion entry to show now (id -1 when there is none).
    CustomCBData getCustomCBData();
    void setCurrentCustomCBShowed();

private:
    AppConfig() = default;
};
