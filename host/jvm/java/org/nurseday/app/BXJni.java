package org.nurseday.app;

/**
 * The Java part's bridge class as the game's library calls it: every static method the library calls, each
 * recording its call in {@link Recorder} and answering what the test scripted, and the native methods
 * the library exports for this class. The Java part calls the natives on the engine's thread.
 */
public final class BXJni {
    private BXJni() {}

    public static boolean isRewardedVideoReady() { Recorder.record("isRewardedVideoReady"); return Recorder.answerBoolean("isRewardedVideoReady"); }
    public static void showRewardedVideo() { Recorder.record("showRewardedVideo"); }
    public static boolean isVideoOnlyReady() { Recorder.record("isVideoOnlyReady"); return Recorder.answerBoolean("isVideoOnlyReady"); }
    public static void showVideoOnly() { Recorder.record("showVideoOnly"); }
    public static boolean isCBHasMoreGames() { Recorder.record("isCBHasMoreGames"); return Recorder.answerBoolean("isCBHasMoreGames"); }
    public static void showCBMoreGames() { Recorder.record("showCBMoreGames"); }
    public static void openkvomoUrl() { Recorder.record("openkvomoUrl"); }
    public static boolean isFriendGamesHasAd() { Recorder.record("isFriendGamesHasAd"); return Recorder.answerBoolean("isFriendGamesHasAd"); }
    public static int getCurrentFriendGamesType() { Recorder.record("getCurrentFriendGamesType"); return Recorder.answerInt("getCurrentFriendGamesType"); }
    public static void openFriendGamesAdType(int a0) { Recorder.record("openFriendGamesAdType", a0); }
    public static void flurryLogEventForApp(String a0, boolean a1) { Recorder.record("flurryLogEventForApp", a0, a1); }
    public static void gotoRateApp() { Recorder.record("gotoRateApp"); }
    public static void sendRatingEmail() { Recorder.record("sendRatingEmail"); }
    public static String getAppName() { Recorder.record("getAppName"); return Recorder.answerString("getAppName"); }
    public static String getAppVersion() { Recorder.record("getAppVersion"); return Recorder.answerString("getAppVersion"); }
    public static void setNotificationNew(String a0, String a1, int a2, int a3) { Recorder.record("setNotificationNew", a0, a1, a2, a3); }
    public static boolean didAddToScreen() { Recorder.record("didAddToScreen"); return Recorder.answerBoolean("didAddToScreen"); }
    public static void addToScreen() { Recorder.record("addToScreen"); }
    public static void showPrivacyPolicy() { Recorder.record("showPrivacyPolicy"); }
    public static boolean isSupportChargingBoost() { Recorder.record("isSupportChargingBoost"); return Recorder.answerBoolean("isSupportChargingBoost"); }
    public static boolean isChargingBoostOpen() { Recorder.record("isChargingBoostOpen"); return Recorder.answerBoolean("isChargingBoostOpen"); }
    public static void showChargingBoostAlert() { Recorder.record("showChargingBoostAlert"); }
    public static boolean isAppInstalled(String a0) { Recorder.record("isAppInstalled", a0); return Recorder.answerBoolean("isAppInstalled"); }
    public static String getTalkingDataDeviceID() { Recorder.record("getTalkingDataDeviceID"); return Recorder.answerString("getTalkingDataDeviceID"); }
    public static void showMoreApp() { Recorder.record("showMoreApp"); }
    public static boolean isCBHasInterstitial() { Recorder.record("isCBHasInterstitial"); return Recorder.answerBoolean("isCBHasInterstitial"); }
    public static void startGAIScreenForApp(String a0) { Recorder.record("startGAIScreenForApp", a0); }
    public static void flurryEndTimedEventForApp(String a0) { Recorder.record("flurryEndTimedEventForApp", a0); }
    public static void setIsPlayingMiniGame(boolean a0) { Recorder.record("setIsPlayingMiniGame", a0); }
    public static int getZonePassTime() { Recorder.record("getZonePassTime"); return Recorder.answerInt("getZonePassTime"); }
    public static void cancelAllNotificationNew(int a0) { Recorder.record("cancelAllNotificationNew", a0); }
    public static void openChargingBoostDirectly() { Recorder.record("openChargingBoostDirectly"); }
    public static void showAD(boolean a0, boolean a1, int a2) { Recorder.record("showAD", a0, a1, a2); }
    public static void removeAD() { Recorder.record("removeAD"); }
    public static float getAdHeight() { Recorder.record("getAdHeight"); return Recorder.answerFloat("getAdHeight"); }
    public static boolean isStickeeReady() { Recorder.record("isStickeeReady"); return Recorder.answerBoolean("isStickeeReady"); }
    public static void showMCAdStickee(boolean a0, int a1) { Recorder.record("showMCAdStickee", a0, a1); }
    public static void loadAD() { Recorder.record("loadAD"); }
    public static void showTJ() { Recorder.record("showTJ"); }
    public static void setADPosition(boolean a0) { Recorder.record("setADPosition", a0); }
    public static void saveToAlbumWithFile(String a0) { Recorder.record("saveToAlbumWithFile", a0); }
    public static void shareImage(String a0) { Recorder.record("shareImage", a0); }
    public static void shareByEmailWithFile(String a0) { Recorder.record("shareByEmailWithFile", a0); }
    public static void shareByTwitterWithFile(String a0) { Recorder.record("shareByTwitterWithFile", a0); }
    public static void shareByFacebookWithFile(String a0) { Recorder.record("shareByFacebookWithFile", a0); }
    public static void showPickPhotoWindow() { Recorder.record("showPickPhotoWindow"); }
    public static void showLoadingIndicator() { Recorder.record("showLoadingIndicator"); }
    public static void hideLoadingIndicator() { Recorder.record("hideLoadingIndicator"); }
    public static String getCountryCode() { Recorder.record("getCountryCode"); return Recorder.answerString("getCountryCode"); }
    public static String getLanguageCode() { Recorder.record("getLanguageCode"); return Recorder.answerString("getLanguageCode"); }
    public static String getDeviceID() { Recorder.record("getDeviceID"); return Recorder.answerString("getDeviceID"); }
    public static String getDeviceMac() { Recorder.record("getDeviceMac"); return Recorder.answerString("getDeviceMac"); }
    public static String getDeviceName() { Recorder.record("getDeviceName"); return Recorder.answerString("getDeviceName"); }
    public static String getAppID() { Recorder.record("getAppID"); return Recorder.answerString("getAppID"); }
    public static void openURL(String a0) { Recorder.record("openURL", a0); }
    public static long measureTextBounds(String a0, String a1, float a2, int a3, int a4) { Recorder.record("measureTextBounds", a0, a1, a2, a3, a4); return Recorder.answerLong("measureTextBounds"); }
    public static void showExitConfirmDlg() { Recorder.record("showExitConfirmDlg"); }
    public static boolean isSessionOpenFB() { Recorder.record("isSessionOpenFB"); return Recorder.answerBoolean("isSessionOpenFB"); }
    public static void logoutFB() { Recorder.record("logoutFB"); }
    public static void loginFB() { Recorder.record("loginFB"); }
    public static void getFriendsFB() { Recorder.record("getFriendsFB"); }
    public static void shareScoreFB(int a0) { Recorder.record("shareScoreFB", a0); }
    public static void shareAppLinkFB(String a0, String a1) { Recorder.record("shareAppLinkFB", a0, a1); }
    public static void sharePictureFB(String a0, String a1) { Recorder.record("sharePictureFB", a0, a1); }
    public static void sendRequestFB(String a0, String a1, String a2, String a3, String a4) { Recorder.record("sendRequestFB", a0, a1, a2, a3, a4); }
    public static void shareResultToInstagram(String a0) { Recorder.record("shareResultToInstagram", a0); }
    public static void askForHelpToInstagram(String a0) { Recorder.record("askForHelpToInstagram", a0); }
    public static void shareResultToTwitter(String a0) { Recorder.record("shareResultToTwitter", a0); }
    public static void askForHelpToTwitter(String a0) { Recorder.record("askForHelpToTwitter", a0); }
    public static void gotoCheckingIsFBLike() { Recorder.record("gotoCheckingIsFBLike"); }
    public static boolean canShare() { Recorder.record("canShare"); return Recorder.answerBoolean("canShare"); }
    public static void shareResultToFB(String a0) { Recorder.record("shareResultToFB", a0); }
    public static void askForHelpToFB(String a0) { Recorder.record("askForHelpToFB", a0); }
    public static void sendFBFeedDialog() { Recorder.record("sendFBFeedDialog"); }
    public static void setBonusNotification(String a0, String a1, int a2) { Recorder.record("setBonusNotification", a0, a1, a2); }
    public static void setOpenAppNotification(String a0, String a1, int a2) { Recorder.record("setOpenAppNotification", a0, a1, a2); }
    public static void setLocalNotification(String a0, String a1, int a2) { Recorder.record("setLocalNotification", a0, a1, a2); }
    public static void cancelLocalNotification(int a0) { Recorder.record("cancelLocalNotification", a0); }

