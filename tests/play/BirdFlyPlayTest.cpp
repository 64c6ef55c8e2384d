// Bird flight played through the driver with a seeded random source: the climb with the finger down,
// the ceiling, the course's bands, each pickup's change of the clock, the dark cloud, a whole flight
// kept in the air by an autopilot to its end and its payout, and both ends of target mode.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ArcadePlay.h"
#include "MiniGames/BirdFly/MiniGameBirdFlyScene.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Random.h"

namespace {

// The effects of the heart, the light balloon, the dark balloon and the dark cloud, in this order.
// The tests count pickups by the plays of these files, so no two kinds may share one.
const char* const kTimeSound = "sound/MiniGames/WhackBoo/WhackBoo_time.mp3";
const char* const kNormalSound = "sound/MiniGames/WhackBoo/WhackBoo_normal.mp3";
const char* const kShieldSound = "sound/MiniGames/WhackBoo/WhackBoo_baohu.mp3";
const char* const kBoomSound = "sound/MiniGames/WhackBoo/WhackBoo_boom.mp3";

class BirdFly : public ArcadePlay {
protected:
    // Null whenever another scene is on top, as the pause page is; level() and bird() go through
    // it unchecked, so they are for use while the game is showing.
    MiniGameBirdFlyScene* game() const { return top<MiniGameBirdFlyScene>(); }
    BirdFlyGameLayer* level() const { return game()->getLevel(); }
    Bird* bird() const { return level()->getBird(); }
    /// A point in the middle of the screen, clear of the head-up layer's buttons.
    engine::Vec2 finger() const { return engine::Vec2(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height * 0.4f); }

    /// The game on the screen, waiting for its tap.
    void openFreePlay(long s) {
        // Seeded before the pages open, so that whatever is drawn on the way to the waiting game
        // belongs to the seeded sequence too.
        seedRandom(s);
        openMainPage();
        openPreGamePage(MiniGameBirdFlyScene::kGameId);
        ASSERT_TRUE(driver->tap("startButton"));
        driver->advance(0.6);
        ASSERT_NE(game(), nullptr) << "the game replaced the pre-game page";
        ASSERT_EQ(game()->getState(), MiniGameBirdFlyScene::kWaiting);
    }
    void tapToStart() {
        driver->tap(finger());
        ASSERT_EQ(game()->getState(), MiniGameBirdFlyScene::kRunning);
        ASSERT_EQ(bird()->getFlyState(), Bird::kFlying);
    }
    /// A pickup of `kind` right where the bird flies next.
    BirdFlyElement* putAtBird(int kind) {
        // The bird moves a few points in its step, so a pickup placed on its present position
        // still overlaps it afterwards; a rise speed of 0 keeps the pickup from drifting off
        // first. The level holds the pickup from addChild on, so a caller that needs it after it
        // is taken must keep its own reference.
        BirdFlyElement* element = BirdFlyElement::create(kind, game());
        element->setPosition(bird()->getPosition());
        element->setRiseSpeed(0);
        level()->addChild(element, 1);
        element->scheduleUpdate();
        return element;
    }
    bool hasChild(engine::Node* parent, engine::Node* child) const {
        const auto& children = parent->getChildren();
        return std::find(children.begin(), children.end(), child) != children.end();
    }

