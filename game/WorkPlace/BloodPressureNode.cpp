/*
 * Drives the cuff by its timeline: the first entry loads and runs it, onPress() starts a pump, and
 * the callback at the end of "press" counts that pump. They share _busy, which onPress() raises
 * and the end callbacks of "press" and "pop" clear. With no presses left, complete() hides the
 * node and tells the delegate.
 */
#include "WorkPlace/BloodPressureNode.h"

#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/layout/Timeline.h"

QP_CCS_READER(BloodPressureNode);

BloodPressureNode::~BloodPressureNode() {
    if (_timeline) _timeline->release();
}

engine::layout::TouchCallback BloodPressureNode::onLocateTouchCallback(const std::string& name) {
    return qp::locateTouchCallback(this, name, {{"press", &BloodPressureNode::onPress}});
}

void BloodPressureNode::onEnter() {
    BaseScarNode::onEnter();
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    _pressesLeft = kPresses;
    _timeline = scenelayout::timeline(kLayoutFile);
    if (_timeline) {
        _timeline->retain();
        runAction(_timeline);
        _timeline->play("start", false);
        // Counting waits for the animation's end, so from kPresses the count goes 3, 2, 1, 0 and
        // complete() follows the third pump.
        _timeline->setAnimationEndCallFunc("press", [this] {
            _busy = false;
            --_pressesLeft;
            if (_pressesLeft <= 0) complete();
        });
        _timeline->setAnimationEndCallFunc("pop", [this] { _busy = false; });
    }
    // The end of "pop" clears this, so the pump stays deaf until onHit() has shown the cuff.
    _busy = true;
}

void BloodPressureNode::initOnTransitionEnd() {
    engine::Node* pressure = qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(this, "pressure");
    if (pressure) setHitRect(scarnode::worldBox(pressure));
}

void BloodPressureNode::onHit() {
    setVisible(true);
    if (_timeline) _timeline->play("pop", false);
}

void BloodPressureNode::onPress(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::BEGAN || _busy || _pressesLeft <= 0 || !_timeline) return;
    _timeline->play("press", false);
    engine::AudioEngine::getInstance()->playEffect(kPumpSound, false, 1.0f, 0.0f, 1.0f);
    _busy = true;
}

void BloodPressureNode::complete() {
    setVisible(false);
    reportFinish();
}
