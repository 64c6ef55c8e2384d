/*
 * Carries calls arriving from Java into the game's C++ side. Rewards, video results and money
 * changes go to the JSBCommonFunctions singleton, push notifications to BXApplication, and
 * configuration questions to AppConfig. Social-network results pass through toDelegate, which
 * looks up the current delegate at the moment of the call, while the cross-promotion texts and id
 * pass through fromAvailableEntry, which supplies the fallback. No state is held here, so a result
 * depends only on what those objects hold when the call comes in.
 */
#include "App/JavaNatives.h"

#include "App/AppConfig.h"
#include "App/BXApplication.h"
#include "App/JSBCommonFunctions.h"

namespace natives {

namespace {

// Asks for the delegate on each call and keeps no pointer to it, so a result that arrives after
// the delegate was cleared is dropped silently instead of reaching an old object. fn runs before
// this returns, which is why callers may capture their arguments by reference.
template <class Fn>
void toDelegate(Fn&& fn) {
    if (BXFacebookDelegate* delegate = BXFacebook::getDelegate()) fn(delegate);
}

/// fn of the entry to show (read afresh on every call) when that entry is available, else `otherwise`.
template <class Fn>
auto fromAvailableEntry(Fn&& fn, decltype(fn(CustomCBData())) otherwise) {
    // Works on a local copy that dies at the return, so fn's result has to leave by value. The
    // type of `otherwise` follows from fn: a lambda giving e.id makes it int.
    const CustomCBData entry = AppConfig::getInstance()->getCustomCBData();
    return entry.isAvailable() ? fn(entry) : otherwise;
}

}  // namespace

void BXJni_videoDismiss(int result) { JSBCommonFunctions::getInstance()->videoDismiss(result); }
void BXJni_receivedRewardFromBee7(int amount) { JSBCommonFunctions::getInstance()->receivedRewardFromBee7(amount); }
void BXJni_didCloseRewardFromBee7(int amount) { JSBCommonFunctions::getInstance()->didCloseRewardFromBee7(amount); }
void BXJni_nativePhotoIsPickedWithData(const std::string&) {}

void BXJni_nativeDidReceiveRemoteNotification(const char* content, const char* key) {
    if (!content) return;
    // Both pointers are only borrowed: the JNI caller passes buffers of local strings that end
    // with its call, so text needed later must be copied.
    BXApplication::didReceiveRemoteNotification(content, key);
}

void BXJni_nativeDidRegisterForRemoteNotificationsWithDeviceToken(const std::string& token) {
    BXApplication::didRegisterForRemoteNotificationsWithDeviceToken(token);
}

// Does not go through toDelegate, so request data is handed over even while no delegate is set.
void BXJni_nativeDidReceiveFacebookRequestData(const std::string& data) { BXFacebook::handleRequestData(data); }

void BXJni_nativeFbShareScoreDidFinish() { toDelegate([](auto* d) { d->shareScoreDidFinish(); }); }
void BXJni_nativeFbShareScoreDidFailed() { toDelegate([](auto* d) { d->shareScoreDidFailed(); }); }
void BXJni_nativeFbSharePictureDidFailed() { toDelegate([](auto* d) { d->sharePictureDidFailed(); }); }
void BXJni_nativeFbSharePictureDidFinish() { toDelegate([](auto* d) { d->sharePictureDidFinish(); }); }
void BXJni_nativeFbShareAppLinkDidFailed() { toDelegate([](auto* d) { d->shareAppLinkDidFailed(); }); }
void BXJni_nativeFbShareAppLinkDidFinish() { toDelegate([](auto* d) { d->shareAppLinkDidFinish(); }); }
void BXJni_nativeFbGetFriendsDidFailed(const std::string& message) {
    toDelegate([&](auto* d) { d->getFriendsDidFailed(message); });
}
void BXJni_nativeFbGetFriendsDidFinish(const std::vector<BXFBFriend>& friends) {
    toDelegate([&](auto* d) { d->getFriendsDidFinish(friends); });
}
void BXJni_nativeFbSendRequstDidFinish(const std::string& result) {
    toDelegate([&](auto* d) { d->sendRequestDidFinish(result); });
}
void BXJni_nativeFbSendRequstDidFailed(const std::string& message) {
    toDelegate([&](auto* d) { d->sendRequestDidFailed(message); });
}
void BXJni_nativeFbLoginDidFailed(const std::string& message) {
    toDelegate([&](auto* d) { d->loginDidFailed(message); });
}
void BXJni_nativeFbLoginDidFinish(const std::string& uid, const std::string& name, const std::string& token,
                                  const std::string& email, const std::string& picture, int64_t expires) {
    toDelegate([&](auto* d) { d->loginDidFinish(uid, name, token, email, picture, expires); });
}

void PubShareService_changeTotalMoney(int money) { JSBCommonFunctions::getInstance()->changeTotalMoneyFromTJ(money); }

bool AppConfig_getIsFriendGame() { return AppConfig::getInstance()->getIsFriendGame(); }
bool AppConfig_getIsMoreGame() { return AppConfig::getInstance()->getIsMoreGame(); }
float AppConfig_getShowCBRateMiniGame() { return AppConfig::getInstance()->getShowCBRateMiniGame(); }
float AppConfig_getShowCBRateGame() { return AppConfig::getInstance()->getShowCBRateGame(); }
float AppConfig_getHBannerShowTime() { return AppConfig::getInstance()->getHBannerShowTime(); }
bool AppConfig_getIsStickee() { return AppConfig::getInstance()->getIsStickee(); }
float AppConfig_getFriendGameRate() { return AppConfig::getInstance()->getFriendGameRate(); }
bool AppConfig_getShowChargingBoost() { return AppConfig::getInstance()->getShowChargingBoost(); }

// The id and the texts are fetched by separate calls, each with its own availability check. If the
// current entry changes between two calls, their answers belong to different entries.
int AppConfig_getCustomCBDataTheId() {
    return fromAvailableEntry([](const CustomCBData& e) { return e.id; }, -1);
}
std::string AppConfig_getCustomCBDataName() {
    return fromAvailableEntry([](const CustomCBData& e) { return e.name; }, std::string());
}
std::string AppConfig_getCustomCBDataBundleId() {
    return fromAvailableEntry([](const CustomCBData& e) { return e.bundleId; }, std::string());
}
std::string AppConfig_getCustomCBDataStoreURL() {
    return fromAvailableEntry([](const CustomCBData& e) { return e.storeURL; }, std::string());
}
// Unlike the other texts, the path comes from a method of the entry, not from a field.
std::string AppConfig_getCustomCBDataLocalImagePath() {
    return fromAvailableEntry([](const CustomCBData& e) { return e.getLocalImagePath(); }, std::string());
}
void AppConfig_setCurrentCustomCBShowed() { AppConfig::getInstance()->setCurrentCustomCBShowed(); }

}  // namespace natives
