// Fishing played through the driver with a seeded random source: the swing, the hook taking the first
// thing it touches along its angle (a table of angles and targets), the golden fish's seconds, a whole
// free game by an autopilot that aims at the fish to its end and its payout, and both ends of target mode.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ArcadePlay.h"
#include "MiniGames/Fishing/MiniGameFishingScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Random.h"

namespace {

const char* const kReelSound = "sound/MiniGames/Fishing/lagan.mp3";
const char* const kCatchSound = "sound/MiniGames/WhackBoo/WhackBoo_normal.mp3";
constexpr float kPi = 3.14159265358979f;

// Seeding fixes the sea a game starts with; tests that need a certain catch clear it and place
// their own fish and shells along the line. Angles are in degrees from straight down, positive to
// the left. The hook swings, drops, reels and swings again, and the helpers wait on those states
// instead of counting on fixed times.
class Fishing : public ArcadePlay {
protected:
    MiniGameFishingScene* game() const { return top<MiniGameFishingScene>(); }
    // Where the taps that drop the hook land. The same point serves for all angles, since the aim
    // comes from the line's angle and not from the touch.
    engine::Vec2 finger() const { return engine::Vec2(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height * 0.4f); }

    // The seed has to be set before the scene is opened, as the game already draws on the random
    // source for its first fish.
    void openFreePlay(long s) {
        seedRandom(s);
        startFreeGame<MiniGameFishingScene>(MiniGameFishingScene::kGameId);
        ASSERT_EQ(game()->getState(), 0);
    }

    /// The point `distance` along the line from the rod's tip at `angle` degrees.
    engine::Vec2 along(float angle, float distance) const {
        // Both offsets are negative because the line hangs down and a positive angle leans left:
        // 30 degrees and distance 180 give about (-90, -156) from the tip.
        const float a = angle * kPi / 180.0f;
        return game()->getRodTip() + engine::Vec2(-distance * std::sin(a), -distance * std::cos(a));
    }
    /// The angle at which the line points at `p`.
    float angleTo(const engine::Vec2& p) const {
        const engine::Vec2 tip = game()->getRodTip();
        // The inverse of along(). Tip minus point goes into both arguments, so a point straight
        // below gives 0 and one 90 to the left and 156 below gives about 30.
        return std::atan2(tip.x - p.x, tip.y - p.y) * 180.0f / kPi;
    }
    /// No fish and no shells: only what a test puts in.
    void emptyTheSea() {
        // Collected first and removed afterwards, because removing a child while walking
        // getChildren() would change the list under the loop.
        std::vector<engine::Node*> gone;
        for (engine::Node* child : game()->getChildren())
            if (dynamic_cast<FishTag*>(child) || dynamic_cast<ShellTag*>(child)) gone.push_back(child);
        for (engine::Node* node : gone) {
            // The game keeps its own count of shells, so it is told of one that is taken out by
            // hand.
            if (dynamic_cast<ShellTag*>(node)) game()->shellGone();
            node->removeFromParentAndCleanup(true);
        }
    }
    // The anchor puts the given position three tenths along the fish's width and at half its
    // height. Without scheduleUpdate() the fish's own per-frame update would not run.
    FishTag* putFish(int type, const engine::Vec2& at) {
        FishTag* fish = FishTag::create(game(), type, 0);
        fish->setAnchorPoint(engine::Vec2(0.3f, 0.5f));
        fish->setPosition(at);
        game()->addChild(fish, 2);
        fish->scheduleUpdate();
        return fish;
    }
    // The shell starts closed. A test that wants it open has to step ShellTag::kOpensAt frames
    // before dropping the hook.
    ShellTag* putShell(const engine::Vec2& at) {
        ShellTag* shell = ShellTag::create(game(), 100000);
        shell->setPosition(at);
        game()->addChild(shell, 2);
        shell->scheduleUpdate();
        return shell;
    }
    // There is one state for each direction of the swing, and either of them means that the hook
    // is at rest and a tap can drop it.
    bool swinging() const {
        const int h = game()->getHookState();
        return h == MiniGameFishingScene::kSwingClockwise || h == MiniGameFishingScene::kSwingBack;
    }
    /// A tap when the swinging line points at `angle`.
    void dropAt(float angle) {
        // The exact comparison works for angles the swing lands on precisely, such as the whole
        // degrees used here. 300 steps are enough to meet any of them, since the line reaches both
        // ends of its swing within 260.
        for (int i = 0; i < 300 && !(swinging() && game()->getLineAngle() == angle); ++i) driver->step();
        ASSERT_EQ(game()->getLineAngle(), angle);
        // Kept before the tap, which replaces the state with kDropping; the direction is compared
        // once the hook is back.
        swingAtDrop = game()->getHookState();
        driver->touchDown(finger());
        driver->touchUp(finger());
        ASSERT_EQ(game()->getHookState(), MiniGameFishingScene::kDropping);
    }
    int swingAtDrop = -1;
    /// Steps until the hook swings again.
    void untilBackAtRest() {
        // The limit is generous because a large fish is reeled in at half speed.
        for (int i = 0; i < 600 && !swinging(); ++i) driver->step();
        ASSERT_TRUE(swinging());
    }

