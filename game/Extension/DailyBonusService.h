#pragma once
// The daily bonus: once per calendar day (whole days of UTC time, from the engine's clock) the player may
// claim a rewarded video of reward type 999. The diamonds are paid by the reward protocol when the video
// closes; this service decides when the bonus is due, marks it claimed and schedules the reminder.
//
// Store keys:
//   "lastRewardedDay"            string  "firstday"  day key of the last claim
//   "isShowDailyBonusBoxToday"   bool    false       the pop-up was answered (watch or cancel) since then
//   "DailyBonusShowNotification" bool    true        reminders are scheduled
// A day key is "DailyBonusAt" followed by the number of whole days since 1970-01-01 00:00 UTC.
//
// "DAILYBONUS_STATUS_REFRESH" (notification centre) is posted whenever the claim state may have changed.
#include <string>

#include "Framework/Singleton.h"
#include "engine/core/Ref.h"

class DailyBonusTitleIconNode;

/// The claim state in the store; functions without state of their own.
class DailyBonusServiceAux {
public:
    static constexpr const char* kLastRewardedDayKey = "lastRewardedDay";
    static constexpr const char* kFirstDay = "firstday";
    static constexpr const char* kAnsweredKey = "isShowDailyBonusBoxToday";

    /// Today's day key, "DailyBonusAt<days since 1970 UTC>".
    static std::string getTodaysString();
    /// The day key of a moment (seconds since 1970 UTC; moments before 1970 count as day 0).
    static std::string dayKeyFor(long long secondsSince1970);
    /// True when the last claim was not today (a first run counts as due).
    static bool getHaveDailyBonus();
    /// Today's bonus is claimed; the pop-up may come by itself again on the next due day.
    static void setGotDailyBonus();
    static void setDailyBonusAlertNodeHasBeenShowed();
    static bool getDailyBonusAlertNodeHasBeenShowed();
};

namespace qp {

class DailyBonusService : public engine::Ref, public Singleton<DailyBonusService> {
public:
    static constexpr const char* kRefreshNotification = "DAILYBONUS_STATUS_REFRESH";
    static constexpr const char* kShowNotificationKey = "DailyBonusShowNotification";
    static constexpr const char* kReminderText = "Time to get your daily bonus!";
    static constexpr const char* kReminderName = "TipsForDailyBonus";
    static constexpr int kReminderId = 1107;
    /// Seconds from a cancel or a failed video, and from a claim, to the reminder.
    static constexpr long kReminderAfterCancel = 3600;
    static constexpr long kReminderAfterClaim = 86400;

    virtual bool getShowNotification();
    virtual void setShowNotification(bool show);

    /// The automatic offer (the town map's): opens the pop-up in a popover when a bonus is due and the
    /// pop-up has not been answered since the last claim. True only when it opened.
    bool checkAndShowDailyBonus();
    /// Opens the pop-up in a popover when a bonus is due, answered before or not (the bar's icon).
    bool showDailyBonusIfDue();
    /// The bar's icon; null when it cannot be built.
    DailyBonusTitleIconNode* createTitleIconNode();

    /// Schedules the reminder `delaySeconds` from now, when reminders are on.
    void scheduleReminder(long delaySeconds);
    /// Posts "DAILYBONUS_STATUS_REFRESH".
    static void postRefresh();

    ~DailyBonusService() override = default;

protected:
    DailyBonusService() = default;
    friend class Singleton<DailyBonusService>;

private:
    bool openPopUp();
};

}  // namespace qp
