// The daily bonus: due once per UTC day, claimed by a video, answered pop-ups stay away until the next
// claim, the bar's icon follows the claim, and reminders are scheduled through the Java part.
#include <gtest/gtest.h>

#include "App/GameRewardService.h"
#include "Extension/DailyBonusNode.h"
#include "Extension/DailyBonusService.h"
#include "Extension/DailyBonusTitleIconNode.h"
#include "RewardsPlay.h"
#include "engine/core/Clock.h"
#include "engine/core/UserDefault.h"
#include "engine/ui/Button.h"

namespace {

constexpr const char* kClaimReminder = "Time to get your daily bonus!|TipsForDailyBonus|86400|1107";
constexpr const char* kCancelReminder = "Time to get your daily bonus!|TipsForDailyBonus|3600|1107";

class DailyBonus : public RewardsPlay {
protected:
    qp::DailyBonusService* service() { return qp::DailyBonusService::getInstance(); }
    /// The automatic offer, and the pop-up given time to appear.
    bool offer() {
        const bool shown = service()->checkAndShowDailyBonus();
        driver->advance(0.5);
        return shown;
    }
    /// The pop-up's disappear animation and the popover's fade.
    void letItGo() { driver->advance(1.0); }
};

}  // namespace

TEST_F(DailyBonus, DayKeysCountWholeUtcDays) {
    EXPECT_EQ(DailyBonusServiceAux::dayKeyFor(0), "DailyBonusAt0");
    EXPECT_EQ(DailyBonusServiceAux::dayKeyFor(86399), "DailyBonusAt0");
    EXPECT_EQ(DailyBonusServiceAux::dayKeyFor(86400), "DailyBonusAt1");
    EXPECT_EQ(DailyBonusServiceAux::dayKeyFor(-5), "DailyBonusAt0");
    // The driver's clock: 2024-06-15 10:00 UTC is day 19889.
    EXPECT_EQ(DailyBonusServiceAux::getTodaysString(), "DailyBonusAt19889");
}

TEST_F(DailyBonus, AWatchedVideoClaimsTheDayPaysAndComesBackTheNextDay) {
    videoReady(true);
    javaAnswersVideos(1);
    const int before = wallet();
    // A first run: nothing stored, the bonus is due.
    EXPECT_TRUE(DailyBonusServiceAux::getHaveDailyBonus());
    ASSERT_TRUE(offer());
    ASSERT_NE(topContent<DailyBonusNode>(), nullptr);

    ASSERT_TRUE(driver->tap("videoButton"));
    // A second tap while the pop-up goes asks for no second video.
    ASSERT_TRUE(driver->tap("videoButton"));
    ASSERT_TRUE(driver->tap("closeButton"));
    EXPECT_EQ(java().countCalls("showRewardedVideo"), 1u);
    EXPECT_EQ(GameRewardService::getInstance()->getCurrentRewardType(), GameRewardService::RewardTypeDailyBonus);
    EXPECT_FALSE(DailyBonusServiceAux::getHaveDailyBonus());
    EXPECT_EQ(driver->userDefaults().getStringForKey("lastRewardedDay"), "DailyBonusAt19889");
    EXPECT_EQ(notifications(), std::vector<std::string>{kClaimReminder});
    // The Java part reports the video watched: 30 diamonds, and the gem animation 0.3 s later.
    driver->advance(0.5);
    EXPECT_EQ(wallet(), before + 30);
    EXPECT_EQ(gemAnimations, 1);
    letItGo();
    EXPECT_EQ(popovers(), 0u);

    // The same day: offered no more, neither by itself nor by the icon.
    EXPECT_FALSE(offer());
    EXPECT_FALSE(service()->showDailyBonusIfDue());
    driver->advanceWallClock(13 * 3600.0);  // 23:00 the same day
    EXPECT_FALSE(offer());
    // The next day it is offered again.
    driver->advanceWallClock(3600.0);
    EXPECT_TRUE(DailyBonusServiceAux::getHaveDailyBonus());
    EXPECT_TRUE(offer());
}

TEST_F(DailyBonus, DaysTurnAtMidnightUtcNotLocalMidnight) {
    engine::Clock::setTimeZoneOffset(9 * 3600);  // a phone in Tokyo
    engine::Clock::setTime(19889L * 86400 + 86400 - 60);  // 23:59 UTC
    DailyBonusServiceAux::setGotDailyBonus();
    EXPECT_FALSE(DailyBonusServiceAux::getHaveDailyBonus());
    engine::Clock::advance(120);  // 00:01 UTC
    EXPECT_TRUE(DailyBonusServiceAux::getHaveDailyBonus());
    engine::Clock::useSystemTimeZone();
}

