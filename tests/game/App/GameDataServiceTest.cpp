/*
 * Checks the player's saved progress and the table look-ups built on it: days, places, rooms,
 * levels, experience, weeks and the numbering of mini-game tasks. A test brings about a state with
 * the setters, or writes store keys such as "1SubLevel" directly to get combinations without a
 * setter's side effects, and then asks the getters. table() supplies a CSV table of the test's
 * own, and usePack(false) takes away the game's tables. store() shows the values in memory and
 * flushed() those that reached the file, so comparing them tells whether a setter saved its
 * change. Cases in a loop share one store, so each must set whatever it depends on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "Framework/HCSVFile.h"
#include "platform/analytics/AnalyticsRecord.h"

namespace {

using S = GameDataService::SCENE;

class GameData : public AppFixture {};

// The store's values as text (the file keeps floats as doubles), without the main-level flag, which only
// rides along with the next flush.
std::map<std::string, std::string> withoutMainLevelFlag(const engine::ValueMap& values) {
    std::map<std::string, std::string> out;
    for (const auto& [key, v] : values)
        if (key != "MainLevelDirty") out[key] = v.isNumber() ? std::to_string(v.asDouble()) : v.asString();
    return out;
}

}  // namespace

TEST_F(GameData, AFreshInstallStartsOnDayOneAtHome) {
    GameDataService* d = data();
    EXPECT_EQ(d->getCurrentDay(), 1);
    EXPECT_EQ(d->getCurrentMainLevel(), 0);
    // The main level counts as changed from the start, whereas the flags of the places below start
    // out false.
    EXPECT_TRUE(d->isMainLevelDirty());
    EXPECT_EQ(d->getCurrentPlace(), GameDataService::HND);
    for (int s = 0; s < GameDataService::kSceneCount; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(d->getCurrentSubLevel(S(s)), 0);
        EXPECT_TRUE(d->isSubLevelUnlock(S(s), 0));
        EXPECT_FALSE(d->isSubLevelUnlock(S(s), 1));
        EXPECT_FALSE(d->isSubLevelDirty(S(s)));
        EXPECT_FALSE(d->hasNewMiniGame(S(s)));
    }
    EXPECT_EQ(d->getUserLevel(), 0);
    // The user level and the current level are separate counts: the first starts at 0 and rises
    // with finished rooms, the second starts at 1 and rises with experience.
    EXPECT_EQ(d->getCurrentLevel(), 1);
    EXPECT_EQ(d->getCurrentExp(), 1);
    EXPECT_TRUE(d->getIsPlayMusic());
    EXPECT_EQ(d->getEnterTimes(), 0);
    EXPECT_FALSE(d->getTodayEnter());
    EXPECT_EQ(d->getCurrentGameIndex(), 0);
    EXPECT_EQ(d->getUpgradeSceneIndex(), GameDataService::RoomPharmacy);
    const NurseSuit suit = d->getNurseSuit();
    // The five names joined are empty only if each of them is.
    EXPECT_EQ(suit.cloth + suit.skirt + suit.rightSleeve + suit.leftSleeve + suit.hat, "");
    // Reading writes nothing.
    EXPECT_TRUE(store()->getValues().empty());
}

TEST_F(GameData, ValuesKeptOnlyWhileTheGameRunsStartAtTheirDefaults) {
    // An object of its own instead of data(), so values held in memory by the shared one cannot
    // affect the defaults.
    GameDataService fresh;
    EXPECT_FALSE(fresh.getListeningTestSuccess());
    EXPECT_EQ(fresh.getFeateherID(), 0);
    EXPECT_FALSE(fresh.isEnterFromHandBook());
    EXPECT_FALSE(fresh.pendingUnlock);
    EXPECT_EQ(fresh.patientType, 0);
    EXPECT_EQ(fresh.getCurRacingMap(), GameDataService::RacingMapTown);

    fresh.setPlierTexture(1, "p1a.png", "p1b.png");
    fresh.setPlierTexture(2, "p2a.png", "p2b.png");
    // Only pliers 1 and 2 exist. The numbers 3 and 0 come after the valid calls so that a wrong
    // write would overwrite a name and show up below.
    fresh.setPlierTexture(3, "x.png", "y.png");
    fresh.setPlierTexture(0, "x.png", "y.png");
    const PlierState p = fresh.getPlierState();
    EXPECT_EQ(p.plier1First + "|" + p.plier1Second + "|" + p.plier2First + "|" + p.plier2Second,
              "p1a.png|p1b.png|p2a.png|p2b.png");
    EXPECT_TRUE(store()->getValues().empty());
}

TEST_F(GameData, MainLevelRisesOnceForEachPlaceFinished) {
    struct Case {
        int mainLevel;
        int finished;
        int expected;
        bool dirty;
    };
    // The level rises by one when the finished place is at or above it: 3 with 2 finished stays 3,
    // 3 with 5 finished becomes 4 and not 6.
    const std::vector<Case> cases = {
        {3, 2, 3, false},  // an earlier place finished again
        {3, 3, 4, true},
        {3, 5, 4, true},  // a later place still raises by one only
        {0, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "main level " << c.mainLevel << " finished " << c.finished);
        // The level is set first because setMainLevel() raises the changed flag itself. In the
        // opposite order the first case would find the flag true without any rise.
        data()->setMainLevel(c.mainLevel);
        data()->setMainLevelDirty(false);
        data()->setMainLevelUp(c.finished);
        EXPECT_EQ(data()->getCurrentMainLevel(), c.expected);
        EXPECT_EQ(data()->isMainLevelDirty(), c.dirty);
    }
}

TEST_F(GameData, FinishingARoomRaisesTheSubLevelAndTheUserLevelOnce) {
    std::vector<int> reported;
    GameDataService::setUserLevelReporter([&](int level) { reported.push_back(level); });

    data()->setSubLevelUp(GameDataService::WPL, 0);
    EXPECT_EQ(data()->getCurrentSubLevel(GameDataService::WPL), 1);
    EXPECT_TRUE(data()->hasNewMiniGame(GameDataService::WPL));
    EXPECT_TRUE(data()->isSubLevelDirty(GameDataService::WPL));
    // The sub-level has reached room 1, but the room stays closed until setSubLevelUnlock() opens
    // it.
    EXPECT_FALSE(data()->isSubLevelUnlock(GameDataService::WPL, 1));
    EXPECT_EQ(data()->getUserLevel(), 1);

    // Room 0 now lies below sub-level 1, so neither level rises and the reporter is not called.
    data()->setSubLevelUp(GameDataService::WPL, 0);  // the same room again
    EXPECT_EQ(data()->getCurrentSubLevel(GameDataService::WPL), 1);
    EXPECT_EQ(data()->getUserLevel(), 1);

    data()->setSubLevelUp(GameDataService::WPL, 1);
    EXPECT_EQ(data()->getCurrentSubLevel(GameDataService::WPL), 2);
    EXPECT_EQ(data()->getUserLevel(), 2);
    // Three finished rooms gave two reports, each with the level after the rise.
    EXPECT_EQ(reported, (std::vector<int>{1, 2}));
    // The other places are untouched.
    EXPECT_EQ(data()->getCurrentSubLevel(GameDataService::PRK), 0);
    EXPECT_FALSE(data()->hasNewMiniGame(GameDataService::PRK));
}

TEST_F(GameData, TheUserLevelGoesToAnalyticsWhenNoOtherReporterIsSet) {
    // An empty function stands for no reporter, which sends the level to analytics.
    GameDataService::setUserLevelReporter({});
    // The record is one shared instance, so calls left by earlier tests would otherwise be counted
    // here.
    platform::analytics::AnalyticsRecord::instance().clear();
    // Finishing the room raises the user level to 1 and the direct call raises it to 2; both ways
    // must report.
    data()->setSubLevelUp(GameDataService::SHP, 0);
    data()->setUserLevelUp();
    std::vector<int64_t> levels;
    for (const auto& call : platform::analytics::AnalyticsRecord::instance().callsOf("setLevel"))
        levels.push_back(call.number);
    EXPECT_EQ(levels, (std::vector<int64_t>{1, 2}));
}

TEST_F(GameData, RoomsBelowTheSubLevelAreOpenTheOneAtItWhenItsFlagIsSet) {
    struct Case {
        int subLevel;
        bool storedFlag;
        int room;
        bool open;
    };
    // The rules apply in this order: room 0 is open, a room below the sub-level is open, and for
    // any other room the stored flag decides.
    const std::vector<Case> cases = {
        {0, false, 0, true}, {5, false, 0, true},  // room 0 whatever is stored
        {3, false, 2, true},                       // a room already passed
        {2, false, 2, false}, {2, true, 2, true},  // the room at the sub-level: the flag
        {2, true, 3, true},                        // the flag answers for any room not below the sub-level
        {2, false, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sub-level " << c.subLevel << " flag " << c.storedFlag << " room "
                                        << c.room);
        // Written straight to the store, since setSubLevel() would close the room and so undo the
        // flag a case wants. The 1 in the key is the number of the place WPL.
        store()->setIntegerForKey("1SubLevel", c.subLevel);
        store()->setBoolForKey("1SubLevelUnlock", c.storedFlag);
        EXPECT_EQ(data()->isSubLevelUnlock(GameDataService::WPL, c.room), c.open);
    }
}

TEST_F(GameData, OpeningARoomWritesOnlyWhenTheAnswerChanges) {
    // At sub-level 0 the room is open anyway: true writes nothing, false always does.
    data()->setSubLevelUnlock(GameDataService::PRK, true);
    // The setter compares the new value with the getter's answer, not with the stored flag. Room 0
    // already answers true without a key, so there is nothing to write.
    EXPECT_FALSE(store()->isKeyPresent("3SubLevelUnlock"));
    data()->setSubLevelUnlock(GameDataService::PRK, false);
    // Here the key is written even though room 0 stays open whatever it holds.
    EXPECT_TRUE(store()->isKeyPresent("3SubLevelUnlock"));

    data()->setSubLevel(GameDataService::PRK, 2);
    EXPECT_FALSE(data()->isSubLevelUnlock(GameDataService::PRK, 2));
    data()->setSubLevelUnlock(GameDataService::PRK, true);
    EXPECT_TRUE(data()->isSubLevelUnlock(GameDataService::PRK, 2));
    EXPECT_TRUE(flushed()->getBoolForKey("3SubLevelUnlock"));

    // A new sub-level closes its room again and marks the place changed.
    data()->setSubLevelDirty(GameDataService::PRK, false);
    // The changed flag was cleared just before, so finding it true afterwards is the work of this
    // call.
    data()->setSubLevel(GameDataService::PRK, 3);
    EXPECT_FALSE(data()->isSubLevelUnlock(GameDataService::PRK, 3));
    EXPECT_TRUE(data()->isSubLevelDirty(GameDataService::PRK));

    // The changed flag means nothing at sub-level 0.
    data()->setSubLevel(GameDataService::PRK, 0);
    // The stored flag is true while the getter answers false, so code that reads the key directly
    // sees something other than code that asks the getter.
    EXPECT_TRUE(store()->getBoolForKey("3SubLevelDirty"));
    EXPECT_FALSE(data()->isSubLevelDirty(GameDataService::PRK));
}

TEST_F(GameData, SleepReturnsEveryPlaceToTheMorning) {
    data()->setSubLevel(GameDataService::WPL, 6);
    data()->setSubLevelUnlock(GameDataService::WPL, true);
    data()->setSubLevel(GameDataService::PRK, 2);
    data()->setNewMiniGame(GameDataService::SHP, true);
    data()->setTodayEnter(true);
    data()->setMainLevel(5);
    data()->setCurrentPlace(GameDataService::HOM);
    // Moves the time of day away from its start, so the forenoon and time 0 checked at the end
    // must come from a reset.
    clock()->passTime(1000);

    // The evening's sleep.
    data()->setDayPass();
    // No call of this sequence touches the clock by name, yet it has to be back at the start
    // afterwards: the reset happens inside them. The mini-game flags are cleared place by place.
    data()->setMainLevel(0);
    data()->resetAllSubLevel();
    for (int s = 0; s < GameDataService::kSceneCount; ++s) data()->setNewMiniGame(S(s), false);
    data()->setCurrentPlace(GameDataService::HND);

    EXPECT_EQ(data()->getCurrentDay(), 2);
    EXPECT_EQ(data()->getCurrentMainLevel(), 0);
    EXPECT_FALSE(data()->getTodayEnter());
    for (int s = 0; s < GameDataService::kSceneCount; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(data()->getCurrentSubLevel(S(s)), 0);
        EXPECT_FALSE(data()->isSubLevelUnlock(S(s), 1));
        EXPECT_FALSE(data()->hasNewMiniGame(S(s)));
    }
    EXPECT_EQ(clock()->currentTimeType, GameDayService::TimeTypeForenoon);
    EXPECT_EQ(clock()->currentTime, 0.f);
    // The new day must be on file as well, or a restart after the sleep would repeat the old one.
    EXPECT_EQ(flushed()->getIntegerForKey("CurrentDay"), 2);

    data()->setCurrentDay(7);
    EXPECT_EQ(data()->getCurrentDay(), 7);
}

TEST_F(GameData, MiniGameTasksAreNumberedEightADay) {
    struct Case {
        int day;
        S place;
        int k;
        int level;
    };
    // A level is 8 * (day - 1), plus the tasks of the places before this one, plus k. WPL has five
    // tasks and SHP one, so day 2 in PRK with k 1 is 8 + 6 + 1 = 15, and day 13 in SHP is 96 + 5 +
    // 1 = 102.
    const std::vector<Case> cases = {
        {1, GameDataService::HND, 0, 0},  {1, GameDataService::WPL, 1, 1},  {1, GameDataService::WPL, 5, 5},
        {1, GameDataService::SHP, 1, 6},  {1, GameDataService::PRK, 2, 8},  {2, GameDataService::WPL, 1, 9},
        {2, GameDataService::PRK, 1, 15}, {2, GameDataService::HOM, 0, 16}, {13, GameDataService::SHP, 1, 102},
        {1, S(9), 0, 8},  // a place past the evening counts every task of the day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.day << " place " << c.place << " task " << c.k);
        store()->setIntegerForKey("CurrentDay", c.day);
        EXPECT_EQ(data()->getMiniGameLevel(c.place, c.k), c.level);
    }

    // The task now due: day 2 in the park at sub-level 1.
    store()->setIntegerForKey("CurrentDay", 2);
    // Without arguments the place is taken from the main level and k from that place's sub-level,
    // which gives 8 + 6 + 1 = 15 again.
    data()->setMainLevel(GameDataService::PRK);
    data()->setSubLevel(GameDataService::PRK, 1);
    EXPECT_EQ(data()->getMiniGameLevel(), 15);
}

TEST_F(GameData, TheTablesGiveEveryTaskOfTheFirstTwelveDaysAGameOfTheArcade) {
    std::map<int, const GameMiniLevelInfo*> byLevel;
    // The map points into the list that getMiniLevelInfo() hands out, so that list must not be
    // rebuilt while the map is in use. emplace() keeps the first row when a level occurs twice.
    for (const GameMiniLevelInfo& row : data()->getMiniLevelInfo()) byLevel.emplace(row.level, &row);
    qp::HCSVFile games(",");
    ASSERT_TRUE(games.openFile("GameData/MiniGameInfo.csv"));
    std::set<int> visible;
    for (const engine::ValueMap& row : games.getData())
        if (row.at("visible").asInt() == 1) visible.insert(row.at("gameId").asInt());

    // Tasks count from 1 within a place. With eight a day, twelve days need no level above 12 * 8
    // = 96.
    for (int day = 1; day <= 12; ++day)
        for (int s = GameDataService::WPL; s <= GameDataService::PRK; ++s)
            for (int k = 1; k <= GameDataService::miniGameCount[s]; ++k) {
                store()->setIntegerForKey("CurrentDay", day);
                const int level = data()->getMiniGameLevel(S(s), k);
                SCOPED_TRACE(testing::Message() << "day " << day << " place " << s << " task " << k);
                // This has to stop the test: byLevel[level] would insert a null pointer for a
                // missing level, and the next lines would follow it.
                ASSERT_TRUE(byLevel.count(level));
                EXPECT_TRUE(visible.count(byLevel[level]->gameId));
                EXPECT_GT(byLevel[level]->target, 0);
            }
}

TEST_F(GameData, MissionIdsNameTheDayThePlaceAndTheStep) {
    struct Case {
        int day;
        int main;
        int sub;
        const char* mainId;
        const char* subId;
    };
    // The main id carries the sub-level plus one and ends in _M; the sub id carries the sub-level
    // itself and ends in _S. So sub-level 2 gives S3_M and S2_S. The day has two digits and stops
    // at 99.
    const std::vector<Case> cases = {
        {3, 1, 2, "Day03_1WPL_S3_M", "Day03_1WPL_S2_S"},
        {1, 0, 0, "Day01_0HND_S1_M", "Day01_0HND_S0_S"},
        {99, 5, 1, "Day99_5HOM_S2_M", "Day99_5HOM_S1_S"},
        {100, 3, 0, "Day99_3PRK_S1_M", "Day99_3PRK_S0_S"},
        {250, 4, 0, "Day99_4PHS_S1_M", "Day99_4PHS_S0_S"},
        // The evening finished and not yet slept: no place code, no crash.
        {2, 6, 0, "Day02_6_S1_M", "Day02_6_S0_S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mainId);
        store()->setIntegerForKey("CurrentDay", c.day);
        store()->setIntegerForKey("CurrentMainLevel", c.main);
        // The key is built from the main level of the case, because both ids take their step from
        // the sub-level of the place they name.
        store()->setIntegerForKey(GameDataService::subLevelKey(c.main), c.sub);
        EXPECT_EQ(data()->getCurrentMainGameID(), c.mainId);
        EXPECT_EQ(data()->getCurrentSubGameID(), c.subId);
    }
}

TEST_F(GameData, WeeksAndWeekdays) {
    // Only the first data row counts; the 5, 2, 9, 9 of the second must not appear in any answer.
    table("config.csv", "daysPerWeek,firstDayOfFirstLevel,GameTimeToRealTime,timesPerGame\n7,1,2,3\n5,2,9,9\n");
    EXPECT_EQ(data()->getDaysPerWeek(), 7);
    EXPECT_EQ(data()->getFirstWeekdayOfGame(), 1);
    EXPECT_EQ(data()->getGameTimeToRealTimeRatio(), 2);
    EXPECT_EQ(data()->getTimesPerGame(), 3);
    struct Case {
        int day;
        int week;
        int weekday;
    };
    // Day 1 is the first day of week 1, so both values are reckoned from day - 1. Day 8 gives 7 /
    // 7 + 1 = week 2 and 7 % 7 + 1 = weekday 1, while day 7 is still week 1, weekday 7.
    for (const Case& c : std::vector<Case>{{1, 1, 1}, {6, 1, 6}, {7, 1, 7}, {8, 2, 1}, {14, 2, 7}, {15, 3, 1}}) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(data()->convertDayToWeek(c.day), c.week);
        EXPECT_EQ(data()->convertDayToWeekday(c.day), c.weekday);
    }
    // The week number changes where the weekday starts again, never on a week's last day.
    for (int day = 1; day < 30; ++day)
        EXPECT_EQ(data()->convertDayToWeek(day + 1) != data()->convertDayToWeek(day), data()->convertDayToWeekday(day + 1) == 1)
            << day;
    data()->setCurrentDay(8);
    EXPECT_EQ(data()->getCurrentWeek(), 2);
    EXPECT_EQ(data()->getCurrentWeekDay(), 1);
}

TEST_F(GameData, AWeekWithoutDaysIsWeekOneWeekdayOne) {
    struct Case {
        const char* what;
        const char* config;  // nullptr: no config table at all
    };
    const std::vector<Case> cases = {
        {"zero days", "daysPerWeek,firstDayOfFirstLevel,GameTimeToRealTime,timesPerGame\n0,1,2,3\n"},
        {"negative days", "daysPerWeek,firstDayOfFirstLevel,GameTimeToRealTime,timesPerGame\n-7,1,2,3\n"},
        {"no such column", "firstDayOfFirstLevel,GameTimeToRealTime,timesPerGame\n1,2,3\n"},
        {"not a number", "daysPerWeek,firstDayOfFirstLevel\nseven,1\n"},
        {"header only", "daysPerWeek,firstDayOfFirstLevel,GameTimeToRealTime,timesPerGame\n"},
        {"no table", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table of the previous case has to go, or the case without a table would read it.
        std::filesystem::remove(_root / "pack" / "GameData" / "config.csv");
        if (c.config) table("config.csv", c.config);
        // Leaves the test's own folder as the source; the game's config table would otherwise
        // answer in the case that has none.
        usePack(false);
        // A new capture for each case, so every one of them must log the problem itself.
        ndtest::LogCapture log;
        // A week of 0 days would mean a division by zero. The fixed answer holds for late days
        // too: day 100 would be in week 15 if a week had 7 days.
        for (int day : {1, 9, 100}) {
            EXPECT_EQ(data()->convertDayToWeek(day), 1);
            EXPECT_EQ(data()->convertDayToWeekday(day), 1);
        }
        EXPECT_TRUE(log.contains("daysPerWeek"));
    }
}

TEST_F(GameData, DayTypes) {
    // Anything other than the work type makes a rest day, including the empty type of day 5 and
    // the longer "DayTypeWorking" of day 6. The second row for day 6 is a work day and must be
    // ignored.
    table("daysType.csv",
          "day,type\n1,DayTypeWork\n2,daytypework\n3,DAYTYPEWORK\n4,DayTypeRest\n5,\n6,DayTypeWorking\n"
          "6,DayTypeWork\n");
    struct Case {
        int day;
        int type;
    };
    // 1: rest day, 0: work day. Letter case does not matter; the first row of a day counts; a day without a
    // row is a work day.
    for (const Case& c : std::vector<Case>{{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 0}, {0, 0}}) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(data()->getDayType(c.day), c.type);
    }
}

TEST_F(GameData, LookUpsAnswerZeroWithoutTheirTables) {
    usePack(false);
    ndtest::LogCapture log;
    EXPECT_EQ(data()->getDayType(6), 0);
    EXPECT_EQ(data()->getTimesOfTimeType("TimeTypeForenoon"), 0.f);
    EXPECT_EQ(data()->getUpgradeExp(1), 0);
    EXPECT_EQ(data()->getUnlockGameMainLevel(2), 0);
    EXPECT_TRUE(data()->getMiniLevelInfo().empty());
    EXPECT_TRUE(data()->getConfigData().empty());
    EXPECT_EQ(data()->getGameTimeToRealTimeRatio(), 0);

    // The next getter tries again.
    table("gameTypes.csv", "no,type,unlockMainLevel\n2,GameTypeHospital,1\n2,Twice,4\n3,GameTypeShop,2\n");
    // A table that was missing is not remembered as empty: once it exists, the next call finds it.
    // Number 2 has two rows and the first one counts, so the answer is 1 and not 4.
    EXPECT_EQ(data()->getUnlockGameMainLevel(2), 1);
    EXPECT_EQ(data()->getUnlockGameMainLevel(3), 2);
    EXPECT_EQ(data()->getUnlockGameMainLevel(9), 0);
}

TEST_F(GameData, DayPartLengthsAreFoundByTheirExactName) {
    // Letter case matters here, unlike with the day types: the lower-case row with 7 is passed
    // over and the exact name gives 20.
    table("Times.csv", "timeType,time\nTimeTypeForenoon,12.5\ntimetypeafternoon,7\nTimeTypeAfternoon,20\n"
                       "TimeTypeNight,abc\n");
    EXPECT_FLOAT_EQ(data()->getTimesOfTimeType("TimeTypeForenoon"), 12.5f);
    EXPECT_FLOAT_EQ(data()->getTimesOfTimeType("TimeTypeAfternoon"), 20.f);
    EXPECT_FLOAT_EQ(data()->getTimesOfTimeType("TimeTypeNight"), 0.f);  // not a number
    EXPECT_FLOAT_EQ(data()->getTimesOfTimeType("TimeTypeNoon"), 0.f);
}

TEST_F(GameData, ExperienceClimbsTheUpgradeTable) {
    table("upgradeInfo.csv", "mainLevel,needExps\n1,0\n2,10\n3,20\n4,30\n");
    // The cost of leaving a level stands in the row of the next one: level 1 needs the 10 of row
    // 2.
    EXPECT_EQ(data()->getUpgradeExp(1), 10);
    EXPECT_EQ(data()->getUpgradeExp(3), 30);
    // Level 4 has no row after it. The 0 means there is no further level, not that the next one is
    // free.
    EXPECT_EQ(data()->getUpgradeExp(4), 0);

    // From level 1 with 1 point: 1 + 34 = 35, level 2 costs 10, level 3 costs 20, 5 points left.
    data()->addExp(34);
    // One call can climb several levels, paying the cost of each on the way: 35 - 10 - 20 = 5.
    EXPECT_EQ(data()->getCurrentLevel(), 3);
    EXPECT_EQ(data()->getCurrentExp(), 5);
    data()->addExp(24);  // 29 of the 30 for level 4
    EXPECT_EQ(data()->getCurrentLevel(), 3);
    EXPECT_EQ(data()->getCurrentExp(), 29);
    // Having exactly the 30 points is enough, and the cost is taken off, so 0 remain.
    data()->addExp(1);
    EXPECT_EQ(data()->getCurrentLevel(), 4);
    EXPECT_EQ(data()->getCurrentExp(), 0);
    // Points gained at the top are dropped, not saved up, so a longer table would not release them
    // later.
    data()->addExp(500);  // the top of the table: nothing changes
    EXPECT_EQ(data()->getCurrentLevel(), 4);
    EXPECT_EQ(data()->getCurrentExp(), 0);

    // Levels past the table, negative ones included, are capped at its row count.
    for (int level : {2, 4, 9, -1}) {
        data()->setCurrentLevel(level);
        EXPECT_EQ(data()->getCurrentLevel(), level == 2 ? 2 : 4) << level;
    }
    // The capped value is what gets stored, not the number the caller passed.
    EXPECT_EQ(flushed()->getIntegerForKey("CurrentLevel"), 4);
}

TEST_F(GameData, EverySetterButTheMainLevelFlagReachesTheFileAtOnce) {
    struct Case {
        const char* key;
        std::function<void()> set;
    };
    GameDataService* d = data();
    // The cases run in this order on one store and their values pile up, so each comparison also
    // covers what the earlier setters wrote.
    const std::vector<Case> cases = {
        {"CurrentDay", [d] { d->setDayPass(); }},
        {"CurrentMainLevel", [d] { d->setMainLevel(2); }},
        {"CurrentPlace", [d] { d->setCurrentPlace(GameDataService::SHP); }},
        {"4SubLevel", [d] { d->setSubLevel(GameDataService::PHS, 1); }},
        {"4SubLevelDirty", [d] { d->setSubLevelDirty(GameDataService::PHS, false); }},
        {"4SubLevelUnlock", [d] { d->setSubLevelUnlock(GameDataService::PHS, true); }},
        {"2NewMiniGame", [d] { d->setNewMiniGame(GameDataService::SHP, true); }},
        {"UserLevel", [d] { d->setUserLevelUp(); }},
        {"CurrentLevel", [d] { d->setCurrentLevel(3); }},
        {"CurrentExp", [d] { d->addExp(2); }},
        {"IsPlayMusic", [d] { d->setIsPlayMusic(false); }},
        {"EnterTimes", [d] { d->setIncreaseEnterTimes(); }},
        {"TodayEnter", [d] { d->setTodayEnter(true); }},
        {"CurrentGameIndex", [d] { d->setCurrentGameIndex(3); }},
        {"UpgradeSceneIndex", [d] { d->setUpgradeSceneIndex(GameDataService::RoomMan); }},
        {"NurseHat", [d] { d->setNurseSuit({"cloth.png", "skirt.png", "right.png", "left.png", "hat.png"}); }},
        {"CurrentTimeType", [] { qp::Singleton<GameDayService>::getInstance()->passTime(500); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.set();
        // Nothing here asks for a flush, so what the file holds now was saved by the setter
        // itself.
        const auto file = flushed();
        EXPECT_TRUE(file->isKeyPresent(c.key));
        // The whole store is compared, not just the key of the case: a setter that flushed before
        // its last write would leave a difference in some other key.
        EXPECT_EQ(withoutMainLevelFlag(file->getValues()), withoutMainLevelFlag(store()->getValues()));
    }
    EXPECT_EQ(d->getNurseSuit().leftSleeve, "left.png");
    EXPECT_TRUE(d->hasNewMiniGame(GameDataService::SHP));  // the upgrade step flags the current place

    // setMainLevel left the flag true in memory; the setters after it carried it to the file.
    EXPECT_TRUE(flushed()->getBoolForKey("MainLevelDirty"));
    // This setter changes the value in memory alone. The file keeps the old true until another
    // setter flushes.
    d->setMainLevelDirty(false);
    EXPECT_FALSE(d->isMainLevelDirty());
    EXPECT_TRUE(flushed()->getBoolForKey("MainLevelDirty"));  // not written yet
    d->setIsPlayMusic(true);                                   // any flush carries it
    // The default is true so that a missing key fails the check instead of passing for false.
    EXPECT_FALSE(flushed()->getBoolForKey("MainLevelDirty", true));
}

TEST_F(GameData, CountsAtTheEndsOfTheIntRangeDoNotOverflow) {
    const int top = std::numeric_limits<int>::max();
    const int bottom = std::numeric_limits<int>::min();
    store()->setIntegerForKey("CurrentDay", top);
    store()->setIntegerForKey("UserLevel", top);
    store()->setIntegerForKey("EnterTimes", top);
    store()->setIntegerForKey("1SubLevel", top);
    data()->setDayPass();
    data()->setUserLevelUp();
    data()->setIncreaseEnterTimes();
    // The finished room equals the sub-level, the case in which the sub-level would normally rise
    // by one; at the top of the range it has to stay.
    data()->setSubLevelUp(GameDataService::WPL, top);
    EXPECT_EQ(data()->getCurrentDay(), top);
    EXPECT_EQ(data()->getUserLevel(), top);
    EXPECT_EQ(data()->getEnterTimes(), top);
    EXPECT_EQ(data()->getCurrentSubLevel(GameDataService::WPL), top);
    // 8 * (day - 1) is far beyond an int here, so the result is held at the largest one.
    EXPECT_EQ(data()->getMiniGameLevel(GameDataService::PRK, top), top);
    // No main level was stored, so the id names place 0 and its sub-level 0, and the day is cut to
    // 99.
    EXPECT_EQ(data()->getCurrentSubGameID(), "Day99_0HND_S0_S");

    // The pack's week: 7 days from weekday 1; (INT_MIN - 1) % 7 is -3 with the remainder truncated.
    EXPECT_EQ(data()->convertDayToWeekday(bottom), -2);
    // The limit applies to the finished sum, not to its parts: 17179869168 - 2147483648 is still
    // above the largest int. Limiting the day's share first would give -1.
    EXPECT_EQ(data()->getMiniGameLevel(GameDataService::WPL, bottom), top);  // the day outweighs it
    store()->setIntegerForKey("CurrentDay", bottom);
    // The same limit at the other end, where the day's share is far below the smallest int.
    EXPECT_EQ(data()->getMiniGameLevel(GameDataService::WPL, 0), bottom);
}
