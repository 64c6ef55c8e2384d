/*
 * Turns the race's orders into the driver's movement, sounds, timers and damage, and leaves the
 * look to the show hooks. Orders enter through RunHeroAction, including those doCanMoveCallBack
 * takes from _queue. _canMove is the lock on lane changes: changeLane closes it, and the callback
 * ending a change or a bump's way back opens it. Movements carry their HeroActions value as tag,
 * so one kind can be stopped while others run.
 */
#include "GamePlay/RaceHero.h"

#include <cmath>

#include "App/GameApplication.h"
#include "GamePlay/SpeedService.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"

namespace {
engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }
}  // namespace

void RaceHero::preloadSounds() const {
    for (const char* effect : {_sounds.engineLoop, _sounds.turnLeft, _sounds.turnRight, _sounds.crash,
                               _sounds.starPickup, _sounds.sideBump, _sounds.speedUp, _sounds.slowdown})
        audio()->preloadEffect(effect);
}

void RaceHero::restart() {
    _blood = 3;
    _roadId = 2;
    _canMove = true;
    _queue.clear();
}

// At height 115, a target of 215 gives 100 / 200 = 0.5 s.
float RaceHero::getMoveTime(float y) {
    _moveTime = std::fabs(y - getPositionY()) / 200;
    return _moveTime;
}

// Stopping comes first, so it cannot hit the movement that `action` starts.
void RaceHero::RunHeroAction(HeroActions action, HeroActions stop) {
    if (stop != HeroStopNone) {
        if (stop == HeroStopAll) stopAllActions();
        else stopActionByTag(stop);
        onActionsStopped();
    }

    switch (action) {
    case HeroWait:
        _engineSound = audio()->playEffect(_sounds.engineLoop, true);
        showWait();
        break;
    case HeroRide:
        // Uses the id stored by HeroWait, the order that starts the engine loop.
        audio()->stopEffect(_engineSound);
        showRide();
        break;
    case HeroSpeedUp:
    case HeroSlowDown: glide(action); break;
    case HeroMoveLeft:
    case HeroMoveRight: changeLane(action); break;
    case HeroCrashFront:
        audio()->playEffect(_sounds.crash);
        _moveDir = HeroRide;
        // Takes all three points at once; after an earlier bump the count falls below zero, from 2
        // to -1.
        _blood -= 3;
        showCrash();
        if (SpeedService* speed = speedService()) speed->stopAllSpeed();
        break;
    case HeroBumpLeft:
    case HeroBumpRight: bump(action); break;
    case HeroStar:
        addScore();
        if (_superCar) {
            audio()->playEffect(_sounds.starPickup, false, 1.6f);
        } else {
            audio()->playEffect(_sounds.starPickup, false, _starPitch);
            // Stars in quick succession climb by 0.1 each until the pitch reaches 1.6, then start
            // again at 1.0. Each star restarts the 0.5 s timer that resets the pitch.
            _starPitch = _starPitch < 1.6f ? _starPitch + 0.1f : 1.0f;
            unschedule(engine::scheduleSelector(&RaceHero::pitchCallBack));
            scheduleOnce(engine::scheduleSelector(&RaceHero::pitchCallBack), 0.5f);
        }
        break;
    case HeroSuperCar:
        setSuperCar(true);
        // A second super car restarts the 4 s instead of adding to them: taken at 0 s and 3 s, the
        // magnet ends at 7 s.
        unschedule(engine::scheduleSelector(&RaceHero::superCarCallBack));
        scheduleOnce(engine::scheduleSelector(&RaceHero::superCarCallBack), 4.0f);
        break;
    default: break;
    }
}

void RaceHero::glide(HeroActions action) {
    const bool up = action == HeroSpeedUp;
    audio()->playEffect(up ? _sounds.speedUp : _sounds.slowdown);
    showGlide(up);
    stopActionByTag(HeroSpeedUp);
    stopActionByTag(HeroSlowDown);
    const float line = (up ? 215 : 75) * sizeScale;
    const float time = getMoveTime(line);
    // Both glides settle at the same height, before scaling: 215 - 100 and 75 + 40 are both 115.
    const float back = (up ? -100 : 40) * sizeScale;
    engine::Action* move = engine::Sequence::create(
        engine::EaseSineInOut::create(engine::MoveBy::create(time, engine::Vec2(0, line - getPositionY()))),
        engine::DelayTime::create(0.1f), engine::EaseSineInOut::create(engine::MoveBy::create(2.0f, engine::Vec2(0, back))),
        nullptr);
    move->setTag(action);
    runAction(move);
}

void RaceHero::changeLane(HeroActions action) {
    const bool left = action == HeroMoveLeft;
    if (!_canMove) {
        _queue.push_back(action);
        return;
    }
    if (_roadId == (left ? 1 : 3)) {  // the road's edge: this change and those queued are dropped
        _queue.clear();
        return;
    }
    audio()->playEffect(left ? _sounds.turnLeft : _sounds.turnRight);
    _canMove = false;
    _moveDir = action;
    // Lane and position are saved before they change, since bump returns the driver to them.
    _oldRoadId = _roadId;
    _roadId += left ? -1 : 1;
    _startPoint = getPosition();
    showTurn(left);
    engine::Action* move = engine::Sequence::create(
        engine::EaseSineInOut::create(engine::MoveBy::create(0.2f, laneChangeMove(left))),
        engine::CallFunc::create([this] { doCanMoveCallBack(); }), nullptr);
    move->setTag(action);
    runAction(move);
}

void RaceHero::bump(HeroActions action) {
    if (bumpDropsQueue()) _queue.clear();
    // Stopping the lane change also drops its closing callback, so the way back below brings its
    // own to reopen the lock.
    stopActionByTag(HeroMoveLeft);
    stopActionByTag(HeroMoveRight);
    _moveDir = HeroRide;
    _roadId = _oldRoadId;
    const bool left = action == HeroBumpLeft;
    // Counts the points before this bump: 3 and 2 send the driver back, while 1 ends in the crash
    // with no way back.
    if (_blood >= 2) {
        audio()->playEffect(_sounds.sideBump);
        engine::Action* back = engine::Sequence::create(
            engine::EaseSineInOut::create(engine::MoveTo::create(0.1f, _startPoint)),
            engine::CallFunc::create([this] { doCanMoveCallBack(); }), nullptr);
        back->setTag(action);
        runAction(back);
        showBump(left, _blood);
    } else {
        audio()->playEffect(_sounds.crash);
        showCrash();
    }
    _blood -= 1;
}

void RaceHero::doCanMoveCallBack() {
    // Opened before the next order runs, or changeLane would only queue it again. One order is
    // taken per call; the rest wait for that change to end.
    _canMove = true;
    if (_queue.empty()) return;
    const HeroActions next = _queue.front();
    _queue.pop_front();
    RunHeroAction(next, HeroStopNone);
}

void RaceHero::pitchCallBack(float) { _starPitch = 1.0f; }

void RaceHero::superCarCallBack(float) { setSuperCar(false); }

void RaceHero::setHeroNomal() { setRotation(0); }
