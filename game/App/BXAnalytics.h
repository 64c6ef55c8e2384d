#pragma once
// The game-analytics SDK: missions, item use, the account's level and game server, the start and named
// events. No Java call: the SDK's native part is in the library.
#include <map>
#include <string>

class BXAnalytics {
public:
    static void onMissionBegin(const char* mission);
    static void onMissionCompleted(const char* mission);
    static void onMissionFailed(const char* mission, const char* cause);
    static void onItemUse(const char* item, int count);
    /// Makes the analytics device id the account, then sets its level.
    static void setLevel(int level);
    /// Makes the analytics device id the account, then sets its game server.
    static void setGameServer(const char* server);
    static void onStart(const char* appId, const char* channelId);
    static void onEvent(const char* name, const std::map<std::string, std::string>& values);
};
