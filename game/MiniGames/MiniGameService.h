#pragma once
// The arcade's service: it makes a game's scene from its id, knows what the running game needs of
// target play (which game, which target, whether it was reached, the request of the place that opened
// it), keeps the arcade's values in the user defaults store, maps the places' mini-game levels to a
// game and a target ("GameData/MiniLevelInfo.csv"), keeps each game's medal experience against the
// medal table ("GameData/MiniGameUpgradeInfo.csv") and builds the game icons.
//
// Target play, as a place (the park, the shop, the clinic floor) opens it:
//
//     MiniGameService* arcade = MiniGameService::getInstance();
//     arcade->setTargetModelLevelString(missionName);
//     const int id = arcade->getMiniGameIdByLevel(level), target = arcade->getMiniGameTargetByLevel(level);
//     MiniGamePropInfo* request = MiniGamePropInfo::create();
//     request->setCallbackEvent([](engine::Ref*, bool reached) {
//         MiniGameService::getInstance()->setPropInfo(nullptr);   // the request is spent
//         ... remember `reached` for the place's next entry ...
//     });
//     arcade->openTargetGame(id, target, request, dialogueNode);  // pushes the game's pre-game page
//
// The result page calls the request's callback once, with whether the target was reached, and pops
// back to the root scene (the place). Quitting from the pause page drops the request without calling
// it. While a request is held (and not yet answered) the games play in target mode; without one, in
// free play.
//
// Stored keys ("the key" is a game record's key, MiniGameData): the key itself (best score), key +
// "_PLAY_NUM", key + "_FIRST_REWARD", key + "_FIRST_DAY" (date code, MiniGameUtil::dateCode),
// "game<id>nowexp" (medal experience), "PROJECT_GAME_DIAMOND" (20 at first), "PROJECT_GAME_GOLD",
// "MiniGameData#CurrentLevel".
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Node;
class Scene;
class Sprite;
}  // namespace engine

/// A place's request to play one game in target mode, with the callback that hears the outcome.
class MiniGamePropInfo : public engine::Ref {
public:
    /// The sender (the request itself) and whether the target was reached.
    using Callback = std::function<void(engine::Ref* sender, bool reached)>;

    static MiniGamePropInfo* create();

    virtual Callback getCallbackEvent() const { return _callback; }
    virtual void setCallbackEvent(Callback callback) { _callback = std::move(callback); }

    void setPicName(std::string name) { _picName = std::move(name); }
    const std::string& getPicName() const { return _picName; }
    void setKeyName(std::string name) { _keyName = std::move(name); }
    const std::string& getKeyName() const { return _keyName; }
    void setBoxNum(int n) { _boxNum = n; }
    int getBoxNum() const { return _boxNum; }

    /// Calls the callback (through a copy of it, with this request kept alive meanwhile) with `reached`,
    /// the first time only: a request is answered once. Without a callback nothing is called, but the
    /// request is spent all the same.
    void TargerEnvenCallback(bool reached);
    /// Whether the request has been answered.
    bool isSpent() const { return _spent; }

protected:
    MiniGamePropInfo() = default;
    ~MiniGamePropInfo() override = default;

private:
    std::string _picName;
    std::string _keyName;
    int _boxNum = 1;
    Callback _callback;
    bool _spent = false;
};

/// A row of the level table.
struct MiniGameLevelData {
    int level = 0;
    int gameId = 0;
    int target = 0;
};

/// A row of the medal table: the experience a medal level takes and the total that reaches it.
struct MiniGameExpData {
    int modalLevel = 0;
    int exp = 0;
    int expTotal = 0;
};

class MiniGameService : public engine::Ref {
public:
    static constexpr const char* kLevelTable = "GameData/MiniLevelInfo.csv";
    static constexpr const char* kMedalTable = "GameData/MiniGameUpgradeInfo.csv";
    static constexpr const char* kDiamondKey = "PROJECT_GAME_DIAMOND";
    static constexpr const char* kGoldKey = "PROJECT_GAME_GOLD";
    static constexpr int kDiamondDefault = 20;

    using GameSceneFactory = std::function<engine::Scene*()>;

    /// The one service, made on first use and kept for the process.
    static MiniGameService* getInstance();

    virtual const char* getMoneyStorageKey() const { return _moneyStorageKey; }
    virtual void setMoneyStorageKey(const char* key) { _moneyStorageKey = key; }
    /// The game being opened or played.
    virtual int getGlobleGameId() const { return _globleGameId; }
    virtual void setGlobleGameId(int id) { _globleGameId = id; }
    /// The target of target play; it stays at the last value set.
    virtual int getTargetScore() const { return _targetScore; }
    virtual void setTargetScore(int score) { _targetScore = score; }
    /// The money of the last free-play result, for the main page's count-up.
    virtual int getGetCoin() const { return _getCoin; }
    virtual void setGetCoin(int coin) { _getCoin = coin; }
    /// The last answer of targetModeAndReachTheGoal.
    virtual bool getReachTarger() const { return _reachTarger; }
    virtual void setReachTarger(bool reached) { _reachTarger = reached; }
    virtual int getTargetModelLevel() const { return _targetModelLevel; }
    virtual void setTargetModelLevel(int level) { _targetModelLevel = level; }
    /// The opener's mission name, in the analytics events of target play.
    virtual std::string getTargetModelLevelString() const { return _targetModelLevelString; }
    virtual void setTargetModelLevelString(std::string const& name) { _targetModelLevelString = name; }