    // The library's answers to the Java part.
    /** The rewarded video's result: 1 watched in full, 2 in part, anything else not watched. */
    public static native void videoDismiss(int result);
    public static native void receivedRewardFromBee7(int amount);
    public static native void didCloseRewardFromBee7(int amount);
    public static native void nativePhotoIsPickedWithData(String data);
    public static native void nativeDidReceiveRemoteNotification(String content, String key);
    public static native void nativeDidRegisterForRemoteNotificationsWithDeviceToken(String token);
    public static native void nativeDidReceiveFacebookRequestData(String data);
    public static native void nativeFbShareScoreDidFinish();
    public static native void nativeFbShareScoreDidFailed();
    public static native void nativeFbSharePictureDidFailed();
    public static native void nativeFbSharePictureDidFinish();
    public static native void nativeFbShareAppLinkDidFailed();
    public static native void nativeFbShareAppLinkDidFinish();
    public static native void nativeFbGetFriendsDidFailed(String message);
    public static native void nativeFbGetFriendsDidFinish(BXFBFriend[] friends);
    public static native void nativeFbSendRequstDidFinish(String result);
    public static native void nativeFbSendRequstDidFailed(String message);
    public static native void nativeFbLoginDidFailed(String message);
    public static native void nativeFbLoginDidFinish(String uid, String name, String token, String email, String picture, long expires);
}
