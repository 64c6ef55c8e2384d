#pragma once
// Small helpers the action catalogue shares (not part of the public headers).
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine::actiondetail {

/// Seconds closer than this count as the same moment (sums of frame times carry rounding).
inline constexpr double kTimeEpsilon = 1e-6;

/// a..b at t, exactly b at t == 1 (a + (b - a) * 1 need not give b back in floats).
inline float lerpExact(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
inline Vec2 lerpExact(const Vec2& a, const Vec2& b, float t) { return t == 1.0f ? b : a + (b - a) * t; }

/// Rounds to the nearest byte value, clamped to 0..255 (easings may overshoot).
inline uint8_t toByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint8_t>(std::lround(v));
}

/// The end of a create(): autoreleases an action whose init succeeded, deletes it otherwise.
template <class T>
T* finishCreate(T* action, bool ok) {
    if (!ok) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

}  // namespace engine::actiondetail
