/*
 * Turns the start and end of a touch into a direction code. onTouchBegan stores the start point,
 * onTouchEnded passes the difference to the static directionOfSwipe, and the end callback hears
 * the result.
 */
#include "Framework/QPTouchDirectionTool.h"

#include <cmath>

#include "engine/core/Device.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace {
/// 2.5 mm.
constexpr float kShortestSwipeInches = 0.098425195f;
}  // namespace

QPTouchDirectionTool* QPTouchDirectionTool::createWithBaseNode(engine::Node* base) {
    return engine::createObject<QPTouchDirectionTool>([&](QPTouchDirectionTool& tool) { return tool.initWithBaseNode(base); });
}

// Clears both callbacks, so they have to be set after this call.
bool QPTouchDirectionTool::initWithBaseNode(engine::Node* base) {
    if (!GameTool::initWithBaseNode(base)) return false;
    _beginCallback = nullptr;
    _endCallback = nullptr;
    _beginPoint = engine::Vec2();
    return true;
}

int QPTouchDirectionTool::directionOfSwipe(const engine::Vec2& delta) {
    engine::Director* director = engine::Director::getInstance();
    // 160 stands in when the device reports no usable DPI, which also keeps the division away from
    // zero.
    const float dpi = static_cast<float>(engine::Device::getDPI() > 0 ? engine::Device::getDPI() : 160);
    // World points become inches here: 50 points at a view scale of 2 on a 400 DPI screen are 0.25
    // inch, well over the shortest swipe.
    const float dx = delta.x * director->getScaleX() / dpi;
    const float dy = delta.y * director->getScaleY() / dpi;
    if (std::sqrt(dx * dx + dy * dy) < kShortestSwipeInches) return -1;
    // An exact diagonal is neither way; the angle test below would tip it by the rounding of the
    // degrees.
    if (std::fabs(dx) == std::fabs(dy)) return kTouchDirectionNone;
    const float a = std::atan2(dy, dx) * 180.0f / 3.14159f;
    int direction = kTouchDirectionNone;
    // The angle runs from -180 to 180, so left takes both ends of the range. The horizontal and
    // vertical sectors do not overlap, so the sum holds a single flag: (3, 1) is about 18 degrees
    // and gives 2, (-1, 3) about 108 degrees and gives 4.
    if (a > -45 && a < 45) direction = kTouchDirectionRight;
    else if (a < -135 || a > 135) direction = kTouchDirectionLeft;
    if (a > 45 && a < 135) direction += kTouchDirectionUp;
    else if (a > -135 && a < -45) direction += kTouchDirectionDown;
    return direction;
}

bool QPTouchDirectionTool::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!GameTool::onTouchBegan(touch, event)) return false;
    // The callback may release the tool, and _beginPoint is still written after it.
    engine::RefPtr<QPTouchDirectionTool> keep(this);
    if (_beginCallback) _beginCallback();
    _beginPoint = touch->getLocation();
    return true;
}

void QPTouchDirectionTool::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    engine::RefPtr<QPTouchDirectionTool> keep(this);
    GameTool::onTouchEnded(touch, event);
    const int direction = directionOfSwipe(touch->getLocation() - _beginPoint);
    // -1 is no TouchDirection and stops here, while 0 for a diagonal does reach the callback.
    if (direction < 0 || !_endCallback) return;
    _endCallback(static_cast<TouchDirection>(direction), this);
}
