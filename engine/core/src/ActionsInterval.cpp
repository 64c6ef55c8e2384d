/*
 * Changes a node over a set time: position, scale, rotation, skew, opacity, colour or visibility,
 * while DelayTime only lets time pass. create() stores the request and returns an autoreleased
 * action, or null if init fails. startWithTarget() has to run before update(), because it reads
 * the node's present state and fixes the end values from it. The By classes derive the end from
 * that start; the To classes aim at a given value, and their reverse() returns null because the
 * origin is unknown beforehand. update() takes the end value itself at t == 1, so rounding leaves
 * no trace.
 */
#include "engine/core/ActionsInterval.h"

#include <cmath>

#include "ActionUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

using actiondetail::finishCreate;
using actiondetail::lerpExact;
using actiondetail::toByte;

// ---- PositionAction --------------------------------------------------------------------------------

void PositionAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = target->getPosition();
    _previousPosition = _startPosition;
    _carried = Vec2();
}

void PositionAction::placeOnPath(const Vec2& path) {
    if (!_target) return;
    // Whatever moved the node since the last call is added to _carried, so several relative moves
    // can run at once. If this action last set x to 10 and the node now stands at 13, _carried
    // grows by 3 and a path value of 12 places it at 15. Moves to a destination skip this, so they
    // land exactly there.
    if (!_toDestination) _carried += _target->getPosition() - _previousPosition;
    Vec2 p = path + _carried;
    _target->setPosition(p);
    _previousPosition = p;
}

// ---- MoveBy / MoveTo ---------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    return finishCreate(a, a->initWithDuration(duration, delta));
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _delta = delta;
    return true;
}

MoveBy* MoveBy::clone() const { return MoveBy::create(_duration, _delta); }
MoveBy* MoveBy::reverse() const { return MoveBy::create(_duration, -_delta); }

void MoveBy::startWithTarget(Node* target) {
    PositionAction::startWithTarget(target);
    _endPosition = _startPosition + _delta;
}

void MoveBy::update(float t) { placeOnPath(lerpExact(_startPosition, _endPosition, t)); }

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    // The one-argument base init is named in full, because MoveBy's own version asks for a delta,
    // and that is known only once the action starts.
    bool ok = a->ActionInterval::initWithDuration(duration);
    a->_destination = position;
    return finishCreate(a, ok);
}

MoveTo* MoveTo::clone() const { return MoveTo::create(_duration, _destination); }

MoveTo* MoveTo::reverse() const {
    Action::reverse();
    return nullptr;
}

void MoveTo::startWithTarget(Node* target) {
    _toDestination = true;
    MoveBy::startWithTarget(target);
    // The base start has to run first, since it reads _startPosition. The end it computed from the
    // old _delta is then replaced by the real destination.
    _endPosition = _destination;
    _delta = _destination - _startPosition;
}

// ---- JumpBy / JumpTo ---------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* a = new JumpBy();
    return finishCreate(a, a->initWithDuration(duration, delta, height, jumps));
}

bool JumpBy::initWithDuration(float duration, const Vec2& delta, float height, int jumps) {
    // Zero jumps are allowed: the arc term in update() stays 0 and the node moves in a straight
    // line.
    if (jumps < 0) {
        log("JumpBy: negative number of jumps %d", jumps);
        return false;
    }
    if (!ActionInterval::initWithDuration(duration)) return false;
    _delta = delta;
    _height = height;
    _jumps = jumps;
    return true;
}

JumpBy* JumpBy::clone() const { return JumpBy::create(_duration, _delta, _height, _jumps); }
JumpBy* JumpBy::reverse() const { return JumpBy::create(_duration, -_delta, _height, _jumps); }

void JumpBy::startWithTarget(Node* target) {
    PositionAction::startWithTarget(target);
    _endPosition = _startPosition + _delta;
}

