// The jump game played through the driver with tilt readings: the jumper bounces in place until the tap,
// launches, steers with the tilt and wraps around the sides; a touched platform pushes it up and vanishes;
// a fall of more than a screen height ends the game; a target ends it on the frame it is reached.
#include <algorithm>
#include <string>
#include <vector>

#include "ArcadePlay.h"
#include "MiniGames/Jump/MiniGameJumpPatterns.h"
#include "MiniGames/Jump/MiniGameJumpScene.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Random.h"

namespace {

// One sound serves both the bounce in place and the touch of a platform, so tests that count
// touches take the number played beforehand and compare against it.
constexpr const char* kBounce = "sound/MiniGames/WhackBoo/WhackBoo_normal.mp3";

class Jump : public ArcadePlay {
protected:
    // Looks the scene up anew on each call and answers null while another scene is on top. level()
    // and jumper() go through it without a check, so they are for use once openFreePlay or a test
    // has asserted that the game is there.
    MiniGameJumpScene* game() const { return top<MiniGameJumpScene>(); }
    JumpGameLayer* level() const { return game()->getLevel(); }
    Jumper* jumper() const { return level()->getJumper(); }
    float screenHeight() const { return kMiniGameSizeDevice.height; }
    float screenWidth() const { return kMiniGameSizeDevice.width; }

    /// The game from its pre-game page (the jump opens at arcade level 4), with both generators it draws
    /// from seeded: the patterns' places come from createRandomInt, whatever earlier tests drew.
    void openFreePlay(long seed) {
        // Seeding comes before the pages are opened, because the game already stacks a screen of
        // platforms when it starts; a later seed would leave those to earlier draws.
        seedRandom(seed);
        openMainPage();
        openPreGamePageOf(MiniGameJumpScene::kGameId);
        ASSERT_TRUE(driver->tap("startButton"));
        driver->advance(0.6);
        ASSERT_NE(game(), nullptr) << "the game replaced the pre-game page";
    }
    /// The tap on the tap-to-start layer, then frames until the jumper has launched.
    void tapAndLaunch() {
        // The tap only arms the jumper; the launch waits for the bottom of the bounce. A bounce of
        // 8 losing 0.25 a frame takes about 64 frames up and down, so the 120 frames below cover a
        // full one wherever the tap falls.
        driver->tap(engine::Vec2(screenWidth() / 2, screenHeight() / 2));
        for (int i = 0; i < 120 && !jumper()->isFlying(); ++i) driver->step();
        ASSERT_TRUE(jumper()->isFlying());
    }
    /// Every platform of the level goes, so that nothing breaks the fall.
    void clearPlatforms() {
        // Collected first and removed in a second pass, since removing a child changes the list
        // being walked. Clouds stay, as do children that are not GameElements, the jumper among
        // them.
        std::vector<engine::Node*> platforms;
        for (engine::Node* child : level()->getChildren())
            if (auto* e = dynamic_cast<GameElement*>(child); e && !e->isCloud()) platforms.push_back(child);
        for (engine::Node* p : platforms) p->removeFromParentAndCleanup(true);
    }
    /// Frames with no platform in the way (and no tilt), until the game is over or `frames` have passed.
    int fallWithoutPlatforms(int frames) {
        int n = 0;
        for (; n < frames && game()->getState() == MiniGameJumpScene::kRunning; ++n) {
            // Cleared before each step and not just once, so that platforms added during the
            // previous frame are gone before the jumper moves again.
            clearPlatforms();
            driver->tilt(0, 0);
            driver->step();
        }
        return n;
    }
    /// A platform of the level at `at`.
    GameElement* addPlatform(const engine::Vec2& at) {
        // A platform placed by hand needs its own scheduleUpdate to take part in the frames. The
        // level owns it and drops it when it is touched or left far below, so a caller that looks
        // at it afterwards must hold it in a RefPtr.
        GameElement* platform = GameElement::create(MiniGameUtil::getJumpPath("d1.png"), 0);
        platform->setPosition(at);
        level()->addChild(platform, 1);
        platform->scheduleUpdate();
        return platform;
    }
};

}  // namespace

