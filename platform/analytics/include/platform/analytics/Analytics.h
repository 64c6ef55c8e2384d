#pragma once
// The game-analytics SDK as the game's native code calls it: the app start, the player's account with
// its level and game server, missions begun, completed and failed, item use and named events with
// text parameters. This stand-in sends nothing anywhere: every call is recorded (AnalyticsRecord) so
// tests and the driver can read what the game reported.
#include <jni.h>

#include <map>
#include <string>

namespace platform::analytics {

/// The SDK's entry points for the app as a whole.
class GameAnalytics {
public:
    /// The Android entry hands the SDK the Java VM before anything else.
    static void setJavaVM(JavaVM* vm);
    static void onStart(const char* appId, const char* channelId);
    static void onEvent(const char* eventName, const std::map<std::string, std::string>& values);
};

/// The player's account. setAccount makes the account current and answers it (never null).
class Account {
public:
    static Account* setAccount(const char* accountId);
    void setLevel(int level);
    void setGameServer(const char* gameServer);
    const std::string& id() const { return _id; }

private:
    explicit Account(std::string id) : _id(std::move(id)) {}
    std::string _id;
};

class Mission {
public:
    static void onBegin(const char* mission);
    static void onCompleted(const char* mission);
    static void onFailed(const char* mission, const char* cause);
};

class Item {
public:
    static void onUse(const char* item, int count);
};

}  // namespace platform::analytics
