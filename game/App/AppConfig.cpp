/*
 * Forwards every question about the remote configuration to the AppConfigAux singleton and keeps
 * no state of its own, so an answer changes as soon as the local copy there does.
 */
#include "App/AppConfig.h"

#include "App/AppConfigAux.h"

namespace {
// The first call may read the store or an asset and parse it, as the copy is loaded on demand.
const AppConfigData& local() { return AppConfigAux::getInstance()->getLocalAppConfigData(); }
}  // namespace

AppConfig* AppConfig::getInstance() {
    static AppConfig* instance = new AppConfig();
    return instance;
}

bool AppConfig::getIsFriendGame() { return local().friendGame; }
bool AppConfig::getIsMoreGame() { return local().moreGame; }
bool AppConfig::getIsRatingPage() { return local().ratingPage; }
float AppConfig::getShowCBRateMiniGame() { return local().showCBRateMiniGame; }
float AppConfig::getShowCBRateGame() { return local().showCBRateGame; }
float AppConfig::getHBannerShowTime() { return local().HBannerShowTime; }
bool AppConfig::getIsStickee() { return local().stickee; }
float AppConfig::getFriendGameRate() { return local().friendGameRate; }
bool AppConfig::getShowChargingBoost() { return local().chargingBoost; }

void AppConfig::doGetConfig(const std::string& version) {
    // Set first: the refresh builds its file addresses from this version.
    AppConfigAux::getInstance()->setAppVersion(version);
    refreshConfig();
}

void AppConfig::refreshConfig() { AppConfigAux::getInstance()->refreshConfig(); }

CustomCBData AppConfig::getCustomCBData() { return AppConfigAux::getInstance()->getShowingCustomCBData(); }
void AppConfig::setCurrentCustomCBShowed() { AppConfigAux::getInstance()->setCurrentCustomCBShowed(); }