TEST_F(Jump, TheJumperBouncesInPlaceUntilTheTapThenLaunchesAtEighteen) {
    openFreePlay(3);
    Jumper* j = jumper();
    const engine::Vec2 start = j->getPosition();
    float highest = start.y, lowest = start.y;
    // 200 frames hold three whole bounces of about 64 frames, enough to meet both the lowest and
    // the highest point and to hear the sound three times.
    for (int i = 0; i < 200; ++i) {
        driver->step();
        highest = std::max(highest, j->getPositionY());
        lowest = std::min(lowest, j->getPositionY());
    }
    EXPECT_NEAR(lowest, screenHeight() * 0.08f, 0.01) << "from its start height";
    // Gravity is taken off before the move, so the rise is 7.75 + 7.5 + ... + 0.25 = 0.25 * 496 =
    // 124, not the 128 that 8 * 8 / (2 * 0.25) would give.
    EXPECT_NEAR(highest - lowest, 124, 0.01) << "a bounce of 8 under 0.25 a frame";
    EXPECT_EQ(j->getPositionX(), start.x);
    EXPECT_EQ(j->getFlightState(), Jumper::kBouncing);
    // The jumper has been off the ground all this time, yet height counts for the score only after
    // the launch.
    EXPECT_EQ(game()->getScore(), 0);
    EXPECT_GE(played(kBounce), 3);

    driver->tap(engine::Vec2(screenWidth() / 2, screenHeight() / 2));
    EXPECT_EQ(j->getFlightState(), Jumper::kArmed);
    float speed = 0;
    for (int i = 0; i < 120 && !j->isFlying(); ++i) {
        driver->step();
        // Read after each step, so the last value kept is that of the launch frame itself, before
        // gravity has taken its first 0.25 off the 18.
        speed = j->getVerticalSpeed();
    }
    ASSERT_TRUE(j->isFlying()) << "launched at the bottom of the bounce";
    EXPECT_FLOAT_EQ(speed, 18);
    EXPECT_FLOAT_EQ(j->getBounceSpeed(), 9);
    driver->step();
    EXPECT_GT(game()->getScore(), 0);
    EXPECT_EQ(game()->getScore(), static_cast<int>(2 * j->getPositionY())) << "twice the height on this device";
}

TEST_F(Jump, TheTiltSteersTheJumperAndASideBringsItBackOnTheOther) {
    openFreePlay(5);
    tapAndLaunch();
    Jumper* j = jumper();
    struct Case { double tilt; float perFrame; };
    for (const Case& c : {Case{0.3, 3.75f}, Case{1.0, 7.5f}, Case{-2.0, -7.5f}, Case{0.0, 0.0f}}) {
        SCOPED_TRACE(c.tilt);
        // This first frame hands over the new tilt and is not measured; the second one moves at
        // the full new speed. For 0.3 that is 0.3 * 25 / 2 = 3.75, while 1.0 is cut to 0.6 and
        // gives 7.5.
        driver->holdTilt(c.tilt, 0, -1, 1.0 / 60);
        const float before = j->getPositionX();
        driver->holdTilt(c.tilt, 0, -1, 1.0 / 60);
        EXPECT_NEAR(j->getHorizontalSpeed(), c.perFrame, 1e-4) << "the tilt clamped to 0.6, times 25, halved";
        const float moved = j->getPositionX() - before;
        // A frame that wraps around a side moves the jumper by nearly the screen's width, so its
        // distance says nothing about the speed and is passed over.
        if (std::abs(moved) < screenWidth() / 2) {
            EXPECT_NEAR(moved, c.perFrame, 1e-3);
        }
    }

    // Hard right: past the right edge it comes back at 0; hard left: past 0 it comes back at the right edge.
    bool wrappedRight = false, wrappedLeft = false;
    for (int i = 0; i < 120 && !wrappedRight; ++i) {
        const float before = j->getPositionX();
        driver->holdTilt(0.6, 0, -1, 1.0 / 60);
        // Both halves are needed: the step would have crossed the right edge, and the jumper now
        // stands exactly at 0 instead of past the edge.
        wrappedRight = before + 7.5f > screenWidth() && j->getPositionX() == 0;
    }
    EXPECT_TRUE(wrappedRight);
    // Turns the tilt around in a frame of its own, so that the loop's first measured step already
    // goes left.
    driver->holdTilt(-0.6, 0, -1, 1.0 / 60);
    for (int i = 0; i < 120 && !wrappedLeft; ++i) {
        const float before = j->getPositionX();
        driver->holdTilt(-0.6, 0, -1, 1.0 / 60);
        wrappedLeft = before - 7.5f < 0 && j->getPositionX() == screenWidth();
    }
    EXPECT_TRUE(wrappedLeft);
}

