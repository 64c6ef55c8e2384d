// Sorting played through the driver with a seeded random source: swipes of the bottom item into its box
// until the clock runs out (the third and fourth boxes opening at 6 and 12 sorts, the score, the payout),
// wrong and ignored swipes, and target mode reached and not.
#include <set>
#include <string>
#include <vector>

#include "ArcadePlay.h"
#include "MiniGames/MiniGameResult.h"
#include "MiniGames/Sorting/MiniGameSortingScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Random.h"

namespace {

// Helpers for both modes of the game. The swipe helpers return without waiting, so a test can look
// at the frames right after a swipe; sortBottom() waits until the next swipe will be accepted.
class Sorting : public ArcadePlay {
protected:
    // Looked up anew on each call, since a test may start several games; null when the running
    // scene holds no sorting game.
    MiniGameSortingScene* game() const { return top<MiniGameSortingScene>(); }
    engine::Size design() const { return kMiniGameSizeDevice; }
    /// Where the bottom item stands (the game's and the world's space are one at the design size).
    engine::Vec2 bottom() const { return engine::Vec2(0.5f * design().width, 0.2f * design().height); }

    // The seed must be set before the game starts, because the kinds and the stack are drawn from
    // that source. State 0 is a running game, 1 a finished one.
    void startFreePlay(uint64_t seed) {
        engine::Random::seedArc4random(seed);
        startFreeGame<MiniGameSortingScene>(MiniGameSortingScene::kGameId);
        ASSERT_EQ(game()->getState(), 0);
    }
    // The front of the item list is the bottom of the stack, the one item a swipe acts on.
    int bottomBox() const { return game()->boxOfKind(game()->getItems().front()->getKind()); }
    /// A swipe from `from` by `dx` (one touch), without waiting for it to settle.
    void swipe(float dx, engine::Vec2 from) { driver->drag(from, from + engine::Vec2(dx, 0), 0.1); }
    void swipe(bool right) { swipe((right ? 0.2f : -0.2f) * design().width, bottom()); }
    /// The swipe that sorts the bottom item, and the settling.
    void sortBottom() {
        // Boxes 1 and 2 take a swipe to the right, boxes 0 and 3 one to the left. An item of box 3
        // therefore goes the same way as one of box 0.
        const int box = bottomBox();
        swipe(box == 1 || box == 2);
        // One frame beyond the settling, since a swipe made during it is ignored.
        driver->step(MiniGameSortingScene::kSettleFrames + 1);
    }
};

}  // namespace

TEST_F(Sorting, ASeededGameDealsTheSameStackOfFourFromFourDifferentKinds) {
    std::vector<int> first;
    for (int run = 0; run < 2; ++run) {
        startFreePlay(21);
        MiniGameSortingScene* g = game();
        // A set drops repeats, so a size of four proves that no two boxes share a kind.
        std::set<int> kinds;
        for (int box = 0; box < 4; ++box) {
            EXPECT_GE(g->getBoxKind(box), 1);
            EXPECT_LE(g->getBoxKind(box), 16);
            kinds.insert(g->getBoxKind(box));
        }
        EXPECT_EQ(kinds.size(), 4u) << "four distinct kinds";
        std::vector<int> stack;
        for (const auto& item : g->getItems()) stack.push_back(item->getKind());
        ASSERT_EQ(stack.size(), 4u);
        for (int box = 0; box < 4; ++box) {
            auto* sprite = g->getContentLayer()->getChildByTag(MiniGameSortingScene::kBoxTag + box);
            ASSERT_NE(sprite, nullptr);
            // All four box sprites exist from the start; boxes 2 and 3 are only hidden until their
            // thresholds.
            EXPECT_EQ(sprite->isVisible(), box < 2) << "box " << box;
        }
        // One comparison covers stack and kinds. The set adds the kinds in ascending order, so
        // which box holds which kind is not compared.
        stack.insert(stack.end(), kinds.begin(), kinds.end());
        if (run == 0) {
            first = stack;
        } else {
            EXPECT_EQ(stack, first) << "the same seed deals the same game";
        }
        // The first game has to leave before the second run seeds the source again and deals its
        // own.
        engine::Director::getInstance()->popToRootScene();
        driver->step(2);
    }
}

