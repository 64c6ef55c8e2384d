/*
 * Decides from two stored values, the day key of the last claim and an answered flag, whether the
 * daily pop-up may open. The claim functions hold no state of their own, so each question reads
 * the store again, and each setter flushes before it returns. The automatic offer consults both
 * values, while the icon's route consults the day key alone; both then build the node, wrap it in
 * a popover and show it.
 */
#include "Extension/DailyBonusService.h"

#include <cstdio>

#include "App/BXSpread.h"
#include "Extension/DailyBonusNode.h"
#include "Extension/DailyBonusTitleIconNode.h"
#include "Framework/PopoverLayer.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/UserDefault.h"

namespace {
engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
}  // namespace

// Integer division drops the time of day: 86399 gives "DailyBonusAt0", 86400 gives "DailyBonusAt1"
// and 200000 gives "DailyBonusAt2". Changing the format would make a claim already stored for
// today look unclaimed.
std::string DailyBonusServiceAux::dayKeyFor(long long secondsSince1970) {
    const long day = secondsSince1970 > 0 ? static_cast<long>(secondsSince1970 / 86400) : 0L;
    char key[48];
    std::snprintf(key, sizeof key, "DailyBonusAt%ld", day);
    return key;
}

std::string DailyBonusServiceAux::getTodaysString() { return dayKeyFor(static_cast<long long>(engine::Clock::time())); }

// Compares for inequality, not order, so a clock set back to another day also counts as due. The
// default "firstday" can never equal a day key.
bool DailyBonusServiceAux::getHaveDailyBonus() {
    return store()->getStringForKey(kLastRewardedDayKey, kFirstDay) != getTodaysString();
}

// Clearing the answered flag does not reopen today's offer, because the day key written with it
// already makes getHaveDailyBonus() false.
void DailyBonusServiceAux::setGotDailyBonus() {
    store()->setStringForKey(kLastRewardedDayKey, getTodaysString());
    store()->setBoolForKey(kAnsweredKey, false);
    store()->flush();
}

void DailyBonusServiceAux::setDailyBonusAlertNodeHasBeenShowed() {
    store()->setBoolForKey(kAnsweredKey, true);
    store()->flush();
}

bool DailyBonusServiceAux::getDailyBonusAlertNodeHasBeenShowed() { return store()->getBoolForKey(kAnsweredKey, false); }

namespace qp {

bool DailyBonusService::getShowNotification() { return store()->getBoolForKey(kShowNotificationKey, true); }

void DailyBonusService::setShowNotification(bool show) {
    store()->setBoolForKey(kShowNotificationKey, show);
    store()->flush();
}

bool DailyBonusService::openPopUp() {
    DailyBonusNode* node = DailyBonusNode::nodeWithCSLoader();
    PopoverLayer* popover = PopoverLayer::createWithContentNode(node);
    if (!popover) {
        engine::log("daily bonus: the pop-up did not load");
        return false;
    }
    popover->show();
    return true;
}

// The answered flag carries no date: once set, it blocks this offer across day changes until
// setGotDailyBonus() clears it.
bool DailyBonusService::checkAndShowDailyBonus() {
    if (!DailyBonusServiceAux::getHaveDailyBonus() || DailyBonusServiceAux::getDailyBonusAlertNodeHasBeenShowed())
        return false;
    return openPopUp();
}

bool DailyBonusService::showDailyBonusIfDue() {
    if (!DailyBonusServiceAux::getHaveDailyBonus()) return false;
    return openPopUp();
}

DailyBonusTitleIconNode* DailyBonusService::createTitleIconNode() { return DailyBonusTitleIconNode::create(); }

// The switch is read at scheduling time, so callers need not test it themselves.
void DailyBonusService::scheduleReminder(long delaySeconds) {
    if (!getShowNotification()) return;
    BXSpread::setNotification(kReminderText, delaySeconds, kReminderName, kReminderId);
}

void DailyBonusService::postRefresh() { engine::NotificationCenter::getInstance()->postNotification(kRefreshNotification); }

}  // namespace qp