TEST_F(Jump, ATouchedPlatformPushesTheJumperUpAndVanishes) {
    openFreePlay(8);
    tapAndLaunch();
    Jumper* j = jumper();
    // Rising faster than a push: the platform touched on the way up still vanishes, the speed stays.
    clearPlatforms();
    // Just 20 units up, within reach of the next step, as the jumper still rises at nearly 18 a
    // frame. The RefPtr keeps the platform readable after the level has let it go.
    engine::RefPtr<GameElement> above(addPlatform(j->getPosition() + engine::Vec2(0, 20)));
    const long bounces = played(kBounce);
    driver->tilt(0, 0);
    driver->step();
    EXPECT_EQ(above->getParent(), nullptr) << "the platform vanished";
    // A push would have set the speed to 9, so more than 9 shows that the touch never slows a
    // faster rise.
    EXPECT_GT(j->getVerticalSpeed(), 9);
    EXPECT_EQ(played(kBounce), bounces + 1);

    // Falling: the platform below pushes it up at the bounce speed, and the fall record is cleared.
    for (int i = 0; i < 200 && j->getVerticalSpeed() > -3; ++i) {
        // From nearly 18 down to -3 at 0.25 a frame takes some 83 frames, well within the 200.
        // Without the clearing, a platform on the way down would push the jumper up again.
        clearPlatforms();
        driver->step();
    }
    ASSERT_LT(j->getVerticalSpeed(), 0);
    EXPECT_GT(j->getFallStartHeight(), 0) << "the fall's start is recorded";
    engine::RefPtr<GameElement> below(addPlatform(j->getPosition() + engine::Vec2(0, -10)));
    driver->step();
    EXPECT_EQ(below->getParent(), nullptr);
    EXPECT_EQ(played(kBounce), bounces + 2);
    // Nothing else may touch the jumper in the next frame, or the speed would be set to 9 again
    // and the one frame of gravity would not show.
    clearPlatforms();
    driver->step();
    EXPECT_NEAR(j->getVerticalSpeed(), 9 - 0.25f, 1e-4) << "pushed at 9, then a frame of gravity";
    EXPECT_EQ(j->getFallStartHeight(), 0) << "rising again clears the record";

    // A platform far below the jumper is dropped.
    engine::RefPtr<GameElement> far(addPlatform(j->getPosition() + engine::Vec2(0, -0.9f * screenHeight())));
    // With the view holding the jumper at 0.4 of the screen's height, 0.9 below it is half a
    // screen under the lower edge, out of sight and too far to be touched.
    driver->step();
    EXPECT_EQ(far->getParent(), nullptr);
}