    /// One step of a player who drops the hook when the line points where a fish (or an open shell) will
    /// be when the hook gets there.
    void autopilotStep() {
        // Makes one step for each call, with or without a tap. The free game test counts its steps
        // on that.
        MiniGameFishingScene* g = game();
        if (swinging()) {
            bool aimed = false;
            for (engine::Node* child : g->getChildren()) {
                engine::Vec2 at;
                if (auto* fish = dynamic_cast<FishTag*>(child)) {
                    if (fish->getState() != FishTag::kSwimming) continue;
                    // The resting hook hangs 100 from the tip and drops 4 a step, so a fish 260
                    // away is met after (260 - 100) / 4 = 40 steps. The lower limit of 0 covers a
                    // fish nearer than the hook.
                    const float steps = std::max(0.0f, (fish->getPosition().distance(g->getRodTip()) - 100) / 4);
                    // Aims at where the fish will have swum by then; its speed is a distance per
                    // step along x.
                    at = fish->getPosition() + engine::Vec2(fish->getSpeed() * steps, 0);
                } else if (auto* shell = dynamic_cast<ShellTag*>(child)) {
                    // A closed shell is passed by the hook, so a drop at it would be wasted.
                    if (!shell->isOpen()) continue;
                    at = shell->getPosition();
                } else {
                    continue;
                }
                // A fish that will have left the screen by then is no target.
                if (at.x < 0 || at.x > kMiniGameSizeDevice.width) continue;
                // The flag gathers all targets so that one tap is sent even when several line up.
                // The margin is needed because the angle to a moving fish seldom equals the line's
                // angle exactly.
                if (std::fabs(angleTo(at) - g->getLineAngle()) < 1.5f) aimed = true;
            }
            if (aimed) {
                driver->touchDown(finger());
                driver->touchUp(finger());
            }
        }
        driver->step();
    }
};

}  // namespace

TEST_F(Fishing, TheLineSwingsBetweenSixtyDegreesEitherWayAndATapWhileTheHookIsOutDoesNothing) {
    openFreePlay(2);
    MiniGameFishingScene* g = game();
    EXPECT_EQ(g->getFishes().size(), 5u) << "five fish at the start";
    float lowest = 0, highest = 0;
    // Long enough for the swing to touch both ends; the picture of the line has to turn with the
    // reported angle on each step.
    for (int i = 0; i < 260; ++i) {
        driver->step();
        lowest = std::min(lowest, g->getLineAngle());
        highest = std::max(highest, g->getLineAngle());
        EXPECT_FLOAT_EQ(g->getLine()->getRotation(), g->getLineAngle());
    }
    EXPECT_FLOAT_EQ(highest, 60);
    EXPECT_FLOAT_EQ(lowest, -60);
    const engine::Vec2 hook = g->getHook()->getPosition();
    // 25 pieces over a distance of 100 make 4 a piece. The line grows by one piece a step while it
    // drops, which is where the autopilot's speed of 4 comes from.
    EXPECT_NEAR(hook.distance(g->getRodTip()), 100, 0.01) << "a line 25 pieces long";

    // With nothing to catch, the drop has to end at the edge of the screen.
    emptyTheSea();
    dropAt(10);
    const float length = g->getLineLength();
    driver->step(3);
    EXPECT_FLOAT_EQ(g->getLineLength(), length + 3) << "the hook drops along its angle";
    EXPECT_FLOAT_EQ(g->getLineAngle(), 10);
    driver->touchDown(finger());
    driver->touchUp(finger());
    EXPECT_EQ(g->getHookState(), MiniGameFishingScene::kDropping) << "a tap while it drops does nothing";
    for (int i = 0; i < 400 && g->getHookState() == MiniGameFishingScene::kDropping; ++i) driver->step();
    EXPECT_EQ(g->getHookState(), MiniGameFishingScene::kReeling);
    EXPECT_LT(g->getHook()->getPositionY() - 0.0f, 1.0f) << "it reached the bottom of the screen";
    driver->touchDown(finger());
    driver->touchUp(finger());
    EXPECT_EQ(g->getHookState(), MiniGameFishingScene::kReeling) << "nor while it reels";
    untilBackAtRest();
    EXPECT_EQ(g->getHookState(), swingAtDrop) << "it swings on the way it swung";
    EXPECT_EQ(g->getScore(), 0);
}

