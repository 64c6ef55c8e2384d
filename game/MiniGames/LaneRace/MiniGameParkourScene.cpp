/*
 * Runs the race as a small state machine driven by update: the count-down calls goStart, the next
 * frame sets the car riding, and from then on each frame scrolls the road down, lays road ahead
 * and tests the car against it. The car keeps its place near the bottom while swipes shift it
 * sideways, so forward motion is only the road's falling y. Speed lives in the shared
 * MiniSpeedService, which goStart and restart reset. When the car's damage points run out, the
 * state leaves racing, the panel follows, and ToResult keeps the best score before showing the
 * result.
 */
#include "MiniGames/LaneRace/MiniGameParkourScene.h"

#include <cmath>

#include "App/GameApplication.h"
#include "MiniGames/LaneRace/MiniHeroSprite.h"
#include "MiniGames/LaneRace/MiniLaneRoad.h"
#include "MiniGames/MiniGameImageLabelSprite.h"
#include "MiniGames/MiniGameResult.h"
#include "MiniGames/MiniGameService.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Event.h"

engine::Scene* MiniGameParkourScene::scene() {
    auto* scene = engine::Scene::create();
    MiniGameParkourScene* game = create();
    // A failed race still yields a scene, only an empty one, so the caller need not handle null.
    if (!game) return scene;
    scene->addChild(game, 0);
    // A sibling of the race, kept as a plain pointer that may be null; update checks it before
    // each use.
    game->_headUp = MiniGameCommomBgLayer::creatUILayer(true, 0);
    if (MiniGameCommomBgLayer* headUp = game->_headUp) {
        // the level in place of the clock
        if (headUp->getClock()) headUp->getClock()->setVisible(false);
        if (engine::Sprite* level = headUp->getLevel()) {
            level->setVisible(true);
            level->setPositionX(level->getPositionX() + 5 * sizeScale);
        }
        if (MiniGameImageLabelSprite* label = headUp->getTimeLable())
            label->setPositionX(label->getPositionX() + 5 * sizeScale);
        scene->addChild(headUp, 9);
    }
    return scene;
}

MiniGameParkourScene* MiniGameParkourScene::create() { return engine::createObject<MiniGameParkourScene>(); }

bool MiniGameParkourScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    _level = 0;
    _chunkCount = 0;
    _score = 0;
    _highScore = MiniGameService::getIntegerForKey(kHighScoreKey, 0);

    _worldLayer = engine::LayerColor::create();
    _worldLayer->setName("world");
    addChild(_worldLayer);
    _mapNode = MiniMapNode::create();
    if (!_mapNode) {
        engine::log("lane race: the road cannot be built");
        return false;
    }
    _mapNode->setName("road");
    _worldLayer->addChild(_mapNode);

    _hero = MiniHeroSprite::create(HeroTypeDefault);
    if (!_hero) return false;
    _hero->RunHeroAction(HeroWait, HeroStopNone);
    _hero->setPosition(getContentSize().width / 2, 115 * sizeScale);
    _worldLayer->addChild(_hero);

    // The two axes are split: the world layer follows the car sideways, carrying road and car
    // together, while the road alone follows it vertically. Both need the car, so they come after
    // its creation.
    _worldLayer->runAction(MiniNewFollow::create(_hero, FollowHorizontal, engine::Rect::ZERO));
    _mapNode->runAction(MiniNewFollow::create(_hero, FollowVertical, engine::Rect::ZERO));

    initTapLayer();
    scheduleUpdate();
    return true;
}

void MiniGameParkourScene::initTapLayer() { addChild(MiniGameCountDownLayer::scene(this), 10); }

// Touches are enabled only here, so no swipe reaches the race during the count-down.
void MiniGameParkourScene::goStart() {
    _state = StateStarted;
    setTouchMode(TouchMode::ONE_BY_ONE);
    setTouchEnabled(true);
    MiniSpeedService::getInstance()->restart();
}

void MiniGameParkourScene::update(float dt) {
    // This state lasts one frame: it switches the animation and returns, so the road first moves
    // on the frame after.
    if (_state == StateStarted) {
        _state = StateRacing;
        _hero->RunHeroAction(HeroRide, HeroStopAll);
        return;
    }
    if (_state != StateRacing) return;
    // Changing the state here makes this branch run once; otherwise the panel would be scheduled
    // again on every frame. A collision below that takes the last point is noticed on the next
    // frame.
    if (_hero->getBlood() < 1) {
        _hero->stopAllActions();
        _state = StateCrashed;
        scheduleOnce(engine::scheduleSelector(&MiniGameParkourScene::GameOver), 3.0f);
        return;
    }
    // Scaled by dt, so the pace does not depend on the frame rate: a speed of 600 at 60 frames a
    // second moves the road 10 down.
    _mapNode->setPositionY(_mapNode->getPositionY() - MiniSpeedService::getInstance()->getSpeed() * dt);
    layChunkWhenDue();
    _mapNode->collideWithHero(_hero);
    // The level is 0 until the first scenery chunk is laid, and is shown as 1 then too.
    if (_headUp) _headUp->getScoreAndTimer(_level == 0 ? 1 : _level, _score);
}

