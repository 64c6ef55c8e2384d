/*
 * Turns rewards reported from outside into diamonds and custom events. Diamonds are added at once,
 * while the event that tells the scenes follows through the scheduler, so the balance is already
 * up to date when listeners run. Video results must also pass a claim on the pending request
 * before they pay.
 */
#include "App/JSBCommonFunctions.h"

#include "App/GameDiamondService.h"
#include "App/GameRewardService.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace {

void dispatchWithAmount(const char* name, int amount) {
    engine::EventCustom event(name);
    // The user data points to this function's own parameter, so it is valid only while
    // dispatchEvent runs; a listener that needs the number later must copy it.
    event.setUserData(&amount);
    event.setValue(engine::Value(amount));
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

}  // namespace

JSBCommonFunctions* JSBCommonFunctions::getInstance() {
    static JSBCommonFunctions* instance = new JSBCommonFunctions();
    return instance;
}

void JSBCommonFunctions::videoDismiss(int result) {
    GameRewardService* rewards = GameRewardService::getInstance();
    const int type = rewards->getCurrentRewardType();
    int diamonds = 0;
    switch (type) {
        case GameRewardService::RewardTypeBonusDiamond:
        case GameRewardService::RewardTypeDailyBonus:
            if (result == 1)
                diamonds = 30;
            else if (result == 2)
                diamonds = 5;
            else
                return;
            break;
        case GameRewardService::RewardTypeSkipTask:
        case GameRewardService::RewardTypeUnused:
            if (result != 1 && result != 2) return;
            break;
        default:
            return;
    }
    // The claim comes after the type and result checks, so a result that earns nothing returns
    // without using up the request.
    if (!rewards->claimVideoReward()) {
        engine::log("JSBCommonFunctions: the video of reward type %d is paid already; result %d pays nothing", type,
                    result);
        return;
    }
    // For the two task types `diamonds` is still 0: nothing is added, but the event goes out with
    // 0.
    if (diamonds > 0) GameDiamondService::getInstance()->addDiamond(diamonds);
    scheduleWatchVideoFinished(diamonds);
}

void JSBCommonFunctions::receivedRewardFromBee7(int amount) {
    GameDiamondService::getInstance()->addDiamond(amount);
    scheduleWatchVideoFinished(amount);
}

void JSBCommonFunctions::miniGameIncreaseDiamonds(int amount) {
    GameDiamondService::getInstance()->addDiamond(amount);
    scheduleWatchVideoFinished(amount);
}

void JSBCommonFunctions::didCloseRewardFromBee7(int amount) { dispatchWithAmount(kReceivedRewardFromBee7Event, amount); }

void JSBCommonFunctions::scheduleWatchVideoFinished(int diamonds) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // The pending event keeps its own amount. If 30 is waiting and 5 arrives, both are in the
    // balance but listeners hear only of 30.
    if (scheduler->isScheduled(kWatchVideoFinishedEvent, this)) {
        engine::log("JSBCommonFunctions: an event is pending already; %d diamonds get no event of their own", diamonds);
        return;
    }
    // The amount is captured by value: the event reads the lambda's own copy, not the caller's.
    scheduler->schedule([diamonds](float) { dispatchWithAmount(kWatchVideoFinishedEvent, diamonds); }, this,
                        kEventDelay, 0, kEventDelay, false, kWatchVideoFinishedEvent);
}