    /// One group of pickups as it was spawned: where the bird was and what came.
    struct Group {
        // The bird's x before the step that spawned the group, because the bands are judged by
        // that position and not by the one after the move.
        float birdX;
        int kind;
        int size;
    };
    /// Steps one frame, holding the finger down while the bird is below `height`; a group spawned in the
    /// frame goes into `groups`.
    void autopilotStep(float height, bool& down, std::vector<Group>& groups) {
        // A plain two-way switch: below the height the finger goes down, otherwise it comes up.
        // Touches are sent on a change alone, as a second touch down without a release would be a
        // different input.
        const bool want = bird()->getPositionY() < height;
        if (want && !down) driver->touchDown(finger());
        if (!want && down) driver->touchUp(finger());
        down = want;
        // The next spawn position moves on when a group is spawned, so comparing it around the
        // step tells whether one came.
        const float spawnBefore = level()->getNextSpawnX();
        const float birdBefore = bird()->getPositionX();
        driver->step();
        if (!game() || level()->getNextSpawnX() == spawnBefore) return;
        Group group{birdBefore, -1, 0};
        for (engine::Node* child : level()->getChildren()) {
            auto* element = dynamic_cast<BirdFlyElement*>(child);
            if (!element || child->getName() != "pickup") continue;
            // Pickups of earlier groups are still children of the level, but lie nearer than 0.8
            // of the width. With a bird at 1000 and a width of 640, the new group begins at 1512;
            // the 0.01 absorbs float rounding.
            if (element->getPositionX() < birdBefore + kMiniGameSizeDevice.width * 0.8f - 0.01f) continue;
            EXPECT_TRUE(group.kind < 0 || group.kind == element->getKind()) << "a group is of one kind";
            group.kind = element->getKind();
            ++group.size;
        }
        groups.push_back(group);
    }
};

}  // namespace

TEST_F(BirdFly, TheBirdGlidesUntilTheTapThenClimbsTwoAndAHalfPointsAStepWhileTheFingerIsDown) {
    openFreePlay(7);
    const float x0 = bird()->getPositionX(), y0 = bird()->getPositionY();
    driver->step(10);
    EXPECT_FLOAT_EQ(bird()->getPositionX() - x0, 20.0f) << "it glides at 2 a step before the start";
    EXPECT_FLOAT_EQ(bird()->getPositionY(), y0) << "without gravity";
    EXPECT_EQ(game()->getFrames(), 0) << "the clock waits";
    // The camera works from the bird's x before its step: after ten steps the bird is at x0 + 20,
    // but the level was placed for x0 + 18, hence the 2 taken off.
    EXPECT_FLOAT_EQ(level()->getPositionX(), kMiniGameSizeDevice.width / 4 - (bird()->getPositionX() - 2))
        << "the camera keeps the bird at a quarter of the width (its step comes before the bird's)";
    EXPECT_FLOAT_EQ(game()->getFarLayer()->getPositionX(), level()->getPositionX() * 0.25f) << "the far layer at a quarter";

    tapToStart();
    // The glide before the tap must not count as flight, so the bands and the distance are
    // measured from this offset: with an offset of 40 the first band lies at 2040.
    const float offset = game()->getStartOffset();
    EXPECT_GT(offset, 0.0f);
    EXPECT_FLOAT_EQ(level()->getBand(0), 2000 + offset);
    EXPECT_FLOAT_EQ(level()->getBand(1), 3000 + offset);
    EXPECT_FLOAT_EQ(level()->getBand(2), 5000 + offset);

    driver->touchDown(finger());
    // Three steps let the climb settle before it is measured; from then on the rise must be the
    // same in all twenty steps.
    driver->step(3);
    for (int i = 0; i < 20; ++i) {
        const engine::Vec2 before = bird()->getPosition();
        driver->step();
        EXPECT_FLOAT_EQ(bird()->getPositionY() - before.y, 2.5f) << "step " << i;
        EXPECT_FLOAT_EQ(bird()->getPositionX() - before.x, 3.5f);
    }
    driver->touchUp(finger());
    // This step takes the bird from the climb into the fall, so the loss of speed is measured over
    // the next one.
    driver->step();
    const float v = bird()->getYSpeed();
    driver->step();
    EXPECT_FLOAT_EQ(bird()->getYSpeed(), v - 0.5f) << "let go, it falls";
    // The division is cut to a whole number before the doubling, so the score grows in twos: 87
    // points past the offset give 8, and so 16.
    EXPECT_EQ(game()->getScore(), static_cast<int>((bird()->getPositionX() - offset) / 10) * 2) << "the distance, doubled on a phone";
}

