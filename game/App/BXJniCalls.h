#pragma once
// The static methods of the Java part's bridge class, org.nurseday.app.BXJni, one plain function each,
// named after the Java method. The bridge classes (BXAD, BXSpread, BXSharers, ...) forward to these.
//
// Every function looks the method up by name and JNI signature through platform::JavaBridge; when the
// Java part lacks it, the call has no effect and answers false, 0, 0.0 or an empty text (the JNI bridge
// logs the failed lookup once). Texts cross as UTF-8; a null text is passed as "".
#include <cstdint>
#include <string>

namespace bxjni {

/// The Java class every function below calls, with slashes.
inline constexpr const char* kClassName = "org/nurseday/app/BXJni";

// Rewarded videos, more games, promotion.
bool isRewardedVideoReady();
void showRewardedVideo();
bool isVideoOnlyReady();
void showVideoOnly();
bool isCBHasMoreGames();
void showCBMoreGames();
void openkvomoUrl();
bool isFriendGamesHasAd();
int getCurrentFriendGamesType();
void openFriendGamesAdType(int type);
void flurryLogEventForApp(const char* name, bool timed);
void gotoRateApp();
void sendRatingEmail();
std::string getAppName();
std::string getAppVersion();
void setNotificationNew(const char* text, const char* name, int delaySeconds, int id);
bool didAddToScreen();
void addToScreen();
void showPrivacyPolicy();
bool isSupportChargingBoost();
bool isChargingBoostOpen();
void showChargingBoostAlert();
bool isAppInstalled(const char* bundleId);
std::string getTalkingDataDeviceID();
void showMoreApp();
bool isCBHasInterstitial();
void startGAIScreenForApp(const char* screen);
void flurryEndTimedEventForApp(const char* name);
void setIsPlayingMiniGame(bool playing);
int getZonePassTime();
void cancelAllNotificationNew(int id);
void openChargingBoostDirectly();

// Banner.
void showAD(bool show, bool flag, int option);
void removeAD();
float getAdHeight();
bool isStickeeReady();
void showMCAdStickee(bool show, int option);
void loadAD();
void showTJ();
void setADPosition(bool top);

// Pictures and the loading indicator.
void saveToAlbumWithFile(const char* path);
void shareImage(const char* path);
void shareByEmailWithFile(const char* path);
void shareByTwitterWithFile(const char* path);
void shareByFacebookWithFile(const char* path);
void showPickPhotoWindow();
void showLoadingIndicator();
void hideLoadingIndicator();

// Device and app.
std::string getCountryCode();
std::string getLanguageCode();
std::string getDeviceID();
std::string getDeviceMac();
std::string getDeviceName();
std::string getAppID();
void openURL(const char* url);
/// Measures a text in a font and size within a box; the Java part packs the result into 64 bits.
int64_t measureTextBounds(const char* text, const char* font, float size, int width, int height);
void showExitConfirmDlg();

// Social networks.
bool isSessionOpenFB();
void logoutFB();
void loginFB();
void getFriendsFB();
void shareScoreFB(int score);
void shareAppLinkFB(const char* a, const char* b);
void sharePictureFB(const char* a, const char* b);
void sendRequestFB(const char* a, const char* b, const char* c, const char* d, const char* e);
void shareResultToInstagram(const char* text);
void askForHelpToInstagram(const char* text);
void shareResultToTwitter(const char* text);
void askForHelpToTwitter(const char* text);
void gotoCheckingIsFBLike();
bool canShare();
void shareResultToFB(const char* text);
void askForHelpToFB(const char* text);
void sendFBFeedDialog();

// Notifications.
void setBonusNotification(const char* text, const char* name, int delaySeconds);
void setOpenAppNotification(const char* text, const char* name, int delaySeconds);
void setLocalNotification(const char* text, const char* name, int delaySeconds);
void cancelLocalNotification(int id);

}  // namespace bxjni
