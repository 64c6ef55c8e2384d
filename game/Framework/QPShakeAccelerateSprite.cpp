#include "Framework/QPShakeAccelerateSprite.h"

#include <cmath>

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Device.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"

namespace {
const char* const kTipKey = "shakeTip";

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
}  // namespace

QPShakeAccelerateSprite* QPShakeAccelerateSprite::spriteWithFileName(const char* file) {
    auto* sprite = new QPShakeAccelerateSprite();
    if (!file || !sprite->initWithFile(file)) {
        engine::log("shake sprite: cannot show %s", file ? file : "(none)");
        sprite->release();
        return nullptr;
    }
    sprite->initSprite();
    sprite->autorelease();
    return sprite;
}

void QPShakeAccelerateSprite::initSprite() {
    _touchEnabled = false;
    _accelerometerOn = true;
    _lastX = _lastY = _lastZ = 0;
    _thresholdX = _thresholdY = _thresholdZ = 150;
    scheduleUpdate();
}

engine::Rect QPShakeAccelerateSprite::getRect() const {
    return engine::Rect(0, 0, getContentSize().width, getContentSize().height);
}

engine::Vec2 QPShakeAccelerateSprite::getPointInParentNode(engine::Touch* touch, engine::Node* node) {
    if (!touch) return engine::Vec2();
    return node ? node->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
}

bool QPShakeAccelerateSprite::onSpriteTouchBegan(engine::Touch* touch, engine::Event*) {
    if (getRect().containsPoint(getPointInParentNode(touch, this))) {
        engine::RefPtr<QPShakeAccelerateSprite> keep(this);
        setAccelerometerEnabled(false);
        stopAccelerateTipAction();
        auto* jiggle = engine::Sequence::create(engine::MoveBy::create(0.2f, engine::Vec2(0, 15)),
                                                engine::MoveBy::create(0.2f, engine::Vec2(0, -15)),
                                                engine::MoveBy::create(0.2f, engine::Vec2(0, -15)),
                                                engine::MoveBy::create(0.2f, engine::Vec2(0, 15)));
        runAction(engine::Repeat::create(jiggle, 2));
        if (_delegate) _delegate->shakeDetected(this);
    }
    return true;
}

void QPShakeAccelerateSprite::didAccelerate(engine::Acceleration* acceleration) {
    if (!_accelerometerOn || !acceleration) return;
    _lastX = static_cast<float>(acceleration->x * 100);
    _lastY = static_cast<float>(acceleration->y * 100);
    _lastZ = static_cast<float>(acceleration->z * 100);
}

void QPShakeAccelerateSprite::update(float) {
    if (!_accelerometerOn) return;
    if (std::fabs(_lastX) >= _thresholdX || std::fabs(_lastY) >= _thresholdY || std::fabs(_lastZ) >= _thresholdZ) {
        engine::RefPtr<QPShakeAccelerateSprite> keep(this);
        if (_delegate) _delegate->shakeDetected(this);
    }
}

void QPShakeAccelerateSprite::setTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled && isRunning()) addTouchListener();
    else if (!enabled) removeTouchListener();
}

void QPShakeAccelerateSprite::setAccelerometerEnabled(bool enabled) {
    if (enabled == _accelerometerOn) return;
    _accelerometerOn = enabled;
    engine::Device::setAccelerometerEnabled(enabled);
    if (enabled && isRunning()) addAccelerationListener();
    else if (!enabled) removeAccelerationListener();
}

void QPShakeAccelerateSprite::startAccelerateTipAction() {
    engine::Node* parent = getParent();
    if (!parent) {
        engine::log("shake sprite: the hint needs the sprite in a parent");
        return;
    }
    const engine::Vec2 at = getPosition();
    const engine::Size size = getContentSize();
    if (!_tipLeft) {
        _tipLeft = engine::Sprite::create(kTipLeft);
        if (_tipLeft) parent->addChild(_tipLeft.get(), 2);
    }
    if (!_tipRight) {
        _tipRight = engine::Sprite::create(kTipRight);
        if (_tipRight) parent->addChild(_tipRight.get(), 2);
    }
    _tipLeftBase = engine::Vec2(at.x - 0.6f * size.width, at.y);
    _tipRightBase = engine::Vec2(at.x + 0.6f * size.width, at.y + 0.2f * size.height);
    for (auto* tip : {_tipLeft.get(), _tipRight.get()})
        if (tip) tip->setVisible(true);
    _tipCounter = 0;
    _tipDirection = true;
    if (_tipLeft) _tipLeft->setPosition(_tipLeftBase);
    if (_tipRight) _tipRight->setPosition(_tipRightBase);
    schedule([this](float dt) { stepTip(dt); }, 0.01f, kTipKey);
}

void QPShakeAccelerateSprite::stepTip(float) {
    if (_tipDirection) ++_tipCounter;
    else --_tipCounter;
    if (_tipCounter >= _tipRange) _tipDirection = false;
    if (_tipCounter <= 0) _tipDirection = true;
    if (_tipLeft) _tipLeft->setPosition(_tipLeftBase - engine::Vec2(0, static_cast<float>(_tipCounter)));
    if (_tipRight) _tipRight->setPosition(_tipRightBase - engine::Vec2(0, static_cast<float>(_tipCounter)));
}

void QPShakeAccelerateSprite::stopAccelerateTipAction() {
    unschedule(kTipKey);
    for (auto* tip : {_tipLeft.get(), _tipRight.get()})
        if (tip) tip->setVisible(false);
}

void QPShakeAccelerateSprite::addTouchListener() {
    if (_touchListener) return;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener(engine::EventListenerTouchOneByOne::create());
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onSpriteTouchBegan(t, e); };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
    _touchListener = listener;
}

void QPShakeAccelerateSprite::removeTouchListener() {
    if (!_touchListener) return;
    dispatcher()->removeEventListener(_touchListener.get());
    _touchListener = nullptr;
}

void QPShakeAccelerateSprite::addAccelerationListener() {
    if (_accelerationListener) return;
    engine::RefPtr<engine::EventListenerAcceleration> listener(engine::EventListenerAcceleration::create(
        [this](engine::Acceleration* a, engine::Event*) { didAccelerate(a); }));
    dispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
    _accelerationListener = listener;
}

void QPShakeAccelerateSprite::removeAccelerationListener() {
    if (!_accelerationListener) return;
    dispatcher()->removeEventListener(_accelerationListener.get());
    _accelerationListener = nullptr;
}

void QPShakeAccelerateSprite::onEnter() {
    Sprite::onEnter();
    if (_touchEnabled) addTouchListener();
    if (_accelerometerOn) {
        engine::Device::setAccelerometerEnabled(true);
        addAccelerationListener();
    }
}

void QPShakeAccelerateSprite::onExit() {
    removeTouchListener();
    removeAccelerationListener();
    Sprite::onExit();
}
