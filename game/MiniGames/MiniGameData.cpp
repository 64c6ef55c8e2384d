/*
 * Keeps the arcade's game records in memory and fills them in two layers: built-in records first,
 * then the cells of the table rows on top. Rows are sorted before they are applied, and that order
 * becomes the order of the visible games. Lookups hand out copies, while a record's maximum pay
 * asks the shared table for the current currency. The player's level is separate: it is read from
 * and written to the user defaults, so clearing the table leaves it alone.
 */
#include "MiniGames/MiniGameData.h"

#include <algorithm>
#include <utility>

#include "MiniGames/MiniGameCSV.h"
#include "engine/core/UserDefault.h"

namespace {

// The records store these pointers without copying the text, so both must point to strings that
// live as long as the program, such as literals.
struct BuiltInGame {
    int id;
    const char* key;
    const char* trackName;
};

// The arcade's games: the key of each one's best score and the name analytics hears for it.
constexpr BuiltInGame kBuiltInGames[] = {
    {1, "GAME_ONE_HIGHSCORE", "FindDiff"},
    {2, "GAME_TWO_HIGHSCORE", "TurnCards"},
    {3, "GAME_THREE_HIGHSCORE", "Sort"},
    {4, "GAME_FOUR_HIGHSCORE", "PlayingHamster"},
    {5, "GAME_FIVE_HIGHSCORE", "Jump"},
    {6, "GAME_SIX_HIGHSCORE", "Birds"},
    {7, "GAME_FISHING_HIGHSCORE", "Fishing"},
    {8, "GAME_HITBRICK_HIGHSCORE", "Brick"},
    {9, "GAME_2048_HIGHSCORE", "2048"},
    {10, "GAME_PIANOTILES_HIGHSCORE", "BlackWhite"},
    {11, "GAME_JUMPLADDER_HIGHSCORE", "Stairs"},
    {12, "GAME_PARKOUR_HIGHSCORE", "Parkour"},
};

// The game's target when its row names none.
constexpr int kDefaultTargetScore = 10;

// Null means the row lacks the column, which callers must tell apart from a cell holding 0. The
// pointer leads into the row and is valid only while the row is.
const MiniGame::Value* cell(const MiniGame::ValueMap& row, const char* column) {
    auto it = row.find(column);
    return it == row.end() ? nullptr : &it->second;
}

// A missing cell counts as 0. A row without "gameId" therefore gets id 0, which no built-in game
// has, and is skipped.
int intCell(const MiniGame::ValueMap& row, const char* column) {
    const MiniGame::Value* v = cell(row, column);
    return v ? v->asInt() : 0;
}

}  // namespace

// ---- MiniGameBean -------------------------------------------------------------------------------------

MiniGameBean::MiniGameBean() = default;

MiniGameBean::MiniGameBean(const char* key, const char* trackName) : _key(key), _trackName(trackName) {}

// The currency is looked up at each call, so even a copied record follows a later setSetting().
int MiniGameBean::getMaxMoney() const {
    return qp::Singleton<MiniGameData>::getInstance()->isCalculationType(kCalculationTypeDiamond) ? getMaxDiamond()
                                                                                                 : getMaxGold();
}

// ---- MiniGameData -------------------------------------------------------------------------------------

MiniGameData::MiniGameData() = default;
MiniGameData::~MiniGameData() = default;

int MiniGameData::getCurrentLevel() { return engine::UserDefault::getInstance()->getIntegerForKey(kCurrentLevelKey, 1); }

void MiniGameData::setCurrentLevel(int level) {
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(kCurrentLevelKey, level);
    store->flush();
}

std::vector<int> MiniGameData::getGameSortList() const { return _gameSortList; }

MiniGameSetting MiniGameData::getSetting() const { return _setting; }

void MiniGameData::setSetting(MiniGameSetting setting) { _setting = setting; }

