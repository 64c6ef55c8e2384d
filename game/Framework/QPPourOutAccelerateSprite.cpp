/*
 * Tilts a sprite by the accelerometer or by touch. didAccelerate stores a target angle, and update
 * turns the sprite toward it by at most _step a frame and reports the angle to the delegate. A
 * touch on the sprite switches _mode, and the next update replaces the stepping with a single
 * rotation to _minAngle. Both routes can end in pourOutFinished. The angle range starts as 0 to 0,
 * so it must be set before the sprite can tilt.
 */
#include "Framework/QPPourOutAccelerateSprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace {
const char* const kTipKey = "pourOutTip";
}  // namespace

QPPourOutAccelerateSprite* QPPourOutAccelerateSprite::spriteWithFileName(const char* file) {
    return createWithFile<QPPourOutAccelerateSprite>(file, "pour-out sprite");
}

void QPPourOutAccelerateSprite::initSprite() {
    _touchEnabled = true;
    _accelerometerOn = true;
    _orientation = kPourOutOrientationLeft;
    _minAngle = _maxAngle = 0;
    _targetAngle = 0;
    _step = 2.0f;
    _threshold = 20.0f;
    scheduleUpdate();
}

void QPPourOutAccelerateSprite::setPourOutAngleRange(float start, float min, float max) {
    if (_orientation != kPourOutOrientationLeft) return;
    // A start outside min to max leaves the sprite still in accelerometer mode, as update returns
    // for such a rotation.
    setRotation(start);
    _minAngle = min;
    _maxAngle = max;
}

void QPPourOutAccelerateSprite::setSpritePourOutMode(PourOutModeEnum mode) {
    _mode = mode;
    _accelerometerOn = mode == kPourOutModeAccelerate;
    _touchEnabled = false;
}

bool QPPourOutAccelerateSprite::onSpriteTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!getRect().containsPoint(getPointInParentNode(touch, this))) return false;
    _mode = kPourOutModeTouch;
    return true;
}

void QPPourOutAccelerateSprite::didAccelerate(engine::Acceleration* acceleration) {
    if (!acceleration || !_accelerometerOn || _mode != kPourOutModeAccelerate || _orientation != kPourOutOrientationLeft)
        return;
    if (acceleration->x >= 0) return;
    const float b = static_cast<float>(acceleration->x * 300);
    // Changes up to _threshold are ignored, which filters out jitter. With range -90 to 0, target
    // 0 and threshold 20, x = -0.05 gives -15 and is dropped, while x = -0.5 gives -150 and is
    // held at -90. The clamp needs _minAngle not above _maxAngle.
    if (std::fabs(_targetAngle - b) > _threshold) _targetAngle = std::clamp(b, _minAngle, _maxAngle);
}

void QPPourOutAccelerateSprite::update(float) {
    // A delegate may release the sprite during its call, so it is held until the end; the callback
    // below takes its own hold.
    engine::RefPtr<QPPourOutAccelerateSprite> keep(this);
    if (_mode == kPourOutModeTouch) {
        // Without this, every later frame would start another rotation.
        unscheduleUpdate();
        // The speed is 100 degrees a second: from 0 to -90 takes 0.9 seconds.
        const float duration = std::fabs(getRotation() - _minAngle) / 100.0f;
        runAction(engine::Sequence::create(engine::RotateTo::create(duration, _minAngle),
                                           engine::CallFunc::create([keep]() { keep->startSpritePourOutInTouchCallFunc(); })));
        return;
    }
    if (!_accelerometerOn || _orientation != kPourOutOrientationLeft) return;
    const float r = getRotation();
    if (r < _minAngle || r > _maxAngle) return;
    // Within _step of the target the sprite rests, so it does not swing back and forth across it.
    if (r <= _targetAngle && _targetAngle - r > _step) {
        setRotation(std::min(r + _step, _maxAngle));
    } else if (r > _targetAngle && r - _targetAngle > _step) {
        float next = r - _step;
        if (next == _minAngle + _step) {
            setRotation(next);
            setAccelerometerEnabled(false);
            unscheduleUpdate();
            if (_delegate) _delegate->pourOutFinished(this);
            return;
        }
        setRotation(std::max(next, _minAngle));
    }
    if (_delegate) _delegate->pourOutAngleChanged(getRotation());
}

void QPPourOutAccelerateSprite::startSpritePourOutInTouchCallFunc() {
    if (_delegate) _delegate->pourOutFinished(this);
}

void QPPourOutAccelerateSprite::startAccelerateTipAction() {
    engine::Node* parent = getParent();
    if (!parent) {
        engine::log("pour-out sprite: the hint needs the sprite in a parent");
        return;
    }
    if (!_tip) {
        _tip = engine::Sprite::create(kTipPicture);
        if (!_tip) return;
        // The hint is a child of the parent, so it does not turn with the sprite and has to be
        // removed separately.
        parent->addChild(_tip.get(), 15);
    }
    _tip->setPosition(getPosition());
    _tip->setRotation(0);
    startTipSwing(kTipKey);
}

void QPPourOutAccelerateSprite::placeTip(int counter) {
    if (_tip) _tip->setRotation(-static_cast<float>(counter));
}

void QPPourOutAccelerateSprite::stopAccelerateTipAction() {
    unschedule(kTipKey);
    if (_tip) {
        _tip->removeFromParent();
        _tip = nullptr;
    }
}

void QPPourOutAccelerateSprite::onEnterTransitionDidFinish() {
    Sprite::onEnterTransitionDidFinish();
    startListening();
}