void JumpBy::update(float t) {
    if (t == 1.0f) {
        placeOnPath(_endPosition);
        return;
    }
    // frac is the progress within the present jump, and 4 * frac * (1 - frac) is a parabola that
    // is 0 at both ends and 1 in the middle. With 2 jumps, t = 0.25 gives frac 0.5, so the node is
    // at full height above a quarter of the way.
    float frac = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    // fmod keeps the sign of t, which an easing may take below zero. With 2 jumps, t = -0.1 gives
    // -0.2, moved to 0.8 so that the arc stays between 0 and _height.
    if (frac < 0) frac += 1.0f;
    float y = _height * 4.0f * frac * (1.0f - frac) + _delta.y * t;
    placeOnPath(_startPosition + Vec2(_delta.x * t, y));
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* a = new JumpTo();
    bool ok = a->JumpBy::initWithDuration(duration, Vec2(), height, jumps);
    a->_destination = position;
    return finishCreate(a, ok);
}

JumpTo* JumpTo::clone() const { return JumpTo::create(_duration, _destination, _height, _jumps); }

JumpTo* JumpTo::reverse() const {
    Action::reverse();
    return nullptr;
}

void JumpTo::startWithTarget(Node* target) {
    _toDestination = true;
    JumpBy::startWithTarget(target);
    // Both values are needed: update() follows _delta on the way and uses _endPosition only at t
    // == 1.
    _delta = _destination - _startPosition;
    _endPosition = _destination;
}

// ---- BezierBy / BezierTo -----------------------------------------------------------------------------

namespace {
// Cubic Bezier for one axis, from a to d with b and c as control values. The four weights add up
// to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
float bezierAt(float a, float b, float c, float d, float t) {
    float u = 1.0f - t;
    return u * u * u * a + 3.0f * t * u * u * b + 3.0f * t * t * u * c + t * t * t * d;
}
}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* a = new BezierBy();
    return finishCreate(a, a->initWithDuration(duration, config));
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _config = config;
    return true;
}

BezierBy* BezierBy::clone() const { return BezierBy::create(_duration, _config); }

BezierBy* BezierBy::reverse() const {
    BezierConfig r;
    // The same curve is walked from its far end, so the control points swap places and are
    // measured from the old end. On one axis, controls 2 and 8 with end 10 become -2 and -8 with
    // end -10.
    r.controlPoint1 = _config.controlPoint2 - _config.endPosition;
    r.controlPoint2 = _config.controlPoint1 - _config.endPosition;
    r.endPosition = -_config.endPosition;
    return BezierBy::create(_duration, r);
}

void BezierBy::startWithTarget(Node* target) {
    PositionAction::startWithTarget(target);
    _endPosition = _startPosition + _config.endPosition;
}

void BezierBy::update(float t) {
    if (t == 1.0f) {
        placeOnPath(_endPosition);
        return;
    }
    float x = bezierAt(0, _config.controlPoint1.x, _config.controlPoint2.x, _config.endPosition.x, t);
    float y = bezierAt(0, _config.controlPoint1.y, _config.controlPoint2.y, _config.endPosition.y, t);
    placeOnPath(_startPosition + Vec2(x, y));
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new BezierTo();
    bool ok = a->ActionInterval::initWithDuration(duration);
    a->_absolute = config;
    return finishCreate(a, ok);
}

BezierTo* BezierTo::clone() const { return BezierTo::create(_duration, _absolute); }

BezierTo* BezierTo::reverse() const {
    Action::reverse();
    return nullptr;
}

void BezierTo::startWithTarget(Node* target) {
    _toDestination = true;
    BezierBy::startWithTarget(target);
    // update() expects offsets from the start, so the absolute points are converted at each start.
    // _absolute itself is left alone, which lets the action run again from another place and lets
    // clone() copy the original request.
    _config.controlPoint1 = _absolute.controlPoint1 - _startPosition;
    _config.controlPoint2 = _absolute.controlPoint2 - _startPosition;
    _config.endPosition = _absolute.endPosition - _startPosition;
    _endPosition = _absolute.endPosition;
}

// ---- ScaleTo / ScaleBy -------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    return finishCreate(a, a->initWithDuration(duration, scaleX, scaleY));
}

bool ScaleTo::initWithDuration(float duration, float x, float y) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _x = x;
    _y = y;
    return true;
}

ScaleTo* ScaleTo::clone() const { return ScaleTo::create(_duration, _x, _y); }

ScaleTo* ScaleTo::reverse() const {
    Action::reverse();
    return nullptr;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    // The ends are kept apart from _x and _y so that ScaleBy can replace them while the requested
    // values stay intact for clone().
    _endX = _x;
    _endY = _y;
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScale(lerpExact(_startX, _endX, t), lerpExact(_startY, _endY, t));
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleBy();
    return finishCreate(a, a->initWithDuration(duration, scaleX, scaleY));
}

