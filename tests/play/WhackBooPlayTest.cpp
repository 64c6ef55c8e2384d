// The whack game played through the driver with a seeded random source: a free game tapped to its end
// (waves every 1.2 s, the stages' budgets drawn at their thresholds and kept, shielded coins taking two
// taps, a clock's five seconds, the score and the payout), a bomb, a full grid, the first wave at second
// 0, and target mode reached and not.
#include <string>
#include <vector>

#include "ArcadePlay.h"
#include "MiniGames/MiniGameResult.h"
#include "MiniGames/WhackBoo/MiniGameWhackBooLayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Random.h"

namespace {

class WhackBoo : public ArcadePlay {
protected:
    MiniGameWhackBooLayer* game() const { return top<MiniGameWhackBooLayer>(); }

    void startFreePlay(long seed) {
        engine::Random::srand48(seed);
        startFreeGame<MiniGameWhackBooLayer>(MiniGameWhackBooLayer::kGameId);
        ASSERT_EQ(game()->getState(), 0);
    }
    void tap(MiniGameWhackItem* item) { ASSERT_TRUE(driver->tap(item->getName())); }
    /// The first item that is up and of `type`, or null.
    MiniGameWhackItem* upItemOf(int type) const {
        for (const auto& item : game()->getItems())
            if (item->getState() == MiniGameWhackItem::kUp && item->getType() == type) return item.get();
        return nullptr;
    }
    /// Steps until an item of `type` is up (or the game ends); the item or null.
    MiniGameWhackItem* waitForUp(int type, int frames = 600) {
        for (int i = 0; i < frames && game()->getState() == 0; ++i) {
            if (MiniGameWhackItem* item = upItemOf(type)) return item;
            driver->step();
        }
        return nullptr;
    }
    std::string lastEffect() const {
        const auto& effects = driver->audio().getPlayedEffects();
        return effects.empty() ? "" : effects.back();
    }
    /// Steps until the next wave has come.
    void waitForWave() {
        const int waves = game()->getWaves();
        for (int i = 0; i < 100 && game()->getWaves() == waves; ++i) driver->step();
        ASSERT_GT(game()->getWaves(), waves);
    }
};

// The budget a stage draws for double coins, shielded coins, clocks and bombs: the smallest and the largest
// value (-1: none).
struct Budget {
    int low, high;
};
const Budget kBudgets[7][4] = {
    {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}},  // no stage yet
    {{3, 5}, {-1, -1}, {-1, -1}, {-1, -1}},    // 1 to 5 s
    {{3, 5}, {1, 3}, {-1, -1}, {-1, -1}},      // 6 to 15 s
    {{3, 5}, {1, 3}, {1, 1}, {-1, -1}},        // 16 to 25 s
    {{-1, -1}, {-1, -1}, {-1, -1}, {1, 3}},    // 26 to 35 s
    {{-1, -1}, {0, 3}, {1, 1}, {2, 4}},        // 36 to 45 s
    {{-1, -1}, {-1, -1}, {-1, -1}, {3, 4}},    // 46 to 55 s
};

}  // namespace

TEST_F(WhackBoo, StagesFollowTheSecondsPlayed) {
    struct Case { int seconds, stage; };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{5, 1}, Case{6, 2}, Case{15, 2}, Case{16, 3}, Case{25, 3},
                          Case{26, 4}, Case{35, 4}, Case{36, 5}, Case{45, 5}, Case{46, 6}, Case{55, 6}, Case{56, 0}})
        EXPECT_EQ(MiniGameWhackBooLayer::stageOfSeconds(c.seconds), c.stage) << c.seconds << " s";
}

