// Stairs played through the driver with seeded stairs: safe landings score the steps jumped and the
// world scrolls under the figure, a bomb step ends the game with its explosion, a target ends it at once.
#include <algorithm>
#include <string>
#include <vector>

#include "ArcadePlay.h"
#include "MiniGames/JumpLadder/MiniGameJumpLadderScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Random.h"
#include "engine/ext/Menu.h"

namespace {

constexpr const char* kBoom = "sound/MiniGames/WhackBoo/WhackBoo_boom.mp3";
constexpr const char* kJump = "sound/MiniGames/FindDifferences/touchWrong.mp3";

class Stairs : public ArcadePlay {
protected:
    MiniGameJumpLadderScene* game() const { return top<MiniGameJumpLadderScene>(); }

    void startFreePlay(long seed) {
        engine::Random::srand48(seed);
        openMainPage();
        openPreGamePageOf(MiniGameJumpLadderScene::kGameId);  // it opens at arcade level 8
        startGameAndCountDown<MiniGameJumpLadderScene>();
        ASSERT_EQ(game()->getState(), 0);
    }
    /// A tap on a jump button and the jump to its landing.
    void jump(int n) {
        ASSERT_TRUE(driver->tap(n == 1 ? "oneStepButton" : "twoStepButton"));
        driver->advance(0.25);
    }
    /// The type of the step `n` above the figure.
    bool bombAhead(int n) const {
        const auto& steps = game()->getSteps();
        const size_t at = static_cast<size_t>(game()->getFigureIndex() + n);
        return at < steps.size() && steps[at]->isBomb();
    }
    /// Types of the steps in the list, lowest first.
    std::vector<int> types() const {
        std::vector<int> t;
        for (const auto& step : game()->getSteps()) t.push_back(step->getType());
        return t;
    }
};

}  // namespace

TEST_F(Stairs, SafeLandingsScoreTheStepsJumpedWhileTheStairsScrollUnderTheFigure) {
    startFreePlay(21);
    MiniGameJumpLadderScene* g = game();
    EXPECT_EQ(types().front(), 0) << "the first step carries nothing";
    EXPECT_EQ(types().size(), 6u);
    EXPECT_TRUE(g->getSteps()[5]->isBomb()) << "step 5 is always a bomb";
    for (int i = 1; i <= 4; ++i) EXPECT_GE(g->getSteps()[i]->getType(), 1) << "steps 1 to 4 carry a decoration";
    const float u = g->getStepUnit();
    const engine::Vec2 start = g->getFigure()->getPosition();
    EXPECT_EQ(start, g->getSteps()[0]->getPosition()) << "the figure stands on step 0";

    // The first jump moves the figure; a tap while it is in the air does nothing.
    ASSERT_TRUE(driver->tap("oneStepButton"));
    ASSERT_TRUE(driver->tap("twoStepButton"));
    driver->advance(0.25);
    EXPECT_EQ(g->getScore(), 1);
    EXPECT_EQ(g->getFigureIndex(), 1) << "the tap in the air was ignored";
    EXPECT_EQ(played(kJump), 1);
    EXPECT_NEAR(g->getFigure()->getPositionX(), start.x + 62 * u, 0.01);
    EXPECT_NEAR(g->getFigure()->getPositionY(), start.y + 44 * u, 0.01);

    // Later jumps keep the figure in place and scroll the stairs by the steps jumped; steps that have
    // scrolled past the left edge are dropped (the figure's index follows).
    engine::RefPtr<LadderProp> stepThree(g->getSteps()[3].get());
    const engine::Vec2 before = stepThree->getPosition();
    const engine::Vec2 startPicture = g->getStartPicture()->getPosition();
    jump(2);
    EXPECT_EQ(g->getScore(), 3);
    EXPECT_EQ(g->getSteps()[static_cast<size_t>(g->getFigureIndex())], stepThree) << "on step 3";
    EXPECT_NEAR(g->getFigure()->getPositionX(), start.x + 62 * u, 0.01);
    EXPECT_NEAR(stepThree->getPositionX(), before.x - 124 * u, 0.01);
    EXPECT_NEAR(stepThree->getPositionY(), before.y - 88 * u, 0.01);
    EXPECT_NEAR(g->getStartPicture()->getPositionX(), startPicture.x - 124 * u, 0.01);
    EXPECT_EQ(g->getSteps().size() - static_cast<size_t>(g->getFigureIndex()), 5u) << "two new steps above";
    for (const auto& step : g->getSteps()) EXPECT_GE(step->getPositionX(), 0) << "the steps gone left are dropped";

    // From step 3 a two-step jump would land on the bomb: one step, then two over it.
    EXPECT_TRUE(bombAhead(2));
    jump(1);
    jump(2);
    EXPECT_EQ(g->getScore(), 6);

    // Climb on safe steps to the end of the clock; every bomb drawn has two safe steps below it.
    int expected = 6;
    while (g->getState() == 0 && g->getFrames() < MiniGameJumpLadderScene::kTimeLimit - 20) {
        const int n = bombAhead(1) ? 2 : 1;
        ASSERT_FALSE(bombAhead(n));
        jump(n);
        expected += n;
        ASSERT_FALSE(g->isBombHit());
        ASSERT_EQ(g->getScore(), expected);
        EXPECT_LE(g->getSteps().size(), 12u) << "steps that scrolled away are dropped";
        EXPECT_GE(g->getSteps().front()->getPositionX(), -62 * u - 1);
    }
    EXPECT_EQ(g->getStartPicture(), nullptr) << "the start picture has scrolled away";
    driver->advance(1.0);
    EXPECT_EQ(g->getState(), 1) << "over when the clock runs out";
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap("okButton"));
    driver->advance(2.0);
    ASSERT_TRUE(driver->tap("quitButton"));
    driver->step(2);
    EXPECT_GT(wallet(), 20);
    EXPECT_EQ(driver->userDefaults().getIntegerForKey("GAME_JUMPLADDER_HIGHSCORE"), expected);
}

