/*
 * Gives the shared RaceHero its car: the sounds, the speed service and the show methods that turn
 * events into skeleton animations on track 0. Most of these go through queueOnce, which plays one
 * animation and then returns to a looping run. Which run loops depends on the damage points left,
 * so the car keeps looking as battered as it is.
 */
#include "MiniGames/LaneRace/MiniHeroSprite.h"

#include "App/GameApplication.h"
#include "MiniGames/LaneRace/MiniGameParkourScene.h"
#include "MiniGames/LaneRace/MiniLaneRoad.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonNode.h"

MiniHeroSprite* MiniHeroSprite::create(HeroTypes type) { return engine::createObject<MiniHeroSprite>(type); }

MiniHeroSprite::MiniHeroSprite()
    : RaceHero({kEngineLoop, kTurnLeft, kTurnRight, kCrash, kStarPickup, kSideBump, kSpeedUp, kSlowdown}) {}

bool MiniHeroSprite::init(HeroTypes) {
    if (!engine::Sprite::init()) return false;
    const std::string json = MiniGameUtil::getParkourPath("car/carboy.json");
    _car = engine::skeleton::SkeletonNode::createWithFiles(json, MiniGameUtil::getParkourPath("car/car.atlas"),
                                                            0.15f * sizeScale);
    // The show methods use the skeleton without a check, so the car must not exist without it.
    if (!_car) {
        engine::log("lane race: the car %s does not load", json.c_str());
        return false;
    }
    _car->setName("car");
    addChild(_car);
    preloadSounds();
    return true;
}

SpeedService* MiniHeroSprite::speedService() const { return MiniSpeedService::getInstance(); }

// The number rises as the points fall: 2 gives run 2, 1 gives run 3, and any other value, a full 3
// included, gives run 1.
std::string MiniHeroSprite::runAnimation() const {
    switch (getBlood()) {
    case 2: return "Animation_run_2";
    case 1: return "Animation_run_3";
    default: return "Animation_run_1";
    }
}

void MiniHeroSprite::onActionsStopped() { _car->clearTracks(); }

void MiniHeroSprite::showWait() {
    _car->setAnimation(0, "Animation_wait", true);
    // Measured after the wait animation is set. This box becomes the sprite's size, which centres
    // the car here and the exhaust later.
    const engine::Rect box = _car->getSkeletonBoundingBox();
    setContentSize(box.size);
    _car->setPosition(box.size.width / 2, box.size.height / 2);
}

void MiniHeroSprite::showRide() {
    _car->addAnimation(0, "Animation_run_1", true);
    _car->setMix("Animation_wait", "Animation_run_1", 0.2f);
}

// Cuts into the animation without blending, then blends over `mixOut` seconds into the loop. A
// left turn at 2 points plays the turn once and fades into run 2 in 0.1 s.
void MiniHeroSprite::queueOnce(const std::string& animation, const std::string& before, const std::string& after,
                               float mixOut) {
    _car->addAnimation(0, animation, false);
    _car->addAnimation(0, after, true);
    _car->setMix(before, animation, 0);
    _car->setMix(animation, after, mixOut);
}

void MiniHeroSprite::showGlide(bool up) {
    const std::string run = runAnimation();
    queueOnce(up ? "Animation_speedup" : "Animation_slowdown", run, run, 0.1f);
}

void MiniHeroSprite::showTurn(bool left) {
    // Drops what is playing or queued, so the turn does not wait behind it; a glide leaves the
    // track alone and queues up.
    _car->clearTracks();
    const std::string run = runAnimation();
    queueOnce(left ? "Animation_turn_left" : "Animation_turn_right", run, run, 0.1f);
}

// No run is queued behind the crash, unlike the other one-shot animations.
void MiniHeroSprite::showCrash() {
    _car->addAnimation(0, "Animation_crash_front", false);
    addExhaust();
}

// `blood` is the count before the bump: at 3 the car goes from run 1 through crash 1 to run 2, at
// 2 from run 2 through crash 2 to run 3.
void MiniHeroSprite::showBump(bool left, int blood) {
    const bool first = blood >= 3;
    const std::string crash = std::string(left ? "Animation_crash_left_" : "Animation_crash_right_") + (first ? "1" : "2");
    queueOnce(crash, first ? "Animation_run_1" : "Animation_run_2", first ? "Animation_run_2" : "Animation_run_3",
              0.2f);
}

void MiniHeroSprite::addExhaust() {
    auto* exhaust = engine::skeleton::SkeletonNode::createWithFiles(
        MiniGameUtil::getParkourPath("car/exhaustboy.json"), MiniGameUtil::getParkourPath("car/exhaust.atlas"), 0.3f);
    // A missing exhaust is only logged; the crash itself still shows.
    if (!exhaust) {
        engine::log("lane race: no exhaust skeleton");
        return;
    }
    exhaust->setName(kExhaustName);
    exhaust->setAnimation(0, "Animation_stop", true);
    exhaust->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(exhaust);
}

// The race is the car's grandparent, above the world layer. Under any other parent the cast gives
// null and no point is counted.
void MiniHeroSprite::addScore() {
    if (getParent())
        if (auto* race = dynamic_cast<MiniGameParkourScene*>(getParent()->getParent())) race->AddGameScore();
}
