/*
 * Advances the day clock by moving a time and a day part forward together and writing both to the
 * store after each step. Construction loads the pair, and start() has the engine scheduler call
 * scheduleCallback(), which hands a fixed step to passTime(). That adds the step, lets checkTime()
 * carry any overflow into later parts, then saves. The part lengths come from the GameDataService
 * singleton on each check, so they are not kept here.
 */
#include "App/GameDayService.h"

#include <cmath>

#include "App/GameDataService.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/UserDefault.h"

namespace {

constexpr const char* kCurrentTime = "CurrentTime";
constexpr const char* kCurrentTimeType = "CurrentTimeType";
constexpr float kTick = 0.25f;

}  // namespace

GameDayService::GameDayService() { loadTime(); }

GameDayService::~GameDayService() { saveTime(); }

void GameDayService::loadTime() {
    auto* store = engine::UserDefault::getInstance();
    float time = store->getFloatForKey(kCurrentTime, 0.f);
    int type = store->getIntegerForKey(kCurrentTimeType, TimeTypeForenoon);
    if (!std::isfinite(time)) {
        engine::log("GameDayService: stored day time is not a number; reading it as 0");
        time = 0.f;
    }
    // The part is clamped as a plain int before the cast, and the time is kept: a stored part 7
    // with time 2 loads as the night at time 2.
    if (type > TimeTypeNight) {
        engine::log("GameDayService: stored day part %d is past the night; reading it as the night", type);
        type = TimeTypeNight;
    } else if (type < TimeTypeForenoon) {
        engine::log("GameDayService: stored day part %d is before the forenoon; reading it as the forenoon", type);
        type = TimeTypeForenoon;
    }
    currentTime = time;
    currentTimeType = static_cast<TimeType>(type);
}

void GameDayService::saveTime() {
    auto* store = engine::UserDefault::getInstance();
    store->setFloatForKey(kCurrentTime, currentTime);
    store->setIntegerForKey(kCurrentTimeType, currentTimeType);
    store->flush();
}

void GameDayService::reset() {
    currentTime = 0.f;
    currentTimeType = TimeTypeForenoon;
    saveTime();
}

float GameDayService::getTimeOfTimeType(TimeType type) {
    auto* data = qp::Singleton<GameDataService>::getInstance();
    switch (type) {
        case TimeTypeForenoon: return data->getTimesOfTimeType("TimeTypeForenoon");
        case TimeTypeAfternoon: return data->getTimesOfTimeType("TimeTypeAfternoon");
        case TimeTypeNight: return data->getTimesOfTimeType("TimeTypeNight");
        default: return 0.f;
    }
}

float GameDayService::getTimeOfCurrentTimeType() { return getTimeOfTimeType(currentTimeType); }

bool GameDayService::checkTime() {
    // The part only ever moves forward and stops at the night, so this ends after at most four passes.
    if (currentTimeType > TimeTypeNight || currentTimeType < TimeTypeForenoon) currentTimeType = TimeTypeNight;
    // With a forenoon of 10 and an afternoon of 8, time 10.25 leaves 0.25 for the noon, whose
    // length 0 passes it on whole, and the loop stops in the afternoon at 0.25. The night is
    // tested before the subtraction, so its time is never reduced.
    for (;;) {
        const float length = getTimeOfCurrentTimeType();
        if (currentTime < length) return true;
        if (currentTimeType == TimeTypeNight) return false;
        currentTime -= length;
        currentTimeType = static_cast<TimeType>(currentTimeType + 1);
    }
}

bool GameDayService::passTime(float dt) {
    if (!std::isfinite(dt)) {
        engine::log("GameDayService: passTime given a time that is not a number; ignored");
        return false;
    }
    // Remembered before the carry, so a step that crosses several parts still gives a single true,
    // and time added during the night gives false.
    const TimeType before = currentTimeType;
    currentTime += dt;
    checkTime();
    saveTime();
    return currentTimeType != before;
}

void GameDayService::start() {
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    const auto tick = engine::scheduleSelector(&GameDayService::scheduleCallback);
    // A paused timer still counts as scheduled, so it is resumed with the interval it was first
    // given; the ratio is not read again.
    if (scheduler->isScheduled(tick, this)) {
        scheduler->resumeTarget(this);
        return;
    }
    int ratio = qp::Singleton<GameDataService>::getInstance()->getGameTimeToRealTimeRatio();
    if (ratio <= 0) {
        engine::log("GameDayService: no usable \"GameTimeToRealTime\" in GameData/config.csv (%d); using 1", ratio);
        ratio = 1;
    }
    // At ratio 4 the timer fires once a second and adds 0.25, so one game-time unit takes 4
    // seconds.
    scheduler->schedule(tick, this, static_cast<float>(ratio) * kTick, false);
}

void GameDayService::pause() { engine::Director::getInstance()->getScheduler()->pauseTarget(this); }

void GameDayService::scheduleCallback(float) { passTime(kTick); }
