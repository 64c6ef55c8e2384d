#include <gtest/gtest.h>

#include "App/DressUpDataService.h"
#include "App/MakeupDataService.h"
#include "AppFixture.h"

namespace {

class Restart : public AppFixture {};

}  // namespace

// A morning's play, then the game is killed: everything the setters flushed comes back, the values kept
// only while the game ran start again, and a main-level flag written without a flush is lost.
TEST_F(Restart, WhatTheSettersFlushedComesBack) {
    GameDataService* d = data();
    d->setMainLevel(GameDataService::WPL);
    d->setCurrentPlace(GameDataService::WPL);
    d->setSubLevelUp(GameDataService::WPL, 0);
    d->setSubLevelUp(GameDataService::WPL, 1);
    d->setSubLevelUnlock(GameDataService::WPL, true);
    d->setIsPlayMusic(false);
    d->setIncreaseEnterTimes();
    d->setTodayEnter(true);
    d->setNurseSuit({"cloth.png", "", "", "", "hat.png"});
    clock()->passTime(75);  // the pack's forenoon is 60: 15 into the afternoon
    d->pendingUnlock = true;
    d->patientType = 2;

    DressUpDataService wardrobe;
    wardrobe.setUserDressUpItem(wardrobe.getAllDressUpItemsByType(wardrobe.getAllDressUpTypes("Home")[0], "Home")[1],
                                "Home");
    MakeupDataService makeup;
    makeup.setUserMakeupItem(makeup.getAllMakeupItemsByType(makeup.getAllMakeupTypes()[0])[2]);
    const auto outfit = wardrobe.getUserDressUpItems("Home");
    const auto faceBefore = makeup.getUserMakeupItems();

    // The town map has shown the walk to the hospital; the game dies before anything flushes again.
    d->setMainLevelDirty(false);
    restart();

    EXPECT_EQ(d->getCurrentDay(), 1);
    EXPECT_EQ(d->getCurrentMainLevel(), GameDataService::WPL);
    EXPECT_TRUE(d->isMainLevelDirty()) << "the unflushed flag is lost";
    EXPECT_EQ(d->getCurrentPlace(), GameDataService::WPL);
    EXPECT_EQ(d->getCurrentSubLevel(GameDataService::WPL), 2);
    EXPECT_TRUE(d->isSubLevelUnlock(GameDataService::WPL, 2));
    EXPECT_TRUE(d->isSubLevelDirty(GameDataService::WPL));
    EXPECT_TRUE(d->hasNewMiniGame(GameDataService::WPL));
    EXPECT_EQ(d->getUserLevel(), 2);
    EXPECT_FALSE(d->getIsPlayMusic());
    EXPECT_EQ(d->getEnterTimes(), 1);
    EXPECT_TRUE(d->getTodayEnter());
    EXPECT_EQ(d->getNurseSuit().hat, "hat.png");
    EXPECT_EQ(clock()->currentTimeType, GameDayService::TimeTypeAfternoon);
    EXPECT_FLOAT_EQ(clock()->currentTime, 15.f);

    // A new run builds its services afresh: the in-memory values are back at their start.
    GameDataService nextRun;
    EXPECT_FALSE(nextRun.pendingUnlock);
    EXPECT_EQ(nextRun.patientType, 0);
    DressUpDataService nextWardrobe;
    MakeupDataService nextMakeup;
    const auto outfitAfter = nextWardrobe.getUserDressUpItems("Home");
    ASSERT_EQ(outfitAfter.size(), outfit.size());
    for (const auto& [type, item] : outfit) EXPECT_EQ(outfitAfter.at(type).no, item.no) << type;
    const auto faceAfter = nextMakeup.getUserMakeupItems();
    ASSERT_EQ(faceAfter.size(), faceBefore.size());
    for (const auto& [type, item] : faceBefore) EXPECT_EQ(faceAfter.at(type).no, item.no) << type;
}

TEST_F(Restart, AMainLevelFlagCarriedByALaterFlushSurvives) {
    data()->setMainLevel(GameDataService::SHP);
    data()->setMainLevelDirty(false);
    data()->setCurrentPlace(GameDataService::SHP);  // flushes the flag with it
    restart();
    EXPECT_FALSE(data()->isMainLevelDirty());
    EXPECT_EQ(data()->getCurrentMainLevel(), GameDataService::SHP);
}

TEST_F(Restart, ADayPassedBeforeTheRestartStaysPassed) {
    clock()->passTime(500);
    data()->setTodayEnter(true);
    data()->setDayPass();
    restart();
    EXPECT_EQ(data()->getCurrentDay(), 2);
    EXPECT_FALSE(data()->getTodayEnter());
    EXPECT_EQ(clock()->currentTimeType, GameDayService::TimeTypeForenoon);
    EXPECT_EQ(clock()->currentTime, 0.f);
}
