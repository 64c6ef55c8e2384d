/*
 * Drives the day clock by hand, by its stored values and by its timer, against part lengths the
 * fixture writes to Times.csv. Time counts from the start of the current part, so whatever a step
 * leaves over is carried into the next part, and one call can cross several parts. The tests read
 * the clock's public fields and, for saving, the CurrentTimeType and CurrentTime keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "AppFixture.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace {

using T = GameDayService::TimeType;

class DayClock : public AppFixture {
protected:
    // Noon has no row on purpose: its length then reads as 0, so the clock goes straight from the
    // forenoon to the afternoon.
    void SetUp() override {
        AppFixture::SetUp();
        table("Times.csv", "timeType,time\nTimeTypeForenoon,10\nTimeTypeAfternoon,20\nTimeTypeNight,30\n");
    }
};

}  // namespace

TEST_F(DayClock, AFreshInstallIsTheStartOfTheForenoon) {
    EXPECT_EQ(clock()->currentTime, 0.f);
    EXPECT_EQ(clock()->currentTimeType, GameDayService::TimeTypeForenoon);
    EXPECT_FLOAT_EQ(clock()->getTimeOfCurrentTimeType(), 10.f);
    EXPECT_FLOAT_EQ(clock()->getTimeOfTimeType(GameDayService::TimeTypeNoon), 0.f);
    EXPECT_FLOAT_EQ(clock()->getTimeOfTimeType(GameDayService::TimeTypeNight), 30.f);
}

TEST_F(DayClock, PassingTimeMovesThroughTheParts) {
    struct Step {
        float dt;
        T type;
        float time;
        bool changed;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // The expected times are what is left after each finished part: 12 - 10 = 2 in the afternoon,
    // and 100 - 10 - 20 = 70 in the night. Reaching a length exactly, 9.5 + 0.5 = 10, already
    // belongs to the next part.
    const std::vector<Case> cases = {
        {"into the afternoon and on", {{12, T::TimeTypeAfternoon, 2, true}, {5, T::TimeTypeAfternoon, 7, false}}},
        {"right up to the end of the forenoon",
         {{9.5f, T::TimeTypeForenoon, 9.5f, false}, {0.5f, T::TimeTypeAfternoon, 0, true}}},
        // The night never ends: its time keeps growing.
        {"through the whole day", {{100, T::TimeTypeNight, 70, true}, {50, T::TimeTypeNight, 120, false}}},
        {"nothing passing", {{0, T::TimeTypeForenoon, 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one clock, so each has to begin again at 0 in the forenoon.
        clock()->reset();
        for (const Step& s : c.steps) {
            EXPECT_EQ(clock()->passTime(s.dt), s.changed);
            EXPECT_EQ(clock()->currentTimeType, s.type);
            EXPECT_FLOAT_EQ(clock()->currentTime, s.time);
            // Saved at once.
            EXPECT_EQ(flushed()->getIntegerForKey("CurrentTimeType"), s.type);
            EXPECT_FLOAT_EQ(flushed()->getFloatForKey("CurrentTime"), s.time);
        }
    }
}

TEST_F(DayClock, ResetStoresTheForenoonAtOnce) {
    clock()->passTime(25);
    clock()->reset();
    EXPECT_EQ(clock()->currentTimeType, GameDayService::TimeTypeForenoon);
    // The defaults of -1 tell a stored 0 from a key that was never written.
    EXPECT_EQ(flushed()->getIntegerForKey("CurrentTimeType", -1), 0);
    EXPECT_EQ(flushed()->getFloatForKey("CurrentTime", -1.f), 0.f);
}

TEST_F(DayClock, WithoutLengthsTheClockRunsStraightToTheNight) {
    std::filesystem::remove(_root / "pack" / "GameData" / "Times.csv");
    usePack(false);
    ndtest::LogCapture log;
    // With the table gone no part takes anything off the 0.25, so a single call crosses to the
    // night with all of it left.
    EXPECT_TRUE(clock()->passTime(0.25f));
    EXPECT_EQ(clock()->currentTimeType, GameDayService::TimeTypeNight);
    EXPECT_FLOAT_EQ(clock()->currentTime, 0.25f);
}

TEST_F(DayClock, AStoredPartOutsideTheDayIsReadAsItsNearestEnd) {
    struct Case {
        int stored;
        T read;
        float nightTime;  // after passing 5 more
    };
    // Each case stores 40 and passes 5, so 45 is shared out from the part that was read: from
    // noon, 45 - 0 - 20 leaves 25.
    const std::vector<Case> cases = {
        {4, T::TimeTypeNight, 45},
        {1000, T::TimeTypeNight, 45},
        {std::numeric_limits<int>::max(), T::TimeTypeNight, 45},
        {-1, T::TimeTypeForenoon, 15},  // 45: 10 of forenoon, 20 of afternoon, 15 into the night
        {1, T::TimeTypeNoon, 25},       // the noon passes at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store()->setIntegerForKey("CurrentTimeType", c.stored);
        store()->setFloatForKey("CurrentTime", 40);
        ndtest::LogCapture log;
        clock()->loadTime();
        // Loading leaves the part at noon although 40 is past its length of 0; the parts move on
        // only in the passTime call below.
        EXPECT_EQ(clock()->currentTimeType, c.read);
        EXPECT_EQ(log.contains("day part"), c.stored < 0 || c.stored > 3);
        clock()->passTime(5);
        EXPECT_EQ(clock()->currentTimeType, T::TimeTypeNight);
        EXPECT_FLOAT_EQ(clock()->currentTime, c.nightTime);
    }
    // Set on the field directly, the clock still stops at the night.
    clock()->currentTimeType = static_cast<T>(9);
    clock()->currentTime = 31;  // past the night's 30
    // Pulling the 9 back to the night does not count as a change of part, hence false.
    EXPECT_FALSE(clock()->checkTime());
    EXPECT_EQ(clock()->currentTimeType, T::TimeTypeNight);
}

TEST_F(DayClock, TimesThatAreNotNumbersAreRefused) {
    store()->setFloatForKey("CurrentTime", std::nanf(""));
    clock()->loadTime();
    EXPECT_EQ(clock()->currentTime, 0.f);

    // A value other than 0 shows that the refused calls leave the time alone instead of resetting
    // it.
    clock()->passTime(3);
    ndtest::LogCapture log;
    EXPECT_FALSE(clock()->passTime(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(clock()->passTime(std::nanf("")));
    EXPECT_TRUE(log.contains("passTime"));
    EXPECT_FLOAT_EQ(clock()->currentTime, 3.f);
}

TEST_F(DayClock, TheTimerAddsAQuarterEveryRatioQuarterSeconds) {
    // The ratio is the 2 under GameTimeToRealTime.
    table("config.csv", "daysPerWeek,firstDayOfFirstLevel,GameTimeToRealTime,timesPerGame\n7,1,2,3\n");
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    clock()->start();
    scheduler->update(0.5f);  // one tick every 2 x 0.25 s
    scheduler->update(0.5f);
    EXPECT_FLOAT_EQ(clock()->currentTime, 0.5f);
    clock()->pause();
    scheduler->update(0.5f);
    EXPECT_FLOAT_EQ(clock()->currentTime, 0.5f);
    clock()->start();  // resumes the same timer
    scheduler->update(0.5f);
    // Exactly one quarter more: a second timer added by start() would have made it 1.0.
    EXPECT_FLOAT_EQ(clock()->currentTime, 0.75f);
    // The scheduler is shared through the director, so the timer is taken off before the next
    // test.
    scheduler->unscheduleAllForTarget(clock());
}