TEST_F(DailyBonus, ACancelKeepsTheAutomaticOfferAwayUntilTheNextClaimButTheIconStays) {
    DailyBonusTitleIconNode* icon = service()->createTitleIconNode();
    ASSERT_NE(icon, nullptr);
    icon->setPosition(engine::Vec2(160, 300));
    base->addChild(icon);
    driver->step();
    EXPECT_TRUE(icon->isVisible());

    ASSERT_TRUE(offer());
    ASSERT_TRUE(driver->tap("closeButton"));
    EXPECT_TRUE(DailyBonusServiceAux::getDailyBonusAlertNodeHasBeenShowed());
    EXPECT_EQ(notifications(), std::vector<std::string>{kCancelReminder});
    letItGo();
    EXPECT_EQ(popovers(), 0u);
    EXPECT_TRUE(icon->isVisible());
    // The automatic offer stays away, on later days too...
    EXPECT_FALSE(offer());
    driver->advanceWallClock(86400.0 * 2);
    EXPECT_FALSE(offer());
    // ...but the icon opens the pop-up.
    icon->checkAndShowDailyBonus(nullptr, 0);
    driver->advance(0.5);
    ASSERT_NE(topContent<DailyBonusNode>(), nullptr);

    // Claiming through it hides the icon and lets the automatic offer come on the next due day.
    videoReady(true);
    ASSERT_TRUE(driver->tap("videoButton"));
    EXPECT_FALSE(icon->isVisible());
    EXPECT_FALSE(DailyBonusServiceAux::getDailyBonusAlertNodeHasBeenShowed());
    letItGo();
    driver->advanceWallClock(86400.0);
    EXPECT_TRUE(offer());
    // The icon follows the next refresh.
    EXPECT_FALSE(icon->isVisible());
    qp::DailyBonusService::postRefresh();
    EXPECT_TRUE(icon->isVisible());
}

TEST_F(DailyBonus, NoVideoLeavesTheBonusDueAndTheOfferAllowed) {
    videoReady(false);
    ASSERT_TRUE(offer());
    ASSERT_TRUE(driver->tap("videoButton"));
    const auto boxes = driver->messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The Bonus have not been loaded. Please try again later!");
    EXPECT_EQ(boxes[0].title, "Please Wait...");
    EXPECT_EQ(java().countCalls("showRewardedVideo"), 0u);
    EXPECT_EQ(notifications(), std::vector<std::string>{kCancelReminder});
    EXPECT_TRUE(DailyBonusServiceAux::getHaveDailyBonus());
    EXPECT_FALSE(DailyBonusServiceAux::getDailyBonusAlertNodeHasBeenShowed());
    letItGo();
    EXPECT_TRUE(offer());
}

TEST_F(DailyBonus, RemindersOffScheduleNothingInAnyPath) {
    service()->setShowNotification(false);
    EXPECT_FALSE(driver->userDefaults().getBoolForKey("DailyBonusShowNotification", true));
    for (bool ready : {false, true}) {
        videoReady(ready);
        ASSERT_TRUE(service()->showDailyBonusIfDue());
        driver->advance(0.5);
        ASSERT_TRUE(driver->tap("videoButton"));
        letItGo();
    }
    driver->advanceWallClock(86400.0);
    ASSERT_TRUE(offer());
    ASSERT_TRUE(driver->tap("closeButton"));
    letItGo();
    EXPECT_TRUE(notifications().empty());
    service()->setShowNotification(true);
}

TEST_F(DailyBonus, TheIconsButtonOpensThePopUpWhileDue) {
    DailyBonusTitleIconNode* icon = service()->createTitleIconNode();
    ASSERT_NE(icon, nullptr);
    icon->setPosition(engine::Vec2(160, 300));
    base->addChild(icon);
    driver->step();
    ASSERT_NE(icon->getButton(), nullptr);
    driver->tap(icon->getButton()->convertToWorldSpace(engine::Vec2(32, 32)));
    driver->advance(0.5);
    EXPECT_EQ(popovers(), 1u);
    EXPECT_NE(topContent<DailyBonusNode>(), nullptr);
}