TEST_F(Jump, FallingMoreThanAScreenBelowTheTopEndsTheGameAndTheHeightPays) {
    openFreePlay(2);
    tapAndLaunch();
    Jumper* j = jumper();
    float top = 0;
    int frames = 0;
    while (game()->getState() == MiniGameJumpScene::kRunning && frames < 600) {
        clearPlatforms();
        driver->step();
        ++frames;
        top = std::max(top, j->getPositionY());
        // The record is 0 while the jumper rises, so the distance means something only in a fall.
        // The frame that ends the game is left out as well, because there the fall has just passed
        // the limit.
        if (game()->getState() == MiniGameJumpScene::kRunning && j->getVerticalSpeed() < 0) {
            ASSERT_LE(j->getFallStartHeight() - j->getPositionY(), screenHeight() + 1e-3) << "still running within a screen";
        }
    }
    EXPECT_NE(game()->getState(), MiniGameJumpScene::kRunning);
    EXPECT_GT(j->getFallStartHeight() - j->getPositionY(), screenHeight()) << "over once the fall passes a screen height";
    EXPECT_NEAR(j->getFallStartHeight(), top, 0.01);
    const int score = game()->getScore();
    // The score follows the highest point and not the current height, so the long fall takes
    // nothing away.
    EXPECT_EQ(score, static_cast<int>(2 * top));
    const float overAt = j->getPositionY();
    driver->step(2);
    EXPECT_EQ(game()->getState(), MiniGameJumpScene::kOverShown);
    EXPECT_EQ(j->getPositionY(), overAt) << "nothing moves once the game is over";

    driver->advance(0.5);
    ASSERT_TRUE(driver->tap("okButton"));
    driver->advance(2.0);
    EXPECT_EQ(labelText("payoutLabel"), "12") << "the table's 12 for a score past 120";
    ASSERT_TRUE(driver->tap("quitButton"));
    driver->step(2);
    EXPECT_EQ(wallet(), 32);
    EXPECT_EQ(driver->userDefaults().getIntegerForKey("GAME_FIVE_HIGHSCORE"), score);
}

TEST_F(Jump, InTargetModeTheGameEndsOnTheFrameTheScoreReachesTheTarget) {
    struct Case { int target; bool win; const char* button; };
    for (const Case& c : {Case{400, true, "doneButton"}, Case{100000, false, "quitButton"}}) {
        SCOPED_TRACE(c.target);
        // Seeded anew for each case, so that both start from the same draws whatever the case
        // before used up.
        engine::Random::srand48(6);
        std::vector<bool> heard;
        openTargetGame(MiniGameJumpScene::kGameId, c.target, heard);
        ASSERT_TRUE(driver->tap("startButton"));
        driver->advance(0.6);
        ASSERT_NE(game(), nullptr);
        tapAndLaunch();
        if (c.win) {
            int frames = 0;
            // The score is twice the height, so 400 is reached at height 200, well inside the
            // first rise of about 640 units. That is why the jumper must still be moving up when
            // the game ends.
            while (game()->getScore() < c.target && frames++ < 120) {
                clearPlatforms();
                driver->step();
                if (game()->getScore() < c.target) {
                    ASSERT_EQ(game()->getState(), MiniGameJumpScene::kRunning);
                }
            }
            EXPECT_GE(game()->getScore(), c.target);
            EXPECT_GT(jumper()->getVerticalSpeed(), 0) << "mid-flight";
            EXPECT_NE(game()->getState(), MiniGameJumpScene::kRunning) << "over on the frame the target is reached";
            driver->advance(2.5);  // the confetti come first
        } else {
            // One launch without platforms rises about 640 units, far short of the height of 50000
            // that a target of 100000 asks for, so the fall ends this game.
            fallWithoutPlatforms(600);
            EXPECT_NE(game()->getState(), MiniGameJumpScene::kRunning);
            driver->advance(0.5);
        }
        answerTargetResult(c.button, heard, c.win);
    }
}