TEST_F(Sorting, AFreeGameSortedToTheEndOpensTheBoxesAtTheirThresholdsAndPaysItsScore) {
    startFreePlay(5);
    MiniGameSortingScene* g = game();
    std::vector<int> sortedBoxes;
    int opened = 2;
    while (g->getState() == 0) {
        const int box = bottomBox();
        ASSERT_GE(box, 0);
        EXPECT_LT(box, g->getOpenBoxes()) << "an item only of an open box";
        // The rule holds for the waiting items too, not just the bottom one: an item of a closed
        // box would block the stack, as the player could not see where it goes.
        for (const auto& item : g->getItems()) EXPECT_LT(g->boxOfKind(item->getKind()), g->getOpenBoxes());
        sortedBoxes.push_back(box);
        const int before = g->getSortedCount();
        sortBottom();
        // The clock can run out while the item settles, and then the last sort may not have
        // counted. The checks below hold only for a game still running.
        if (g->getState() != 0) break;
        ASSERT_EQ(g->getSortedCount(), before + 1) << "a right swipe sorts";
        EXPECT_EQ(g->getScore(), g->getSortedCount());
        // The thresholds are inclusive: 5 sorts give 2 boxes, 6 and 11 give 3, 12 gives 4.
        const int expectedBoxes = g->getSortedCount() >= 12 ? 4 : g->getSortedCount() >= 6 ? 3 : 2;
        EXPECT_EQ(g->getOpenBoxes(), expectedBoxes) << "after " << g->getSortedCount() << " sorts";
        if (g->getOpenBoxes() != opened) {
            opened = g->getOpenBoxes();
            // Boxes are numbered from 0, so when the count rises to 3 the box that has just opened
            // is number 2.
            EXPECT_TRUE(g->getContentLayer()->getChildByTag(MiniGameSortingScene::kBoxTag + opened - 1)->isVisible());
        }
        ASSERT_EQ(g->getItems().size(), 4u) << "the stack stays four high";
    }
    EXPECT_EQ(g->getState(), 1);
    EXPECT_EQ(g->getFrames(), MiniGameSortingScene::kTimeLimit) << "20 seconds";
    EXPECT_EQ(opened, 4);
    const int score = g->getScore();
    // More than 12 points means both thresholds were passed, without which the checks on the later
    // boxes would have had nothing to test.
    EXPECT_GT(score, 12);
    int run = 1;
    for (size_t k = 1; k < sortedBoxes.size(); ++k) {
        // Boxes 0, 0, 0, 1 give runs of 1, 2, 3, 1; a fourth 0 would make the run 4 and fail.
        run = sortedBoxes[k] == sortedBoxes[k - 1] ? run + 1 : 1;
        EXPECT_LE(run, 3) << "never a fourth of one box in a row, at " << k;
    }
    std::set<int> used(sortedBoxes.begin(), sortedBoxes.end());
    EXPECT_EQ(used.size(), 4u) << "every box got items";

    // `g` holds no reference to the scene, so what is needed from the game is read before the
    // result is collected.
    const int payout = MiniGameResult::payoutFor(g->getGameBean(), score);
    EXPECT_GT(payout, 0);
    collectFreeResult(payout, score, "GAME_THREE_HIGHSCORE");
}