ScaleBy* ScaleBy::clone() const { return ScaleBy::create(_duration, _x, _y); }

ScaleBy* ScaleBy::reverse() const {
    if (_x == 0 || _y == 0) {
        log("ScaleBy: a scale by zero has no reverse");
        return nullptr;
    }
    // Factors are undone by their reciprocals: 2 and 4 become 0.5 and 0.25.
    return ScaleBy::create(_duration, 1.0f / _x, 1.0f / _y);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The factors apply to the scale found at start, so a node at 1.5 scaled by 2 ends at 3.
    _endX = _startX * _x;
    _endY = _startY * _y;
}

// ---- RotateTo / RotateBy -----------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    bool ok = a->initWithDuration(duration);
    a->_to = degrees;
    return finishCreate(a, ok);
}

RotateTo* RotateTo::clone() const { return RotateTo::create(_duration, _to); }

RotateTo* RotateTo::reverse() const {
    Action::reverse();
    return nullptr;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Whole turns are dropped first: a node at 730 degrees starts from 10, which looks the same on
    // screen.
    _start = std::fmod(target->getRotation(), 360.0f);
    // Picks the shorter way round. From 350 to 10 the plain difference is -340, which remainder
    // turns into 20, so the rotation runs forward to 370 instead of almost a full turn back.
    float diff = std::remainder(_to - _start, 360.0f);  // within [-180, 180]
    _end = _start + diff;
    // Where no wrap is needed, land on the asked angle itself.
    if (std::fabs(_to - _start) <= 180.0f) _end = _to;
}

void RotateTo::update(float t) {
    if (_target) _target->setRotation(lerpExact(_start, _end, t));
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    bool ok = a->initWithDuration(duration);
    a->_by = degrees;
    return finishCreate(a, ok);
}

RotateBy* RotateBy::clone() const { return RotateBy::create(_duration, _by); }
RotateBy* RotateBy::reverse() const { return RotateBy::create(_duration, -_by); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The angle is not reduced here, and the sum is not wrapped, so a turn by 720 really makes two
    // full rounds.
    _start = target->getRotation();
    _end = _start + _by;
}

void RotateBy::update(float t) {
    if (_target) _target->setRotation(lerpExact(_start, _end, t));
}

// ---- SkewTo / SkewBy ---------------------------------------------------------------------------------

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    auto* a = new SkewTo();
    return finishCreate(a, a->initWithDuration(duration, skewX, skewY));
}

bool SkewTo::initWithDuration(float duration, float x, float y) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _x = x;
    _y = y;
    return true;
}

SkewTo* SkewTo::clone() const { return SkewTo::create(_duration, _x, _y); }

SkewTo* SkewTo::reverse() const {
    Action::reverse();
    return nullptr;
}

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getSkewX();
    _startY = target->getSkewY();
    _endX = _x;
    _endY = _y;
}

void SkewTo::update(float t) {
    if (!_target) return;
    _target->setSkewX(lerpExact(_startX, _endX, t));
    _target->setSkewY(lerpExact(_startY, _endY, t));
}

SkewBy* SkewBy::create(float duration, float deltaX, float deltaY) {
    auto* a = new SkewBy();
    return finishCreate(a, a->initWithDuration(duration, deltaX, deltaY));
}

SkewBy* SkewBy::clone() const { return SkewBy::create(_duration, _x, _y); }
SkewBy* SkewBy::reverse() const { return SkewBy::create(_duration, -_x, -_y); }

void SkewBy::startWithTarget(Node* target) {
    SkewTo::startWithTarget(target);
    // Skew is changed by adding, unlike ScaleBy, so reverse() only has to negate the deltas.
    _endX = _startX + _x;
    _endY = _startY + _y;
}

// ---- Fades -------------------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    return finishCreate(a, a->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _to = opacity;
    return true;
}

FadeTo* FadeTo::clone() const { return FadeTo::create(_duration, _to); }