TEST_F(WhackBoo, AFreeGameTappedToItsEndKeepsTheStagesBudgetsAndPaysItsScore) {
    startFreePlay(17);
    MiniGameWhackBooLayer* g = game();
    EXPECT_FLOAT_EQ(g->getItemScale(), 0.5f);
    int expected = 0, lastWaves = 0, shieldsBroken = 0, clocks = 0;
    std::vector<int> stagesSeen;
    while (g->getState() == 0) {
        if (g->getWaves() != lastWaves) {
            lastWaves = g->getWaves();
            const int stage = MiniGameWhackBooLayer::stageOfSeconds(g->getSecondsPlayed());
            if (stage > 0 && (stagesSeen.empty() || stagesSeen.back() != stage)) {
                stagesSeen.push_back(stage);
                EXPECT_EQ(g->getStageWaves(), 1) << "a stage's first wave, stage " << stage;
                for (int k = 0; k < 4; ++k) {
                    EXPECT_GE(g->getStageLimit(k), kBudgets[stage][k].low) << "stage " << stage << " special " << k;
                    EXPECT_LE(g->getStageLimit(k), kBudgets[stage][k].high) << "stage " << stage << " special " << k;
                }
            }
            // Clocks and bombs never beyond the stage's budget; double and shielded coins neither, while
            // the stage has a budget for them.
            for (int k = 0; k < 4; ++k)
                if (g->getStageLimit(k) >= 0 || k >= 2) {
                    EXPECT_LE(g->getStagePlaced(k), std::max(g->getStageLimit(k), 0)) << k;
                }
        }
        MiniGameWhackItem* up = nullptr;
        for (const auto& item : g->getItems())
            if (item->getState() == MiniGameWhackItem::kUp && item->getType() != kWhackBomb) up = item.get();
        if (!up) {
            driver->step();
            continue;
        }
        const int type = up->getType();
        const int framesBefore = g->getFrames();
        const uint64_t stepsBefore = driver->frames();
        const int before = MiniGameWhackBooLayer::score;
        tap(up);
        if (type == kWhackShieldCoin && shieldsBroken == 0) {
            // The first tap breaks the shield: no points, the item stays up as a plain coin's picture.
            ++shieldsBroken;
            EXPECT_EQ(MiniGameWhackBooLayer::score, before);
            EXPECT_EQ(up->getState(), MiniGameWhackItem::kUp);
            EXPECT_FALSE(up->hasShield());
            EXPECT_EQ(lastEffect(), "sound/MiniGames/WhackBoo/WhackBoo_baohu.mp3");
            tap(up);
            EXPECT_EQ(MiniGameWhackBooLayer::score, before + 100) << "the second tap scores 100";
            EXPECT_EQ(lastEffect(), "sound/MiniGames/WhackBoo/WhackBoo_normal.mp3");
            expected += 100;
            continue;
        }
        if (type == kWhackShieldCoin) tap(up);
        expected += MiniGameWhackBooLayer::kPoints[type];
        EXPECT_EQ(MiniGameWhackBooLayer::score, expected) << "type " << type;
        EXPECT_NE(up->getState(), MiniGameWhackItem::kUp) << "a tapped item goes";
        if (type == kWhackClock) {
            ++clocks;
            EXPECT_EQ(g->getFrames() - framesBefore, static_cast<int>(driver->frames() - stepsBefore) - 300)
                << "a clock gives five seconds";
        }
    }
    EXPECT_EQ(g->getState(), 1);
    EXPECT_EQ(g->secondsLeft(), 0);
    EXPECT_EQ(shieldsBroken, 1);
    EXPECT_GE(clocks, 1);
    EXPECT_GE(g->getSecondsPlayed(), 18 + 5 * clocks) << "the clocks' seconds were played";
    EXPECT_LE(g->getSecondsPlayed(), 20 + 5 * clocks);
    EXPECT_EQ(stagesSeen, (std::vector<int>{1, 2, 3})) << "a clock a stage at most: the game ends before 26 s";
    const int score = MiniGameWhackBooLayer::score;
    EXPECT_EQ(score, expected);

    const int payout = MiniGameResult::payoutFor(g->getGameBean(), score);
    EXPECT_EQ(payout, 12) << "the table's most for a score past 100";
    collectFreeResult(payout, score, "GAME_FOUR_HIGHSCORE");
}

TEST_F(WhackBoo, ABombTakesFiveSecondsAndFivePointsAndItemsInMotionIgnoreTaps) {
    startFreePlay(3);
    MiniGameWhackBooLayer* g = game();
    waitForWave();
    ASSERT_TRUE(g->initWhackType(kWhackBomb));  // the next wave sends it up with its own items
    waitForWave();
    MiniGameWhackItem* bomb = nullptr;
    for (const auto& item : g->getItems())
        if (item->getType() == kWhackBomb) bomb = item.get();
    ASSERT_NE(bomb, nullptr);
    driver->step(12);  // half way up: clear of the items up in the hole below
    EXPECT_EQ(bomb->getState(), MiniGameWhackItem::kMoving);
    tap(bomb);
    EXPECT_EQ(MiniGameWhackBooLayer::score, 0) << "a rising item ignores a tap";
    ASSERT_EQ(waitForUp(kWhackBomb), bomb);
    const int framesBefore = g->getFrames();
    const uint64_t stepsBefore = driver->frames();
    tap(bomb);
    EXPECT_EQ(MiniGameWhackBooLayer::score, -5);
    EXPECT_EQ(g->getFrames() - framesBefore, static_cast<int>(driver->frames() - stepsBefore) + 300)
        << "a bomb takes five seconds";
    EXPECT_EQ(lastEffect(), "sound/MiniGames/WhackBoo/WhackBoo_boom.mp3");
    driver->step(12);  // half way up: clear of the items up in the hole below
    EXPECT_EQ(bomb->getState(), MiniGameWhackItem::kMoving);
    tap(bomb);  // fading
    EXPECT_EQ(MiniGameWhackBooLayer::score, -5) << "a fading item ignores a tap";
    EXPECT_NE(driver->find("whackScore"), nullptr) << "the seconds rise over it";
    driver->advance(1.0);
    EXPECT_EQ(bomb->getState(), MiniGameWhackItem::kDown);
    EXPECT_FALSE(bomb->isTaken());
    EXPECT_FALSE(bomb->isVisible());
    EXPECT_EQ(bomb->getPosition(), bomb->getInitialPosition());
    EXPECT_EQ(driver->find("whackScore"), nullptr);
}