TEST_F(Stairs, NewStepsHoldTwoSafeStepsBetweenBombsAndRepeatWithTheirSeed) {
    std::vector<int> first;
    for (int run = 0; run < 2; ++run) {
        startFreePlay(4);
        jump(2);  // the figure on step 2, then on to 4 over and over
        for (int i = 0; i < 30 && game()->getState() == 0; ++i) jump(bombAhead(1) ? 2 : 1);
        std::vector<int> seen = types();
        int safeRun = 2;
        for (int t : seen) {
            if (t == LadderProp::kBomb) {
                EXPECT_GE(safeRun, 2) << "two bombs with fewer than two safe steps between them";
                safeRun = 0;
            } else {
                ++safeRun;
            }
        }
        if (run == 0) {
            first = seen;
        } else {
            EXPECT_EQ(seen, first) << "the same seed builds the same stairs";
        }
        engine::Director::getInstance()->popToRootScene();
        driver->step(2);
    }
}

TEST_F(Stairs, ABombStepScoresNothingExplodesAndEndsTheGameEighteenFramesLater) {
    startFreePlay(9);
    MiniGameJumpLadderScene* g = game();
    for (int i = 0; i < 4; ++i) jump(1);
    ASSERT_EQ(g->getScore(), 4);
    ASSERT_TRUE(bombAhead(1));
    LadderProp* bomb = g->getSteps()[static_cast<size_t>(g->getFigureIndex() + 1)].get();

    ASSERT_TRUE(driver->tap("oneStepButton"));
    int frames = 0;
    while (!g->isBombHit() && frames < 30) {
        driver->step();
        ++frames;
    }
    ASSERT_TRUE(g->isBombHit());
    EXPECT_EQ(g->getScore(), 4) << "a bomb scores nothing";
    EXPECT_FALSE(bomb->isVisible());
    EXPECT_NE(driver->find("explosion"), nullptr);
    EXPECT_EQ(played(kBoom), 1);
    EXPECT_EQ(g->getState(), 0);

    const int index = g->getFigureIndex();
    ASSERT_TRUE(driver->tap("twoStepButton"));  // two frames; the buttons do nothing any more
    EXPECT_EQ(g->getFigureIndex(), index);
    EXPECT_EQ(played(kJump), 5);
    int more = 2;
    while (g->getState() == 0 && more < 30) {
        driver->step();
        ++more;
    }
    EXPECT_EQ(g->getState(), 1);
    EXPECT_GE(more, MiniGameJumpLadderScene::kBombFrames - 1);
    EXPECT_LE(more, MiniGameJumpLadderScene::kBombFrames);
    driver->advance(0.5);
    EXPECT_TRUE(driver->tap("okButton"));
}

TEST_F(Stairs, InTargetModeTheGameEndsOnTheLandingThatReachesTheTarget) {
    struct Case { bool win; const char* button; };
    for (const Case& c : {Case{true, "doneButton"}, Case{false, "quitButton"}}) {
        SCOPED_TRACE(c.win);
        engine::Random::srand48(13);
        std::vector<bool> heard;
        openTargetGame(MiniGameJumpLadderScene::kGameId, 5, heard);
        startGameAndCountDown<MiniGameJumpLadderScene>();
        MiniGameJumpLadderScene* g = game();
        ASSERT_EQ(g->getState(), 0);
        for (int i = 0; i < 4; ++i) jump(1);
        EXPECT_EQ(g->getState(), 0);
        jump(c.win ? 2 : 1);  // over the bomb to score 6, or onto it
        if (c.win) {
            EXPECT_EQ(g->getScore(), 6);
            EXPECT_EQ(g->getState(), 1) << "over once the target is reached";
            driver->advance(2.5);  // the confetti come first
        } else {
            driver->advance(0.5);
            EXPECT_EQ(g->getScore(), 4);
            EXPECT_EQ(g->getState(), 1) << "over after the bomb";
            driver->advance(0.5);
        }
        answerTargetResult(c.button, heard, c.win);
    }
}
