#pragma once
// Rewarded videos, the more-games page, promotion, rating, local notifications, friend games, the
// charging boost, the home-screen shortcut and app queries, as the Java part offers them.
#include <string>

class BXSpread {
public:
    static bool isCBVideoReady();
    /// Shows a rewarded video; its result comes back through the native BXJni.videoDismiss.
    static void showCBVideo();
    static bool isVideoOnlyReady();
    static void showVideoOnly();
    static bool isCBHasMoreGames();
    static void showCBMoreGames();
    static void openkvomoUrl();
    /// False, without asking the Java part, while the remote friend-game switch is off.
    static bool isFriendGamesHasAd();
    /// -1, without asking the Java part, while the remote friend-game switch is off.
    static int getCurrentFriendGamesType();
    static void openFriendGamesAdType(int type);
    static void flurryLogEventForApp(const char* name, bool timed);
    static void gotoRateApp();
    static void sendRatingEmail();
    static std::string getAppName();
    static std::string getAppVersion();
    /// Schedules a local notification `delaySeconds` from now (passed on as an int, clamped to its range).
    static void setNotification(const char* text, long delaySeconds, const char* name, int id);
    static bool didAddToScreen();
    /// Stores "PROJ_INIT_ON_START_NUM_ADD" = "1" (flushed) and asks for the home-screen shortcut.
    static void addToScreen();
    static void showPrivacyPolicy();
    static bool isSupportChargingBoost();
    static bool isChargingBoostOpen();
    static void showChargingBoostAlert();
    static bool isAppInstalled(const char* bundleId);
    /// The analytics device id (the analytics account id); "" when unavailable.
    static std::string getTalkingDataDeviceID();

    static void showMoreApp();
    static bool isCBHasInterstitial();
    static void startGAIScreenForApp(const char* screen);
    static void flurryEndTimedEventForApp(const char* name);
    static void setIsPlayingMiniGame(bool playing);
    static int getZonePassTime();
    /// Cancels the notifications with `id` (the name is not passed on).
    static void cancalNotification(const char* name, int id);
    static void openChargingBoostDirectly();

    // The game shows no interstitial or full-screen ads and keeps no reward requests on this side:
    // these answer false or do nothing.
    static bool shouldShowReward() { return false; }
    static void saveStartGameFlurryEvent() {}
    static void saveDrawEvent() {}
    static void loadRewardRequest(const char*) {}
    static void cancleRewardRequest() {}
    static void openUrl(const char*) {}
    static void loadChartBoost(const std::string&) {}
};

/// Does nothing: events go through BXSpread::flurryLogEventForApp.
inline void flurryLogEventForCommon(const char*) {}
