/*
 * Checks what MiniGameResult settles when its page is built: the payout with its first reward and
 * daily factor, the records it writes, and the target page that writes none. The pages are created
 * directly from a score and an amount of money, and their effects are read back from the page and
 * the store. Only the last test puts a page on the stage, because its button lock counts frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "ArcadeFixture.h"
#include "MiniGames/MiniGameResult.h"

namespace {

using arcadetest::ArcadeTest;

constexpr std::time_t kJan31 = 1801353600;  // 2027-01-31 00:00 UTC
constexpr std::time_t kDay = 86400;

// Unchecked cast: it relies on the result page being the holder's first child.
MiniGameResult* pageOf(engine::Node* holder) { return static_cast<MiniGameResult*>(holder->getChildren().front()); }

}  // namespace

TEST_F(ArcadeTest, TheFirstRewardIsPaidOnceAndTheDailyFactorOnTheFirstOtherGameOfEachDay) {
    // Game 1 in the shipped table: 5 more for the first game from 20 points, money x 2 on a day's first.
    qp::Singleton<MiniGameData>::getInstance()->setSetting({true, true, false, kCalculationTypeDiamond});
    service()->setGlobleGameId(1);
    // Offset 0 makes the local day change at 00:00 UTC, in line with the constants above.
    engine::Clock::setTimeZoneOffset(0);
    struct Play { std::time_t day; int score; int money; int payout; };
    // The plays build on each other through the store, so their order matters. Play 1 pays 2 * 2 =
    // 4 and uses up the day, play 2 pays 6 + 5 = 11, play 3 the plain 6, and on the next day 6 * 2
    // = 12.
    const Play plays[] = {
        {kJan31, 10, 2, 4},           // below the first-reward target: the daily factor
        {kJan31, 30, 6, 11},          // the first reward, no factor
        {kJan31, 30, 6, 6},           // neither: the day's first game is over
        {kJan31 + kDay, 30, 6, 12},   // 1 February: a new day's first game
        {kJan31 + kDay, 40, 8, 8},
        {kJan31 + 10 * kDay, 0, 0, 0},  // nothing paid: the factor leaves it at 0
    };
    int n = 0;
    for (const Play& p : plays) {
        SCOPED_TRACE(testing::Message() << "play " << ++n);
        engine::Clock::setTime(p.day + 3600);
        engine::Node* holder = MiniGameResult::scene(p.score, p.money, p.score);
        EXPECT_EQ(pageOf(holder)->getPayout(), p.payout);
    }
    EXPECT_TRUE(store()->getBoolForKey("GAME_ONE_HIGHSCORE_FIRST_REWARD"));
    // The last play fell on 10 February and paid 0, yet it still marked the day and counted as the
    // sixth play.
    EXPECT_EQ(store()->getIntegerForKey("GAME_ONE_HIGHSCORE_FIRST_DAY"), 20270210);
    EXPECT_EQ(store()->getIntegerForKey("GAME_ONE_HIGHSCORE_PLAY_NUM"), 6);
}

TEST_F(ArcadeTest, TheTargetPageChangesNothingOfTheFreeGamesRecord) {
    service()->setGlobleGameId(1);
    // Holding a request is what turns the result page into the target page, so it is set before
    // the pages are built. A score equal to the target of 20 counts as reached.
    service()->setPropInfo(MiniGamePropInfo::create());
    service()->setTargetScore(20);
    struct Case { int score; bool reached; };
    for (const Case& c : {Case{25, true}, Case{20, true}, Case{19, false}, Case{-4, false}}) {
        engine::Node* holder = MiniGameResult::scene(c.score, 10, 0);
        EXPECT_EQ(pageOf(holder)->isReached(), c.reached);
        EXPECT_EQ(pageOf(holder)->getPayout(), 0);
    }
    EXPECT_FALSE(store()->isKeyPresent("GAME_ONE_HIGHSCORE_PLAY_NUM"));
    EXPECT_FALSE(store()->isKeyPresent("game1nowexp"));
    EXPECT_FALSE(store()->isKeyPresent("PROJECT_GAME_DIAMOND"));
}

TEST_F(ArcadeTest, TheResultPageIgnoresItsButtonsForItsFirstFrames) {
    service()->setGlobleGameId(1);
    engine::Node* holder = MiniGameResult::scene(50, 10, 50);
    scene->addChild(holder, 10);
    MiniGameResult* page = pageOf(holder);
    // The lock still holds after exactly this many frames and ends with the next one. A Quit
    // inside it must leave the wallet unwritten.
    tick(MiniGameResult::kLockedFrames);
    EXPECT_FALSE(page->isReady());
    page->Quit(nullptr);
    EXPECT_FALSE(store()->isKeyPresent("PROJECT_GAME_DIAMOND")) << "not paid yet";
    tick(1);
    EXPECT_TRUE(page->isReady());
}
