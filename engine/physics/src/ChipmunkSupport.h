#pragma once
// Conversions between the engine's types and Chipmunk's, and the callbacks Chipmunk calls.
#include <chipmunk/chipmunk.h>

#include <cmath>

#include "engine/core/Math.h"

namespace engine {

inline cpVect toCp(const Vec2& v) { return cpv(v.x, v.y); }
inline Vec2 fromCp(const cpVect& v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }
inline bool isFinite(float v) { return std::isfinite(v); }
inline bool isFinite(const Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

/// Chipmunk needs a strictly positive, finite mass and a positive moment.
inline double safeMass(float m) { return (m > 0 && std::isfinite(m)) ? m : 1.0; }

struct PhysicsCallbacks {
    static cpBool begin(cpArbiter* arb, cpSpace* space, cpDataPointer data);
    static cpBool preSolve(cpArbiter* arb, cpSpace* space, cpDataPointer data);
    static void postSolve(cpArbiter* arb, cpSpace* space, cpDataPointer data);
    static void separate(cpArbiter* arb, cpSpace* space, cpDataPointer data);
    static void velocity(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt);
};

}  // namespace engine
