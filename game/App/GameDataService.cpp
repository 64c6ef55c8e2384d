/*
 * Keeps the player's progress in the key-value store and combines it with numbers from the
 * GameData tables. Progress getters read the store on each call, with a default for a key not yet
 * written, and most setters flush at once. Finishing a sub-level sets off a chain: the place's
 * level rises, its unlock flag is cleared, it is marked dirty, and the user level goes up and is
 * reported. Tables are read on first use and kept until reloadTables. The user level counts
 * finished sub-levels, while the current level is earned with experience points.
 */
#include "App/GameDataService.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "App/GameAnalyticsService.h"
#include "App/GameDayService.h"
#include "Framework/HCSVFile.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"

namespace {

constexpr const char* kCurrentDay = "CurrentDay";
constexpr const char* kCurrentMainLevel = "CurrentMainLevel";
constexpr const char* kMainLevelDirty = "MainLevelDirty";
constexpr const char* kCurrentPlace = "CurrentPlace";
constexpr const char* kUserLevel = "UserLevel";
constexpr const char* kCurrentLevel = "CurrentLevel";
constexpr const char* kCurrentExp = "CurrentExp";
constexpr const char* kIsPlayMusic = "IsPlayMusic";
constexpr const char* kEnterTimes = "EnterTimes";
constexpr const char* kTodayEnter = "TodayEnter";
constexpr const char* kCurrentGameIndex = "CurrentGameIndex";
constexpr const char* kUpgradeSceneIndex = "UpgradeSceneIndex";
constexpr const char* kNurseCloth = "NurseCloth";
constexpr const char* kNurseSkirt = "NurseSkirt";
constexpr const char* kNurseRightSleeve = "NurseRightSleeve";
constexpr const char* kNurseLeftSleeve = "NurseLeftSleeve";
constexpr const char* kNurseHat = "NurseHat";

// Keeps the day in mission ids from growing past two digits: day 150 is written as "Day99".
constexpr int kMaxDayInIds = 99;

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

// Counts come from the store, which a damaged file can fill with anything: arithmetic on them is done wide
// and brought back into the int range rather than overflowing.
int clampToInt(long long v) {
    // The addition has to be done in long long before the call, as in current + 1LL: 2147483647 +
    // 1 then comes back as 2147483647.
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The one reporter shared by all instances, created on first use; until setUserLevelReporter fills
// it, setUserLevelUp goes to the analytics service instead.
GameDataService::UserLevelReporter& userLevelReporter() {
    static GameDataService::UserLevelReporter reporter;
    return reporter;
}

// Reads a table; rows come back as maps from column name to cell text. A missing file gives no rows (the
// reader has logged it).
std::vector<engine::ValueMap> readTable(const char* path) {
    qp::HCSVFile csv(",");
    if (!csv.openFile(path)) return {};
    return csv.getData();
}

// A missing column reads as 0, so a renamed column in a table shows up as zeros and not as an
// error.
int intCell(const engine::ValueMap& row, const char* column) {
    auto it = row.find(column);
    return it == row.end() ? 0 : it->second.asInt();
}

float floatCell(const engine::ValueMap& row, const char* column) {
    auto it = row.find(column);
    return it == row.end() ? 0.f : it->second.asFloat();
}

std::string textCell(const engine::ValueMap& row, const char* column) {
    auto it = row.find(column);
    return it == row.end() ? std::string() : it->second.asString();
}

}  // namespace

// Indexed by the main level in missionId, so the order of the codes has to follow the SCENE
// values.
const char* const GameDataService::kSceneCodes[kSceneCount] = {"HND", "WPL", "SHP", "PRK", "PHS", "HOM"};

GameDataService::GameDataService() = default;
GameDataService::~GameDataService() = default;

// The place number comes first: place 2 gives "2SubLevel". Renumbering SCENE would attach saved
// progress to other places.
std::string GameDataService::subLevelKey(int place) { return std::to_string(place) + "SubLevel"; }
std::string GameDataService::subLevelUnlockKey(int place) { return std::to_string(place) + "SubLevelUnlock"; }
std::string GameDataService::subLevelDirtyKey(int place) { return std::to_string(place) + "SubLevelDirty"; }
std::string GameDataService::newMiniGameKey(int place) { return std::to_string(place) + "NewMiniGame"; }

void GameDataService::setUserLevelReporter(UserLevelReporter reporter) { userLevelReporter() = std::move(reporter); }

// ---- day, place and main level ----

int GameDataService::getCurrentDay() const { return store()->getIntegerForKey(kCurrentDay, 1); }

// Ends the day: the day number is read before the day service is reset and written after it, so
// the stored result is one more than the day at the call. A new save counts as day 1 and moves to
// day 2.
void GameDataService::setDayPass() {
    setTodayEnter(false);
    const int day = store()->getIntegerForKey(kCurrentDay, 1);
    qp::Singleton<GameDayService>::getInstance()->reset();
    store()->setIntegerForKey(kCurrentDay, clampToInt(day + 1LL));
    store()->flush();
}

void GameDataService::setCurrentDay(int day) {
    store()->setIntegerForKey(kCurrentDay, day);
    store()->flush();
    // Here the reset runs after the new day is stored, so a reset that reads the day finds the new
    // one.
    qp::Singleton<GameDayService>::getInstance()->reset();
}

int GameDataService::getCurrentMainLevel() const { return store()->getIntegerForKey(kCurrentMainLevel, 0); }

void GameDataService::setMainLevel(int level) {
    store()->setIntegerForKey(kCurrentMainLevel, level);
    store()->flush();
    // The level is marked dirty on each call, even when the number did not change.
    setMainLevelDirty(true);
}

// Moves on by one step when the finished level is the current one or later. With current level 2,
// finishing 1 changes nothing, while finishing 2 or 5 gives 3, so replaying an earlier level
// brings no progress.
void GameDataService::setMainLevelUp(int finished) {
    const int current = getCurrentMainLevel();
    if (finished < current) return;
    setMainLevel(clampToInt(current + 1LL));
}

// A save without the flag counts as dirty.
bool GameDataService::isMainLevelDirty() const { return store()->getBoolForKey(kMainLevelDirty, true); }

void GameDataService::setMainLevelDirty(bool dirty) { store()->setBoolForKey(kMainLevelDirty, dirty); }

GameDataService::SCENE GameDataService::getCurrentPlace() const {
    return static_cast<SCENE>(store()->getIntegerForKey(kCurrentPlace, 0));
}

void GameDataService::setCurrentPlace(SCENE place) {
    store()->setIntegerForKey(kCurrentPlace, place);
    store()->flush();
}

// ---- weeks and the config table ----

const GameConfigData* GameDataService::firstConfig() {
    // The first row alone holds the settings. The pointer leads into _config, so it must not be
    // kept across reloadTables; it is null when the table gave no rows.
    const auto& rows = getConfigData();
    return rows.empty() ? nullptr : &rows.front();
}

// Guards the divisions below: a missing table or column arrives here as 0, which would otherwise
// be a division by zero. Callers return 1 when this answers true.
bool GameDataService::weekIsUndefined(int daysPerWeek, const char* what) {
    if (daysPerWeek > 0) return false;
    engine::log("GameDataService: no usable \"daysPerWeek\" in GameData/config.csv (%d); the %s is 1", daysPerWeek,
                what);
    return true;
}

int GameDataService::convertDayToWeek(int day) {
    // With 7 days per week and first weekday 1, day 7 gives (7 - 1) / 7 + 1 = 1 and day 8 gives (8
    // - 1) / 7 + 1 = 2.
    const int perWeek = getDaysPerWeek();
    if (weekIsUndefined(perWeek, "week")) return 1;
    // A week turns with its first weekday: the last day of a week still belongs to it.
    return clampToInt((static_cast<long long>(day) - getFirstWeekdayOfGame()) / perWeek + 1);
}

int GameDataService::convertDayToWeekday(int day) {
    const int perWeek = getDaysPerWeek();
    if (weekIsUndefined(perWeek, "weekday")) return 1;
    // Days count from 1, so one is taken off before the remainder. With 7 days per week and first
    // weekday 1, day 7 gives 6 + 1 = 7 and day 8 gives 0 + 1 = 1.
    return clampToInt((static_cast<long long>(day) - 1) % perWeek + getFirstWeekdayOfGame());
}

int GameDataService::getCurrentWeek() { return convertDayToWeek(getCurrentDay()); }
int GameDataService::getCurrentWeekDay() { return convertDayToWeekday(getCurrentDay()); }

// Answers 0 for a work day and 1 for a day of another type. The first row for the day decides,
// letter case in the type is ignored, and a day without a row counts as a work day.
int GameDataService::getDayType(int day) {
    for (const GameDaysTypeData& row : getDaysTypeData()) {
        if (row.day != day) continue;
        return strcasecmp(row.type.c_str(), "DayTypeWork") == 0 ? 0 : 1;
    }
    return 0;
}

// Answers 0 without a config row, which weekIsUndefined catches before it is used as a divisor.
int GameDataService::getDaysPerWeek() {
    const GameConfigData* c = firstConfig();
    return c ? c->daysPerWeek : 0;
}

int GameDataService::getFirstWeekdayOfGame() {
    const GameConfigData* c = firstConfig();
    return c ? c->firstDayOfFirstLevel : 0;
}

int GameDataService::getTimesPerGame() {
    const GameConfigData* c = firstConfig();
    return c ? c->timesPerGame : 0;
}

int GameDataService::getGameTimeToRealTimeRatio() {
    const GameConfigData* c = firstConfig();
    return c ? c->gameTimeToRealTime : 0;
}

// The first row with exactly this name counts, letter case included; an unknown name gives 0.
float GameDataService::getTimesOfTimeType(const std::string& name) {
    for (const GameTimesData& row : getTimesData())
        if (row.timeType == name) return row.time;
    return 0.f;
}

// ---- places ----

int GameDataService::getCurrentSubLevel(SCENE place) const { return store()->getIntegerForKey(subLevelKey(place), 0); }

// The level is written first because setSubLevelUnlock compares against the level then stored. A
// new level above 0 therefore starts locked, whatever the flag was for the level before.
void GameDataService::setSubLevel(SCENE place, int level) {
    store()->setIntegerForKey(subLevelKey(place), level);
    setSubLevelUnlock(place, false);
    setSubLevelDirty(place, true);
    store()->flush();
}

// Like setMainLevelUp, ignores a level below the current one and otherwise climbs a single step.
// Each accepted step also raises the user level by one, so replays do not raise it.
void GameDataService::setSubLevelUp(SCENE place, int finished) {
    const int current = getCurrentSubLevel(place);
    if (finished < current) return;
    setNewMiniGame(place, true);
    setSubLevel(place, clampToInt(current + 1LL));
    setUserLevelUp();
}

// Puts the places back to level 0. The user level and the new-mini-game flags are left as they
// are.
void GameDataService::resetAllSubLevel() {
    for (int s = 0; s < kSceneCount; ++s) {
        setSubLevel(static_cast<SCENE>(s), 0);
        setSubLevelUnlock(static_cast<SCENE>(s), false);
    }
}

// Level 0 and levels already passed are open without looking at the store. The place's single flag
// answers for the rest: at current level 3, levels 0 to 2 are open and level 3 waits for the flag.
bool GameDataService::isSubLevelUnlock(SCENE place, int subLevel) const {
    if (subLevel == 0 || subLevel < getCurrentSubLevel(place)) return true;
    return store()->getBoolForKey(subLevelUnlockKey(place), false);
}

void GameDataService::setSubLevelUnlock(SCENE place, bool unlock) {
    // Compares with the effective answer, not the raw flag, and saves a write and a flush when
    // nothing changes. At level 0 the answer is already true, so unlocking there stores nothing.
    if (isSubLevelUnlock(place, getCurrentSubLevel(place)) == unlock) return;
    store()->setBoolForKey(subLevelUnlockKey(place), unlock);
    store()->flush();
}

bool GameDataService::isSubLevelDirty(SCENE place) const {
    // A place still at level 0 does not count as dirty, although setSubLevel stores the flag for
    // level 0 too.
    if (getCurrentSubLevel(place) == 0) return false;
    return store()->getBoolForKey(subLevelDirtyKey(place), false);
}

void GameDataService::setSubLevelDirty(SCENE place, bool dirty) {
    store()->setBoolForKey(subLevelDirtyKey(place), dirty);
    store()->flush();
}

bool GameDataService::hasNewMiniGame(SCENE place) const { return store()->getBoolForKey(newMiniGameKey(place), false); }

void GameDataService::setNewMiniGame(SCENE place, bool isNew) {
    store()->setBoolForKey(newMiniGameKey(place), isNew);
    store()->flush();
}

// Numbers mini games in one run over days and places: the full days before today, then the counts
// of the places before this one, then k. On day 1 at place 0 the result is k itself.
int GameDataService::getMiniGameLevel(SCENE place, int k) const {
    int before = 0;
    // The second bound keeps the index inside the table when the main level stands past the last
    // place.
    for (int i = 0; i < place && i < kSceneCount; ++i) before += miniGameCount[i];
    return clampToInt((static_cast<long long>(getCurrentDay()) - 1) * kMiniGamesPerDay + before + k);
}

// Takes the main level as the place, not the value stored by setCurrentPlace.
int GameDataService::getMiniGameLevel() const {
    const auto place = static_cast<SCENE>(getCurrentMainLevel());
    return getMiniGameLevel(place, getCurrentSubLevel(place));
}

// Builds the id used for reports. Day 3, main level 1 and sub-level 0 give "Day03_1WPL_S1_M" with
// suffix "M" and plusOne, and "Day03_1WPL_S0_S" with suffix "S" and without it.
std::string GameDataService::missionId(const char* suffix, bool plusOne) const {
    const int day = std::min(getCurrentDay(), kMaxDayInIds);
    const int main = getCurrentMainLevel();
    // After the evening is finished the main level stands one past the last place until sleep resets it.
    const char* code = main >= 0 && main < kSceneCount ? kSceneCodes[main] : "";
    const int sub = clampToInt(getCurrentSubLevel(static_cast<SCENE>(main)) + (plusOne ? 1LL : 0LL));
    char text[64];
    std::snprintf(text, sizeof text, "Day%02d_%d%s_S%d_%s", day, main, code, sub, suffix);
    return text;
}

// The main id counts sub-levels from 1 and the sub id uses the stored number, so the two differ in
// the S part as well as in the suffix.
std::string GameDataService::getCurrentMainGameID() const { return missionId("M", true); }
std::string GameDataService::getCurrentSubGameID() const { return missionId("S", false); }

int GameDataService::getCurrentGameIndex() const { return store()->getIntegerForKey(kCurrentGameIndex, 0); }

void GameDataService::setCurrentGameIndex(int index) {
    store()->setIntegerForKey(kCurrentGameIndex, index);
    store()->flush();
}

// RoomPharmacy stands in until an index has been stored.
int GameDataService::getUpgradeSceneIndex() const { return store()->getIntegerForKey(kUpgradeSceneIndex, RoomPharmacy); }

void GameDataService::setUpgradeSceneIndex(AllRoomScene index) {
    // Marks the place the player is in at this moment, so the current place has to be set before
    // this call.
    setNewMiniGame(getCurrentPlace(), true);
    store()->setIntegerForKey(kUpgradeSceneIndex, index);
    store()->flush();
}

// ---- levels ----

void GameDataService::setUserLevelUp() {
    const int level = clampToInt(store()->getIntegerForKey(kUserLevel, 0) + 1LL);
    store()->setIntegerForKey(kUserLevel, level);
    store()->flush();
    // The level is stored and flushed before it is reported. A reporter that has been set replaces
    // the analytics call; the two do not both run.
    if (const UserLevelReporter& report = userLevelReporter()) report(level);
    else qp::Singleton<GameAnalyticsService>::getInstance()->setUserLevel(level);
}

int GameDataService::getUserLevel() const { return store()->getIntegerForKey(kUserLevel, 0); }

int GameDataService::getCurrentLevel() {
    // Refreshes the member from the store; addExp calls this for that effect and then works on
    // _currentLevel.
    _currentLevel = store()->getIntegerForKey(kCurrentLevel, 1);
    return _currentLevel;
}

void GameDataService::setCurrentLevel(int level) {
    const size_t rows = getUpgradeInfoData().size();
    // The number of upgrade rows is the highest level: with 20 rows, 25 is stored as 20. If the
    // table gave no rows, a level of 1 is stored as 0.
    if (static_cast<unsigned>(level) > rows) level = static_cast<int>(rows);
    _currentLevel = level;
    store()->setIntegerForKey(kCurrentLevel, level);
    store()->flush();
}

// A new save starts with 1 point, the same default that addExp uses.
int GameDataService::getCurrentExp() {
    _currentExp = store()->getIntegerForKey(kCurrentExp, 1);
    return _currentExp;
}

// Adds points and climbs as many levels as they pay for. From level 1 with 60 points, adding 80
// makes 140; if level 2 needs 50 and level 3 needs 80, the player ends at level 3 with 10 points
// left.
void GameDataService::addExp(int exp) {
    getCurrentLevel();
    const int rows = static_cast<int>(getUpgradeInfoData().size());
    // At the top level the points are dropped and the stored value stays as it is.
    if (_currentLevel >= rows) return;
    long long points = store()->getIntegerForKey(kCurrentExp, 1) + static_cast<long long>(exp);
    // Each pass raises the level by one, so the climb ends at the row count at the latest.
    while (_currentLevel < rows && points >= getUpgradeExp(_currentLevel)) {
        // The cost has to be taken off before setCurrentLevel, which changes _currentLevel and
        // with it the row that getUpgradeExp finds.
        points -= getUpgradeExp(_currentLevel);
        setCurrentLevel(_currentLevel + 1);
    }
    _currentExp = clampToInt(points);
    store()->setIntegerForKey(kCurrentExp, _currentExp);
    store()->flush();
}

// Gives the points needed to leave this level, which stand in the row of the next one: level 1
// reads the row with mainLevel 2. Without such a row the answer is 0, which addExp treats as a
// free step.
int GameDataService::getUpgradeExp(int level) {
    for (const GameUpgradeInfo& row : getUpgradeInfoData())
        if (row.mainLevel == level + 1) return row.needExps;
    return 0;
}

// ---- tables ----

const std::vector<GameConfigData>& GameDataService::getConfigData() {
    // An empty list means not read yet, so a table that gave no rows is tried again on the next
    // call. The cells fill the struct by position, so their order must match its fields; the other
    // table getters work the same way.
    if (_config.empty())
        for (const engine::ValueMap& row : readTable("GameData/config.csv"))
            _config.push_back({intCell(row, "daysPerWeek"), intCell(row, "firstDayOfFirstLevel"),
                               intCell(row, "GameTimeToRealTime"), intCell(row, "timesPerGame")});
    return _config;
}

const std::vector<GameTimesData>& GameDataService::getTimesData() {
    if (_times.empty())
        for (const engine::ValueMap& row : readTable("GameData/Times.csv"))
            _times.push_back({textCell(row, "timeType"), floatCell(row, "time")});
    return _times;
}

const std::vector<GameDaysTypeData>& GameDataService::getDaysTypeData() {
    if (_daysType.empty())
        for (const engine::ValueMap& row : readTable("GameData/daysType.csv"))
            _daysType.push_back({intCell(row, "day"), textCell(row, "type")});
    return _daysType;
}

const std::vector<GameTypes>& GameDataService::getGameTypeData() {
    if (_gameTypes.empty())
        for (const engine::ValueMap& row : readTable("GameData/gameTypes.csv"))
            _gameTypes.push_back({intCell(row, "no"), textCell(row, "type"), intCell(row, "unlockMainLevel")});
    return _gameTypes;
}

const std::vector<GameUpgradeInfo>& GameDataService::getUpgradeInfoData() {
    if (_upgradeInfo.empty())
        for (const engine::ValueMap& row : readTable("GameData/upgradeInfo.csv"))
            _upgradeInfo.push_back({intCell(row, "mainLevel"), intCell(row, "needExps")});
    return _upgradeInfo;
}

const std::vector<GameMiniLevelInfo>& GameDataService::getMiniLevelInfo() {
    if (_miniLevelInfo.empty())
        for (const engine::ValueMap& row : readTable("GameData/MiniLevelInfo.csv"))
            _miniLevelInfo.push_back({intCell(row, "level"), intCell(row, "gameId"), intCell(row, "target")});
    return _miniLevelInfo;
}

// A number that is not in the table gives 0, the same as a row whose unlockMainLevel is 0.
int GameDataService::getUnlockGameMainLevel(int no) {
    for (const GameTypes& row : getGameTypeData())
        if (row.no == no) return row.unlockMainLevel;
    return 0;
}

// Empties the lists so that each getter reads its file again when next called. References to rows
// taken earlier are no longer valid after this.
void GameDataService::reloadTables() {
    _config.clear();
    _times.clear();
    _daysType.clear();
    _gameTypes.clear();
    _upgradeInfo.clear();
    _miniLevelInfo.clear();
}

// ---- other stored values ----

bool GameDataService::getIsPlayMusic() const { return store()->getBoolForKey(kIsPlayMusic, true); }

void GameDataService::setIsPlayMusic(bool play) {
    store()->setBoolForKey(kIsPlayMusic, play);
    store()->flush();
}

int GameDataService::getEnterTimes() const { return store()->getIntegerForKey(kEnterTimes, 0); }

void GameDataService::setIncreaseEnterTimes() {
    // The count stops at the largest int instead of wrapping round to a negative number.
    store()->setIntegerForKey(kEnterTimes, clampToInt(getEnterTimes() + 1LL));
    store()->flush();
}

// False until setTodayEnter stores true; setDayPass clears it again for the next day.
bool GameDataService::getTodayEnter() const { return store()->getBoolForKey(kTodayEnter, false); }

void GameDataService::setTodayEnter(bool entered) {
    store()->setBoolForKey(kTodayEnter, entered);
    store()->flush();
}

NurseSuit GameDataService::getNurseSuit() const {
    auto* s = store();
    // A part that was not stored comes back as an empty string. The values fill NurseSuit by
    // position, so this order must match its fields.
    return {s->getStringForKey(kNurseCloth, ""), s->getStringForKey(kNurseSkirt, ""),
            s->getStringForKey(kNurseRightSleeve, ""), s->getStringForKey(kNurseLeftSleeve, ""),
            s->getStringForKey(kNurseHat, "")};
}

// Replaces all five parts, so an empty field in the suit overwrites the stored one; a single flush
// at the end covers them.
void GameDataService::setNurseSuit(const NurseSuit& suit) {
    auto* s = store();
    s->setStringForKey(kNurseCloth, suit.cloth);
    s->setStringForKey(kNurseSkirt, suit.skirt);
    s->setStringForKey(kNurseRightSleeve, suit.rightSleeve);
    s->setStringForKey(kNurseLeftSleeve, suit.leftSleeve);
    s->setStringForKey(kNurseHat, suit.hat);
    s->flush();
}

// ---- values kept only while the game runs ----

bool GameDataService::getListeningTestSuccess() { return _listeningTestSuccess; }
void GameDataService::setListeningTestSuccess(bool success) { _listeningTestSuccess = success; }
int GameDataService::getFeateherID() { return _featherId; }
void GameDataService::setFeateherID(int id) { _featherId = id; }

// Sets both textures of plier 1 or 2 together; another number changes nothing. The strings are
// taken by value so that they can be moved into place.
void GameDataService::setPlierTexture(int plier, std::string first, std::string second) {
    if (plier == 1) {
        _plier.plier1First = std::move(first);
        _plier.plier1Second = std::move(second);
    } else if (plier == 2) {
        _plier.plier2First = std::move(first);
        _plier.plier2Second = std::move(second);
    }
}
