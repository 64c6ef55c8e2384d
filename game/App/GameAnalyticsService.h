#pragma once
// Missions, the player's level and a few custom events, reported to the game-analytics SDK.
// A mission's name is one of the prefixes below followed by the activity's id.
#include <string>

#include "Framework/Singleton.h"

extern const char* const GAMissionTypeMainGame;        // "Main_"
extern const char* const GAMissionTypeMiniGameTarget;  // "Main_": target play counts as the main game
extern const char* const GAMissionTypeMiniGameFree;    // "Mini_"
extern const char* const GAMissionTypeBranchedGame;    // "Branched_"

class GameAnalyticsService : public qp::Singleton<GameAnalyticsService> {
public:
    /// Makes the analytics device id the account and sets the app version as its game server.
    void refreshUserInfo();
    /// Makes the analytics device id the account and sets its level.
    void setUserLevel(int level);

    // Nothing is reported for an empty suffix.
    void onMissionBegin(const char* prefix, const std::string& suffix);
    void onMissionCompleted(const char* prefix, const std::string& suffix);
    void onMissionFailed(const char* prefix, const std::string& suffix, const std::string& cause);
    /// Nothing is reported for an empty item.
    void itemOnUse(const std::string& item, int count);

    // Custom events with the one parameter "ShowTime" = source; nothing for an empty source.
    void enterMiniGamePage(const std::string& source);  ///< "Game_MiniGameMain"
    void showFriendGame(const std::string& source);     ///< "AD_ShowFriendGame"
    void TriggerFriendGame(const std::string& source);  ///< "AD_TriggerFriendGame"
    void sceneFirstShow(const std::string& source);     ///< "Game_SceneFirstShow"

    // Ads are not reported: these do nothing.
    void loadChartboost(const std::string&) {}
    void showVideo(const std::string&) {}
    void loseVideoChance(const std::string&) {}

protected:
    GameAnalyticsService() = default;
    friend class qp::Singleton<GameAnalyticsService>;
};