TEST_F(Fishing, TheHookTakesTheFirstThingItTouchesAlongItsAngle) {
    enum Thing { kNone, kSmallFish, kLargeFish, kOpenShell, kClosedShell };
    struct Case {
        float angle;
        Thing first;
        float firstDistance;
        Thing second;
        float secondDistance;
        int caught;  // 1: the first, 2: the second, 0: nothing
        int points;
        float reelSpeed;
    };
    // Distances are from the rod's tip along the row's angle. At 30 degrees the large fish at 180
    // comes before the small one at 280, so it is taken, gives 5 points and is reeled at half
    // speed. A small fish gives 2 and an open shell 10, both at full speed, as is the empty hook.
    const Case cases[] = {
        {0, kSmallFish, 160, kLargeFish, 260, 1, 2, 1.0f},
        {30, kLargeFish, 180, kSmallFish, 280, 1, 5, 0.5f},
        {-40, kClosedShell, 150, kLargeFish, 215, 2, 5, 0.5f},  // a closed shell is passed by
        {20, kOpenShell, 200, kSmallFish, 300, 1, 10, 1.0f},
        {-15, kNone, 0, kSmallFish, 200, 2, 2, 1.0f},
        {45, kNone, 0, kNone, 0, 0, 0, 1.0f},  // off the screen's edge and back empty
    };
    openFreePlay(8);
    MiniGameFishingScene* g = game();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        emptyTheSea();
        // Slot 0 stays empty so that the indexes match Case::caught, where 1 and 2 name the two
        // things and 0 means no catch.
        engine::Node* things[3] = {nullptr, nullptr, nullptr};
        const Thing kinds[3] = {kNone, c.first, c.second};
        const float distances[3] = {0, c.firstDistance, c.secondDistance};
        for (int k = 1; k <= 2; ++k) {
            const engine::Vec2 at = along(c.angle, distances[k]);
            // Type 3 stands for the small fish worth 2 points and type 9 for the large one worth
            // 5.
            if (kinds[k] == kSmallFish) things[k] = putFish(3, at);
            if (kinds[k] == kLargeFish) things[k] = putFish(9, at);
            if (kinds[k] == kOpenShell || kinds[k] == kClosedShell) things[k] = putShell(at);
        }
        // A fish beside the line, on the other side: never touched.
        FishTag* aside = putFish(4, along(c.angle > 0 ? c.angle - 50 : c.angle + 50, 180));
        // In the closed shell's row these steps are left out, since that shell must still be
        // closed when the hook passes.
        if (c.first == kOpenShell) driver->step(ShellTag::kOpensAt);
        const int score = g->getScore();
        // Sounds are counted from here on, so catches of earlier rows don't add to this one.
        const size_t sounds = effectsPlayed();
        dropAt(c.angle);
        for (int i = 0; i < 300 && g->getHookState() == MiniGameFishingScene::kDropping; ++i) driver->step();
        ASSERT_EQ(g->getHookState(), MiniGameFishingScene::kReeling);
        EXPECT_EQ(g->isHooking(), c.caught != 0);
        EXPECT_FLOAT_EQ(g->getLineSpeed(), c.reelSpeed);
        EXPECT_EQ(playedSince(kReelSound, sounds) > 0, c.caught != 0) << "the reel sounds only with a catch";
        for (int k = 1; k <= 2; ++k) {
            if (!things[k]) continue;
            const bool onHook = k == c.caught;
            if (auto* fish = dynamic_cast<FishTag*>(things[k])) {
                EXPECT_EQ(fish->getState() == FishTag::kHooked, onHook) << k;
            }
            if (auto* shell = dynamic_cast<ShellTag*>(things[k])) {
                EXPECT_EQ(shell->getState() == ShellTag::kHooked, onHook) << k;
            }
        }
        // Holds a reference to the catch, because its parent is asked for after the game has
        // removed it.
        engine::RefPtr<engine::Node> caught(c.caught ? things[c.caught] : nullptr);
        untilBackAtRest();
        EXPECT_FALSE(g->isHooking());
        EXPECT_EQ(g->getReelEffect(), -1) << "the reel's sound stops at rest";
        EXPECT_EQ(aside->getState(), FishTag::kSwimming);
        if (c.caught) {
            // Taken before the catch has reached the boat, so a fish that went without a new one
            // coming would show as one fewer afterwards.
            const size_t fishes = g->getFishes().size();
            driver->advance(2.1);
            EXPECT_EQ(caught->getParent(), nullptr) << "it flew into the boat";
            EXPECT_EQ(g->getScore() - score, c.points);
            EXPECT_EQ(playedSince(kCatchSound, sounds), 1);
            EXPECT_NE(g->getChildByName("pointsLabel"), nullptr);
            EXPECT_EQ(g->getFishes().size(), fishes) << "a fish that reaches the boat is replaced by a new one";
        } else {
            EXPECT_EQ(g->getScore(), score);
            EXPECT_EQ(playedSince(kCatchSound, sounds), 0);
        }
    }
}

