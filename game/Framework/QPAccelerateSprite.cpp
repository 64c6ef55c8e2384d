/*
 * Keeps a sprite's touch and tilt listeners in step with two switches and with its presence in a
 * running scene. A switch turned on off stage is only remembered; startListening() later registers
 * whatever is on. onExit() drops both listeners but leaves the switches alone, so the sprite can
 * listen again when it re-enters. The hint swing is separate: a scheduled step moves a counter and
 * hands it to placeTip().
 */
#include "Framework/QPAccelerateSprite.h"

#include "engine/core/Device.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"

namespace {
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
}  // namespace

engine::Rect QPAccelerateSprite::getRect() const {
    return engine::Rect(0, 0, getContentSize().width, getContentSize().height);
}

// Gives the touch in the node's own coordinates, or its unconverted location when there is no
// node.
engine::Vec2 QPAccelerateSprite::getPointInParentNode(engine::Touch* touch, engine::Node* node) {
    if (!touch) return engine::Vec2();
    return node ? node->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
}

void QPAccelerateSprite::setTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled && isRunning()) addTouchListener();
    else if (!enabled) removeTouchListener();
}

void QPAccelerateSprite::setAccelerometerEnabled(bool enabled) {
    if (enabled == _accelerometerOn) return;
    _accelerometerOn = enabled;
    // The device is switched at once, even off stage; only the listener waits for the sprite to be
    // running.
    engine::Device::setAccelerometerEnabled(enabled);
    if (enabled && isRunning()) addAccelerationListener();
    else if (!enabled) removeAccelerationListener();
}

void QPAccelerateSprite::startTipSwing(const char* key) {
    _tipCounter = 0;
    _tipDirection = true;
    schedule([this](float) { stepTip(); }, 0.01f, key);
}

// The counter turns round at both ends before the hint is placed. With a range of 3 the hint gets
// 1, 2, 3, 2, 1, 0, 1 and so on, a full swing taking 6 steps.
void QPAccelerateSprite::stepTip() {
    if (_tipDirection) ++_tipCounter;
    else --_tipCounter;
    if (_tipCounter >= _tipRange) _tipDirection = false;
    if (_tipCounter <= 0) _tipDirection = true;
    placeTip(_tipCounter);
}

void QPAccelerateSprite::addTouchListener() {
    // Both the switch and startListening() can lead here; this check keeps the sprite from
    // registering twice and hearing each tap two times.
    if (_touchListener) return;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener(engine::EventListenerTouchOneByOne::create());
    listener->setSwallowTouches(_swallowTouches);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onSpriteTouchBegan(t, e); };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
    _touchListener = listener;
}

void QPAccelerateSprite::removeTouchListener() {
    if (!_touchListener) return;
    dispatcher()->removeEventListener(_touchListener.get());
    // Clearing the reference is what allows addTouchListener() to register again later.
    _touchListener = nullptr;
}

void QPAccelerateSprite::addAccelerationListener() {
    if (_accelerationListener) return;
    engine::RefPtr<engine::EventListenerAcceleration> listener(engine::EventListenerAcceleration::create(
        [this](engine::Acceleration* a, engine::Event*) { didAccelerate(a); }));
    dispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
    _accelerationListener = listener;
}

void QPAccelerateSprite::removeAccelerationListener() {
    if (!_accelerationListener) return;
    dispatcher()->removeEventListener(_accelerationListener.get());
    _accelerationListener = nullptr;
}

void QPAccelerateSprite::startListening() {
    if (_touchEnabled) addTouchListener();
    if (_accelerometerOn) {
        // A sprite constructed with the tilt switch on may not have gone through
        // setAccelerometerEnabled(), which returns early when the value is unchanged, so the
        // device is turned on here.
        engine::Device::setAccelerometerEnabled(true);
        addAccelerationListener();
    }
}

void QPAccelerateSprite::onExit() {
    removeTouchListener();
    removeAccelerationListener();
    Sprite::onExit();
}
