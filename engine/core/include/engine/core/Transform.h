#pragma once
// Transforms: the 2D affine transform and the 4x4 matrix that node-to-world transforms use
// (a node may rotate about the x or y axis, so the full 4x4 form is kept).
#include "engine/core/Math.h"

namespace engine {

/// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// Counter-clockwise rotation in radians.
    static AffineTransform rotation(float radians);

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Size applySize(const Size& s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    Rect applyRect(const Rect& r) const;  ///< bounding box of the transformed rectangle
    /// this applied after `first`: result(p) = this(first(p)).
    AffineTransform concat(const AffineTransform& first) const;
    AffineTransform inverse() const;
    bool operator==(const AffineTransform& o) const = default;
};

/// Column-major 4x4 matrix: m[col*4 + row].
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 translation(float x, float y, float z = 0);
    static Mat4 scaling(float sx, float sy, float sz = 1);
    /// Rotation about the z axis, counter-clockwise in radians.
    static Mat4 rotationZ(float radians);
    static Mat4 rotationX(float radians);
    static Mat4 rotationY(float radians);
    static Mat4 fromAffine(const AffineTransform& t);

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const;
    Mat4& operator*=(const Mat4& o) { return *this = *this * o; }
    bool operator==(const Mat4& o) const;

    /// Transforms (x, y, 0, 1) and returns x, y (no perspective divide: the engine's
    /// projection is orthographic).
    Vec2 transformPoint(const Vec2& p) const;
    void transformPoint(float x, float y, float z, float& ox, float& oy, float& oz) const;
    Rect transformRect(const Rect& r) const;  ///< bounding box of the four transformed corners
    /// General inverse; returns identity (and `ok` false) when the matrix is singular.
    Mat4 inverse(bool* ok = nullptr) const;
    /// Inverse restricted to the z = 0 plane: maps a 2D point on screen back to node space even
    /// when the node is rotated about x or y (the plane is projected orthographically).
    Vec2 unprojectPoint(const Vec2& p, bool* ok = nullptr) const;
    AffineTransform toAffine() const { return {m[0], m[1], m[4], m[5], m[12], m[13]}; }
};

}  // namespace engine
