/*
 * Checks how MiniGameData lays table rows over its built-in games, and how it keeps the setting
 * and the current level. The first test passes rows straight to initGame, with a fresh object for
 * each case, and hands the result to that case's own check. Tests that involve the currency or the
 * stored level go through the shared singleton instead, so they first put its setting, the
 * writable folder or the UserDefault store into a known state. The last test names a table that
 * does not exist and expects the built-in games to remain.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "MiniGames/MiniGameData.h"
#include "TestSupport.h"
#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"

namespace {

// Rows as the table reader hands them out: every cell a string value.
using Row = std::vector<std::pair<std::string, std::string>>;

// Turns literal rows into the maps initGame takes. A column left out of a row stays out of its
// map, which is not the same as an empty cell: a missing targetScore becomes 10, while a cell that
// is present but not a number becomes 0.
std::vector<MiniGame::ValueMap> rowsOf(const std::vector<Row>& rows) {
    std::vector<MiniGame::ValueMap> out;
    for (const Row& row : rows) {
        MiniGame::ValueMap map;
        // Assigning by key means a column named twice in one row would keep its last text.
        for (const auto& [column, text] : row) map[column] = MiniGame::Value(text);
        out.push_back(std::move(map));
    }
    return out;
}

// Fields in order: first reward, day's first reward, level lock, currency. With all three switches
// off, the table cases depend on their rows alone.
const MiniGameSetting kStartUpSetting{false, false, false, kCalculationTypeDiamond};

// One table and the check to run on the result. The name goes into the failure trace, since all
// cases share one loop.
struct Case {
    const char* what;
    std::vector<Row> rows;
    std::function<void(const MiniGameData&)> check;
};

}  // namespace

TEST(MiniGameData, OverlaysTheTableOnTheBuiltInGames) {
    const std::vector<Case> cases = {
        {"a row without targetScore gives a target of 10",
         {{{"gameId", "3"}, {"order", "1"}}},
         [](const MiniGameData& d) {
             // The 10 is filled in only for a game that has a row. A game without one keeps a
             // target of 0, as the case on ignored ids shows for game 12.
             EXPECT_EQ(d.getMiniGameByID(3).getTargetScore(), 10);
             EXPECT_EQ(d.getMiniGameByID(3).getID(), 3);
             EXPECT_STREQ(d.getMiniGameByID(3).getKey(), "GAME_THREE_HIGHSCORE");
             EXPECT_STREQ(d.getMiniGameByID(3).getTrackName(), "Sort");
         }},
        {"every column read",
         {{{"gameId", "7"}, {"order", "1"}, {"needLevel", "4"}, {"maxDiamond", "12"}, {"maxGold", "240"},
           {"targetScore", "35"}, {"firstRewardBonus", "6"}, {"firstRewardTarget", "50"}, {"visible", "1"},
           {"maxScore", "150"}, {"dayFirstRewardDivided", "1.5"}}},
         [](const MiniGameData& d) {
             // Each column has a different value, so a getter wired to the wrong column shows up
             // at once.
             const MiniGameBean b = d.getMiniGameByID(7);
             EXPECT_EQ(b.getNeedLevel(), 4);
             EXPECT_EQ(b.getMaxDiamond(), 12);
             EXPECT_EQ(b.getMaxGold(), 240);
             EXPECT_EQ(b.getTargetScore(), 35);
             EXPECT_EQ(b.getFirstRewardMoney(), 6);
             EXPECT_EQ(b.getFirstTargetScore(), 50);
             EXPECT_TRUE(b.getVisible());
             EXPECT_EQ(b.getMaxScore(), 150);
             EXPECT_FLOAT_EQ(b.getDayFirstRewardDivided(), 1.5f);
             EXPECT_STREQ(b.getKey(), "GAME_FISHING_HIGHSCORE");
         }},
        {"a day factor below 1 is refused, 2 is taken",
         {{{"gameId", "1"}, {"order", "1"}, {"dayFirstRewardDivided", "0.5"}},
          {{"gameId", "2"}, {"order", "2"}, {"dayFirstRewardDivided", "2"}}},
         [](const MiniGameData& d) {
             // The refused 0.5 leaves the factor at its default of 1, so a day's first reward
             // can't shrink a payout.
             EXPECT_FLOAT_EQ(d.getMiniGameByID(1).getDayFirstRewardDivided(), 1.0f);
             EXPECT_FLOAT_EQ(d.getMiniGameByID(2).getDayFirstRewardDivided(), 2.0f);
         }},
        {"visible games listed by ascending order",
         {{{"gameId", "5"}, {"order", "5"}, {"visible", "1"}},
          {{"gameId", "1"}, {"order", "1"}, {"visible", "1"}},
          {{"gameId", "3"}, {"order", "3"}, {"visible", "1"}}},
         [](const MiniGameData& d) { EXPECT_EQ(d.getGameSortList(), (std::vector<int>{1, 3, 5})); }},
        {"equal orders keep the file order",
         {{{"gameId", "8"}, {"order", "2"}, {"visible", "1"}},
          {{"gameId", "4"}, {"order", "2"}, {"visible", "1"}},
          {{"gameId", "6"}, {"order", "1"}, {"visible", "1"}},
          {{"gameId", "2"}, {"order", "2"}, {"visible", "1"}}},
         [](const MiniGameData& d) { EXPECT_EQ(d.getGameSortList(), (std::vector<int>{6, 8, 4, 2})); }},
        {"visible 2 is not visible",
         {{{"gameId", "4"}, {"order", "1"}, {"visible", "2"}}, {{"gameId", "5"}, {"order", "2"}, {"visible", "0"}}},
         [](const MiniGameData& d) {
             // Only the value 1 makes a game visible; 2 is not read as "non-zero, so true". Hidden
             // games also stay out of the sort list.
             EXPECT_FALSE(d.getMiniGameByID(4).getVisible());
             EXPECT_FALSE(d.getMiniGameByID(5).getVisible());
             EXPECT_TRUE(d.getGameSortList().empty());
         }},
        {"maxBonus wins over maxDiamond, firstExBonus over firstRewardBonus",
         {{{"gameId", "2"}, {"order", "1"}, {"maxDiamond", "5"}, {"maxBonus", "9"}, {"firstRewardBonus", "3"},
           {"firstExBonus", "4"}}},
         [](const MiniGameData& d) {
             // The row carries both columns of each pair: 9 beats 5 for the diamonds, and 4 beats
             // 3 for the first reward.
             EXPECT_EQ(d.getMiniGameByID(2).getMaxDiamond(), 9);
             EXPECT_EQ(d.getMiniGameByID(2).getFirstRewardMoney(), 4);
         }},
        {"ids outside the twelve are ignored; unnamed games keep their defaults",
         {{{"gameId", "13"}, {"order", "1"}, {"visible", "1"}},
          {{"gameId", "0"}, {"order", "2"}, {"visible", "1"}},
          {{"gameId", "-4"}, {"order", "3"}, {"visible", "1"}}},
         [](const MiniGameData& d) {
             EXPECT_TRUE(d.getGameSortList().empty());
             const MiniGameBean b = d.getMiniGameByID(12);
             // The id comes from the table row, not from the built-in record. A real key together
             // with id 0 therefore marks a game that no row has named.
             EXPECT_EQ(b.getID(), 0);
             EXPECT_STREQ(b.getKey(), "GAME_PARKOUR_HIGHSCORE");
             EXPECT_EQ(b.getTargetScore(), 0);
             EXPECT_EQ(b.getNeedLevel(), 1);
             EXPECT_EQ(b.getMaxDiamond(), 0);
             EXPECT_FALSE(b.getVisible());
         }},
        {"an unknown id gives the undefined record",
         {},
         [](const MiniGameData& d) {
             // The need level of 1 and the factor of 1 are the same defaults a built-in game
             // without a row has; the key and track name tell the two apart.
             const MiniGameBean b = d.getMiniGameByID(13);
             EXPECT_STREQ(b.getKey(), "mini_game_undefined_key");
             EXPECT_STREQ(b.getTrackName(), "mini_game_undefined_track_name");
             EXPECT_EQ(b.getID(), 0);
             EXPECT_EQ(b.getNeedLevel(), 1);
             EXPECT_FLOAT_EQ(b.getDayFirstRewardDivided(), 1.0f);
         }},
        {"cells that are not numbers count as 0",
         {{{"gameId", "9"}, {"order", "1"}, {"needLevel", "high"}, {"maxScore", ""}, {"targetScore", "x"}}},
         [](const MiniGameData& d) {
             // The 0 replaces the default need level of 1, and the target is 0 rather than 10,
             // because the column is there even though its text is no number.
             EXPECT_EQ(d.getMiniGameByID(9).getNeedLevel(), 0);
             EXPECT_EQ(d.getMiniGameByID(9).getMaxScore(), 0);
             EXPECT_EQ(d.getMiniGameByID(9).getTargetScore(), 0);
         }},
        {"a second row for a game starts from the first one's values but not its target",
         {{{"gameId", "1"}, {"order", "1"}, {"needLevel", "4"}, {"targetScore", "30"}, {"maxDiamond", "8"}},
          {{"gameId", "1"}, {"order", "2"}, {"maxGold", "100"}}},
         [](const MiniGameData& d) {
             // The second row names only order and maxGold, so 4 and 8 survive from the first and
             // 100 is added. The target goes from 30 back to 10, because the missing column is
             // filled in afresh for each row.
             const MiniGameBean b = d.getMiniGameByID(1);
             EXPECT_EQ(b.getNeedLevel(), 4);
             EXPECT_EQ(b.getMaxDiamond(), 8);
             EXPECT_EQ(b.getMaxGold(), 100);
             EXPECT_EQ(b.getTargetScore(), 10);
         }},
        {"rows without an order sort first",
         {{{"gameId", "2"}, {"order", "1"}, {"visible", "1"}}, {{"gameId", "3"}, {"visible", "1"}}},
         [](const MiniGameData& d) { EXPECT_EQ(d.getGameSortList(), (std::vector<int>{3, 2})); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case; otherwise values from an earlier row would carry over, just
        // as they do between two rows for one game.
        MiniGameData data;
        data.initGame(rowsOf(c.rows), kStartUpSetting);
        c.check(data);
    }
}

TEST(MiniGameData, KeepsTheSetting) {
    MiniGameData data;
    EXPECT_TRUE(data.isCalculationType(kCalculationTypeDiamond));
    // The typed empty vector selects the initGame that takes rows, not the one that takes a file
    // name. The three switches differ from one another in part, so swapped fields would be
    // noticed.
    data.initGame(std::vector<MiniGame::ValueMap>{}, MiniGameSetting{true, false, true, kCalculationTypeGold});
    EXPECT_TRUE(data.getSetting().firstRewardEnabled);
    EXPECT_FALSE(data.getSetting().dayFirstRewardEnabled);
    EXPECT_TRUE(data.getSetting().levelLockEnabled);
    EXPECT_TRUE(data.isCalculationType(kCalculationTypeGold));
    EXPECT_FALSE(data.isCalculationType(kCalculationTypeDiamond));
    // The setting can be replaced after initGame without loading the table again.
    data.setSetting(kStartUpSetting);
    EXPECT_TRUE(data.isCalculationType(kCalculationTypeDiamond));
}

TEST(MiniGameData, MaxMoneyFollowsTheCurrency) {
    // A bean holds both amounts and asks the singleton for the currency, so a local MiniGameData
    // would have no effect on getMaxMoney here.
    auto* data = qp::Singleton<MiniGameData>::getInstance();
    MiniGameBean bean("k", "t");
    bean.setMaxDiamond(30);
    bean.setMaxGold(500);
    data->setSetting(kStartUpSetting);
    EXPECT_EQ(bean.getMaxMoney(), 30);
    data->setSetting(MiniGameSetting{false, false, false, kCalculationTypeGold});
    EXPECT_EQ(bean.getMaxMoney(), 500);
    // A value that is neither currency falls to gold: 500, not 30.
    data->setSetting(MiniGameSetting{false, false, false, static_cast<CalculationType>(7)});
    EXPECT_EQ(bean.getMaxMoney(), 500);
}

TEST(MiniGameData, StartUpWithTheShippedTable) {
    engine::FileUtils::getInstance()->addSearchPath(std::string(ND_SOURCE_DIR) + "/assets");
    // The folder has to be set before the store is dropped and opened again, so that the level
    // written below lands in this test's folder.
    engine::FileUtils::getInstance()->setWritablePath(ndtest::testFolder().string());
    engine::UserDefault::destroyInstance();
    auto* data = qp::Singleton<MiniGameData>::getInstance();
    data->reset();  // the one table as the launch finds it, whatever filled it before in this process
    data->initGame("GameData/MiniGameInfo.csv", kStartUpSetting);
    data->setCurrentLevel(25);

    // The nine playable games, each paying diamonds for a reachable score.
    EXPECT_EQ(data->getGameSortList(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 11}));
    // Covers the hidden games 9, 10 and 12 too. An id equal to the loop's number proves that the
    // shipped table has a row for that game, since without one it would be 0.
    for (int id = 1; id <= 12; ++id) {
        SCOPED_TRACE(id);
        const MiniGameBean b = data->getMiniGameByID(id);
        EXPECT_EQ(b.getID(), id);
        EXPECT_GT(b.getMaxScore(), 0);
        EXPECT_GT(b.getMaxMoney(), 0);
        EXPECT_GT(b.getTargetScore(), 0);
        EXPECT_GE(b.getDayFirstRewardDivided(), 1.0f);
    }
    EXPECT_EQ(data->getCurrentLevel(), 25);
    // Stored at once: a restart of the game reads it back.
    engine::UserDefault::destroyInstance();
    // The store object was just destroyed, so 25 can only come from what was saved, not from a
    // value held in memory.
    EXPECT_EQ(data->getCurrentLevel(), 25);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("MiniGameData#CurrentLevel"), 25);
    // Singleton and store outlive the test, so both are cleared for whatever runs next in this
    // process.
    data->reset();
    engine::UserDefault::destroyInstance();
}

TEST(MiniGameData, CurrentLevelDefaultsToOne) {
    engine::FileUtils::getInstance()->setWritablePath(ndtest::testFolder().string());
    engine::UserDefault::destroyInstance();  // the store of this test's own folder
    EXPECT_EQ(qp::Singleton<MiniGameData>::getInstance()->getCurrentLevel(), 1);
}

TEST(MiniGameData, AMissingTableLeavesTheBuiltInGames) {
    // The capture has to exist before initGame, or the message naming the file would be missed.
    ndtest::LogCapture log;
    MiniGameData data;
    data.initGame("GameData/NoSuchTable.csv", kStartUpSetting);
    EXPECT_TRUE(log.contains("NoSuchTable.csv"));
    EXPECT_TRUE(data.getGameSortList().empty());
    EXPECT_STREQ(data.getMiniGameByID(12).getKey(), "GAME_PARKOUR_HIGHSCORE");
    // Id 0 again shows that no row was applied, although the built-in key is there.
    EXPECT_EQ(data.getMiniGameByID(12).getID(), 0);
}
