#pragma once
// Clipping of a segment to a rectangle (Cohen-Sutherland).
#include "engine/core/Math.h"

class LineCutOut {
public:
    /// Outcode bits of a point against the box from `min` to `max`.
    static constexpr int kLeft = 1, kRight = 2, kBottom = 4, kTop = 8;

    static int encode(const engine::Vec2& point, const engine::Vec2& min, const engine::Vec2& max);
    /// The part of the segment p1-p2 inside `rect` as a rectangle whose origin is its first end and
    /// whose size is its second end minus the first (it can be negative); the zero rectangle when the
    /// segment misses the box or has an end that is no finite number. The ends may come out swapped.
    static engine::Rect lineClip(const engine::Rect& rect, engine::Vec2 p1, engine::Vec2 p2);
};
