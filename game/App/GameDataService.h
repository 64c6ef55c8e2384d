#pragma once
// The game's progress record: the day, the place now due (the main level), where the player stands on the
// town map, the progress inside each place (sub-level, unlock, changed and new-mini-game flags), the user
// level and the experience level, the music switch and the hospital's arrival counter, plus a few values
// that live only while the game runs. Beside the state it reads and caches six tables of "GameData/".
//
// Durable values live only in the engine's user defaults store: every getter reads the store and every
// setter writes it and flushes at once, so no copy can go stale. The one exception is
// setMainLevelDirty(), which writes without flushing: the next flush of any setter carries it.
//
//     auto* data = qp::Singleton<GameDataService>::getInstance();
//     data->setSubLevelUp(GameDataService::WPL, 0);     // the dressing room is done
//     analytics->onMissionCompleted("Main_", data->getCurrentMainGameID());
//
// Stored keys (per-place keys carry the place number in front: "3SubLevel" is the park's sub-level):
//   "CurrentDay" (1), "CurrentMainLevel" (0), "MainLevelDirty" (true), "CurrentPlace" (0),
//   n"SubLevel" (0), n"SubLevelUnlock" (false), n"SubLevelDirty" (false), n"NewMiniGame" (false),
//   "UserLevel" (0), "CurrentLevel" (1), "CurrentExp" (1), "IsPlayMusic" (true), "EnterTimes" (0),
//   "TodayEnter" (false), "CurrentGameIndex" (0), "UpgradeSceneIndex" (5),
//   "NurseCloth", "NurseSkirt", "NurseRightSleeve", "NurseLeftSleeve", "NurseHat" ("").
#include <functional>
#include <string>
#include <vector>

#include "Framework/Singleton.h"

/// The nurse's outfit: texture names, in the order they are stored.
struct NurseSuit {
    std::string cloth;
    std::string skirt;
    std::string rightSleeve;
    std::string leftSleeve;
    std::string hat;
};

/// One row of "GameData/gameTypes.csv".
struct GameTypes {
    int no = 0;
    std::string type;
    int unlockMainLevel = 0;
};

/// The first columns of "GameData/config.csv".
struct GameConfigData {
    int daysPerWeek = 0;
    int firstDayOfFirstLevel = 0;
    int gameTimeToRealTime = 0;
    int timesPerGame = 0;
};

/// One row of "GameData/Times.csv": the length of a day part.
struct GameTimesData {
    std::string timeType;
    float time = 0.f;
};

/// One row of "GameData/daysType.csv": a weekday and whether it is a work day.
struct GameDaysTypeData {
    int day = 0;
    std::string type;
};

/// One row of "GameData/upgradeInfo.csv": the experience needed to reach a level.
struct GameUpgradeInfo {
    int mainLevel = 0;
    int needExps = 0;
};

/// One row of "GameData/MiniLevelInfo.csv": the arcade game and target of a mini-game level.
struct GameMiniLevelInfo {
    int level = 0;
    int gameId = 0;
    int target = 0;
};

/// The plier textures the plier scenes leave behind, in the order plier 1 first, plier 1 second, plier 2
/// first, plier 2 second.
struct PlierState {
    std::string plier1First;
    std::string plier1Second;
    std::string plier2First;
    std::string plier2Second;
};

class GameDataService {
public:
    /// The six places of a day: the main level of a day and the number in front of the per-place keys.
    enum SCENE : int {
        HND = 0,  ///< morning at home
        WPL = 1,  ///< hospital
        SHP = 2,  ///< shop
        PRK = 3,  ///< park
        PHS = 4,  ///< photo studio
        HOM = 5,  ///< evening at home
    };
    static constexpr int kSceneCount = 6;
    /// The place codes of the analytics identifiers, by SCENE.
    static const char* const kSceneCodes[kSceneCount];
    /// Arcade target slots (mini-game tasks) of each place, by SCENE; one day holds kMiniGamesPerDay.
    static constexpr int miniGameCount[kSceneCount] = {0, 5, 1, 2, 0, 0};
    static constexpr int kMiniGamesPerDay = 8;