TEST_F(Fishing, AGoldenFishGivesFiveSecondsEachTimeAndTheTypeItsPoints) {
    openFreePlay(4);
    MiniGameFishingScene* g = game();
    // Two golden fish in one game: the seconds are given again for the second, while the points
    // differ with the type, 2 for type 2 and 5 for type 13.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        emptyTheSea();
        FishTag* golden = putFish(round == 0 ? 2 : 13, along(0, 170));
        golden->makeSpecial(11 + round, 0);
        ASSERT_TRUE(golden->isSpecial());
        const int score = g->getScore();
        dropAt(0);
        // Read after the drop, because dropAt() steps the game while it waits for the angle and
        // the clock counts those steps.
        int frames = g->getFrames();
        bool bonus = false;
        // The fish is 70 beyond the resting hook, about 18 steps at 4 a step, well within the
        // limit.
        for (int i = 0; i < 100 && !bonus; ++i) {
            driver->step();
            // The bonus is taken off the frames played. From 400 an ordinary step gives 401, and
            // the one that hooks the golden fish gives 401 - kSpecialBonus.
            bonus = g->getFrames() == frames + 1 - MiniGameFishingScene::kSpecialBonus;
            if (!bonus) {
                ASSERT_EQ(g->getFrames(), frames + 1) << "the clock counts one a step but for the bonus";
                frames = g->getFrames();
            }
        }
        ASSERT_TRUE(bonus) << "five seconds back when it is hooked";
        EXPECT_EQ(golden->getState(), FishTag::kHooked);
        EXPECT_EQ(golden->getNumberOfRunningActions(), 0u) << "it stops flapping";
        EXPECT_NE(g->getChildByName("pointsLabel"), nullptr) << "the +5s label";
        EXPECT_EQ(g->getTimeLimit(), MiniGameFishingScene::kTimeLimit) << "the limit itself never changes";
        untilBackAtRest();
        driver->advance(2.1);
        EXPECT_EQ(g->getScore() - score, round == 0 ? 2 : 5) << "the drawn type decides the points";
    }
}

