// The race's speed: the standard speed's steps, boosts and brakes over scheduler time, the crash.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GamePlay/SpeedService.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace {

// The service is a singleton, so its speed and its scheduled callbacks would carry over from one
// test to the next. Resetting at both ends keeps each test independent of the order they run in.
class Speed : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Stopping comes first because it sets the speed to 0 and drops pending callbacks; restart
    // then brings the speed back to 200. The other order would leave the road standing still.
    static void reset() {
        SpeedService::getInstance()->stopAllSpeed();
        SpeedService::getInstance()->restart();
    }
    static SpeedService* speed() { return SpeedService::getInstance(); }
    /// Frames of 1/60 s on the engine's scheduler.
    static void frames(int n) {
        // Time passes only through these updates, so three seconds are exactly 180 calls and no
        // real waiting is involved.
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->getScheduler()->update(1.0f / 60);
    }
    /// The speed after each of the next `n` frames.
    static std::vector<float> trace(int n) {
        // Each reading follows its frame, so the first entry is already one step away from the
        // starting speed.
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            frames(1);
            out.push_back(speed()->getSpeed());
        }
        return out;
    }
};

TEST_F(Speed, StartsAtTwoHundredAndEveryChangeMovesTwoAFrame) {
    EXPECT_EQ(speed()->getSpeed(), 200);
    EXPECT_EQ(speed()->getStandardSpeed(), 200);
    speed()->startUpSpeed();
    EXPECT_EQ(trace(3), (std::vector<float>{202, 204, 206}));
    speed()->startDownSpeed();  // replaces the boost from where it stands
    EXPECT_EQ(trace(3), (std::vector<float>{204, 202, 200}));
}

TEST_F(Speed, BoostAndBrakeGoFiftyAwayHoldThreeSecondsAndComeBackExactly) {
    struct Case {
        std::function<void()> start;
        float held;
    };
    for (const Case& c : {Case{[] { speed()->startUpSpeed(); }, 250}, Case{[] { speed()->startDownSpeed(); }, 150}}) {
        reset();
        c.start();
        frames(25);  // 25 frames of 2
        EXPECT_EQ(speed()->getSpeed(), c.held);
        const std::vector<float> hold = trace(180);  // 3.0 s: the hold ends on the last of these
        for (float v : hold) ASSERT_EQ(v, c.held);
        const std::vector<float> back = trace(25);
        // The way back must begin on the very next frame after the hold; 25 steps of 2 then cover
        // the 50 exactly.
        EXPECT_NE(back.front(), c.held);
        EXPECT_EQ(back.back(), 200);
        EXPECT_EQ(trace(120), std::vector<float>(120, 200.0f));
        EXPECT_EQ(speed()->getStandardSpeed(), 200);
    }
}

TEST_F(Speed, PlainChunksRaiseTheStandardSpeedByStepsUpToThreeHundred) {
    const std::vector<float> expected = {225, 250, 275, 300, 300, 300};
    for (float e : expected) {
        speed()->startAddSpeed();
        // A step of 25 is no multiple of 2: twelve frames reach 224 and the thirteenth must stop
        // at 225 instead of passing it. Thirty frames leave room to spare.
        frames(30);
        EXPECT_EQ(speed()->getStandardSpeed(), e);
        EXPECT_EQ(speed()->getSpeed(), e);
    }
    // A brake at 300 still works around the top standard speed.
    speed()->startDownSpeed();
    frames(25);
    EXPECT_EQ(speed()->getSpeed(), 250);
}

TEST_F(Speed, AChunkDuringABoostRaisesOnlyTheStandardAndTheBoostWearsOffTowardIt) {
    speed()->startUpSpeed();
    frames(30);
    ASSERT_EQ(speed()->getSpeed(), 250);
    speed()->startAddSpeed();
    frames(1);
    EXPECT_EQ(speed()->getStandardSpeed(), 225);
    EXPECT_EQ(speed()->getSpeed(), 250);
    // The boost took 25 frames to rise and holds for 180, so it ends at frame 205. Falling from
    // 250 to 225 takes 13 more, and this brings the total to 241.
    frames(180 + 30);
    EXPECT_EQ(speed()->getSpeed(), 225);
}

TEST_F(Speed, TheCrashStopsTheRoadAndNothingPendingMovesItAgain) {
    speed()->startUpSpeed();
    frames(30);  // holding, its way back pending
    speed()->startAddSpeed();
    speed()->stopAllSpeed();
    EXPECT_EQ(speed()->getSpeed(), 0);
    // About 175 frames of hold and 25 of return were still due, so 400 frames would expose a
    // callback that survived the stop.
    EXPECT_EQ(trace(400), std::vector<float>(400, 0.0f));
    for (auto cb : {&SpeedService::addSpeed, &SpeedService::propUpSpeed, &SpeedService::restoreUpSpeed})
        EXPECT_FALSE(engine::Director::getInstance()->getScheduler()->isScheduled(engine::scheduleSelector(cb),
                                                                                   speed()));
    speed()->restart();
    EXPECT_EQ(speed()->getSpeed(), 200);
}

TEST_F(Speed, TheUnusedStepDownOnlyActsAboveTheTop) {
    speed()->startSubtractSpeed();
    frames(30);
    EXPECT_EQ(speed()->getSpeed(), 200);
    // Both values are raised together so that the speed starts level with its standard; one step
    // down then takes each from 350 to 325.
    speed()->setStandardSpeed(350);
    speed()->setSpeed(350);
    speed()->startSubtractSpeed();
    frames(30);
    EXPECT_EQ(speed()->getStandardSpeed(), 325);
    EXPECT_EQ(speed()->getSpeed(), 325);
}

}  // namespace
