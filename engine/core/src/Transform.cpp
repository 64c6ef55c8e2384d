/*
 * Builds and combines 2D affine transforms and 4x4 matrices, and uses them to map points and
 * rectangles. Both kinds act on column vectors: in a product the right-hand operand is applied
 * first, and Mat4 keeps its sixteen floats column by column, with translation in m[12] to m[14].
 * Most of the Mat4 builders write just the entries that differ from a default-constructed Mat4, so
 * they depend on that default being the identity. Singular input throws nothing: the inverting
 * functions return a default value, and the Mat4 ones can also report it through an optional flag.
 */
#include "engine/core/Transform.h"

#include <cmath>
#include <cstring>

namespace engine {

// The fields are filled in the order a, b, c, d, tx, ty, so (1, 0) maps to (cos, sin): a positive
// angle turns +x towards +y.
AffineTransform AffineTransform::rotation(float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

// Returns the axis-aligned box around the four mapped corners, so a rotated rectangle gives a box
// that can be larger than the shape itself. A quarter turn of the rectangle at (0, 0) sized 10 by
// 4 gives x from -4 to 0 and y from 0 to 10, that is (-4, 0, 4, 10) up to rounding.
Rect AffineTransform::applyRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    // The extremes start from a real corner; starting from zero would pull the origin into every
    // box.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The result applies f first and this transform second. With this as a scale by 2 and f as a move
// by 5 in x, tx becomes 2 * 5 + 0 = 10; the other way round it would be 5.
AffineTransform AffineTransform::concat(const AffineTransform& f) const {
    return {a * f.a + c * f.b, b * f.a + d * f.b, a * f.c + c * f.d, b * f.c + d * f.d,
            a * f.tx + c * f.ty + tx, b * f.tx + d * f.ty + ty};
}

AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    // Just an exact zero counts as singular here, and the default transform comes back with no
    // signal to the caller.
    if (det == 0) return {};
    float id = 1.0f / det;
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
}

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 r;
    r.m[12] = x; r.m[13] = y; r.m[14] = z;
    return r;
}

Mat4 Mat4::scaling(float sx, float sy, float sz) {
    Mat4 r;
    r.m[0] = sx; r.m[5] = sy; r.m[10] = sz;
    return r;
}

// The sine sits in m[1] and its negative in m[4] because storage is by column; swapping the two
// would reverse the turn.
Mat4 Mat4::rotationZ(float rad) {
    Mat4 r;
    float c = std::cos(rad), s = std::sin(rad);
    r.m[0] = c; r.m[1] = s; r.m[4] = -s; r.m[5] = c;
    return r;
}

Mat4 Mat4::rotationX(float rad) {
    Mat4 r;
    float c = std::cos(rad), s = std::sin(rad);
    r.m[5] = c; r.m[6] = s; r.m[9] = -s; r.m[10] = c;
    return r;
}

// The signs are mirrored compared with the X and Z rotations: the negative sine is in the lower
// index, so +z turns towards +x.
Mat4 Mat4::rotationY(float rad) {
    Mat4 r;
    float c = std::cos(rad), s = std::sin(rad);
    r.m[0] = c; r.m[2] = -s; r.m[8] = s; r.m[10] = c;
    return r;
}

// Columns 0 and 1 take the 2x2 part and column 3 the translation; the z row and column stay at
// their defaults.
Mat4 Mat4::fromAffine(const AffineTransform& t) {
    Mat4 r;
    r.m[0] = t.a; r.m[1] = t.b; r.m[4] = t.c; r.m[5] = t.d; r.m[12] = t.tx; r.m[13] = t.ty;
    return r;
}

// Applies o first, the same order as AffineTransform::concat. The sums go into a separate matrix,
// so neither operand changes while it is still being read.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

// Compares bits, not numbers: 0.0 and -0.0 count as different, and there is no tolerance for
// rounding.
bool Mat4::operator==(const Mat4& o) const { return std::memcmp(m, o.m, sizeof m) == 0; }

// Treats the point as lying at z = 0 and does no division by w, so the bottom row of the matrix
// has no influence.
Vec2 Mat4::transformPoint(const Vec2& p) const {
    return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
}

void Mat4::transformPoint(float x, float y, float z, float& ox, float& oy, float& oz) const {
    ox = m[0] * x + m[4] * y + m[8] * z + m[12];
    oy = m[1] * x + m[5] * y + m[9] * z + m[13];
    oz = m[2] * x + m[6] * y + m[10] * z + m[14];
}

Rect Mat4::transformRect(const Rect& r) const {
    Vec2 p[4] = {transformPoint({r.getMinX(), r.getMinY()}), transformPoint({r.getMaxX(), r.getMinY()}),
                 transformPoint({r.getMinX(), r.getMaxY()}), transformPoint({r.getMaxX(), r.getMaxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Divides the matrix of cofactors by the determinant. The optional ok flag is the way to tell a
// failed inversion from a real result, since failure returns a default matrix.
Mat4 Mat4::inverse(bool* ok) const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first stored column, reusing the four cofactors already computed.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // The limit is absolute, so very small scales count as singular too: a uniform 3D scale of
    // 0.00001 has a determinant of 1e-15.
    if (std::fabs(det) < 1e-12f) {
        if (ok) *ok = false;
        return r;
    }
    float id = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * id;
    if (ok) *ok = true;
    return r;
}

// Inverse of the 2D transformPoint. With a scale of 2 and a translation of (10, 20), the point
// (14, 26) becomes (4, 6) after the subtraction and then (8 / 4, 12 / 4) = (2, 3).
Vec2 Mat4::unprojectPoint(const Vec2& p, bool* ok) const {
    // Solve [a c; b d] * (x, y) = p - t using the 2x2 part that maps the z = 0 plane to screen.
    float a = m[0], b = m[1], c = m[4], d = m[5];
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) {
        if (ok) *ok = false;
        return {};
    }
    float px = p.x - m[12], py = p.y - m[13];
    if (ok) *ok = true;
    return {(d * px - c * py) / det, (a * py - b * px) / det};
}

}  // namespace engine
