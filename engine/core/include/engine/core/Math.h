/*
 * Small float value types for 2D geometry, held by value with no shared state or required call
 * order. Rect is built from a Vec2 origin and a Size, and its edge getters feed the containment,
 * overlap and union tests, so those agree on where an edge lies. Vec2 and Size operators return
 * new values, apart from the compound assignments of Vec2, which change it in place. Free helpers
 * convert angles, clamp floats and turn doubles into integers.
 */
#pragma once
// Plain value types of the 2D world: points, sizes and rectangles.
#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
inline float degreesToRadians(float d) { return d * kPi / 180.0f; }
inline float radiansToDegrees(float r) { return r * 180.0f / kPi; }
// The upper bound is applied last, so hi wins if lo is greater than hi. A NaN v passes through,
// because both comparisons with it are false.
inline float clampf(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

/// A number to an integer type, dropping the fraction: values past the type's range give its ends and NaN
/// gives 0 (a plain cast is undefined there, and read files carry any number).
template <std::integral Int>
constexpr Int saturatingCast(double v) {
    // Only NaN differs from itself. This test must come first: NaN fails both range checks below
    // and would reach the cast.
    if (!(v == v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    // For 64-bit types the maximum rounds up to a power of two as a double, so >= is needed: with
    // > that value itself would reach the cast and overflow. For an 8-bit unsigned type, 300.7
    // gives 255, -3 gives 0 and 254.9 gives 254.
    if (v >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return static_cast<Int>(v);
}

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison; use fuzzyEquals for computed coordinates that may differ by rounding.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise from this vector, zero when they are parallel: (1, 0)
    // cross (0, 1) is 1.
    constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // A zero vector stays zero instead of being divided by its zero length.
    Vec2 normalized() const { float l = length(); return l > 0 ? Vec2{x / l, y / l} : Vec2{}; }
    /// Angle of the vector in radians, counter-clockwise from the x axis.
    float angle() const { return std::atan2(y, x); }
    // Positive angles turn x towards y: (1, 0) rotated by kPi / 2 gives about (0, 1).
    Vec2 rotated(float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    // t is not clamped, so values outside 0 to 1 run past the ends. From (0, 0) to (10, 20), 0.25
    // gives (2.5, 5).
    Vec2 lerp(const Vec2& to, float t) const { return *this + (to - *this) * t; }
    bool fuzzyEquals(const Vec2& o, float eps) const { return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps; }

    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
};
inline constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }
using Point = Vec2;

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
    constexpr Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr explicit operator Vec2() const { return {width, height}; }
    static const Size ZERO;
};

// The origin is the corner with the smallest x and y. The tests below rely on width and height not
// being negative; nothing here enforces that.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr Vec2 center() const { return {getMidX(), getMidY()}; }

    /// Edges count as inside.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& r) const {
        // Rectangles that merely touch count as intersecting, although intersection() then returns
        // a zero size.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // An empty rectangle still counts as a point: joining (5, 5, 2, 2) with a default Rect gives
    // (0, 0, 7, 7). Start an accumulated union from the first real rectangle.
    Rect unionWithRect(const Rect& r) const {
        float x0 = std::min(getMinX(), r.getMinX()), y0 = std::min(getMinY(), r.getMinY());
        float x1 = std::max(getMaxX(), r.getMaxX()), y1 = std::max(getMaxY(), r.getMaxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    /// The overlap of two rectangles; zero size when they do not overlap.
    Rect intersection(const Rect& r) const {
        float x0 = std::max(getMinX(), r.getMinX()), y0 = std::max(getMinY(), r.getMinY());
        float x1 = std::min(getMaxX(), r.getMaxX()), y1 = std::min(getMaxY(), r.getMaxY());
        // The origin may be non-zero here, so check the size rather than comparing with ZERO: (0,
        // 0, 10, 10) and (10, 0, 5, 5) give (10, 0, 0, 0).
        if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
    static const Rect ZERO;
};

}  // namespace engine
