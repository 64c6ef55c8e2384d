/*
 * Reports a shake or a tap to a delegate and runs the two hint arrows. Tilt readings take two
 * steps: didAccelerate stores the latest one in hundredths of g, and update, run by the frame
 * schedule, compares it with the thresholds, so a strong reading keeps counting until another
 * replaces it. A tap skips that path: it turns the tilt off, stops the hint and calls the delegate
 * directly. The arrows' rest positions are worked out when the hint starts, and placeTip offsets
 * them from there.
 */
#include "Framework/QPShakeAccelerateSprite.h"

#include <cmath>

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace {
// startTipSwing and unschedule must be given the same key, or stopping the hint would not reach
// the swing.
const char* const kTipKey = "shakeTip";
}  // namespace

QPShakeAccelerateSprite* QPShakeAccelerateSprite::spriteWithFileName(const char* file) {
    return createWithFile<QPShakeAccelerateSprite>(file, "shake sprite");
}

void QPShakeAccelerateSprite::initSprite() {
    _touchEnabled = false;
    _accelerometerOn = true;
    // Zero readings lie below every threshold, so update reports nothing before the first real
    // reading arrives.
    _lastX = _lastY = _lastZ = 0;
    _thresholdX = _thresholdY = _thresholdZ = 150;
    scheduleUpdate();
}

bool QPShakeAccelerateSprite::onSpriteTouchBegan(engine::Touch* touch, engine::Event*) {
    if (getRect().containsPoint(getPointInParentNode(touch, this))) {
        // The delegate may drop the last reference to the sprite, so this one keeps it alive until
        // the method returns.
        engine::RefPtr<QPShakeAccelerateSprite> keep(this);
        setAccelerometerEnabled(false);
        stopAccelerateTipAction();
        // The four moves add up to zero (+15, -15, -15, +15), so the sprite ends where it began;
        // two rounds of 0.8 s take 1.6 s.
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
    // Each axis is judged alone, not the total force: 1.4 g on all three axes at once gives 140
    // each and is no shake, while -1.6 g on one axis gives 160 and is.
    if (std::fabs(_lastX) >= _thresholdX || std::fabs(_lastY) >= _thresholdY || std::fabs(_lastZ) >= _thresholdZ) {
        engine::RefPtr<QPShakeAccelerateSprite> keep(this);
        if (_delegate) _delegate->shakeDetected(this);
    }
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
    // For a 100 x 50 sprite at (200, 300) the left arrow rests at (140, 300) and the right one at
    // (260, 310). The arrows are children of the parent, so they do not follow a sprite that moves
    // later; another start places them anew.
    _tipLeftBase = engine::Vec2(at.x - 0.6f * size.width, at.y);
    _tipRightBase = engine::Vec2(at.x + 0.6f * size.width, at.y + 0.2f * size.height);
    for (auto* tip : {_tipLeft.get(), _tipRight.get()})
        if (tip) tip->setVisible(true);
    if (_tipLeft) _tipLeft->setPosition(_tipLeftBase);
    if (_tipRight) _tipRight->setPosition(_tipRightBase);
    startTipSwing(kTipKey);
}

void QPShakeAccelerateSprite::placeTip(int counter) {
    if (_tipLeft) _tipLeft->setPosition(_tipLeftBase - engine::Vec2(0, static_cast<float>(counter)));
    if (_tipRight) _tipRight->setPosition(_tipRightBase - engine::Vec2(0, static_cast<float>(counter)));
}

void QPShakeAccelerateSprite::stopAccelerateTipAction() {
    unschedule(kTipKey);
    for (auto* tip : {_tipLeft.get(), _tipRight.get()})
        if (tip) tip->setVisible(false);
}

void QPShakeAccelerateSprite::onEnter() {
    Sprite::onEnter();
    startListening();
}