    // ---- the arcade's values in the user defaults store (the setters write the store at once) ----
    static void setIntegerForKey(const char* key, int value);
    static void setBoolForKey(const char* key, bool value);
    static void setFloatForKey(const char* key, float value);
    static int getIntegerForKey(const char* key, int defaultValue);
    static bool getBoolForKey(const char* key, bool defaultValue);
    static float getFloatForKey(const char* key, float defaultValue);
    /// The wallet the arcade pays into and spends from: the diamond wallet when the game table's setting
    /// counts in diamonds, else the gold wallet; and what each holds before anything is stored.
    static const char* walletKey();
    static int walletDefault();

    // ---- games ----
    /// A new scene of the game `id`; null, with a log line, for an id whose game has no scene.
    engine::Scene* createGameScene(int id);
    /// Whether createGameScene(id) makes a scene.
    bool hasGameScene(int id) const;
    /// Sets the factory of a game's scene (each game registers its own with MINIGAME_REGISTER_SCENE; a
    /// test puts a game of its own in and the old one back); returns the factory it replaces. An empty
    /// factory takes the game out.
    static GameSceneFactory registerGameScene(int id, GameSceneFactory factory);

    // ---- target play ----
    /// The request of target play, retained; null in free play. Prefer the calls below to writing it.
    MiniGamePropInfo* propInfo = nullptr;
    /// Replaces the request: the old one is released, the new one (may be null) retained.
    void setPropInfo(MiniGamePropInfo* request);
    /// A request is held and not yet answered.
    bool isTargetMode() const;
    /// Steps 4 and 5 of an opener: holds `request`, sets the game and the target and pushes the game's
    /// pre-game page in target mode showing `node` (the target dialogue; may be null).
    void openTargetGame(int id, int target, MiniGamePropInfo* request, engine::Node* node);
    /// The result page's quit: answers the request with `reached` (once) and, when the callback left
    /// it held, drops it so that no later game takes a spent request for its own.
    void finishTargetMode(bool reached);
    /// The pause page's quit: drops the request without answering it.
    void abandonTargetMode();
    /// reachTarger = a request is held and score >= the target; returns it.
    bool targetModeAndReachTheGoal(int score);
    /// The service's own opener (no place uses it): the game and target of `level`, a request whose
    /// callback only drops it, then openTargetGame with `node`.
    void playMiniGameWithTargetMode(engine::Node* node, int level);

    // ---- levels ----
    /// The level table, read on the first call that finds it empty.
    const std::vector<MiniGameLevelData>& getMiniLevelInfo();
    /// The game and the target of a level; levels past the table's n rows cycle through its second
    /// half (level mod (n / 2) + n / 2). 0 when no row matches.
    int getMiniGameIdByLevel(int level);
    int getMiniGameTargetByLevel(int level);
    /// The level reduced by the other wrap rule: while level > n, level = level mod n + n / 2.
    int getLastLevel(int level);

    // ---- medals ----
    /// The medal table, read on the first call that finds it empty.
    const std::vector<MiniGameExpData>& getMiniExpData();
    /// The game's stored medal experience (a negative stored value reads 0).
    int getMedalExp(int id) const;
    /// Adds to the game's medal experience (stored without writing the store at once).
    void addMedalExp(int id, int exp);
    /// 1 to 5: one for each of 0 and the first four totals of the medal table the experience has
    /// reached, plus 1 with `bonus`.
    int getMedalLevle(int id, bool bonus);
    /// The medal level (without bonus) plus the progress to the next one, in [1, 5]; 5.0 at the top.
    float getNowExpPercent(int id);
    /// The medal picture of the level: "ui_jb_<m - 1>.png" for levels 2 to 5, an invisible sprite for
    /// 1 and 6.
    engine::Sprite* createMedal(int id, bool bonus);

    // ---- icons ----
    /// Decorates `parent` (a cell of the main page, a menu item) as the game's icon: its picture and,
    /// unless `pictureOnly`, the lock or the reward badge the setting asks for.
    void createIcon(engine::Node* parent, int id, bool pictureOnly);
    /// "gbar1.png" tagged `id`, decorated by createIcon.
    engine::Sprite* createMainIcon(int id, bool pictureOnly);

    /// Back to the state of a fresh launch: tables unread, no request, every field at its start (tests).
    void reset();

protected:
    MiniGameService() = default;
    ~MiniGameService() override;

private:
    int levelIndexFor(int level);
    /// The thresholds 0 and the first four totals of the medal table; false (logged) when it has fewer
    /// than four rows.
    bool medalThresholds(int thresholds[5]);

    const char* _moneyStorageKey = nullptr;
    int _globleGameId = 0;
    int _targetScore = 0;
    int _getCoin = 0;
    bool _reachTarger = false;
    int _targetModelLevel = 0;
    std::string _targetModelLevelString;
    std::vector<MiniGameLevelData> _levelTable;
    std::vector<MiniGameExpData> _expTable;
};

namespace minigame_detail {
struct SceneRegistrar {
    SceneRegistrar(int id, MiniGameService::GameSceneFactory factory) {
        MiniGameService::registerGameScene(id, std::move(factory));
    }
};
}  // namespace minigame_detail

/// In a game's source file, at namespace scope: MINIGAME_REGISTER_SCENE(1, MiniGameFindDiffScene::scene);
#define MINIGAME_REGISTER_SCENE(id, factory) \
    static const minigame_detail::SceneRegistrar minigame_scene_registrar_##id((id), [] { return factory(); })
