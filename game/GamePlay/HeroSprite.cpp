/*
 * Draws the rider by wrapping a layout node and its timeline, and supplies the animations that
 * RaceHero's show hooks ask for. The timeline's last-frame callback leads back to onFrameEvent(),
 * which picks the next ride from the lives left.
 */
#include "GamePlay/HeroSprite.h"

#include <algorithm>

#include "GamePlay/ParkourScene.h"
#include "GamePlay/SpeedService.h"
#include "engine/core/Log.h"
#include "engine/layout/Loader.h"
#include "engine/layout/Timeline.h"

HeroSprite* HeroSprite::create(HeroTypes type) { return engine::createObject<HeroSprite>(type); }

HeroSprite::HeroSprite()
    : RaceHero({kEngineLoop, kTurnLeft, kTurnRight, kCrash, kStarPickup, kSideBump, kSpeedUp, kSlowdown}) {}

HeroSprite::~HeroSprite() {
    if (_timeline) _timeline->release();
}

bool HeroSprite::init(HeroTypes) {
    if (!engine::Sprite::init()) return false;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _character = engine::layout::Loader::createNode(kLayout);
    _timeline = engine::layout::Loader::createTimeline(kLayout);
    // The members are cleared on failure because the timeline is not retained yet, and the
    // destructor releases whatever is non-null.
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
    // Measured after the scaling: a box of 100 x 150 gives a content size of 70 x 150 and puts the
    // figure at (35, 50).
    const engine::Rect box = _character->getBoundingBox();
    setContentSize(engine::Size(0.7f * box.size.width, box.size.height));
    _character->setPosition(getContentSize().width / 2, getContentSize().height / 3);
    preloadSounds();
    return true;
}

SpeedService* HeroSprite::speedService() const { return SpeedService::getInstance(); }

void HeroSprite::play(const std::string& animation, bool loop) {
    if (_timeline) _timeline->play(animation, loop);
}

void HeroSprite::showTurn(bool left) {
    if (!_timeline) return;
    _timeline->play(left ? "animation_turn_left" : "animation_turn_right", false);
    // Turns play at double speed; onFrameEvent() restores 1.
    _timeline->setTimeSpeed(2.0f);
}

void HeroSprite::addScore() {
    if (getParent())
        if (auto* race = dynamic_cast<ParkourScene*>(getParent()->getParent())) race->AddGameScore();
}

void HeroSprite::onFrameEvent() {
    // With no lives left the last animation is not replaced by a ride.
    if (getBlood() <= 0 || !_timeline) return;
    _timeline->setTimeSpeed(1.0f);
    static const char* const kRides[] = {"animation_run_3", "animation_run_2", "animation_run_1"};
    // Three lives or more give index 2, "animation_run_1"; one life gives index 0,
    // "animation_run_3".
    _timeline->play(kRides[std::min(getBlood(), 3) - 1], true);
}