FadeTo* FadeTo::reverse() const {
    Action::reverse();
    return nullptr;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!_target) return;
    // The blend is done in float and then rounded and clamped, because an easing may leave the
    // byte range: from 0 to 255 at t = 1.1 gives 280.5, which is stored as 255.
    _target->setOpacity(t == 1.0f ? _to : toByte(_from + (static_cast<float>(_to) - _from) * t));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    return finishCreate(a, a->initWithDuration(duration, 255));
}

FadeIn* FadeIn::clone() const { return FadeIn::create(_duration); }
// The reverse fades to 0, not back to the opacity the node had before. Likewise a FadeIn begins at
// the present opacity, so a node at 200 goes from 200 to 255.
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    return finishCreate(a, a->initWithDuration(duration, 0));
}

FadeOut* FadeOut::clone() const { return FadeOut::create(_duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

// ---- Tints -------------------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    auto* a = new TintTo();
    bool ok = a->initWithDuration(duration);
    a->_to = Color3B(red, green, blue);
    return finishCreate(a, ok);
}

TintTo* TintTo::clone() const { return TintTo::create(_duration, _to); }

TintTo* TintTo::reverse() const {
    Action::reverse();
    return nullptr;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

namespace {
// Blends the channels one by one, with toByte() clamping any that an easing pushes out of range.
Color3B mixColor(const Color3B& a, const Color3B& b, float t) {
    if (t == 1.0f) return b;
    auto ch = [t](uint8_t x, uint8_t y) { return toByte(x + (static_cast<float>(y) - x) * t); };
    return Color3B(ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b));
}
}  // namespace

void TintTo::update(float t) {
    if (_target) _target->setColor(mixColor(_from, _to, t));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    auto* a = new TintBy();
    bool ok = a->initWithDuration(duration);
    a->_dr = deltaRed;
    a->_dg = deltaGreen;
    a->_db = deltaBlue;
    return finishCreate(a, ok);
}

TintBy* TintBy::clone() const { return TintBy::create(_duration, _dr, _dg, _db); }

TintBy* TintBy::reverse() const {
    // Negating an int16_t gives an int, hence the casts. Only the deltas are undone: red 200
    // raised by 100 stops at 255, and the reverse then leads to 155.
    return TintBy::create(_duration, static_cast<int16_t>(-_dr), static_cast<int16_t>(-_dg),
                          static_cast<int16_t>(-_db));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
    // The end colour is clamped once at the start, so red 200 with a delta of 100 blends evenly
    // towards 255 instead of reaching it early and waiting there.
    _to = Color3B(toByte(static_cast<float>(_from.r) + _dr), toByte(static_cast<float>(_from.g) + _dg),
                  toByte(static_cast<float>(_from.b) + _db));
}

void TintBy::update(float t) {
    if (_target) _target->setColor(mixColor(_from, _to, t));
}

// ---- Blink -------------------------------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks) {
    if (blinks < 1) {
        log("Blink: the number of blinks must be at least 1 (got %d)", blinks);
        return nullptr;
    }
    auto* a = new Blink();
    bool ok = a->initWithDuration(duration);
    a->_blinks = blinks;
    return finishCreate(a, ok);
}

Blink* Blink::clone() const { return Blink::create(_duration, _blinks); }
Blink* Blink::reverse() const { return Blink::create(_duration, _blinks); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::update(float t) {
    if (!_target) return;
    // From the end onwards the node gets its first visibility back, so one that was hidden before
    // stays hidden.
    if (t >= 1.0f) {
        _target->setVisible(_originalVisible);
        return;
    }
    // A blink is one slice of the time, hidden in its first half and visible in the second. With 2
    // blinks a slice is 0.5, so t = 0.1 hides the node and t = 0.3 shows it. create() demands at
    // least 1 blink, which keeps this division valid.
    float slice = 1.0f / static_cast<float>(_blinks);
    float m = std::fmod(t, slice);
    if (m < 0) m += slice;
    _target->setVisible(m > slice / 2.0f);
}

void Blink::stop() {
    // Restores the visibility here as well, because an action stopped midway may be in a hidden
    // half and never reach t = 1.
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

// ---- DelayTime ---------------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    return finishCreate(a, a->initWithDuration(duration));
}

DelayTime* DelayTime::clone() const { return DelayTime::create(_duration); }
// Waiting is the same in both directions, so a reversed sequence keeps its pauses at full length.
DelayTime* DelayTime::reverse() const { return DelayTime::create(_duration); }

}  // namespace engine