TEST_F(Fishing, AFreeGameRunsItsThirtySecondsPlusTheGoldenFishsAndPaysItsShare) {
    openFreePlay(3);  // a sea in which the autopilot catches golden fish too
    MiniGameFishingScene* g = game();
    // The step count starts from the frames already on the clock, so that it can be compared with
    // the time limit at the end.
    int frames = g->getFrames(), score = g->getScore(), bonuses = 0, catches = 0, steps = frames, bubbleSteps = 0;
    for (int i = 0; i < 6000 && g->getState() == 0; ++i) {
        autopilotStep();
        ++steps;
        const int df = g->getFrames() - frames, ds = g->getScore() - score;
        // Allows one bonus a step at most; two golden fish hooked in the same step would fail
        // here.
        ASSERT_TRUE(df == 1 || df == 1 - MiniGameFishingScene::kSpecialBonus) << df;
        if (df != 1) ++bonuses;
        ASSERT_TRUE(ds == 0 || ds == 2 || ds == 5 || ds == 10) << ds;
        if (ds) ++catches;
        EXPECT_LE(g->getShells(), 2) << "at most two shells on the floor";
        for (engine::Node* child : g->getChildren()) {
            if (auto* bubble = dynamic_cast<BubbleTag*>(child)) {
                ++bubbleSteps;
                EXPECT_LE(bubble->getPositionY(), g->getSeaLevel()) << "bubbles stop below the surface";
            }
        }
        frames = g->getFrames();
        score = g->getScore();
    }
    ASSERT_EQ(g->getState(), 1);
    EXPECT_EQ(g->getFrames(), MiniGameFishingScene::kTimeLimit);
    EXPECT_GT(catches, 3) << "the autopilot catches fish";
    EXPECT_GT(bonuses, 0);
    EXPECT_GT(bubbleSteps, 0) << "bubbles rose";
    // Each bonus turns the clock back, so those frames have to be played again: with two golden
    // fish the game lasts 2 * kSpecialBonus steps more than the limit, though the clock itself
    // ends exactly on it.
    EXPECT_EQ(steps, MiniGameFishingScene::kTimeLimit + bonuses * MiniGameFishingScene::kSpecialBonus)
        << "30 seconds and five more for each golden fish";
    driver->step();
    EXPECT_EQ(g->getReelEffect(), -1) << "no reel sound after the game";
    const int final = g->getScore();
    // Keeps the score in the range for which the share below is worked out: a tenth of the points
    // with the fraction cut off, so 84 points would pay 8.
    ASSERT_LT(final, 150);
    collectFreeResult(static_cast<int>(15.0f / 150.0f * static_cast<float>(final)), final, "GAME_FISHING_HIGHSCORE");
}

TEST_F(Fishing, InTargetModeTheGameEndsAtTheTargetOrAtTimeUp) {
    struct Case {
        int target;
        bool reached;
        const char* button;
    };
    // With the same seed and the same autopilot, 40 points are reached before time is up and 1000
    // are not, which gives both endings.
    for (const Case& c : {Case{40, true, "doneButton"}, Case{1000, false, "quitButton"}}) {
        SCOPED_TRACE(c.target);
        // Seeded again for each case, so the second does not depend on how many numbers the first
        // one drew.
        seedRandom(23);
        std::vector<bool> heard;
        openTargetGame(MiniGameFishingScene::kGameId, c.target, heard);
        startGameAndCountDown<MiniGameFishingScene>();
        ASSERT_EQ(game()->getState(), 0);
        for (int i = 0; i < 6000 && game()->getState() == 0; ++i) autopilotStep();
        ASSERT_EQ(game()->getState(), 1);
        EXPECT_EQ(game()->getScore() >= c.target, c.reached);
        if (c.reached) {
            EXPECT_LT(game()->getFrames(), MiniGameFishingScene::kTimeLimit) << "over as soon as the target is reached";
        } else {
            EXPECT_EQ(game()->getFrames(), MiniGameFishingScene::kTimeLimit);
        }
        driver->advance(2.5);
        answerTargetResult(c.button, heard, c.reached);
    }
}

TEST_F(Fishing, BackFromThePausePageTheReelSoundsAgainWhileSomethingIsOnTheHook) {
    openFreePlay(6);
    MiniGameFishingScene* g = game();
    emptyTheSea();
    putFish(12, along(0, 250));  // a large one: reeled in slowly
    dropAt(0);
    for (int i = 0; i < 100 && !g->isHooking(); ++i) driver->step();
    ASSERT_TRUE(g->isHooking());
    // The reel's effect id is 0 or more while its sound runs and -1 when there is none.
    ASSERT_GE(g->getReelEffect(), 0);
    // Counted after the first reel sound has begun, so the single one found later is the restart.
    const size_t sounds = effectsPlayed();
    ASSERT_TRUE(driver->tap("pauseButton"));
    driver->step(2);
    ASSERT_EQ(game(), nullptr) << "the pause page is over the game";
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("closeButton"));
    driver->advance(0.6);
    // The very same scene has to come back, with its hook still reeling, not a new game.
    ASSERT_EQ(game(), g);
    EXPECT_EQ(playedSince(kReelSound, sounds), 1) << "the reel starts again once the game is back";
    EXPECT_FALSE(g->getHud()->isPaused());
    EXPECT_EQ(g->getHookState(), MiniGameFishingScene::kReeling);
    untilBackAtRest();
    EXPECT_EQ(g->getReelEffect(), -1);
}
