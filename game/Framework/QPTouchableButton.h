#pragma once
// A button the finger can drag, reporting its touch phases to a target:
// 0 began, 1 moved (the button has followed the finger), 2 ended, and for a cancelled touch 2 then 3.
//
//     auto* knob = qp::QPTouchableButton::create("Images/ui/knob.png");
//     knob->addTouchEventListener(this, [this](engine::Ref* sender, int event) { ... });
#include <functional>

#include "engine/core/Math.h"
#include "engine/ui/Button.h"

namespace qp {

class QPTouchableButton : public engine::ui::Button {
public:
    using TouchEventSelector = std::function<void(engine::Ref* sender, int event)>;

    /// Normal and pressed picture `file`; null (with a log line) when it cannot be used.
    static QPTouchableButton* create(const char* file);
    bool init() override;

    using engine::ui::Button::addTouchEventListener;
    /// The target (not owned) and what it hears; nothing is reported without a target.
    virtual void addTouchEventListener(engine::Ref* target, TouchEventSelector callback);

    const engine::Vec2& getLastTouchPoint() const { return _lastPoint; }

protected:
    void onOwnTouchEvent(engine::ui::TouchEventType type);
    void report(int event);

    engine::Vec2 _lastPoint;
    engine::Ref* _target = nullptr;
    TouchEventSelector _callback;
};

}  // namespace qp
