#pragma once
// Where the Java part's answers land: the rewarded-video result, the offer wall's rewards, and the banner
// flag every scene reads and clears on entry.
//
// A paid video announces itself to the scenes 0.3 s later with the custom event
// "kWatchVideoFinishedEvent": the event's user data points to an int, the diamonds just paid (30, 5 or 0),
// which the listener reads during the dispatch; the event's value holds the same number.
#include <string>

#include "engine/core/Ref.h"

class JSBCommonFunctions : public engine::Ref {
public:
    static constexpr const char* kWatchVideoFinishedEvent = "kWatchVideoFinishedEvent";
    static constexpr const char* kReceivedRewardFromBee7Event = "kReceivedRewardFromBee7Event";
    /// The delay between a payment and its event, in seconds.
    static constexpr float kEventDelay = 0.3f;

    /// The one instance (never freed).
    static JSBCommonFunctions* getInstance();

    ~JSBCommonFunctions() override = default;
    virtual bool getMopubBanner() const { return _mopubBanner; }
    virtual void setMopubBanner(bool banner) { _mopubBanner = banner; }

    /// The rewarded video's result: 1 watched in full, 2 watched in part, anything else no reward.
    /// For the pending reward types 998 and 999 it pays 30 (full) or 5 (part) diamonds at once; for 1 and
    /// 2 it pays nothing; either way the event follows 0.3 s later. Other types and results change nothing.
    /// One request pays once: a further result for the same request changes nothing.
    void videoDismiss(int result);
    /// The offer wall's reward: adds the diamonds, and the event with the amount follows 0.3 s later.
    void receivedRewardFromBee7(int amount);
    void miniGameIncreaseDiamonds(int amount);
    /// Dispatches "kReceivedRewardFromBee7Event" at once, its user data pointing to the amount.
    void didCloseRewardFromBee7(int amount);

    std::string newSGUID(const char*) { return {}; }
    void gameOverCallBack(int, int) {}
    void changeTotalMoneyFromTJ(int) {}
    void photoIsPickedWithData(const void*, int) {}

private:
    JSBCommonFunctions() = default;
    /// Schedules the event with `diamonds` (kept by value) 0.3 s from now. One event is pending at a time:
    /// while one is, another result schedules nothing more.
    void scheduleWatchVideoFinished(int diamonds);

    bool _mopubBanner = false;
};