    /// The rooms of the clinic floor, in the order they are worked.
    enum AllRoomScene : int {
        RoomDressing = 0,
        RoomWoman = 1,
        RoomMan = 2,
        RoomOldWoman = 3,
        RoomOldMan = 4,
        RoomPharmacy = 5,
    };

    /// The hover-board race's maps.
    enum RacingMap : int {
        RacingMapTown = 1,
        RacingMapBeach = 2,
    };

    GameDataService();
    virtual ~GameDataService();
    GameDataService(const GameDataService&) = delete;
    GameDataService& operator=(const GameDataService&) = delete;

    // Day, place and main level.
    int getCurrentDay() const;
    /// Ends a day: clears "TodayEnter", resets the day-part clock, raises "CurrentDay" by one, flushes.
    void setDayPass();
    /// Stores the day, flushes and resets the day-part clock.
    void setCurrentDay(int day);
    int getCurrentMainLevel() const;
    /// Stores the main level, flushes, then marks it dirty (without a flush).
    void setMainLevel(int level);
    /// Raises the main level by one when `finished` is not below it (finishing a place twice counts once).
    void setMainLevelUp(int finished);
    bool isMainLevelDirty() const;
    /// Writes the flag without flushing: the next flush of any setter carries it.
    void setMainLevelDirty(bool dirty);
    SCENE getCurrentPlace() const;
    void setCurrentPlace(SCENE place);

    // Weeks and the config table. With "daysPerWeek" 0 or missing the week and the weekday are 1.
    int getCurrentWeek();
    int getCurrentWeekDay();
    int convertDayToWeek(int day);
    int convertDayToWeekday(int day);
    /// 1 for a rest day, 0 for a work day ("DayTypeWork" in any letter case, or a day without a row).
    int getDayType(int day);
    int getDaysPerWeek();
    int getFirstWeekdayOfGame();
    int getTimesPerGame();
    int getGameTimeToRealTimeRatio();
    /// The length of the first Times row whose "timeType" is exactly `name`; 0 without one.
    float getTimesOfTimeType(const std::string& name);

    // Places.
    int getCurrentSubLevel(SCENE place) const;
    /// Stores the sub-level, closes its room, marks the place changed, flushes.
    void setSubLevel(SCENE place, int level);
    /// When `finished` is not below the sub-level: the new-mini-game flag, the next sub-level and one more
    /// user level, in this order.
    void setSubLevelUp(SCENE place, int finished);
    /// Every place back to sub-level 0 with its room closed.
    void resetAllSubLevel();
    /// Rooms below the current sub-level (and room 0) are open; the room at it is open when its flag is set.
    bool isSubLevelUnlock(SCENE place, int subLevel) const;
    /// Writes (and flushes) only when the answer for the current sub-level changes.
    void setSubLevelUnlock(SCENE place, bool unlock);
    /// False at sub-level 0, else the stored flag.
    bool isSubLevelDirty(SCENE place) const;
    void setSubLevelDirty(SCENE place, bool dirty);
    bool hasNewMiniGame(SCENE place) const;
    void setNewMiniGame(SCENE place, bool isNew);

    /// The arcade level of mini-game task k of a place: (day - 1) x 8 + the tasks of the places before it + k.
    int getMiniGameLevel(SCENE place, int k) const;
    /// The same for the place now due and its sub-level.
    int getMiniGameLevel() const;
    /// Analytics ids of the main level's activity: "Day03_1WPL_S3_M" (sub-level plus one) and
    /// "Day03_1WPL_S2_S" (the sub-level); the day is written as at most 99.
    std::string getCurrentMainGameID() const;
    std::string getCurrentSubGameID() const;

