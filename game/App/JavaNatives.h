#pragma once
// What the Java part's native methods do, as plain functions named <JavaClass>_<method>. The exported JNI
// functions (JavaNativesJni.cpp: Java_org_nurseday_app_<JavaClass>_<method>) only convert their Java
// arguments and call these; tests call them directly.
//
// The Java part must call every native on the engine's thread: they reach the wallet, the scheduler and
// the scenes directly.
#include <cstdint>
#include <string>
#include <vector>

#include "App/BXFacebook.h"

namespace natives {

// org.nurseday.app.BXJni
void BXJni_videoDismiss(int result);
void BXJni_receivedRewardFromBee7(int amount);
void BXJni_didCloseRewardFromBee7(int amount);
void BXJni_nativePhotoIsPickedWithData(const std::string& data);
/// A null content posts nothing; a null key is passed on as null.
void BXJni_nativeDidReceiveRemoteNotification(const char* content, const char* key);
void BXJni_nativeDidRegisterForRemoteNotificationsWithDeviceToken(const std::string& token);
void BXJni_nativeDidReceiveFacebookRequestData(const std::string& data);
// The social-network results go to the current BXFacebookDelegate, when there is one.
void BXJni_nativeFbShareScoreDidFinish();
void BXJni_nativeFbShareScoreDidFailed();
void BXJni_nativeFbSharePictureDidFailed();
void BXJni_nativeFbSharePictureDidFinish();
void BXJni_nativeFbShareAppLinkDidFailed();
void BXJni_nativeFbShareAppLinkDidFinish();
void BXJni_nativeFbGetFriendsDidFailed(const std::string& message);
void BXJni_nativeFbGetFriendsDidFinish(const std::vector<BXFBFriend>& friends);
void BXJni_nativeFbSendRequstDidFinish(const std::string& result);
void BXJni_nativeFbSendRequstDidFailed(const std::string& message);
void BXJni_nativeFbLoginDidFailed(const std::string& message);
void BXJni_nativeFbLoginDidFinish(const std::string& uid, const std::string& name, const std::string& token,
                                  const std::string& email, const std::string& picture, int64_t expires);

// org.nurseday.app.PubShareService
void PubShareService_changeTotalMoney(int money);

// org.nurseday.app.AppConfig: the remote configuration's switches and the cross-promotion entry to show.
bool AppConfig_getIsFriendGame();
bool AppConfig_getIsMoreGame();
float AppConfig_getShowCBRateMiniGame();
float AppConfig_getShowCBRateGame();
float AppConfig_getHBannerShowTime();
bool AppConfig_getIsStickee();
float AppConfig_getFriendGameRate();
bool AppConfig_getShowChargingBoost();
/// The entry's id when it is available, else -1.
int AppConfig_getCustomCBDataTheId();
// The entry's texts when it is available, else "".
std::string AppConfig_getCustomCBDataName();
std::string AppConfig_getCustomCBDataBundleId();
std::string AppConfig_getCustomCBDataStoreURL();
std::string AppConfig_getCustomCBDataLocalImagePath();
void AppConfig_setCurrentCustomCBShowed();

}  // namespace natives
