#include "GamePlay/HeroSprite.h"

#include <algorithm>
#include <cmath>

#include "App/GameApplication.h"
#include "GamePlay/ParkourScene.h"
#include "GamePlay/SpeedService.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Log.h"
#include "engine/layout/Loader.h"
#include "engine/layout/Timeline.h"

namespace {
engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }
}  // namespace

HeroSprite* HeroSprite::create(HeroTypes type) { return engine::createObject<HeroSprite>(type); }

HeroSprite::~HeroSprite() {
    if (_timeline) _timeline->release();
}

bool HeroSprite::init(HeroTypes) {
    if (!engine::Sprite::init()) return false;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _character = engine::layout::Loader::createNode(kLayout);
    _timeline = engine::layout::Loader::createTimeline(kLayout);
    if (!_character || !_timeline) {
        engine::log("race: the rider's layout %s does not load", kLayout);
        _character = nullptr;
        _timeline = nullptr;
        return false;
    }
    _timeline->retain();
    _character->setScale(0.25f);
    addChild(_character);
    _character->runAction(_timeline);
    _timeline->setLastFrameCallFunc([this] { onFrameEvent(); });
    const engine::Rect box = _character->getBoundingBox();
    setContentSize(engine::Size(0.7f * box.size.width, box.size.height));
    _character->setPosition(getContentSize().width / 2, getContentSize().height / 3);
    for (const char* effect : {kEngineLoop, kTurnLeft, kTurnRight, kCrash, kStarPickup, kSideBump, kSpeedUp, kSlowdown})
        audio()->preloadEffect(effect);
    return true;
}

void HeroSprite::restart() {
    _blood = 3;
    _roadId = 2;
    _canMove = true;
    _queue.clear();
}

void HeroSprite::play(const std::string& animation, bool loop) {
    if (_timeline) _timeline->play(animation, loop);
}

float HeroSprite::getMoveTime(float y) {
    _moveTime = std::fabs(y - getPositionY()) / 200;
    return _moveTime;
}

void HeroSprite::RunHeroAction(HeroActions action, HeroActions stop) {
    if (stop == HeroStopAll) stopAllActions();
    else if (stop != HeroStopNone) stopActionByTag(stop);

    switch (action) {
    case HeroWait:
        _engineSound = audio()->playEffect(kEngineLoop, true);
        play("animation_wait", true);
        break;
    case HeroRide:
        audio()->stopEffect(_engineSound);
        play("animation_run_1", true);
        break;
    case HeroSpeedUp:
    case HeroSlowDown: glide(action); break;
    case HeroMoveLeft:
    case HeroMoveRight: changeLane(action); break;
    case HeroCrashFront:
        audio()->playEffect(kCrash);
        _moveDir = HeroRide;
        _blood -= 3;
        play("animation_crash_front", false);
        SpeedService::getInstance()->stopAllSpeed();
        break;
    case HeroBumpLeft:
    case HeroBumpRight: bump(action); break;
    case HeroStar: {
        if (getParent())
            if (auto* race = dynamic_cast<ParkourScene*>(getParent()->getParent())) race->AddGameScore();
        if (_superCar) {
            audio()->playEffect(kStarPickup, false, 1.6f);
        } else {
            audio()->playEffect(kStarPickup, false, _starPitch);
            _starPitch = _starPitch < 1.6f ? _starPitch + 0.1f : 1.0f;
            unschedule(engine::scheduleSelector(&HeroSprite::pitchCallBack));
            scheduleOnce(engine::scheduleSelector(&HeroSprite::pitchCallBack), 0.5f);
        }
        break;
    }
    case HeroSuperCar:
        setSuperCar(true);
        unschedule(engine::scheduleSelector(&HeroSprite::superCarCallBack));
        scheduleOnce(engine::scheduleSelector(&HeroSprite::superCarCallBack), 4.0f);
        break;
    default: break;
    }
}

void HeroSprite::glide(HeroActions action) {
    const bool up = action == HeroSpeedUp;
    audio()->playEffect(up ? kSpeedUp : kSlowdown);
    play(up ? "animation_speedup" : "animation_slowdown", false);
    stopActionByTag(HeroSpeedUp);
    stopActionByTag(HeroSlowDown);
    const float line = (up ? 215 : 75) * sizeScale;
    const float time = getMoveTime(line);
    const float back = (up ? -100 : 40) * sizeScale;
    engine::Action* move = engine::Sequence::create(
        engine::EaseSineInOut::create(engine::MoveBy::create(time, engine::Vec2(0, line - getPositionY()))),
        engine::DelayTime::create(0.1f), engine::EaseSineInOut::create(engine::MoveBy::create(2.0f, engine::Vec2(0, back))),
        nullptr);
    move->setTag(action);
    runAction(move);
}

void HeroSprite::changeLane(HeroActions action) {
    const bool left = action == HeroMoveLeft;
    if (!_canMove) {
        _queue.push_back(action);
        return;
    }
    if (_roadId == (left ? 1 : 3)) {
        _queue.clear();
        return;
    }
    audio()->playEffect(left ? kTurnLeft : kTurnRight);
    _canMove = false;
    _moveDir = action;
    _oldRoadId = _roadId;
    _roadId += left ? -1 : 1;
    _savedPosition = getPosition();
    if (_timeline) {
        _timeline->play(left ? "animation_turn_left" : "animation_turn_right", false);
        _timeline->setTimeSpeed(2.0f);
    }
    engine::Action* move = engine::Sequence::create(
        engine::EaseSineInOut::create(
            engine::MoveBy::create(0.2f, engine::Vec2(left ? -_moveDistance : _moveDistance, 0))),
        engine::CallFunc::create([this] { doCanMoveCallBack(); }), nullptr);
    move->setTag(action);
    runAction(move);
}

void HeroSprite::bump(HeroActions action) {
    _queue.clear();
    stopActionByTag(HeroMoveLeft);
    stopActionByTag(HeroMoveRight);
    _moveDir = HeroRide;
    _roadId = _oldRoadId;
    if (_blood >= 2) {
        audio()->playEffect(kSideBump);
        engine::Action* back = engine::Sequence::create(
            engine::EaseSineInOut::create(engine::MoveTo::create(0.1f, _savedPosition)),
            engine::CallFunc::create([this] { doCanMoveCallBack(); }), nullptr);
        back->setTag(action);
        runAction(back);
        play(action == HeroBumpLeft ? "animation_crash_left_1" : "animation_crash_right_1", false);
    } else {
        audio()->playEffect(kCrash);
        play("animation_crash_front", false);
    }
    _blood -= 1;
}

void HeroSprite::doCanMoveCallBack() {
    _canMove = true;
    if (_queue.empty()) return;
    const HeroActions next = _queue.front();
    _queue.pop_front();
    RunHeroAction(next, HeroStopNone);
}

void HeroSprite::onFrameEvent() {
    if (_blood <= 0 || !_timeline) return;
    _timeline->setTimeSpeed(1.0f);
    static const char* const kRides[] = {"animation_run_3", "animation_run_2", "animation_run_1"};
    _timeline->play(kRides[std::min(_blood, 3) - 1], true);
}

void HeroSprite::pitchCallBack(float) { _starPitch = 1.0f; }

void HeroSprite::superCarCallBack(float) { setSuperCar(false); }

void HeroSprite::setHeroNomal() { setRotation(0); }
