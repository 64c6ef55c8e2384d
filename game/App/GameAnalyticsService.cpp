/*
 * Forwards game progress to the analytics SDK, keeping no state of its own. Mission calls build a
 * name from prefix and suffix, the four page and ad events share one helper, and account calls
 * look the account up by device id each time, so they can run in any order.
 */
#include "App/GameAnalyticsService.h"

#include <map>

#include "App/BXSpread.h"
#include "platform/analytics/Analytics.h"

const char* const GAMissionTypeMainGame = "Main_";
const char* const GAMissionTypeMiniGameTarget = "Main_";
const char* const GAMissionTypeMiniGameFree = "Mini_";
const char* const GAMissionTypeBranchedGame = "Branched_";

namespace sdk = platform::analytics;

namespace {

// A null prefix counts as empty, because building a std::string from a null pointer is undefined.
// "Mini_" and "7" give "Mini_7".
std::string missionName(const char* prefix, const std::string& suffix) { return std::string(prefix ? prefix : "") + suffix; }

void showTimeEvent(const char* event, const std::string& source) {
    if (source.empty()) return;
    sdk::GameAnalytics::onEvent(event, {{"ShowTime", source}});
}

}  // namespace

void GameAnalyticsService::refreshUserInfo() {
    sdk::Account* account = sdk::Account::setAccount(BXSpread::getTalkingDataDeviceID().c_str());
    account->setGameServer(BXSpread::getAppVersion().c_str());
}

void GameAnalyticsService::setUserLevel(int level) {
    // Sets the account again rather than relying on an earlier refreshUserInfo call.
    sdk::Account::setAccount(BXSpread::getTalkingDataDeviceID().c_str())->setLevel(level);
}

void GameAnalyticsService::onMissionBegin(const char* prefix, const std::string& suffix) {
    // The temporary name lives until the end of the statement, so the pointer stays valid during
    // the call. Begin, completed and failed must get the same prefix and suffix to name the same
    // mission.
    if (!suffix.empty()) sdk::Mission::onBegin(missionName(prefix, suffix).c_str());
}

void GameAnalyticsService::onMissionCompleted(const char* prefix, const std::string& suffix) {
    if (!suffix.empty()) sdk::Mission::onCompleted(missionName(prefix, suffix).c_str());
}

void GameAnalyticsService::onMissionFailed(const char* prefix, const std::string& suffix, const std::string& cause) {
    // An empty cause is still reported; the suffix alone decides.
    if (!suffix.empty()) sdk::Mission::onFailed(missionName(prefix, suffix).c_str(), cause.c_str());
}

void GameAnalyticsService::itemOnUse(const std::string& item, int count) {
    if (!item.empty()) sdk::Item::onUse(item.c_str(), count);
}

void GameAnalyticsService::enterMiniGamePage(const std::string& source) { showTimeEvent("Game_MiniGameMain", source); }
void GameAnalyticsService::showFriendGame(const std::string& source) { showTimeEvent("AD_ShowFriendGame", source); }
void GameAnalyticsService::TriggerFriendGame(const std::string& source) { showTimeEvent("AD_TriggerFriendGame", source); }
void GameAnalyticsService::sceneFirstShow(const std::string& source) { showTimeEvent("Game_SceneFirstShow", source); }