TEST_F(WhackBoo, AWaveAskingForMoreThanTheFreeHolesPlacesWhatFitsAndCountsTheWhole) {
    startFreePlay(8);
    MiniGameWhackBooLayer* g = game();
    int free = 0;
    for (const auto& item : g->getItems()) free += !item->isTaken();
    for (int i = 0; i < free; ++i) ASSERT_TRUE(g->initWhackType(kWhackCoin));
    EXPECT_FALSE(g->initWhackType(kWhackDoubleCoin)) << "no free hole";
    int placed[4];
    for (int k = 0; k < 4; ++k) placed[k] = g->getStagePlaced(k);
    g->resetCardTypeInfo(1, 2, 1, 1, 1);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(g->getStagePlaced(k), placed[k] + (k == 0 ? 2 : 1)) << k;
    const int expectedTypes[] = {kWhackCoin, kWhackDoubleCoin, kWhackDoubleCoin, kWhackShieldCoin, kWhackClock, kWhackBomb};
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(g->getSlots()[k]->type, expectedTypes[k]) << k;
    EXPECT_EQ(g->getSlots()[6]->type, kWhackNone);
    waitForWave();
    int typed = 0;
    for (const auto& item : g->getItems()) typed += item->getType() != kWhackNone;
    EXPECT_EQ(typed, MiniGameWhackBooLayer::kHoles) << "the wave placed only into free holes";
}

TEST_F(WhackBoo, AWaveAtSecondZeroUsesTheLateTableWithNoBomb) {
    // Before the first full second is counted (the count-down's end and the second's tick can fall either
    // way), a wave finds no stage: every budget is none, so the late table brings no bomb.
    for (long seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::srand48(seed);
        MiniGameWhackBooLayer* g = MiniGameWhackBooLayer::create();
        ASSERT_NE(g, nullptr);
        g->goStart();
        g->createWhack(0);
        EXPECT_EQ(g->getSecondsPlayed(), 0);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(g->getStageLimit(k), -1);
        int rising = 0;
        for (const auto& item : g->getItems()) {
            EXPECT_NE(item->getType(), kWhackBomb);
            rising += item->getType() != kWhackNone;
        }
        EXPECT_GE(rising, 1);
        EXPECT_LE(rising, 4);
    }
}

TEST_F(WhackBoo, InTargetModeTheFirstCoinReachesTheTargetAndWithoutTapsTheClockRunsOut) {
    struct Case { bool tapCoin; bool reached; const char* button; };
    for (const Case& c : {Case{true, true, "doneButton"}, Case{false, false, "quitButton"}}) {
        SCOPED_TRACE(c.tapCoin);
        engine::Random::srand48(23);
        std::vector<bool> heard;
        openTargetGame(MiniGameWhackBooLayer::kGameId, 25, heard);
        startGameAndCountDown<MiniGameWhackBooLayer>();
        MiniGameWhackBooLayer* g = game();
        ASSERT_EQ(g->getState(), 0);
        if (c.tapCoin) {
            MiniGameWhackItem* coin = waitForUp(kWhackCoin);
            ASSERT_NE(coin, nullptr);
            tap(coin);
            driver->step();
            EXPECT_EQ(MiniGameWhackBooLayer::score, 40);
            EXPECT_EQ(g->getState(), 1) << "40 reaches 25";
        } else {
            int waves = 0;
            uint64_t lastWave = 0;
            while (g->getState() == 0) {
                driver->step();
                if (g->getWaves() == waves) continue;
                if (waves > 0) {
                    EXPECT_EQ(driver->frames() - lastWave, 72u) << "a wave every 1.2 s";
                }
                waves = g->getWaves();
                lastWave = driver->frames();
            }
            EXPECT_GE(waves, 15);
            EXPECT_EQ(g->getFrames(), MiniGameWhackBooLayer::kTimeLimit - 59) << "over once the clock shows 0";
            EXPECT_EQ(MiniGameWhackBooLayer::score, 0);
        }
        driver->advance(2.5);
        answerTargetResult(c.button, heard, c.reached);
    }
}

TEST_F(WhackBoo, ThePauseButtonUnderTheGameLayerHoldsTheClockTheSecondsAndTheWaves) {
    startFreePlay(31);
    MiniGameWhackBooLayer* g = game();
    driver->advance(2.0);
    ASSERT_TRUE(driver->tap("pauseButton")) << "the head-up layer's button takes taps through the game above it";
    driver->step(2);
    EXPECT_EQ(game(), nullptr) << "the pause page is over the game";
    const int frames = g->getFrames(), seconds = g->getSecondsPlayed(), waves = g->getWaves();
    driver->advance(3.0);
    EXPECT_EQ(g->getFrames(), frames);
    EXPECT_EQ(g->getSecondsPlayed(), seconds);
    EXPECT_EQ(g->getWaves(), waves);
    ASSERT_TRUE(driver->tap("closeButton"));
    driver->advance(2.0);
    ASSERT_EQ(game(), g);
    EXPECT_GT(g->getFrames(), frames);
    EXPECT_GT(g->getWaves(), waves);
}
