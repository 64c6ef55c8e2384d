/*
 * Forwards missions, item use, the start and events to the analytics SDK unchanged, while the two
 * account setters first select the account by the device id from BXSpread.
 */
#include "App/BXAnalytics.h"

#include "App/BXSpread.h"
#include "platform/analytics/Analytics.h"

namespace sdk = platform::analytics;

void BXAnalytics::onMissionBegin(const char* mission) { sdk::Mission::onBegin(mission); }
void BXAnalytics::onMissionCompleted(const char* mission) { sdk::Mission::onCompleted(mission); }
void BXAnalytics::onMissionFailed(const char* mission, const char* cause) { sdk::Mission::onFailed(mission, cause); }
void BXAnalytics::onItemUse(const char* item, int count) { sdk::Item::onUse(item, count); }

void BXAnalytics::setLevel(int level) {
    // The pointer from c_str() holds through both chained calls, because a temporary string lives
    // until the end of the full expression.
    sdk::Account::setAccount(BXSpread::getTalkingDataDeviceID().c_str())->setLevel(level);
}

void BXAnalytics::setGameServer(const char* server) {
    sdk::Account::setAccount(BXSpread::getTalkingDataDeviceID().c_str())->setGameServer(server);
}

void BXAnalytics::onStart(const char* appId, const char* channelId) { sdk::GameAnalytics::onStart(appId, channelId); }

void BXAnalytics::onEvent(const char* name, const std::map<std::string, std::string>& values) {
    sdk::GameAnalytics::onEvent(name, values);
}
