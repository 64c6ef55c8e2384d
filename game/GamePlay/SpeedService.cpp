/*
 * Moves two numbers, the current speed and the standard speed it settles on, through callbacks
 * that the scheduler runs frame by frame. A start method registers a callback through every(); the
 * callback then steps the speed by stepFor(), clamps it at its goal and unregisters itself through
 * cancel(). A boost or brake is a chain of two callbacks, the first registering the second with
 * the hold as its delay. A standard-speed step can run beside a boost or brake, and both then
 * change _speed.
 */
#include "GamePlay/SpeedService.h"

#include <cmath>

#include "App/GameApplication.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace {
engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }
}  // namespace

SpeedService* SpeedService::getInstance() { return lifelongInstance<SpeedService>(); }

SpeedService::SpeedService() : _speed(kStartSpeed * sizeScale), _standardSpeed(kStartSpeed * sizeScale) {}

void SpeedService::restart() {
    _speed = kStartSpeed * sizeScale;
    _standardSpeed = kStartSpeed * sizeScale;
}

float SpeedService::stepFor(float dt) { return std::roundf(kChangeRate * sizeScale * dt); }

void SpeedService::every(void (SpeedService::*callback)(float), float delay) {
    scheduler()->schedule(engine::scheduleSelector(callback), this, 0, engine::Scheduler::REPEAT_FOREVER, delay,
                          false);
}

void SpeedService::cancel(void (SpeedService::*callback)(float)) {
    scheduler()->unschedule(engine::scheduleSelector(callback), this);
}

// The restore callbacks go too: one still waiting out its hold would otherwise drag the next boost
// or brake back to the standard speed.
void SpeedService::cancelPropChanges() {
    cancel(&SpeedService::propUpSpeed);
    cancel(&SpeedService::propDownSpeed);
    cancel(&SpeedService::restoreUpSpeed);
    cancel(&SpeedService::restoreDownSpeed);
}

void SpeedService::startAddSpeed() { every(&SpeedService::addSpeed); }

void SpeedService::startSubtractSpeed() { every(&SpeedService::subtractSpeed); }

void SpeedService::startUpSpeed() {
    cancelPropChanges();
    every(&SpeedService::propUpSpeed);
}

void SpeedService::startDownSpeed() {
    cancelPropChanges();
    every(&SpeedService::propDownSpeed);
}

// The standard speed is kept; restart() is what resets it.
void SpeedService::stopAllSpeed() {
    _speed = 0;
    cancel(&SpeedService::addSpeed);
    cancel(&SpeedService::subtractSpeed);
    cancelPropChanges();
}

void SpeedService::addSpeed(float dt) {
    if (!(_standardSpeed < kTopStandardSpeed * sizeScale)) {
        cancel(&SpeedService::addSpeed);
        return;
    }
    // The standard speed stays put until the step is complete, so the target holds still: from 200
    // at sizeScale 1, steps of 2 reach 226 in 13 frames and the clamp makes it 225.
    const float target = _standardSpeed + kSpeedStep * sizeScale;
    if (_speed >= target) {
        // a boost holds the road above the new standard: only the standard moves
        _standardSpeed = target;
        cancel(&SpeedService::addSpeed);
        return;
    }
    _speed += stepFor(dt);
    if (_speed >= target) {
        _speed = _standardSpeed = target;
        cancel(&SpeedService::addSpeed);
    }
}

void SpeedService::subtractSpeed(float dt) {
    if (!(_standardSpeed > kTopStandardSpeed * sizeScale)) {
        cancel(&SpeedService::subtractSpeed);
        return;
    }
    const float target = _standardSpeed - kSpeedStep * sizeScale;
    _speed -= stepFor(dt);
    if (_speed <= target) {
        _speed = _standardSpeed = target;
        cancel(&SpeedService::subtractSpeed);
    }
}

void SpeedService::propUpSpeed(float dt) {
    // Worked out afresh on each call, so a standard step that completes during the climb lifts the
    // top with it, from 250 to 275.
    const float top = _standardSpeed + kPropAmplitude * sizeScale;
    _speed += stepFor(dt);
    if (_speed >= top) {
        _speed = top;
        cancel(&SpeedService::propUpSpeed);
        every(&SpeedService::restoreUpSpeed, kPropHold);
    }
}

void SpeedService::propDownSpeed(float dt) {
    const float bottom = _standardSpeed - kPropAmplitude * sizeScale;
    _speed -= stepFor(dt);
    if (_speed <= bottom) {
        _speed = bottom;
        cancel(&SpeedService::propDownSpeed);
        every(&SpeedService::restoreDownSpeed, kPropHold);
    }
}

void SpeedService::restoreUpSpeed(float dt) {
    // With the 3 s hold as dt the step would be 375 at sizeScale 1, far over the 50 to give back,
    // and the speed would snap to the standard in one frame.
    if (dt > 1.0f) return;  // the call that ends the hold
    _speed -= stepFor(dt);
    if (_speed <= _standardSpeed) {
        _speed = _standardSpeed;
        cancel(&SpeedService::restoreUpSpeed);
    }
}

void SpeedService::restoreDownSpeed(float dt) {
    if (dt > 1.0f) return;  // the call that ends the hold
    _speed += stepFor(dt);
    if (_speed >= _standardSpeed) {
        _speed = _standardSpeed;
        cancel(&SpeedService::restoreDownSpeed);
    }
}
