/*
 * Runs the shared pages of the mini games on a stage and steps them frame by frame: the payout
 * rule, the clock, the count-down, the tap layer, the game-over panel and the main page. Helper
 * delegates count the start signals, and the list of played effects shows which sounds were asked
 * for. The main page tests push it on the director, act on its cells or come back to it with money
 * won, and pop it again. Waits are given in frames, sixty to a second, so a changed duration in a
 * page needs its counts changed here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArcadeFixture.h"
#include "MiniGames/MiniGameCommomBgLayer.h"
#include "MiniGames/MiniGameImageLabelSprite.h"
#include "MiniGames/MiniGameMainPage.h"
#include "engine/ext/Menu.h"
#include "MiniGames/MiniGameResult.h"
#include "MiniGames/MiniGameStartLayers.h"
#include "engine/audio/AudioEngine.h"

namespace {

using arcadetest::ArcadeTest;

// Counts exact matches of the whole path in the engine's list of played effects. That list keeps
// growing, so a test calls clearCalls before the stretch it wants to count.
int played(const std::string& file) {
    int n = 0;
    for (const std::string& f : engine::AudioEngine::getInstance()->getPlayedEffects())
        if (f == "sound/MiniGames/Common/" + file) ++n;
    return n;
}

struct Starter : MiniGameCountDownFinishedDelegate {
    int starts = 0;
    void goStart() override { ++starts; }
};

}  // namespace

// The payout is the full money times score over max score, rounded down and capped: 10 * 49 / 50 =
// 9.8 gives 9, and a score of 80 still gives 10. Negative scores pay nothing. With a max score of
// 0 or less there is nothing to divide by, so any score above 0 pays in full.
TEST(MiniGameResult, PayoutsGrowWithTheScoreUpToTheFullMoney) {
    // The default setting pays in diamonds, which is why the cases expect parts of 10 and not of
    // 500.
    qp::Singleton<MiniGameData>::getInstance()->setSetting(MiniGameSetting{});
    MiniGameBean game;
    game.setMaxDiamond(10);
    game.setMaxGold(500);
    struct Case { int maxScore; int score; int payout; };
    const Case cases[] = {{50, 0, 0}, {50, -5, 0}, {50, 1, 0}, {50, 25, 5}, {50, 49, 9}, {50, 50, 10}, {50, 80, 10},
                          {0, 0, 0},  {0, 7, 10},  {-3, 7, 10}, {-3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "max score " << c.maxScore << ", score " << c.score);
        game.setMaxScore(c.maxScore);
        EXPECT_EQ(MiniGameResult::payoutFor(game, c.score), c.payout);
    }
}

// A tick belongs to a change of second, not to a call: 12, 11, 10, 10, 9 gives one for the first
// 10 and one for the 9. A clock that opens at 5 ticks for that 5 as well, and -1 makes no sound.
TEST_F(ArcadeTest, TheClockTicksOnceForEachSecondFromTenDown) {
    struct Case { std::vector<int> seconds; int ticks; };
    const Case cases[] = {{{12, 11, 10, 10, 9}, 2}, {{5, 5, 4}, 2}, {{20, -1, 19}, 0}};
    for (const Case& c : cases) {
        engine::AudioEngine::getInstance()->clearCalls();
        MiniGameCommomBgLayer* hud = MiniGameCommomBgLayer::creatUILayer(true, c.seconds.front());
        scene->addChild(hud);
        for (int s : c.seconds) {
            // Despite its name this call hands values in: the seconds left, then the score that
            // the label shows below.
            hud->getScoreAndTimer(s, 3);
            tick();
        }
        EXPECT_EQ(played("counter.mp3"), c.ticks);
        EXPECT_EQ(hud->getScoreLabel()->getText(), "3");
        EXPECT_EQ(hud->getTargetLabel(), nullptr) << "free play shows no target";
        hud->removeFromParent();
    }
}

TEST_F(ArcadeTest, TheCountDownReportsAfterGoHasFadedAndSwallowsTouchesUntilThen) {
    // Lies under the count-down, which is added at order 10, and counts the touches that get
    // through to it.
    auto* floor = ndtest::CountingLayer::create();
    scene->addChild(floor);
    Starter starter;
    scene->addChild(MiniGameCountDownLayer::scene(&starter), 10);
    tick();
    ndtest::tapAt({160, 240});
    // Four seconds are 240 frames. This wait ends just short of them, and the six frames after it
    // go just past, so the start is pinned to within a few frames.
    tick(60 * 4 - 4);
    EXPECT_EQ(starter.starts, 0);
    tick(6);
    EXPECT_EQ(starter.starts, 1);
    EXPECT_EQ(floor->touches, 0);
    ndtest::tapAt({160, 240});
    EXPECT_EQ(floor->touches, 1) << "gone after GO";
}

namespace {

// Same counter as Starter, but for the tap layer, which reports through a delegate type of its
// own.
struct Tapper : MiniGameTapLayerFinishedDelegate {
    int starts = 0;
    void goStart() override { ++starts; }
};

}  // namespace

TEST_F(ArcadeTest, TheTapLayerStartsTheGameAtTheFirstTouch) {
    Tapper tapper;
    engine::Node* holder = MiniGameTapLayer::scene(&tapper);
    scene->addChild(holder, 10);
    // Half a second without a touch must not start the game; this layer has no timer to fall back
    // on.
    tick(30);
    EXPECT_EQ(tapper.starts, 0);
    ndtest::tapAt({50, 50});
    tick(2);
    EXPECT_EQ(tapper.starts, 1);
    // The layer takes itself out of the holder, while the holder stays in the scene.
    EXPECT_EQ(holder->getChildrenCount(), 0u) << "the layer closed itself";
}

TEST_F(ArcadeTest, TheGameOverPanelOfAReachedTargetGrowsAfterTheConfetti) {
    // framesSmall is how long the panel stays tiny: not at all after a miss, 120 frames or two
    // seconds while the confetti runs.
    struct Case { bool reached; int framesSmall; };
    const Case cases[] = {{false, 0}, {true, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reached);
        service()->setReachTarger(c.reached);
        engine::AudioEngine::getInstance()->clearCalls();
        engine::Node* holder = MiniGameGameOver::scene(nullptr);
        // The holder's first child is the panel's layer. The cast is unchecked, so another child
        // put in front of it would break this line.
        auto* panel = static_cast<MiniGameGameOver*>(holder->getChildren().front())->getPanel();
        scene->addChild(holder, 10);
        tick(c.framesSmall);
        EXPECT_LT(panel->getScale(), 0.1f);
        // Twenty frames are enough to grow to full size in both cases, counted from the end of the
        // wait.
        tick(20);
        EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
        EXPECT_EQ(played("crowd_happy.mp3"), c.reached ? 1 : 0);
        holder->removeFromParent();
    }
}

// ---- the main page ------------------------------------------------------------------------------------

namespace {

// Pushes the page and gives the director two frames to switch to it and the page to build its
// list. Returns null if the scene holds no such page. The scene owns the page, so the pointer is
// good only until the caller pops it.
MiniGameMainPage* openMainPage(engine::Director* director) {
    engine::Scene* page = MiniGameMainPage::scene();
    director->pushScene(page);
    ndtest::tick(2);
    for (engine::Node* child : page->getChildren())
        if (auto* p = dynamic_cast<MiniGameMainPage*>(child)) return p;
    return nullptr;
}

// World position of the node's middle at this moment; it moves as the list scrolls, so it must be
// asked for again before each tap.
engine::Vec2 centreOf(engine::Node* node) {
    const engine::Size s = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}

}  // namespace

TEST_F(ArcadeTest, NineVisibleGamesFillFiveRowsTheLastWithOneCellAtTheLeft) {
    MiniGameMainPage* page = openMainPage(director);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isListBuilt());
    const auto& cells = page->getCells();
    ASSERT_EQ(cells.size(), 9u);
    const std::vector<int> order = qp::Singleton<MiniGameData>::getInstance()->getGameSortList();
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i]->getTag(), order[i]);
        // Two columns, filled from the top row down. Cell 0 sits at x 82.4, y 856; cell 8 is row
        // 4, column 0, at x 82.4, y 248.
        const float row = static_cast<float>(i / 2), column = static_cast<float>(i % 2);
        EXPECT_FLOAT_EQ(cells[i]->getPosition().x, column * 152 + 76 + 6.4f);
        EXPECT_FLOAT_EQ(cells[i]->getPosition().y, (5 - row) * 152 + 96);
        ASSERT_NE(cells[i]->getChildByTag(100), nullptr) << "its medal";
    }
    director->popScene();
    tick();
}

TEST_F(ArcadeTest, ATapOnACellOpensItsGameButADragOnlyScrolls) {
    MiniGameMainPage* page = openMainPage(director);
    ASSERT_NE(page, nullptr);
    engine::Scene* pageScene = director->getRunningScene();
    const engine::Vec2 at = centreOf(page->getCells()[0]);
    down(at);
    // The finger moves in two steps with a frame between them, so the list sees a drag and not a
    // jump, and the release over the cells must not count as a tap.
    move(at + engine::Vec2(0, 8));
    tick();
    move(at + engine::Vec2(0, 30));
    tick();
    up(at + engine::Vec2(0, 30));
    tick(2);
    EXPECT_EQ(director->getRunningScene(), pageScene) << "the drag opened nothing";

    tick(60);  // the list glides on and comes to rest; tap a cell in view
    // The loop keeps the last cell that fits. The limits leave a margin at the top and bottom of
    // the 480 high window.
    engine::ext::MenuItemSprite* shown = nullptr;
    for (engine::ext::MenuItemSprite* cell : page->getCells())
        if (centreOf(cell).y > 60 && centreOf(cell).y < 400) shown = cell;
    ASSERT_NE(shown, nullptr);
    down(centreOf(shown));
    up(centreOf(shown));
    tick(2);
    EXPECT_NE(director->getRunningScene(), pageScene);
    EXPECT_EQ(service()->getGlobleGameId(), shown->getTag());
    // Two scenes lie on the stack, the one the tap opened and the main page, and each pop gets a
    // frame to take effect.
    director->popScene();
    tick();
    director->popScene();
    tick();
}

TEST_F(ArcadeTest, AReturningPayoutCountsUpInStepsByItsSize) {
    struct Case { int money; int step; };
    // The steps fit a twentieth of the money, with halves rounded down and 1 as the least: 190 /
    // 20 = 9.5 gives 9, 191 / 20 = 9.55 gives 10, and 1 gives 1.
    const Case cases[] = {{1, 1}, {30, 1}, {31, 2}, {35, 2}, {190, 9}, {191, 10}, {200, 10}};
    MiniGameMainPage* page = openMainPage(director);
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        director->pushScene(engine::Scene::create());  // the pre-game page and the game
        tick();
        const int wallet = store()->getIntegerForKey("PROJECT_GAME_DIAMOND", 20);
        // The store already holds the new sum when the page returns; the count-up only brings the
        // shown number after it.
        store()->setIntegerForKey("PROJECT_GAME_DIAMOND", wallet + c.money);
        service()->setGlobleGameId(page->getCells()[2]->getTag());
        service()->setGetCoin(c.money);
        director->popScene();
        tick(1 + 18 + 36);  // 0.3 s to the flight, 0.6 s to the count-up
        EXPECT_EQ(page->getCountStep(), c.step);
        // Rounded up, since the last step may be a short one: 190 in steps of 9 takes 22, the last
        // adding 1. The shown wallet must end on the exact sum and not beyond it.
        const int ticks = (c.money + c.step - 1) / c.step;
        tick(3 * ticks + 3);
        EXPECT_EQ(page->getShownWallet(), wallet + c.money);
        // The amount is used up, so coming back to the page again would not count it a second
        // time.
        EXPECT_EQ(service()->getGetCoin(), 0);
    }
    director->popScene();
    tick();
}