    int getCurrentGameIndex() const;
    void setCurrentGameIndex(int index);
    int getUpgradeSceneIndex() const;
    /// Also flags a new mini-game for the current place.
    void setUpgradeSceneIndex(AllRoomScene index);

    // Levels.
    /// One more user level, flushed and reported to analytics.
    void setUserLevelUp();
    int getUserLevel() const;
    int getCurrentLevel();
    /// Stores the level, capped at the number of rows of the upgrade table.
    void setCurrentLevel(int level);
    int getCurrentExp();
    /// Adds experience and climbs the levels of the upgrade table that it pays for.
    void addExp(int exp);
    /// "needExps" of the row for level + 1; 0 without one.
    int getUpgradeExp(int level);

    /// Where the new user level goes: the analytics service unless another reporter is set (tools, tests);
    /// an empty reporter restores the analytics service.
    using UserLevelReporter = std::function<void(int level)>;
    static void setUserLevelReporter(UserLevelReporter reporter);

    // Tables, loaded on first use and kept; a getter tries again while its list is empty.
    const std::vector<GameConfigData>& getConfigData();
    const std::vector<GameTimesData>& getTimesData();
    const std::vector<GameDaysTypeData>& getDaysTypeData();
    const std::vector<GameTypes>& getGameTypeData();
    const std::vector<GameUpgradeInfo>& getUpgradeInfoData();
    const std::vector<GameMiniLevelInfo>& getMiniLevelInfo();
    /// "unlockMainLevel" of the first game type numbered `no`; 0 without one.
    int getUnlockGameMainLevel(int no);
    /// Forgets the cached tables (the next getters read the files again), for tools that change the
    /// search paths.
    void reloadTables();

    // Other stored values.
    bool getIsPlayMusic() const;
    void setIsPlayMusic(bool play);
    int getEnterTimes() const;
    void setIncreaseEnterTimes();
    bool getTodayEnter() const;
    void setTodayEnter(bool entered);
    NurseSuit getNurseSuit() const;
    void setNurseSuit(const NurseSuit& suit);

    // Values kept only while the game runs.
    virtual bool getListeningTestSuccess();
    virtual void setListeningTestSuccess(bool success);
    virtual int getFeateherID();
    virtual void setFeateherID(int id);
    bool isEnterFromHandBook() const { return _enterFromHandBook; }
    void setEnterFromHandBook(bool fromBook) { _enterFromHandBook = fromBook; }
    RacingMap getCurRacingMap() const { return _racingMap; }
    void setCurRacingMap(RacingMap map) { _racingMap = map; }
    /// Keeps the two textures of plier 1 or 2; other numbers are ignored.
    void setPlierTexture(int plier, std::string first, std::string second);
    PlierState getPlierState() const { return _plier; }

    /// A target-mode arcade win waiting to open the next room of the place that started it.
    bool pendingUnlock = false;
    /// The patient whose case runs: 0 woman, 1 man, 2 old woman, 3 old man.
    int patientType = 0;

    // Store keys, for the scenes and tests that name them.
    static std::string subLevelKey(int place);
    static std::string subLevelUnlockKey(int place);
    static std::string subLevelDirtyKey(int place);
    static std::string newMiniGameKey(int place);

private:
    std::string missionId(const char* suffix, bool plusOne) const;
    const GameConfigData* firstConfig();
    bool weekIsUndefined(int daysPerWeek, const char* what);

    bool _listeningTestSuccess = false;
    int _featherId = 0;
    bool _enterFromHandBook = false;
    RacingMap _racingMap = RacingMapTown;
    PlierState _plier;
    int _currentLevel = 1;
    int _currentExp = 1;

    std::vector<GameConfigData> _config;
    std::vector<GameTimesData> _times;
    std::vector<GameDaysTypeData> _daysType;
    std::vector<GameTypes> _gameTypes;
    std::vector<GameUpgradeInfo> _upgradeInfo;
    std::vector<GameMiniLevelInfo> _miniLevelInfo;
};
