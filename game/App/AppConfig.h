#pragma once
// The game's read-only view of the remote configuration. Every getter answers from the local copy
// (AppConfigAux), so the game never waits for the network.
#include <string>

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

    /// At launch: keeps the app version the server's files are named by, then refreshConfig().
    void doGetConfig(const std::string& version);
    /// Starts a refresh cycle (at most one per 90 s); the getters keep answering from the local copy.
    void refreshConfig();

    /// A copy of the cross-promotion entry to show now (id -1 when there is none).
    CustomCBData getCustomCBData();
    /// Reports that entry as shown: it is not chosen again until the list is reshuffled.
    void setCurrentCustomCBShowed();

private:
    AppConfig() = default;
};