TEST_F(BirdFly, AtTheCeilingTheClimbIsLetGoUntilTheFingerComesDownAgain) {
    openFreePlay(3);
    tapToStart();
    driver->touchDown(finger());
    const float ceiling = engine::Director::getInstance()->getWinSize().height - 100 - level()->getBirdSize().height / 2;
    // The cap keeps a climb that is never let go from hanging the test; 400 steps at 2.5 are 1000
    // points of rise.
    for (int i = 0; i < 400 && level()->isHolding(); ++i) driver->step();
    EXPECT_FALSE(level()->isHolding()) << "the finger is still down, but the climb is let go";
    EXPECT_GT(bird()->getPositionY(), ceiling);
    driver->step(15);
    EXPECT_LT(bird()->getPositionY(), ceiling) << "it falls";
    // The finger has been down since before the ceiling, so it must come up first for the next
    // touch to count as a new one.
    driver->touchUp(finger());
    driver->touchDown(finger());
    driver->step(3);
    const float y = bird()->getPositionY();
    driver->step();
    EXPECT_FLOAT_EQ(bird()->getPositionY() - y, 2.5f) << "a new touch climbs again";
    driver->touchUp(finger());
}

TEST_F(BirdFly, EachPickupChangesTheClockAsItsKindSays) {
    struct Case {
        int kind;
        // In update steps, 60 to a second: 180 is the three seconds that the label shows.
        int timeChange;
        float ySpeed;  // after the pickup's step; 0: not set by it
        const char* label;
        const char* sound;
        bool stays;
    };
    const Case cases[] = {
        {BirdFlyElement::kHeart, 180, 0, "add3.png", kTimeSound, false},
        {BirdFlyElement::kLightBalloon, 60, 9, "add1.png", kNormalSound, false},
        {BirdFlyElement::kDarkBalloon, -180, 9, "reduce3.png", kShieldSound, false},
    };
    openFreePlay(11);
    tapToStart();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Height and speed are set afresh for each case, so that neither a bounce of 9 from the
        // case before nor a long fall carries over into the next measurement.
        bird()->setPositionY(kMiniGameSizeDevice.height / 2);  // in mid-air
        bird()->setYSpeed(0);
        const int limit = game()->getTimeLimit();
        const size_t sounds = effectsPlayed();
        BirdFlyElement* element = putAtBird(c.kind);
        // The level lets go of a taken pickup during the step; this reference keeps its address
        // from being reused, so the pointer search below cannot match some other node.
        engine::RefPtr<BirdFlyElement> keep(element);
        driver->step();
        EXPECT_EQ(game()->getTimeLimit() - limit, c.timeChange);
        // The heart leaves the vertical speed alone, so there is no fixed value to check for it.
        if (c.ySpeed > 0) {
            EXPECT_FLOAT_EQ(bird()->getYSpeed(), c.ySpeed);
        }
        EXPECT_EQ(playedSince(c.sound, sounds), 1);
        EXPECT_EQ(hasChild(level(), element), c.stays);
        auto* label = dynamic_cast<engine::Sprite*>(game()->getChildByName("pickupLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getTexture(), engine::Sprite::create(MiniGameUtil::getBirdFlyPath(c.label))->getTexture());
        driver->touchDown(finger());  // kept in the air meanwhile
        // The wait also clears the way for the next case: a label still there would be found by
        // the same name in place of the new one.
        driver->advance(0.7);
        driver->touchUp(finger());
        EXPECT_EQ(game()->getChildByName("pickupLabel"), nullptr) << "the label rises, fades and goes";
    }
    // The sum, 1260, also shows that the bird met no pickup of the course itself during the waits;
    // a different seed could break this.
    EXPECT_EQ(game()->getTimeLimit(), 1200 + 180 + 60 - 180);
    EXPECT_EQ(game()->getState(), MiniGameBirdFlyScene::kRunning);
    EXPECT_TRUE(level()->hasControl());

    // Dark balloons enough to take the limit below the steps flown: the control goes at once.
    const int frames = game()->getFrames();
    // With 130 steps flown and a limit of 1260, six calls leave 180 and the seventh leaves 0,
    // which is below the steps and ends the loop.
    for (int i = 0; game()->getTimeLimit() >= frames; ++i) game()->addTime(-180);
    driver->step();
    EXPECT_FALSE(level()->hasControl());
}

TEST_F(BirdFly, ADarkCloudStrikesTheBirdDownWhileTheClockRunsOnAndTheLandingEndsTheGame) {
    openFreePlay(5);
    tapToStart();
    driver->touchDown(finger());
    // Some height is needed first, so that the bird is still falling, and not yet landed, during
    // the ten steps checked below.
    driver->step(30);
    BirdFlyElement* cloud = putAtBird(BirdFlyElement::kDarkCloud);
    const size_t sounds = effectsPlayed();
    driver->step();
    EXPECT_EQ(playedSince(kBoomSound, sounds), 1);
    EXPECT_FLOAT_EQ(bird()->getXSpeed(), 0.0f);
    EXPECT_FALSE(level()->hasControl());
    EXPECT_FALSE(level()->isHolding());
    EXPECT_TRUE(hasChild(level(), cloud)) << "the cloud stays";
    ASSERT_NE(level()->getChildByName("lightning"), nullptr);
    EXPECT_EQ(bird()->getBody()->getTexture(), engine::Sprite::create(MiniGameUtil::getBirdFlyPath("n4.png"))->getTexture());
    const int limit = game()->getTimeLimit();
    const float x = bird()->getPositionX();
    const int frames = game()->getFrames();
    // The finger is still down from the climb; a release and a new touch make the strongest
    // attempt to steer, since a new touch is what starts a climb again.
    driver->touchUp(finger());
    driver->touchDown(finger());  // no more steering
    driver->step(10);
    EXPECT_EQ(game()->getFrames(), frames + 10) << "the clock runs on";
    EXPECT_LT(bird()->getYSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(bird()->getPositionX(), x);
    EXPECT_EQ(game()->getTimeLimit(), limit) << "pickups no longer react";
    driver->touchUp(finger());
    for (int i = 0; i < 300 && game()->getState() == MiniGameBirdFlyScene::kRunning; ++i) driver->step();
    EXPECT_EQ(bird()->getFlyState(), Bird::kDown);
    EXPECT_EQ(game()->getState(), MiniGameBirdFlyScene::kOver) << "landed, and the game-over panel in the same step";
    EXPECT_NE(driver->find("okButton"), nullptr);
}

TEST_F(BirdFly, AFreeFlightKeptInTheAirRunsItsCourseBandByBandAndEndsOnTheGroundAfterTimeUpWithItsPayout) {
    openFreePlay(7);  // a course that the autopilot flies to time-up without meeting a dark cloud
    tapToStart();
    const size_t sounds = effectsPlayed();
    const float offset = game()->getStartOffset();
    std::vector<Group> groups;
    bool down = false;
    int timeUpFrame = -1, limitAtTimeUp = -1;
    // 6000 steps are 100 seconds, far above the 20 that the clock starts with, and stop a flight
    // that would not end.
    for (int i = 0; i < 6000 && game()->getState() == MiniGameBirdFlyScene::kRunning; ++i) {
        autopilotStep(kMiniGameSizeDevice.height * 0.55f, down, groups);
        // Taken once, in the first step without control; the score and the clock are still
        // followed until the landing.
        if (timeUpFrame < 0 && !level()->hasControl()) {
            timeUpFrame = game()->getFrames();
            limitAtTimeUp = game()->getTimeLimit();
        }
    }
    if (down) driver->touchUp(finger());
    ASSERT_EQ(game()->getState(), MiniGameBirdFlyScene::kOver) << "landed, and the game-over panel at once";
    ASSERT_FALSE(groups.empty());
    for (const Group& g : groups) {
        SCOPED_TRACE(g.birdX);
        EXPECT_GE(g.size, 1);
        // The upper limits belong to the lower band: with an offset of 40, a group spawned at 2040
        // must be hearts, and one at 2041 may be light balloons. The comparison with the highest
        // kind relies on the kinds being numbered in this order.
        const int highest = g.birdX <= 2000 + offset   ? BirdFlyElement::kHeart
                            : g.birdX <= 3000 + offset ? BirdFlyElement::kLightBalloon
                            : g.birdX <= 5000 + offset ? BirdFlyElement::kDarkBalloon
                                                       : BirdFlyElement::kDarkCloud;
        EXPECT_LE(g.kind, highest) << "hearts only before the first band, then one kind more past each";
        EXPECT_LE(g.size, g.kind == BirdFlyElement::kHeart ? 2 : g.kind == BirdFlyElement::kDarkBalloon ? 3 : 5);
    }
    // The clock: 20 s, and each pickup's seconds, told by its sound.
    const int hearts = playedSince(kTimeSound, sounds), light = playedSince(kNormalSound, sounds), dark = playedSince(kShieldSound, sounds);
    EXPECT_GT(hearts, 0) << "the autopilot flies through hearts";
    // For example, five hearts, three light balloons and two dark ones make 1200 + 900 + 180 - 360
    // = 1920 steps, or 32 seconds.
    EXPECT_EQ(game()->getTimeLimit(), 1200 + 180 * hearts + 60 * light - 180 * dark);
    EXPECT_GT(hearts + light + dark, 5) << "a course with pickups of three kinds";
    EXPECT_EQ(playedSince(kBoomSound, sounds), 0);
    EXPECT_EQ(timeUpFrame, limitAtTimeUp) << "time-up takes the control";
    EXPECT_GT(game()->getFrames(), timeUpFrame) << "and the bird falls on after it: the ground ends the game";
    // The landing step still moves the bird but no longer counts the score, so one step of
    // horizontal speed is taken off before the same rounding as in flight.
    EXPECT_EQ(game()->getScore(), static_cast<int>((bird()->getPositionX() - bird()->getXSpeed() - offset) / 10) * 2)
        << "the distance to the last step in the air";
    const int score = game()->getScore();
    ASSERT_GT(score, 60);

    collectFreeResult(12, score, "GAME_SIX_HIGHSCORE");  // above the table's 60: its whole 12
}

TEST_F(BirdFly, ABirdLeftToFallAtOnceScoresItsShortDistanceAndIsPaidItsShare) {
    openFreePlay(9);
    tapToStart();
    for (int i = 0; i < 300 && game()->getState() == MiniGameBirdFlyScene::kRunning; ++i) driver->step();
    ASSERT_EQ(game()->getState(), MiniGameBirdFlyScene::kOver) << "landed, and the game-over panel at once";
    const int score = game()->getScore();
    EXPECT_GT(score, 0);
    EXPECT_LT(score, 60);
    EXPECT_LT(game()->getFrames(), 1200) << "the ground ends it before time-up";
    // Below 60 the payout is a proportional share of the 12, cut to a whole number: a score of 34
    // gives 6.8 and pays 6.
    collectFreeResult(static_cast<int>(12.0f / 60.0f * static_cast<float>(score)), score, "GAME_SIX_HIGHSCORE");
}

TEST_F(BirdFly, InTargetModeReachingTheTargetTakesTheControlAndTheLandingReportsIt) {
    struct Case {
        int target;
        bool reached;
        const char* button;
    };
    for (const Case& c : {Case{10, true, "doneButton"}, Case{500, false, "quitButton"}}) {
        SCOPED_TRACE(c.target);
        seedRandom(13);
        // New for each case, so that a report heard in the first cannot pass for one in the
        // second.
        std::vector<bool> heard;
        openTargetGame(MiniGameBirdFlyScene::kGameId, c.target, heard);
        ASSERT_TRUE(driver->tap("startButton"));
        driver->advance(0.6);
        ASSERT_NE(game(), nullptr);
        tapToStart();
        driver->touchDown(finger());  // holds on: only the target can take the control
        // A target of 500 needs 2500 points of flight, about 715 steps at 3.5, more than this loop
        // allows. The held finger does not keep the bird up that long either: at the ceiling the
        // climb is let go, and the bird falls to the ground.
        for (int i = 0; i < 600 && level()->hasControl() && game()->getState() == MiniGameBirdFlyScene::kRunning; ++i)
            driver->step();
        if (c.reached) {
            EXPECT_FALSE(level()->hasControl());
            EXPECT_GE(game()->getScore(), c.target);
            // At 3.5 a step the 50 points take about fifteen steps, so 60 leaves ample room.
            EXPECT_LT(game()->getFrames(), 60) << "a target of 10 is 50 points of flight away";
        }
        for (int i = 0; i < 2000 && game()->getState() == MiniGameBirdFlyScene::kRunning; ++i) driver->step();
        driver->touchUp(finger());
        ASSERT_EQ(game()->getState(), MiniGameBirdFlyScene::kOver) << "landed, and the game-over panel at once";
        EXPECT_EQ(game()->getScore() >= c.target, c.reached);
        driver->advance(2.5);
        answerTargetResult(c.button, heard, c.reached);
    }
}

TEST_F(BirdFly, TheSameSeedFliesTheSameCourse) {
    std::vector<std::vector<float>> courses;
    for (int run = 0; run < 2; ++run) {
        openFreePlay(21);
        tapToStart();
        std::vector<Group> groups;
        bool down = false;
        // The autopilot decides from the bird's height alone, so equal courses get equal touches
        // and the two runs stay in step.
        for (int i = 0; i < 400; ++i) autopilotStep(kMiniGameSizeDevice.height * 0.55f, down, groups);
        if (down) driver->touchUp(finger());
        std::vector<float> course;
        for (engine::Node* child : level()->getChildren())
            if (child->getName() == "pickup") course.push_back(child->getPositionX()), course.push_back(child->getPositionY());
        for (engine::Node* child : game()->getFarLayer()->getChildren()) course.push_back(child->getPositionX());
        // Without this, two empty courses would compare equal and the test would prove nothing.
        EXPECT_FALSE(course.empty());
        courses.push_back(course);
        // The first run's game must be gone before the next is opened from the start with the same
        // seed.
        engine::Director::getInstance()->popToRootScene();
        driver->step(2);
    }
    EXPECT_EQ(courses[0], courses[1]);
}

TEST_F(BirdFly, ThePausePageHoldsTheBirdAndTheClockAndLeavesNoFingerDown) {
    openFreePlay(4);
    tapToStart();
    driver->step(10);
    // Kept because game() gives null while the pause page is on top; the scene itself stays on the
    // stack beneath it.
    MiniGameBirdFlyScene* g = game();
    ASSERT_TRUE(driver->tap("pauseButton"));
    driver->step(2);
    ASSERT_EQ(game(), nullptr) << "the pause page is over the game";
    const engine::Vec2 at = g->getLevel()->getBird()->getPosition();
    const int frames = g->getFrames();
    // A running clock would count about 60 steps in this second, so a game that was not held would
    // show clearly.
    driver->advance(1.0);
    EXPECT_EQ(g->getLevel()->getBird()->getPosition(), at);
    EXPECT_EQ(g->getFrames(), frames);
    ASSERT_TRUE(driver->tap("closeButton"));
    driver->advance(0.6);
    ASSERT_EQ(game(), g);
    // The touch began over the game and might have ended on the pause page; a hold left behind by
    // it would make the bird climb with no finger down.
    EXPECT_FALSE(level()->isHolding()) << "the pause button's touch does not hold the bird up";
    EXPECT_GT(g->getFrames(), frames);
}