TEST_F(Jump, PatternsStackUpwardFromTheNextFreeHeight) {
    using namespace MiniGameJump;
    openFreePlay(1);
    JumpGameLayer* l = level();
    EXPECT_GE(l->getNextFreeHeight() - jumper()->getPositionY(), screenHeight()) << "a screen of level at the start";
    // Despite its name matrixWidth counts a pattern's rows and matrixHeight its columns, as the
    // cell loop below uses them; patterns 12 and 16 are a single row.
    EXPECT_EQ(matrixWidth[12], 1);
    EXPECT_EQ(matrixWidth[16], 1);
    for (int t : {19, 20})
        for (int r : {6, 7, 8, 15, 16, 17})
            for (int c = 0; c < 3; ++c) EXPECT_FALSE(hasPlatform(t, r, c)) << t << " row " << r;

    struct Case { int pattern; };
    for (const Case& c : {Case{8}, Case{19}, Case{2}}) {
        SCOPED_TRACE(c.pattern);
        // Read before the pattern is added, because InitOneMatrix moves the next free height up
        // past the new platforms.
        const float base = l->getNextFreeHeight();
        std::vector<GameElement*> before;
        for (engine::Node* child : l->getChildren())
            if (auto* e = dynamic_cast<GameElement*>(child)) before.push_back(e);
        l->InitOneMatrix(c.pattern);
        std::vector<GameElement*> added;
        for (engine::Node* child : l->getChildren())
            if (auto* e = dynamic_cast<GameElement*>(child); e && std::find(before.begin(), before.end(), e) == before.end())
                added.push_back(e);
        int cells = 0;
        for (int r = 0; r < matrixWidth[c.pattern]; ++r)
            for (int col = 0; col < matrixHeight[c.pattern]; ++col) cells += hasPlatform(c.pattern, r, col);
        // One element for each filled cell and nothing more. It is an assertion because the
        // pattern 8 checks index into the list.
        ASSERT_EQ(static_cast<int>(added.size()), cells);
        float highest = 0;
        for (GameElement* e : added) {
            EXPECT_GE(e->getPositionY(), base);
            highest = std::max(highest, e->getPositionY());
            EXPECT_GT(e->getPositionX(), 0);
            EXPECT_LT(e->getPositionX(), screenWidth());
        }
        const float h = 10;  // the platforms' height ("d10.png")
        // Measured from the top edge of the highest platform: with that platform at 500 and the
        // next free height at 550, the gap is 550 - 500 - 10 = 40.
        const float gap = l->getNextFreeHeight() - highest - h;
        EXPECT_TRUE(gap == 40 || gap == 80) << "the gap after a pattern low in the level: " << gap;
        if (c.pattern == 8) {
            EXPECT_GE(added.front()->getPositionX(), screenWidth() - 5 - 14) << "pattern 8 starts at the right edge";
            EXPECT_NEAR(added[1]->getPositionX() - added[0]->getPositionX(), -7, 1e-3) << "and climbs to the left";
        }
    }
}

TEST_F(Jump, APauseHoldsTheJumperAndTheViewFollowsItAfterwards) {
    openFreePlay(12);
    tapAndLaunch();
    MiniGameJumpScene* g = game();
    // A few frames into the flight the jumper is still rising fast, so a height that stays the
    // same for a second can only come from the pause.
    driver->step(5);
    ASSERT_TRUE(driver->tap("pauseButton"));
    driver->step(2);
    // Reached through the saved pointer, since game() looks only at the scene on top; the same
    // pointer later shows that closing the page brings back this very game.
    const float held = g->getLevel()->getJumper()->getPositionY();
    driver->advance(1.0);
    EXPECT_EQ(g->getLevel()->getJumper()->getPositionY(), held) << "nothing moves under the pause page";
    ASSERT_TRUE(driver->tap("closeButton"));
    driver->advance(0.6);
    ASSERT_EQ(game(), g);
    for (int i = 0; i < 30; ++i) {
        const float y = jumper()->getPositionY();  // the view steps before the jumper moves in a frame
        driver->step();
        // On a screen 960 high, a jumper at 500 puts the level at 384 - 500 = -116 and the far
        // background at a quarter of that, -29. At 200 the result would be 184, which the clamp
        // turns into 0, so the view never sinks below the start of the level.
        EXPECT_NEAR(level()->getPositionY(), std::clamp(0.4f * screenHeight() - y, -99 * screenHeight(), 0.0f), 1e-3)
            << "the view holds the jumper at 0.4 of the screen's height";
        EXPECT_NEAR(g->getFarBackground()->getPositionY(), level()->getPositionY() * 0.25f, 1e-3);
    }
    EXPECT_EQ(level()->getPositionX(), 0);
}
