/*
 * Checks the rules behind the pages: which game and target a level gets, medal levels and
 * progress, date codes, random integers, layer placement, and the life of a target request. Table
 * tests write their own CSV files to reach short and odd tables. The target tests follow a request
 * from the opener through the pre-game page to its single answer, with MiniGameService holding it
 * in between. Clock, window, random source and registered scenes are shared by the process, so
 * tests that change them set them back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "ArcadeFixture.h"
#include "MiniGames/MiniGameReminder.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace {

using arcadetest::ArcadeTest;
using arcadetest::pictureOf;

// Looks only at the scene's direct children and returns null if none is the pre-game page.
MiniGameReminder* reminderOn(engine::Scene* scene) {
    for (engine::Node* child : scene->getChildren())
        if (auto* page = dynamic_cast<MiniGameReminder*>(child)) return page;
    return nullptr;
}

}  // namespace

TEST_F(ArcadeTest, LevelsMapToAGameAndATargetAndWrapThroughTheSecondHalf) {
    // The shipped table: levels 1 to 100.
    struct Case { int level; int tableLevel; };
    // Past the last row, levels run through the second half again: level mod 50 + 50 for 100 rows.
    // So 101 gives 1 + 50 = 51, 149 gives 99, and 150 and 250 both give 50.
    const Case cases[] = {{1, 1}, {50, 50}, {100, 100}, {101, 51}, {149, 99}, {150, 50}, {250, 50}};
    const auto& table = service()->getMiniLevelInfo();
    ASSERT_EQ(table.size(), 100u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Rows count from 0 and levels from 1, hence the - 1.
        EXPECT_EQ(service()->getMiniGameIdByLevel(c.level), table[c.tableLevel - 1].gameId);
        EXPECT_EQ(service()->getMiniGameTargetByLevel(c.level), table[c.tableLevel - 1].target);
    }
    // Levels below 1 have no game and no target; both lookups answer 0.
    EXPECT_EQ(service()->getMiniGameIdByLevel(0), 0);
    EXPECT_EQ(service()->getMiniGameTargetByLevel(-3), 0);
    EXPECT_EQ(service()->getLastLevel(101), 51);
    // getLastLevel wraps in its own way, as if 50 were taken off until the level fits the table.
    // 250 ends at 100 here, while the lookups above use row 50 for it.
    EXPECT_EQ(service()->getLastLevel(250), 100);
}

TEST_F(ArcadeTest, ShortLevelTablesGiveTheFirstRowOrNothingInsteadOfDividingByZero) {
    ndtest::LogCapture log;
    // A header without rows: the lookup answers 0, and getLastLevel hands the level back
    // unchanged.
    writeTable("MiniLevelInfo.csv", "level,gameId,target\n");
    EXPECT_EQ(service()->getMiniGameIdByLevel(3), 0);
    EXPECT_EQ(service()->getLastLevel(3), 3);
    EXPECT_TRUE(log.contains("no rows"));

    // Half of one row is 0 in whole numbers and can't serve as a divisor, so levels past the table
    // get the first row.
    writeTable("MiniLevelInfo.csv", "level,gameId,target\n1,4,25\n");
    EXPECT_EQ(service()->getMiniGameIdByLevel(1), 4);
    EXPECT_EQ(service()->getMiniGameIdByLevel(7), 4);
    EXPECT_EQ(service()->getMiniGameTargetByLevel(7), 25);

    writeTable("MiniLevelInfo.csv", "level,gameId,target\n1,1,10\n2,2,20\n3,3,30\n");
    EXPECT_EQ(service()->getMiniGameIdByLevel(3), 3);
    EXPECT_EQ(service()->getMiniGameIdByLevel(4), 1);  // 4 mod 1 + 1
}

TEST_F(ArcadeTest, MedalLevelsAndProgressAtEachBandEdge) {
    // The shipped medal table: totals 100, 300, 600, 1000.
    struct Case { int exp; int level; int withBonus; float percent; const char* medal; };
    // The level is 1 plus the number of totals reached, and a total counts from its exact value:
    // 99 is level 1, 100 is level 2. Progress adds the share of the current band: 200 gives 2 +
    // (200 - 100) / (300 - 100) = 2.5. At 1000 the last band is over and progress stays at 5. The
    // medal pictures run one behind the level, so level 1 has none.
    const Case cases[] = {
        {0, 1, 2, 1.0f, nullptr},          {99, 1, 2, 1.99f, nullptr},         {100, 2, 3, 2.0f, "ui_jb_1.png"},
        {200, 2, 3, 2.5f, "ui_jb_1.png"},  {299, 2, 3, 2.995f, "ui_jb_1.png"}, {300, 3, 4, 3.0f, "ui_jb_2.png"},
        {600, 4, 5, 4.0f, "ui_jb_3.png"},  {999, 4, 5, 4.9975f, "ui_jb_3.png"}, {1000, 5, 6, 5.0f, "ui_jb_4.png"},
        {5000, 5, 6, 5.0f, "ui_jb_4.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exp);
        store()->setIntegerForKey("game3nowexp", c.exp);
        EXPECT_EQ(service()->getMedalLevle(3, false), c.level);
        EXPECT_EQ(service()->getMedalLevle(3, true), c.withBonus);
        EXPECT_NEAR(service()->getNowExpPercent(3), c.percent, 1e-4);
        engine::Sprite* medal = service()->createMedal(3, false);
        ASSERT_NE(medal, nullptr);
        // A sprite comes back even when there is no medal to show; it is hidden, so callers can
        // place it without a check for null.
        EXPECT_EQ(medal->isVisible(), c.medal != nullptr);
        if (c.medal) {
            EXPECT_EQ(pictureOf(medal), c.medal);
        }
    }
    // 1000 points are level 5, and the bonus lifts that to 6, one more than there are medals.
    store()->setIntegerForKey("game3nowexp", 1000);
    EXPECT_FALSE(service()->createMedal(3, true)->isVisible());  // level 6 shows none
}

TEST_F(ArcadeTest, MedalExperienceAddsUpAndANegativeStoreCountsAsNothing) {
    service()->addMedalExp(3, 10);
    service()->addMedalExp(3, 10);
    EXPECT_EQ(store()->getIntegerForKey("game3nowexp"), 20);
    store()->setIntegerForKey("game5nowexp", -40);
    EXPECT_EQ(service()->getMedalExp(5), 0);
    // The sum starts from the cleaned 0, so 7 is stored and not -33.
    service()->addMedalExp(5, 7);
    EXPECT_EQ(store()->getIntegerForKey("game5nowexp"), 7);
}

TEST_F(ArcadeTest, ShortOrOddMedalTablesGiveNoMedalInsteadOfDividingByZero) {
    ndtest::LogCapture log;
    // With three rows the table is not used at all: 450 points would pass two totals, yet the
    // level stays 1 and progress 1.
    writeTable("MiniGameUpgradeInfo.csv", "modalLevel,exp,expTotal\n1,100,100\n2,200,300\n3,300,600\n");
    store()->setIntegerForKey("game1nowexp", 450);
    EXPECT_EQ(service()->getMedalLevle(1, false), 1);
    EXPECT_EQ(service()->getNowExpPercent(1), 1.0f);
    EXPECT_FALSE(service()->createMedal(1, true)->isVisible());
    EXPECT_TRUE(log.contains("four are needed"));

    // Totals out of order: 200 passes the third total only, and the band between the first two is empty.
    log.clear();
    writeTable("MiniGameUpgradeInfo.csv", "modalLevel,exp,expTotal\n1,500,500\n2,0,500\n3,0,100\n4,900,1000\n");
    store()->setIntegerForKey("game1nowexp", 200);
    // One total passed gives 1 + 1 = 2, wherever in the table it stands. Progress stays at the
    // bare level, because the band from 500 to 500 has no width to divide by.
    EXPECT_EQ(service()->getMedalLevle(1, false), 2);
    EXPECT_EQ(service()->getNowExpPercent(1), 2.0f);
    EXPECT_TRUE(log.contains("no width"));
}

// The code is year * 10000 + month * 100 + day, so a later date has the larger number even where
// the day falls back: 20270201 is above 20270131.
TEST(MiniGameUtil, DateCodesRiseWithTheDateAcrossMonthAndYearEnds) {
    struct Case { int y, m, d; int code; };
    const Case days[] = {{2026, 12, 20, 20261220}, {2026, 12, 31, 20261231}, {2027, 1, 5, 20270105},
                         {2027, 1, 31, 20270131},  {2027, 2, 1, 20270201},   {2027, 2, 10, 20270210}};
    int previous = 0;
    for (const Case& c : days) {
        engine::LocalDate date;
        date.year = c.y;
        date.month = c.m;
        date.day = c.d;
        const int code = MiniGameUtil::dateCode(date);
        EXPECT_EQ(code, c.code);
        EXPECT_GT(code, previous);
        previous = code;
    }
    // Both the zone and the time are fixed, because today's code depends on the two together.
    engine::Clock::setTimeZoneOffset(0);
    engine::Clock::setTime(1798761600);  // 2027-01-01 00:00 UTC
    EXPECT_EQ(MiniGameUtil::todayDateCode(), 20270101);
    // Clock and zone belong to the whole process; left fixed, they would give later tests the
    // wrong day.
    engine::Clock::useSystemClock();
    engine::Clock::useSystemTimeZone();
}

TEST(MiniGameUtil, RandomIntegersStayInsideTheirRange) {
    struct Case { int a, b; };
    // Both ends can be drawn, and the bounds may come in either order: 9 and 0 mean the same as 0
    // and 9.
    const Case cases[] = {{0, 9}, {-5, 5}, {-10, -3}, {3, 3}, {-7, -7}, {9, 0}, {4, -4}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX}};
    engine::Random::resetAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
        // Wider than int, because INT_MAX - INT_MIN in the width check below would overflow one.
        const long long low = std::min(c.a, c.b), high = std::max(c.a, c.b);
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            const int v = createRandomInt(c.a, c.b);
            ASSERT_GE(v, low);
            ASSERT_LE(v, high);
            seen.insert(v);
        }
        // In a small range 400 draws should hit each value: 0 to 9 must give ten, -7 to -7 just
        // one. The full int range can't be covered this way.
        if (high - low < 25) {
            EXPECT_EQ(static_cast<long long>(seen.size()), high - low + 1);
        }
    }
    engine::Random::resetAll();
}

TEST(MiniGameUtil, LayersFitTheWindowAtTheirCornerOrEdge) {
    // The fit is the smaller of 640 / 320 = 2 and 1136 / 480 = 2.37. The scaled layer is 640 by
    // 960, which leaves 176 above it and nothing at the sides, so only top and bottom differ here.
    ndtest::useWindow(640, 1136);
    auto* layer = engine::Layer::create();
    const engine::Size design(320, 480);
    struct Case { void (*place)(engine::Node*, const engine::Size&); engine::Vec2 at; };
    const Case cases[] = {{MiniGameUtil::scaleLayerToLeftbottom, {0, 0}},    {MiniGameUtil::scaleLayerToMiddleBottom, {0, 0}},
                          {MiniGameUtil::scaleLayerToRightbottom, {0, 0}},   {MiniGameUtil::scaleLayerToLeftTop, {0, 176}},
                          {MiniGameUtil::scaleLayerToMiddleTop, {0, 176}},   {MiniGameUtil::scaleLayerToRightTop, {0, 176}}};
    for (const Case& c : cases) {
        c.place(layer, design);
        EXPECT_FLOAT_EQ(layer->getScale(), 2.0f);
        EXPECT_EQ(layer->getAnchorPoint(), engine::Vec2(0, 0));
        EXPECT_EQ(layer->getPosition(), c.at);
    }
    ndtest::useWindow(960, 480);  // wider: the fit is 1, the room is at the sides
    MiniGameUtil::scaleLayerToMiddleTop(layer, design);
    // The spare width is 960 - 320 = 640: half of it for the middle, all of it for the right edge.
    EXPECT_EQ(layer->getPosition(), engine::Vec2(320, 0));
    MiniGameUtil::scaleLayerToRightbottom(layer, design);
    EXPECT_EQ(layer->getPosition(), engine::Vec2(640, 0));
    // Filling takes the larger ratio, 960 / 320 = 3, where fitting took 1.
    EXPECT_FLOAT_EQ(MiniGameUtil::calculateFillScaleTimes(design), 3.0f);
    EXPECT_EQ(MiniGameUtil::convertIntToString(-5), "-5");
    EXPECT_EQ(dynamicValue(12.5f), 12.5f);
    EXPECT_EQ(MiniGameUtil::getUICommonPath("bar1.png"), "MiniGames/UICommon/bar1.png");
    // Back to the window size the page tests lay out for, then the pool is emptied to let the
    // layer go.
    ndtest::useWindow(320, 480);
    ndtest::drainPool();
}

// ---- target play ----------------------------------------------------------------------------------------

TEST_F(ArcadeTest, AGoalCountsOnlyWhileARequestIsHeld) {
    // The same score of 50 counts for nothing until a request is held. After that 49 falls short,
    // 50 is enough, and reaching it also sets the flag.
    service()->setTargetScore(50);
    EXPECT_FALSE(service()->targetModeAndReachTheGoal(50));
    EXPECT_FALSE(service()->getReachTarger());
    service()->setPropInfo(MiniGamePropInfo::create());
    EXPECT_FALSE(service()->targetModeAndReachTheGoal(49));
    EXPECT_TRUE(service()->targetModeAndReachTheGoal(50));
    EXPECT_TRUE(service()->getReachTarger());
}

TEST_F(ArcadeTest, ARequestIsAnsweredOnceAndNotReusedByTheNextGame) {
    struct Case { const char* what; bool reached; bool callbackDropsIt; };
    const Case cases[] = {{"reached, the opener drops it", true, true},
                          {"not reached, the opener drops it", false, true},
                          {"reached, the opener forgets it", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<bool> heard;
        MiniGamePropInfo* request = MiniGamePropInfo::create();
        // The callback may drop the request from inside its own call. After the pool is drained
        // the service's reference is the last one, so this covers a request let go while it is
        // still being answered.
        request->setCallbackEvent([&heard, &c, request](engine::Ref* sender, bool reached) {
            EXPECT_EQ(sender, request);
            heard.push_back(reached);
            if (c.callbackDropsIt) MiniGameService::getInstance()->setPropInfo(nullptr);
        });
        service()->setPropInfo(request);
        ndtest::drainPool();  // the service alone holds it now
        EXPECT_TRUE(service()->isTargetMode());
        service()->finishTargetMode(c.reached);
        // The second answer says the opposite on purpose: if it got through, heard would hold two
        // entries.
        service()->finishTargetMode(!c.reached);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0], c.reached);
        // Holds in the third case too, where the callback leaves the request alone: the service
        // drops it after answering.
        EXPECT_EQ(service()->propInfo, nullptr);
        EXPECT_FALSE(service()->isTargetMode());
        // With a target of 0 any score would count if a request were still held, so a false here
        // shows that the mode is really over.
        service()->setTargetScore(0);
        EXPECT_FALSE(service()->targetModeAndReachTheGoal(100));  // the next game plays free
    }

    // A spent request that is still held does not count either.
    MiniGamePropInfo* spent = MiniGamePropInfo::create();
    // Answering the request directly spends it, and needs no callback to be set.
    spent->TargerEnvenCallback(true);
    service()->setPropInfo(spent);
    EXPECT_FALSE(service()->isTargetMode());
    EXPECT_FALSE(service()->targetModeAndReachTheGoal(100));
}

TEST_F(ArcadeTest, QuittingFromThePauseDropsTheRequestUnanswered) {
    int calls = 0;
    MiniGamePropInfo* request = MiniGamePropInfo::create();
    request->setCallbackEvent([&calls](engine::Ref*, bool) { ++calls; });
    service()->setPropInfo(request);
    // Unlike finishTargetMode, this lets the request go without telling the opener.
    service()->abandonTargetMode();
    EXPECT_EQ(service()->propInfo, nullptr);
    EXPECT_EQ(calls, 0);
}

TEST_F(ArcadeTest, TheOpenerPushesThePreGamePageWhoseStartReplacesItWithTheGame) {
    int made = 0;
    // Registering hands back the scene maker that was there before. It is put back at the end,
    // since the table of makers is shared with other tests.
    auto old = MiniGameService::registerGameScene(5, [&made] {
        ++made;
        return engine::Scene::create();
    });
    auto* node = engine::Node::create();
    node->setName("targetDialogue");
    MiniGamePropInfo* request = MiniGamePropInfo::create();
    service()->setTargetModelLevelString("Day01_1WPL_S1_M");
    service()->openTargetGame(5, 40, request, node);
    tick();
    engine::Scene* page = director->getRunningScene();
    ASSERT_NE(page, scene);
    EXPECT_EQ(service()->propInfo, request);
    EXPECT_EQ(service()->getGlobleGameId(), 5);
    EXPECT_EQ(service()->getTargetScore(), 40);
    // The opener's node has been moved into the pre-game page's scene, which now keeps it.
    ASSERT_NE(node->getParent(), nullptr);
    EXPECT_EQ(node->getScene(), page);

    MiniGameReminder* reminder = reminderOn(page);
    ASSERT_NE(reminder, nullptr);
    ASSERT_NE(reminder->getStartButton(), nullptr);
    reminder->closeReminder(nullptr);
    // Closing takes about 30 frames. The game's scene must not be made before that, and must be
    // made just once after it.
    tick(29);
    EXPECT_EQ(made, 0);
    tick(3);
    EXPECT_EQ(made, 1);
    EXPECT_NE(director->getRunningScene(), page);
    EXPECT_TRUE(service()->isTargetMode());
    MiniGameService::registerGameScene(5, old);
    // One pop is enough to get back, because the game took the place of the pre-game page and was
    // not pushed on top of it.
    director->popScene();
    tick();
}

TEST_F(ArcadeTest, AGameWithoutASceneLeavesThePreGamePageStanding) {
    ndtest::LogCapture log;
    // 9, 10 and 12 are games the shipped list leaves out, while 0 and 13 lie outside the twelve.
    // All of them give null and no scene.
    for (int id : {0, 9, 10, 12, 13}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(service()->hasGameScene(id));
        EXPECT_EQ(service()->createGameScene(id), nullptr);
    }
    EXPECT_TRUE(log.contains("game 9 is not yet added"));
    director->pushScene(MiniGameReminder::scene(9, false, nullptr));
    tick();
    engine::Scene* page = director->getRunningScene();
    MiniGameReminder* reminder = reminderOn(page);
    ASSERT_NE(reminder, nullptr);
    reminder->closeReminder(nullptr);
    // Longer than the closing takes, so a switch to another scene would have happened by now. The
    // page has to stay, as there is nothing to replace it with.
    tick(40);
    EXPECT_EQ(director->getRunningScene(), page);
    EXPECT_TRUE(log.contains("game 9 has no scene"));
    director->popScene();
    tick();
}