TEST_F(Sorting, AWrongSwipeBlinksTheItemWhichStaysAndShortHighOrRepeatedSwipesSortNothing) {
    startFreePlay(9);
    MiniGameSortingScene* g = game();
    const int kind = g->getItems().front()->getKind();
    const int box = bottomBox();
    const bool right = box == 1 || box == 2;
    const float w = design().width;

    // Too short, or begun in the upper part of the screen: nothing.
    swipe(right ? 0.09f * w : -0.09f * w, bottom());
    // Long enough at 0.3 of the width, but begun at 0.45 of the height, far above the item at 0.2.
    // Only the starting point can be the reason it is refused.
    swipe(right ? 0.3f * w : -0.3f * w, engine::Vec2(0.5f * w, 0.45f * design().height));
    driver->step(MiniGameSortingScene::kSettleFrames + 1);
    // Not busy shows that neither swipe was taken as a wrong one, which would have started the
    // blinking.
    EXPECT_FALSE(g->isBusy());
    EXPECT_EQ(g->getSortedCount(), 0);

    // The wrong way: the item blinks and stays.
    const size_t effects = driver->audio().getPlayedEffects().size();
    swipe(!right);
    driver->step(2);
    EXPECT_TRUE(g->isBusy());
    // The list must have grown first; otherwise the last entry could be an older sound, or there
    // might be none to read.
    ASSERT_GT(driver->audio().getPlayedEffects().size(), effects);
    EXPECT_EQ(driver->audio().getPlayedEffects().back(), "sound/MiniGames/Sorting/slWrong.mp3");
    engine::Sprite* picture = g->getItems().front()->getPicture();
    bool blinked = false;
    // The picture goes off and on, so it is looked at frame by frame; a single look could fall on
    // a visible moment.
    for (int i = 0; i < 12; ++i) {
        blinked = blinked || !picture->isVisible();
        // A swipe in the settle frames is ignored, the right way too.
        if (i == 3) swipe(right);
        driver->step();
    }
    EXPECT_TRUE(blinked);
    driver->step(MiniGameSortingScene::kSettleFrames);
    EXPECT_FALSE(g->isBusy());
    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(g->getItems().front()->getKind(), kind) << "the item stays at the bottom";
    EXPECT_EQ(g->getSortedCount(), 0);
    EXPECT_EQ(g->getScore(), 0);

    // One touch sorts one item at most: a long swipe on to the other side and back sorts nothing more.
    const engine::Vec2 from = bottom();
    const float dx = (right ? 0.2f : -0.2f) * w;
    driver->touchDown(from);
    driver->step();
    // The touch reaches the right side in quarters of `dx`, which sorts the item. It then swings
    // between both sides for 30 frames without lifting, and the count must still be 1.
    for (int i = 1; i <= 4; ++i) {
        driver->touchMove(from + engine::Vec2(dx * i / 4, 0));
        driver->step();
    }
    for (int i = 0; i < 30; ++i) {
        driver->touchMove(from + engine::Vec2(i % 2 ? dx : -dx, 0));
        driver->step();
    }
    driver->touchUp(from);
    driver->step();
    EXPECT_EQ(g->getSortedCount(), 1);
    EXPECT_EQ(g->getScore(), 1);

    // Now the right way it goes.
    sortBottom();
    // A new touch sorts again, so the limit belongs to the touch and not to the game.
    EXPECT_EQ(g->getSortedCount(), 2);
}

TEST_F(Sorting, InTargetModeTheGameEndsWhenTheTargetIsSortedOrTheClockRunsOut) {
    struct Case { int sorts; bool reached; const char* button; };
    // Both cases share the seed and the target of 20. Each sort scores one, so `sorts` is also the
    // score expected at the end.
    for (const Case& c : {Case{20, true, "doneButton"}, Case{5, false, "quitButton"}}) {
        SCOPED_TRACE(c.sorts);
        engine::Random::seedArc4random(13);
        std::vector<bool> heard;
        openTargetGame(MiniGameSortingScene::kGameId, 20, heard);
        startGameAndCountDown<MiniGameSortingScene>();
        ASSERT_EQ(game()->getState(), 0);
        for (int i = 0; i < c.sorts; ++i) sortBottom();
        driver->step();
        if (c.reached) {
            EXPECT_EQ(game()->getState(), 1) << "the 20th sort reaches the target";
            // Time left on the clock proves that the target ended the game.
            EXPECT_LT(game()->getFrames(), MiniGameSortingScene::kTimeLimit);
        } else {
            EXPECT_EQ(game()->getState(), 0);
            // 20 s is the whole time limit, so with the five sorts already played the clock is
            // sure to run out within it.
            driver->advance(20.0);
            EXPECT_EQ(game()->getState(), 1);
        }
        EXPECT_EQ(game()->getScore(), c.sorts);
        driver->advance(2.5);
        answerTargetResult(c.button, heard, c.reached);
    }
}