void MiniGameParkourScene::layChunkWhenDue() {
    const float laid = _mapNode->getMapsHeight();
    // The road's top is at its y plus the laid height. With sizeScale 1 and 2000 laid, nothing
    // happens until y reaches -1040, where the top is at 960. At most one chunk is laid per call.
    if (_mapNode->getPositionY() > 960 * sizeScale - laid) return;
    ++_chunkCount;
    if (_chunkCount % 2 == 0) {
        MiniSpeedService::getInstance()->startAddSpeed();
        _mapNode->addMap(0, _chunkCount, laid);  // a bridge
    } else {
        // Kind 0 is the bridge, hence the + 1. Chunks 1, 3, 5 and 7 see levels 0, 1, 2 and 3 and
        // get kinds 1, 2, 3 and 1.
        _mapNode->addMap(_level % 3 + 1, _chunkCount, laid);  // city, beach, desert in turn
        ++_level;
    }
}

void MiniGameParkourScene::AddGameScore() { ++_score; }

void MiniGameParkourScene::GameOver(float) { addChild(MiniGameGameOver::scene(this), 10); }

void MiniGameParkourScene::ToResult() {
    // An equal score writes nothing.
    if (_score > _highScore) {
        _highScore = _score;
        MiniGameService::setIntegerForKey(kHighScoreKey, _highScore);
    }
    if (engine::Scene* running = engine::Director::getInstance()->getRunningScene())
        running->addChild(MiniGameResult::scene(_score, 0, _highScore), 10);  // the race pays no coins
}

// ---- swipes ------------------------------------------------------------------------------------

bool MiniGameParkourScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (_state != StateRacing) return false;
    _touchStart = touch->getLocation();
    _swipeArmed = true;
    return true;
}

void MiniGameParkourScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
    // One touch gives at most one lane change; the finger must come down again to arm the next.
    if (!_swipeArmed) return;
    _touchCurrent = touch->getLocation();
    const float dx = _touchCurrent.x - _touchStart.x;
    const float lane = 3 * _mapNode->getTileSize().width;
    // Measured from where the touch began, not from the last move, so a slow drag adds up: moves
    // to 4 and then 11 points trigger at 11.
    if (std::fabs(dx) >= 10) {  // points, not scaled
        const bool right = dx > 0;
        _hero->setMovePoint(engine::Vec2(right ? lane : -lane, 0));
        // Road 1 is the leftmost and 3 the rightmost. A swipe towards the edge the car is already
        // on leaves the touch armed, so the same finger can still turn back and change lane.
        if (_hero->getRoadId() != (right ? 3 : 1) && _hero->getBlood() > 0) {
            _hero->RunHeroAction(right ? HeroMoveRight : HeroMoveLeft, HeroStopNone);
            _swipeArmed = false;
        }
    }
    _touchCurrent = engine::Vec2::ZERO;
}

void MiniGameParkourScene::onTouchEnded(engine::Touch*, engine::Event*) {}

void MiniGameParkourScene::onTouchCancelled(engine::Touch*, engine::Event*) {}

// ---- the rest ------------------------------------------------------------------------------------

void MiniGameParkourScene::restart(engine::Ref*) {
    _state = StateWaiting;
    _level = 0;
    _chunkCount = 0;
    _hero->RunHeroAction(HeroWait, HeroStopNone);
    _hero->setPosition(getContentSize().width / 2, 115 * sizeScale);
    _hero->restart();
    _mapNode->setPosition(0, 0);
    _mapNode->stopAllActions();
    // stopAllActions has just removed the vertical follow, so it is added anew; the world layer's
    // horizontal one was not stopped.
    _mapNode->runAction(MiniNewFollow::create(_hero, FollowVertical, engine::Rect::ZERO));
    _mapNode->restart();
    MiniSpeedService::getInstance()->restart();
}

void MiniGameParkourScene::menuCloseCallback(engine::Ref*) {}

void MiniGameParkourScene::menuSpeedUpCallBack(engine::Ref*) { MiniSpeedService::getInstance()->startAddSpeed(); }

void MiniGameParkourScene::menuSpeedDownCallBack(engine::Ref*) { MiniSpeedService::getInstance()->startDownSpeed(); }
