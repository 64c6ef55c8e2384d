#pragma once
// The arcade's game table: the twelve games by id, with what each pays, when it unlocks and whether the
// main page lists it; the arcade's setting; the games the main page shows, in display order; and the
// player's arcade level, kept in the user defaults store.
//
// Filled once at launch:
//
//     MiniGameSetting setting;                     // no bonuses, no level lock, pays diamonds
//     auto* data = qp::Singleton<MiniGameData>::getInstance();
//     data->initGame("GameData/MiniGameInfo.csv", setting);
//     data->setCurrentLevel(25);
#include <map>
#include <vector>

#include "Framework/Singleton.h"
#include "MiniGames/MiniGameValue.h"

/// The currency the arcade pays: diamonds, or gold for any other value.
enum CalculationType : int {
    kCalculationTypeGold = 0,
    kCalculationTypeDiamond = 1,
};

/// One game of the arcade. The key and track name are static texts the record does not own.
class MiniGameBean {
public:
    MiniGameBean();
    MiniGameBean(const char* key, const char* trackName);
    virtual ~MiniGameBean() = default;
    MiniGameBean(const MiniGameBean&) = default;
    MiniGameBean& operator=(const MiniGameBean&) = default;
    MiniGameBean(MiniGameBean&&) = default;
    MiniGameBean& operator=(MiniGameBean&&) = default;

    virtual int getID() const { return _id; }
    virtual void setID(int v) { _id = v; }
    /// Storage key of the game's best score and the stem of its other keys.
    virtual const char* getKey() const { return _key; }
    virtual void setKey(const char* v) { _key = v; }
    /// The name free play reports to analytics.
    virtual const char* getTrackName() const { return _trackName; }
    virtual void setTrackName(const char* v) { _trackName = v; }
    virtual int getTargetScore() const { return _targetScore; }
    virtual void setTargetScore(int v) { _targetScore = v; }
    /// Arcade level at which the game unlocks while the level lock is on.
    virtual int getNeedLevel() const { return _needLevel; }
    virtual void setNeedLevel(int v) { _needLevel = v; }
    virtual int getMaxGold() const { return _maxGold; }
    virtual void setMaxGold(int v) { _maxGold = v; }
    virtual int getMaxDiamond() const { return _maxDiamond; }
    virtual void setMaxDiamond(int v) { _maxDiamond = v; }
    /// The score that earns the full money.
    virtual int getMaxScore() const { return _maxScore; }
    virtual void setMaxScore(int v) { _maxScore = v; }
    virtual int getFirstRewardMoney() const { return _firstRewardMoney; }
    virtual void setFirstRewardMoney(int v) { _firstRewardMoney = v; }
    virtual int getFirstTargetScore() const { return _firstTargetScore; }
    virtual void setFirstTargetScore(int v) { _firstTargetScore = v; }
    /// Factor on the money of the first game of a day.
    virtual float getDayFirstRewardDivided() const { return _dayFirstRewardDivided; }
    virtual void setDayFirstRewardDivided(float v) { _dayFirstRewardDivided = v; }
    /// Listed on the main page.
    virtual bool getVisible() const { return _visible; }
    virtual void setVisible(bool v) { _visible = v; }

    /// What a full game pays in the arcade's currency: maxDiamond when it pays diamonds, else maxGold.
    int getMaxMoney() const;

private:
    int _id = 0;
    const char* _key = "mini_game_undefined_key";
    const char* _trackName = "mini_game_undefined_track_name";
    int _targetScore = 0;
    int _needLevel = 1;
    int _maxGold = 0;
    int _maxDiamond = 0;
    int _maxScore = 0;
    int _firstRewardMoney = 0;
    int _firstTargetScore = 0;
    float _dayFirstRewardDivided = 1.0f;
    bool _visible = false;
};

/// Which reward and lock rules the arcade applies and which currency it pays.
struct MiniGameSetting {
    bool firstRewardEnabled = false;     ///< the bonus for the first game that reaches firstTargetScore
    bool dayFirstRewardEnabled = false;  ///< the factor on the first game of each day
    bool levelLockEnabled = false;       ///< games above the arcade level show locked
    CalculationType calculationType = kCalculationTypeDiamond;
};

class MiniGameData : public qp::Singleton<MiniGameData> {
public:
    /// Storage key of the arcade level.
    static constexpr const char* kCurrentLevelKey = "MiniGameData#CurrentLevel";

    MiniGameData();
    virtual ~MiniGameData();

    /// The stored arcade level (1 when none is stored).
    virtual int getCurrentLevel();
    /// Stores the arcade level and writes the store at once.
    virtual void setCurrentLevel(int level);
    /// The games the main page lists, in display order.
    virtual std::vector<int> getGameSortList() const;
    virtual MiniGameSetting getSetting() const;
    virtual void setSetting(MiniGameSetting setting);

    /// Fills the table from the built-in records overlaid by the rows of the table file `fileName`. A
    /// missing table leaves the built-in records (logged by the reader).
    void initGame(const char* fileName, MiniGameSetting setting);
    /// Fills the table from the built-in records overlaid by `rows`, taken in ascending "order" (rows of
    /// equal order in their given order). A row names its game by "gameId"; rows naming no known game are
    /// skipped. A row without an "order" cell sorts as order 0.
    void initGame(std::vector<MiniGame::ValueMap> rows, MiniGameSetting setting);

    /// Back to the empty table of before the launch: no records, no visible games, the first setting
    /// (tests, which fill the one table more than once in a process).
    void reset();

    /// A copy of the game's record; an unknown id gives a default record (id 0, undefined key).
    MiniGameBean getMiniGameByID(int id) const;
    bool isCalculationType(CalculationType type) const { return _setting.calculationType == type; }

private:
    std::vector<int> _gameSortList;
    MiniGameSetting _setting;
    std::map<int, MiniGameBean> _games;
};