void MiniGameData::initGame(const char* fileName, MiniGameSetting setting) {
    initGame(MiniGame::CSV::parser(fileName), setting);
}

// Built-in records are rewritten on each call, but visible ids are appended to the sort list, so
// call reset() before filling the table again.
void MiniGameData::initGame(std::vector<MiniGame::ValueMap> rows, MiniGameSetting setting) {
    _setting = setting;
    for (const BuiltInGame& game : kBuiltInGames) _games[game.id] = MiniGameBean(game.key, game.trackName);

    // For game 3 with order 2, game 7 with order 1 and game 5 without an order, the sequence
    // becomes 5, 7, 3.
    std::stable_sort(rows.begin(), rows.end(), [](const MiniGame::ValueMap& a, const MiniGame::ValueMap& b) {
        return intCell(a, "order") < intCell(b, "order");
    });

    for (const MiniGame::ValueMap& row : rows) {
        const int id = intCell(row, "gameId");
        auto found = _games.find(id);
        if (found == _games.end()) continue;
        const MiniGameBean& old = found->second;

        // Starts from the present values, so a missing cell keeps what the built-in record or an
        // earlier row for the same game set. The target score is the exception: it falls back to
        // 10 for each row that lacks one.
        MiniGameBean bean(old.getKey(), old.getTrackName());
        bean.setNeedLevel(old.getNeedLevel());
        bean.setMaxGold(old.getMaxGold());
        bean.setMaxDiamond(old.getMaxDiamond());
        bean.setMaxScore(old.getMaxScore());
        bean.setFirstRewardMoney(old.getFirstRewardMoney());
        bean.setFirstTargetScore(old.getFirstTargetScore());
        bean.setDayFirstRewardDivided(old.getDayFirstRewardDivided());
        bean.setVisible(old.getVisible());
        bean.setTargetScore(kDefaultTargetScore);

        if (auto* v = cell(row, "needLevel")) bean.setNeedLevel(v->asInt());
        if (auto* v = cell(row, "maxDiamond")) bean.setMaxDiamond(v->asInt());
        // Read after "maxDiamond" and so wins when a row has both: 50 there and 80 here give 80.
        // "firstExBonus" overrides "firstRewardBonus" in the same way.
        if (auto* v = cell(row, "maxBonus")) bean.setMaxDiamond(v->asInt());
        if (auto* v = cell(row, "maxGold")) bean.setMaxGold(v->asInt());
        if (auto* v = cell(row, "targetScore")) bean.setTargetScore(v->asInt());
        if (auto* v = cell(row, "firstRewardBonus")) bean.setFirstRewardMoney(v->asInt());
        if (auto* v = cell(row, "firstExBonus")) bean.setFirstRewardMoney(v->asInt());
        if (auto* v = cell(row, "firstRewardTarget")) bean.setFirstTargetScore(v->asInt());
        if (auto* v = cell(row, "visible")) {
            // Exactly 1 makes a game visible; 0, 2 or another number hides it.
            const bool visible = v->asInt() == 1;
            bean.setVisible(visible);
            if (visible) _gameSortList.push_back(id);
        }
        if (auto* v = cell(row, "maxScore")) bean.setMaxScore(v->asInt());
        if (auto* v = cell(row, "dayFirstRewardDivided")) {
            const float factor = v->asFloat();
            // A factor below 1 is ignored so that the day's first game never pays less through
            // this cell: 0.5 leaves the earlier factor, 1.5 is taken.
            if (factor >= 1.0f) bean.setDayFirstRewardDivided(factor);
        }

        bean.setID(id);
        // Must stay the last step, since old refers to this same map entry.
        found->second = std::move(bean);
    }
}

void MiniGameData::reset() {
    _gameSortList.clear();
    _setting = MiniGameSetting{};
    _games.clear();
}

MiniGameBean MiniGameData::getMiniGameByID(int id) const {
    auto it = _games.find(id);
    return it == _games.end() ? MiniGameBean() : it->second;
}
