/*
 * Turns each bxjni function into one call of a Java method on the class kClassName. A function
 * supplies the method name, the JNI signature and its arguments; the call template hands them to
 * the current JavaBridge and returns the result. The signature is a plain string that the compiler
 * does not compare with the arguments, so the C++ parameters, the signature and the Java
 * declaration have to change together. No state is kept here between calls.
 */
#include "App/BXJniCalls.h"

#include <utility>

#include "platform/java/JavaBridge.h"

namespace bxjni {

namespace {

// The result type comes first and defaults to void, so a call without a result needs no template
// argument and one with a result names just that, as in call<bool>. The argument types are deduced
// from what is passed, so each must already be the type its signature letter stands for.
template <class R = void, class... Args>
R call(const char* method, const char* signature, Args&&... args) {
    // The bridge is asked for anew on each call, so no pointer to it is held here.
    return platform::JavaBridge::current().call<R>(kClassName, method, signature, std::forward<Args>(args)...);
}

// A macro and not a constant, because adjacent string literals are joined at compile time: "(" S
// "I)V" becomes "(Ljava/lang/String;I)V". The semicolon belongs to the JNI type name and must
// stay. It is undefined again below the last use, so the short name does not reach further code.
#define S "Ljava/lang/String;"

}  // namespace

// In a JNI signature the parameter types stand in the parentheses and the return type follows: ()Z
// takes nothing and returns a boolean, V stands for no result.
bool isRewardedVideoReady() { return call<bool>("isRewardedVideoReady", "()Z"); }
void showRewardedVideo() { call("showRewardedVideo", "()V"); }
bool isVideoOnlyReady() { return call<bool>("isVideoOnlyReady", "()Z"); }
void showVideoOnly() { call("showVideoOnly", "()V"); }
bool isCBHasMoreGames() { return call<bool>("isCBHasMoreGames", "()Z"); }
void showCBMoreGames() { call("showCBMoreGames", "()V"); }
void openkvomoUrl() { call("openkvomoUrl", "()V"); }
bool isFriendGamesHasAd() { return call<bool>("isFriendGamesHasAd", "()Z"); }
// A Java int has 32 bits, hence int32_t as the result type for I.
int getCurrentFriendGamesType() { return call<int32_t>("getCurrentFriendGamesType", "()I"); }
void openFriendGamesAdType(int type) { call("openFriendGamesAdType", "(I)V", type); }
void flurryLogEventForApp(const char* name, bool timed) { call("flurryLogEventForApp", "(" S "Z)V", name, timed); }
void gotoRateApp() { call("gotoRateApp", "()V"); }
void sendRatingEmail() { call("sendRatingEmail", "()V"); }
// Here S is the return type: the joined signature is "()Ljava/lang/String;". The result is a
// std::string that the caller owns.
std::string getAppName() { return call<std::string>("getAppName", "()" S); }
std::string getAppVersion() { return call<std::string>("getAppVersion", "()" S); }
// Both strings share a type, and so do both integers, so swapping the text with the name or the
// delay with the id would still compile and match the signature. Keep the order of the Java
// method.
void setNotificationNew(const char* text, const char* name, int delaySeconds, int id) {
    call("setNotificationNew", "(" S S "II)V", text, name, delaySeconds, id);
}
bool didAddToScreen() { return call<bool>("didAddToScreen", "()Z"); }
void addToScreen() { call("addToScreen", "()V"); }
void showPrivacyPolicy() { call("showPrivacyPolicy", "()V"); }
bool isSupportChargingBoost() { return call<bool>("isSupportChargingBoost", "()Z"); }
bool isChargingBoostOpen() { return call<bool>("isChargingBoostOpen", "()Z"); }
void showChargingBoostAlert() { call("showChargingBoostAlert", "()V"); }
bool isAppInstalled(const char* bundleId) { return call<bool>("isAppInstalled", "(" S ")Z", bundleId); }
std::string getTalkingDataDeviceID() { return call<std::string>("getTalkingDataDeviceID", "()" S); }
void showMoreApp() { call("showMoreApp", "()V"); }
bool isCBHasInterstitial() { return call<bool>("isCBHasInterstitial", "()Z"); }
void startGAIScreenForApp(const char* screen) { call("startGAIScreenForApp", "(" S ")V", screen); }
void flurryEndTimedEventForApp(const char* name) { call("flurryEndTimedEventForApp", "(" S ")V", name); }
void setIsPlayingMiniGame(bool playing) { call("setIsPlayingMiniGame", "(Z)V", playing); }
int getZonePassTime() { return call<int32_t>("getZonePassTime", "()I"); }
void cancelAllNotificationNew(int id) { call("cancelAllNotificationNew", "(I)V", id); }
void openChargingBoostDirectly() { call("openChargingBoostDirectly", "()V"); }

// ZZI is two booleans and an integer; show and flag can be told apart only by their position.
void showAD(bool show, bool flag, int option) { call("showAD", "(ZZI)V", show, flag, option); }
void removeAD() { call("removeAD", "()V"); }
// F is a Java float, so the result is read as float and not as double.
float getAdHeight() { return call<float>("getAdHeight", "()F"); }
bool isStickeeReady() { return call<bool>("isStickeeReady", "()Z"); }
void showMCAdStickee(bool show, int option) { call("showMCAdStickee", "(ZI)V", show, option); }
void loadAD() { call("loadAD", "()V"); }
void showTJ() { call("showTJ", "()V"); }
void setADPosition(bool top) { call("setADPosition", "(Z)V", top); }

void saveToAlbumWithFile(const char* path) { call("saveToAlbumWithFile", "(" S ")V", path); }
void shareImage(const char* path) { call("shareImage", "(" S ")V", path); }
void shareByEmailWithFile(const char* path) { call("shareByEmailWithFile", "(" S ")V", path); }
void shareByTwitterWithFile(const char* path) { call("shareByTwitterWithFile", "(" S ")V", path); }
void shareByFacebookWithFile(const char* path) { call("shareByFacebookWithFile", "(" S ")V", path); }
void showPickPhotoWindow() { call("showPickPhotoWindow", "()V"); }
void showLoadingIndicator() { call("showLoadingIndicator", "()V"); }
void hideLoadingIndicator() { call("hideLoadingIndicator", "()V"); }

std::string getCountryCode() { return call<std::string>("getCountryCode", "()" S); }
std::string getLanguageCode() { return call<std::string>("getLanguageCode", "()" S); }
std::string getDeviceID() { return call<std::string>("getDeviceID", "()" S); }
std::string getDeviceMac() { return call<std::string>("getDeviceMac", "()" S); }
std::string getDeviceName() { return call<std::string>("getDeviceName", "()" S); }
std::string getAppID() { return call<std::string>("getAppID", "()" S); }
void openURL(const char* url) { call("openURL", "(" S ")V", url); }
// J is the letter for a 64-bit Java long, since L already opens a class name; reading the result
// as int would lose its upper half. The parameters are two strings, a float and two integers.
int64_t measureTextBounds(const char* text, const char* font, float size, int width, int height) {
    return call<int64_t>("measureTextBounds", "(" S S "FII)J", text, font, size, width, height);
}
void showExitConfirmDlg() { call("showExitConfirmDlg", "()V"); }

bool isSessionOpenFB() { return call<bool>("isSessionOpenFB", "()Z"); }
void logoutFB() { call("logoutFB", "()V"); }
void loginFB() { call("loginFB", "()V"); }
void getFriendsFB() { call("getFriendsFB", "()V"); }
void shareScoreFB(int score) { call("shareScoreFB", "(I)V", score); }
void shareAppLinkFB(const char* a, const char* b) { call("shareAppLinkFB", "(" S S ")V", a, b); }
void sharePictureFB(const char* a, const char* b) { call("sharePictureFB", "(" S S ")V", a, b); }
// Five parameters of the same type: only their order tells the Java method which is which.
void sendRequestFB(const char* a, const char* b, const char* c, const char* d, const char* e) {
    call("sendRequestFB", "(" S S S S S ")V", a, b, c, d, e);
}
void shareResultToInstagram(const char* text) { call("shareResultToInstagram", "(" S ")V", text); }
void askForHelpToInstagram(const char* text) { call("askForHelpToInstagram", "(" S ")V", text); }
void shareResultToTwitter(const char* text) { call("shareResultToTwitter", "(" S ")V", text); }
void askForHelpToTwitter(const char* text) { call("askForHelpToTwitter", "(" S ")V", text); }
void gotoCheckingIsFBLike() { call("gotoCheckingIsFBLike", "()V"); }
bool canShare() { return call<bool>("canShare", "()Z"); }
void shareResultToFB(const char* text) { call("shareResultToFB", "(" S ")V", text); }
void askForHelpToFB(const char* text) { call("askForHelpToFB", "(" S ")V", text); }
void sendFBFeedDialog() { call("sendFBFeedDialog", "()V"); }

// Has the same signature as the two functions after it, so the method name alone selects the kind
// of notification. Unlike setNotificationNew it passes no id, hence a single I.
void setBonusNotification(const char* text, const char* name, int delaySeconds) {
    call("setBonusNotification", "(" S S "I)V", text, name, delaySeconds);
}
void setOpenAppNotification(const char* text, const char* name, int delaySeconds) {
    call("setOpenAppNotification", "(" S S "I)V", text, name, delaySeconds);
}
void setLocalNotification(const char* text, const char* name, int delaySeconds) {
    call("setLocalNotification", "(" S S "I)V", text, name, delaySeconds);
}
void cancelLocalNotification(int id) { call("cancelLocalNotification", "(I)V", id); }

#undef S

}  // namespace bxjni
