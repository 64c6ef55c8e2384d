#pragma once
// Interval actions that change one property of their node over a duration: position (moves, jumps,
// curves), scale, rotation, skew, opacity, colour, visibility (blink), and the plain wait.
//
// All of them read their starting value in startWithTarget and write the exact end value on update(1.0),
// so a "To" action lands exactly on its target and a "By" action exactly on start + change.
//
// Position actions (moves, jumps, curves) add up: a change made to the node's position by something else
// while they run (another move at the same time, a jump over a move in a Spawn, code) is kept and carried
// along, so a jump running beside a move hops along the moving path.
//
// create() returns nullptr (with a log line) for a negative duration or another bad argument.
#include <cstdint>

#include "engine/core/Action.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

/// The shared bookkeeping of the position actions. The "By" actions are additive: what other actions or
/// code move the node while they run is carried along. The "To" actions name a destination and follow
/// their own path from where the node stood when they started, so they always land exactly on it.
class PositionAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;

protected:
    /// Places the node at `path` (this action's own position for the moment) plus whatever others moved it.
    void placeOnPath(const Vec2& path);
    Vec2 _startPosition;
    Vec2 _endPosition;  // where the action's own path ends
    Vec2 _previousPosition;
    Vec2 _carried;  // movement from elsewhere since the start
    bool _toDestination = false;  // set by the "To" actions: no carrying
};

/// Moves the node by a vector.
class MoveBy : public PositionAction {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    bool initWithDuration(float duration, const Vec2& delta);
    Vec2 _delta;
};

/// Moves the node to a point.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    /// None: logs and returns nullptr.
    MoveTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    Vec2 _destination;
};

/// Hops `jumps` times (parabolas `height` high) while moving by a vector.
class JumpBy : public PositionAction {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    bool initWithDuration(float duration, const Vec2& delta, float height, int jumps);
    Vec2 _delta;
    float _height = 0;
    int _jumps = 1;
};

/// Hops to a point.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    JumpTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    Vec2 _destination;
};

/// A cubic curve: from the start through two control points to the end.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

/// Follows a curve given relative to the start position.
class BezierBy : public PositionAction {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    bool initWithDuration(float duration, const BezierConfig& config);
    BezierConfig _config;  // relative to the start
};

/// Follows a curve given in the parent's space, ending exactly on its end point.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    BezierTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    BezierConfig _absolute;
};

/// Scales the node to the given factors.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    bool initWithDuration(float duration, float x, float y);
    float _x = 1, _y = 1;  // the arguments
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

/// Multiplies the node's scale by the given factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    /// Scales by the inverse factors (none for a zero factor).
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

/// Turns the node to an angle (clockwise degrees) the short way round: from 350 to 10 it turns 20 degrees
/// and ends at 370.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    RotateTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _to = 0, _start = 0, _end = 0;
};

/// Turns the node by an angle (clockwise degrees).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _by = 0, _start = 0, _end = 0;
};

/// Skews the node to the given angles (degrees).
class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float skewX, float skewY);
    SkewTo* clone() const override;
    SkewTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    bool initWithDuration(float duration, float x, float y);
    float _x = 0, _y = 0;
    float _startX = 0, _startY = 0, _endX = 0, _endY = 0;
};

/// Skews the node by the given angles (degrees).
class SkewBy : public SkewTo {
public:
    static SkewBy* create(float duration, float deltaX, float deltaY);
    SkewBy* clone() const override;
    SkewBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

/// Changes the node's opacity (setOpacity, so colour layers and every other node fade alike). Values in
/// between are rounded to the nearest step.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    bool initWithDuration(float duration, uint8_t opacity);
    uint8_t _to = 255, _from = 255;
};

/// Fades to fully opaque; its reverse is FadeOut.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

/// Fades to fully transparent; its reverse is FadeIn.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

/// Changes the node's colour to the given one.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color) { return create(duration, color.r, color.g, color.b); }
    TintTo* clone() const override;
    TintTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B _to, _from;
};

/// Adds the given amounts to the node's colour channels (each kept within 0..255).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    int16_t _dr = 0, _dg = 0, _db = 0;
    Color3B _from, _to;
};

/// Hides and shows the node `blinks` times; the node ends (and stops) as visible as it started.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    int _blinks = 1;
    bool _originalVisible = true;
};

/// Waits. Its reverse is itself.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float) override {}
};

}  // namespace engine
