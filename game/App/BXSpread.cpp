/*
 * Forwards promotion, video, rating, notification and shortcut requests to the Java part through
 * bxjni, one call each. Three kinds of method do more than forward: the friend-game queries first
 * consult the AppConfig switch, setNotification narrows its delay to an int, and addToScreen
 * writes to the user defaults store before it calls out.
 */
#include "App/BXSpread.h"

#include <climits>

#include "App/AppConfig.h"
#include "App/BXJniCalls.h"
#include "engine/core/UserDefault.h"

bool BXSpread::isCBVideoReady() { return bxjni::isRewardedVideoReady(); }
void BXSpread::showCBVideo() { bxjni::showRewardedVideo(); }
bool BXSpread::isVideoOnlyReady() { return bxjni::isVideoOnlyReady(); }
void BXSpread::showVideoOnly() { bxjni::showVideoOnly(); }
bool BXSpread::isCBHasMoreGames() { return bxjni::isCBHasMoreGames(); }
void BXSpread::showCBMoreGames() { bxjni::showCBMoreGames(); }
void BXSpread::openkvomoUrl() { bxjni::openkvomoUrl(); }

bool BXSpread::isFriendGamesHasAd() {
    // The switch is read on each call, so a change in AppConfig takes effect at the next query.
    if (!AppConfig::getInstance()->getIsFriendGame()) return false;
    return bxjni::isFriendGamesHasAd();
}

int BXSpread::getCurrentFriendGamesType() {
    // With the switch off the answer is -1, which stays distinct from the 0 that bxjni gives when
    // the Java method is absent.
    if (!AppConfig::getInstance()->getIsFriendGame()) return -1;
    return bxjni::getCurrentFriendGamesType();
}

// Unlike the two queries above, this does not look at the friend-game switch; the type goes out as
// given.
void BXSpread::openFriendGamesAdType(int type) { bxjni::openFriendGamesAdType(type); }
void BXSpread::flurryLogEventForApp(const char* name, bool timed) { bxjni::flurryLogEventForApp(name, timed); }
void BXSpread::gotoRateApp() { bxjni::gotoRateApp(); }
void BXSpread::sendRatingEmail() { bxjni::sendRatingEmail(); }
std::string BXSpread::getAppName() { return bxjni::getAppName(); }
std::string BXSpread::getAppVersion() { return bxjni::getAppVersion(); }

void BXSpread::setNotification(const char* text, long delaySeconds, const char* name, int id) {
    // Where long has 64 bits, a plain cast could turn a huge delay into an unrelated number.
    // Clamped, 3000000000 becomes 2147483647, while 60 or a negative delay within int range passes
    // unchanged.
    const long clamped = delaySeconds < INT_MIN ? INT_MIN : delaySeconds > INT_MAX ? INT_MAX : delaySeconds;
    bxjni::setNotificationNew(text, name, static_cast<int>(clamped), id);
}

bool BXSpread::didAddToScreen() { return bxjni::didAddToScreen(); }

void BXSpread::addToScreen() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // The mark is written and flushed before the Java call, so it is stored even when that call
    // has no effect. didAddToScreen asks the Java part and does not read this key.
    store->setStringForKey("PROJ_INIT_ON_START_NUM_ADD", "1");
    store->flush();
    bxjni::addToScreen();
}

void BXSpread::showPrivacyPolicy() { bxjni::showPrivacyPolicy(); }
bool BXSpread::isSupportChargingBoost() { return bxjni::isSupportChargingBoost(); }
bool BXSpread::isChargingBoostOpen() { return bxjni::isChargingBoostOpen(); }
void BXSpread::showChargingBoostAlert() { bxjni::showChargingBoostAlert(); }
bool BXSpread::isAppInstalled(const char* bundleId) { return bxjni::isAppInstalled(bundleId); }
std::string BXSpread::getTalkingDataDeviceID() { return bxjni::getTalkingDataDeviceID(); }

void BXSpread::showMoreApp() { bxjni::showMoreApp(); }
bool BXSpread::isCBHasInterstitial() { return bxjni::isCBHasInterstitial(); }
void BXSpread::startGAIScreenForApp(const char* screen) { bxjni::startGAIScreenForApp(screen); }
void BXSpread::flurryEndTimedEventForApp(const char* name) { bxjni::flurryEndTimedEventForApp(name); }
void BXSpread::setIsPlayingMiniGame(bool playing) { bxjni::setIsPlayingMiniGame(playing); }
int BXSpread::getZonePassTime() { return bxjni::getZonePassTime(); }
void BXSpread::cancalNotification(const char*, int id) { bxjni::cancelAllNotificationNew(id); }
void BXSpread::openChargingBoostDirectly() { bxjni::openChargingBoostDirectly(); }
