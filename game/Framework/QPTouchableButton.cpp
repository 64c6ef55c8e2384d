/*
 * Makes a button follow the finger and passes its touch phases on as numbers. init hooks
 * onOwnTouchEvent into the widget's own listener; that method moves the button first and then
 * calls report, which reaches the target set from outside.
 */
#include "Framework/QPTouchableButton.h"

#include "engine/core/Log.h"

namespace qp {

QPTouchableButton* QPTouchableButton::create(const char* file) {
    auto* button = new QPTouchableButton();
    if (!file || !button->init()) {
        if (!file) engine::log("touchable button: no picture");
        button->release();
        return nullptr;
    }
    button->loadTextures(file, file, "");
    // The load is judged by its outcome: without a renderer or a positive width the button is
    // given up, and release drops the reference that new created.
    if (!button->getRendererNormal() || button->getContentSize().width <= 0) {
        engine::log("touchable button: cannot show %s", file);
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool QPTouchableButton::init() {
    if (!Button::init()) return false;
    // The qualified call takes the widget's one-argument listener; the two-argument overload only
    // stores a target and leaves this hook in place.
    engine::ui::Widget::addTouchEventListener(
        [this](engine::Ref*, engine::ui::TouchEventType type) { onOwnTouchEvent(type); });
    return true;
}

void QPTouchableButton::addTouchEventListener(engine::Ref* target, TouchEventSelector callback) {
    _target = target;
    _callback = std::move(callback);
}

void QPTouchableButton::onOwnTouchEvent(engine::ui::TouchEventType type) {
    if (!isTouchEnabled()) return;
    switch (type) {
        case engine::ui::TouchEventType::BEGAN:
            _lastPoint = getTouchBeganPosition();
            report(0);
            break;
        case engine::ui::TouchEventType::MOVED: {
            const engine::Vec2 at = getTouchMovePosition();
            // Moving by the step since the last event keeps the spot where the finger took hold:
            // from (100, 100) to (110, 105) shifts the button by (10, 5).
            setPosition(getPosition() + (at - _lastPoint));
            _lastPoint = at;
            report(1);
            break;
        }
        case engine::ui::TouchEventType::ENDED:
            // Cleared before the report, so getLastTouchPoint already gives (0, 0) when the target
            // hears the end.
            _lastPoint = engine::Vec2();
            report(2);
            break;
        case engine::ui::TouchEventType::CANCELED:
            _lastPoint = engine::Vec2();
            report(2);
            report(3);
            break;
    }
}

void QPTouchableButton::report(int event) {
    if (_target && _callback) _callback(this, event);
}

}  // namespace qp
