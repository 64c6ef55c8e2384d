/*
 * Turns lines, polygons and circles into coloured triangles when they are added, and sends the
 * stored triangles to the renderer on every draw. Filled shapes mostly go through fillPolygon and
 * outlines through strokePath; both append to one corner list that grows until clear() is called.
 * Corners keep the colour they were added with, while the node's tint and opacity are applied at
 * draw time, so changing those needs no rebuilding of shapes.
 */
#include "engine/render/DrawNode.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr size_t kMaxPoints = 1u << 20;  // a shape larger than this is a caller's mistake
constexpr size_t kMaxEarClipPoints = 4096;  // concave fills search ears in time n^2 at least

// Clamps before scaling, so values outside 0 to 1 cannot wrap around in a byte: 0.5 gives 128 and
// 1.7 gives 255.
Color4B toBytes(const Color4F& c) {
    auto b = [](float v) { return uint8_t(std::lround(clampf(v, 0.f, 1.f) * 255.f)); };
    return Color4B(b(c.r), b(c.g), b(c.b), b(c.a));
}

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line from
// o to a. For (0,0), (1,0), (0,1) it is 1.
float cross(const Vec2& o, const Vec2& a, const Vec2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool finite(const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Checks points handed in by callers before any geometry is built. A null array or too few points
// is refused silently; too many points or a non-finite coordinate is also logged.
bool usable(const Vec2* points, size_t count, size_t least) {
    if (!points || count < least) return false;
    if (count > kMaxPoints) {
        log("DrawNode: %zu points is too many for one shape", count);
        return false;
    }
    for (size_t i = 0; i < count; ++i)
        if (!finite(points[i])) {
            log("DrawNode: a point is not a finite number");
            return false;
        }
    return true;
}

// Two segments per unit of radius, held between 12 and 96: radius 3 gives 12, radius 20 gives 40,
// and from radius 48 on it is 96.
unsigned segmentsFor(float radius) { return unsigned(clampf(radius * 2.f, 12.f, 96.f)); }

// Runs counter-clockwise from angle zero. The first point is not repeated at the end, so users
// must close the ring themselves.
std::vector<Vec2> circlePoints(const Vec2& c, float radius, unsigned segments) {
    std::vector<Vec2> pts(segments);
    for (unsigned i = 0; i < segments; ++i) {
        float a = 2 * kPi * float(i) / float(segments);
        pts[i] = Vec2(c.x + radius * std::cos(a), c.y + radius * std::sin(a));
    }
    return pts;
}

// The unit vector to the left of the direction from a to b: (0,0) to (2,0) gives (0,1). Equal
// points give a zero vector instead of a division by zero.
Vec2 unitNormal(const Vec2& a, const Vec2& b) {
    float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    return len > 0 ? Vec2(-dy / len, dx / len) : Vec2(0, 0);
}

}  // namespace

DrawNode* DrawNode::create() { return createObject<DrawNode>(); }

// Every three corners in the list are one triangle. draw() relies on this when it splits the list
// into batches.
void DrawNode::triangle(const Vec2& a, const Vec2& b, const Vec2& c, Color4B color) {
    _corners.push_back({a, color});
    _corners.push_back({b, color});
    _corners.push_back({c, color});
}

void DrawNode::fillPolygon(const Vec2* pts, size_t n, Color4B color) {
    if (color.a == 0) return;
    // ear clipping over the points in counter-clockwise order
    std::vector<size_t> idx(n);
    // The sum is twice the signed area: the square (0,0), (2,0), (2,2), (0,2) gives 8. A negative
    // sum means clockwise input, so the index order is reversed, because the turn tests below
    // expect counter-clockwise points. Zero, as for points on one line, leaves nothing to fill.
    double area = 0;
    for (size_t i = 0; i < n; ++i) {
        idx[i] = i;
        const Vec2 &p = pts[i], &q = pts[(i + 1) % n];
        area += double(p.x) * q.y - double(q.x) * p.y;
    }
    if (area == 0) return;
    if (area < 0) std::reverse(idx.begin(), idx.end());
    // convex (circles, dots, most shapes): a fan, no search
    bool convex = true;
    // Corners that go straight on count as convex, so extra points along an edge do not force the
    // slow search.
    for (size_t i = 0; i < n && convex; ++i)
        convex = cross(pts[idx[i]], pts[idx[(i + 1) % n]], pts[idx[(i + 2) % n]]) >= 0;
    if (!convex && n > kMaxEarClipPoints) {
        log("DrawNode: a concave polygon of %zu points is filled as a fan", n);
        convex = true;
    }
    if (convex) {
        for (size_t i = 1; i + 1 < n; ++i) triangle(pts[idx[0]], pts[idx[i]], pts[idx[i + 1]], color);
        return;
    }
    // Each pass removes one point or ends the loop, so n * n + 8 is only an upper bound on the
    // passes.
    size_t guard = n * n + 8;
    while (idx.size() > 3 && guard-- > 0) {
        bool clipped = false;
        const size_t m = idx.size();
        for (size_t i = 0; i < m; ++i) {
            const Vec2& a = pts[idx[(i + m - 1) % m]];
            const Vec2& b = pts[idx[i]];
            const Vec2& c = pts[idx[(i + 1) % m]];
            const float turn = cross(a, b, c);
            if (turn < 0) continue;  // a reflex corner is no ear
            bool empty = true;
            // A corner with no turn covers no area, so it is removed without a triangle and
            // without the search.
            if (turn > 0)
                for (size_t j = 0; j < m && empty; ++j) {
                    const Vec2& p = pts[idx[j]];
                    if (j == i || j == (i + 1) % m || j == (i + m - 1) % m) continue;
                    // The point lies in the ear, or on its edge, when it is on the left of all
                    // three sides. Such a point blocks the ear, since cutting it off could cover
                    // area outside the polygon.
                    empty = !(cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0);
                }
            if (!empty) continue;
            if (turn > 0) triangle(a, b, c, color);
            idx.erase(idx.begin() + std::ptrdiff_t(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not a simple polygon: fan out what is left
    }
    // After a complete clipping three points are left, and this adds the last triangle.
    for (size_t i = 1; i + 1 < idx.size(); ++i) triangle(pts[idx[0]], pts[idx[i]], pts[idx[i + 1]], color);
}

// Builds a ribbon around the path: every point gets one left and one right offset, and
// neighbouring edges share them, so the joints have no gaps. Written as !(width > 0), the test
// also refuses a NaN width.
void DrawNode::strokePath(const Vec2* pts, size_t n, bool closed, float width, Color4B color) {
    if (color.a == 0 || !(width > 0) || !std::isfinite(width)) return;
    // drop repeated points: they have no direction
    std::vector<Vec2> p;
    p.reserve(n);
    for (size_t i = 0; i < n; ++i)
        if (p.empty() || !(pts[i] == p.back())) p.push_back(pts[i]);
    // A closed path whose last point repeats the first would otherwise have a closing edge of zero
    // length.
    if (closed && p.size() > 1 && p.front() == p.back()) p.pop_back();
    if (p.size() < 2) return;
    // With two points the closing edge would only run back over the first one.
    if (p.size() == 2) closed = false;
    const size_t m = p.size();
    const float half = width / 2;
    // each point's offset to the left side of the path: mitred between its two edges
    std::vector<Vec2> left(m), right(m);
    for (size_t i = 0; i < m; ++i) {
        const bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < m;
        Vec2 n0 = hasPrev ? unitNormal(p[(i + m - 1) % m], p[i]) : Vec2(0, 0);
        Vec2 n1 = hasNext ? unitNormal(p[i], p[(i + 1) % m]) : Vec2(0, 0);
        // An end of an open path has one edge, whose normal serves for both sides and gives a
        // square cut end.
        if (!hasPrev) n0 = n1;
        if (!hasNext) n1 = n0;
        Vec2 mid(n0.x + n1.x, n0.y + n1.y);
        float len = std::sqrt(mid.x * mid.x + mid.y * mid.y);
        Vec2 off;
        if (len < 1e-4f) {
            off = Vec2(n1.x * half, n1.y * half);  // the path turns back on itself
        } else {
            mid = Vec2(mid.x / len, mid.y / len);
            // Dividing by this cosine keeps the edges at full width through a bend. For a right
            // angle and a half width of 1, the cosine is about 0.707 and the offset about 1.414
            // long, which is one unit away from each edge.
            float cosHalf = mid.x * n1.x + mid.y * n1.y;
            float miter = half / std::max(cosHalf, 0.25f);  // sharp corners are cut at 4x the half width
            off = Vec2(mid.x * miter, mid.y * miter);
        }
        left[i] = Vec2(p[i].x + off.x, p[i].y + off.y);
        right[i] = Vec2(p[i].x - off.x, p[i].y - off.y);
    }
    const size_t edges = closed ? m : m - 1;
    for (size_t i = 0; i < edges; ++i) {
        const size_t j = (i + 1) % m;
        triangle(left[i], right[i], left[j], color);
        triangle(left[j], right[i], right[j], color);
    }
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    if (!finite(pos) || !(radius > 0) || !std::isfinite(radius)) return;
    std::vector<Vec2> pts = circlePoints(pos, radius, segmentsFor(radius));
    fillPolygon(pts.data(), pts.size(), toBytes(color));
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    const Vec2 pts[2] = {from, to};
    if (usable(pts, 2, 2)) strokePath(pts, 2, false, _lineWidth, toBytes(color));
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    const Vec2 ends[2] = {from, to};
    if (!usable(ends, 2, 2) || !(radius > 0) || !std::isfinite(radius)) return;
    // Equal ends have no direction for the half circles, so the result is a plain dot.
    if (from == to) {
        drawDot(from, radius, color);
        return;
    }
    // one convex outline: a half circle around each end
    const float base = std::atan2(to.y - from.y, to.x - from.x);
    const unsigned half = segmentsFor(radius) / 2;
    std::vector<Vec2> pts;
    for (int end = 0; end < 2; ++end) {
        const Vec2& c = end == 0 ? to : from;
        // The arc around `to` starts a quarter turn before the segment's direction, and the one
        // around `from` half a turn later. For a segment pointing right they cover -90 to 90 and
        // 90 to 270 degrees, so the outline runs counter-clockwise and the straight sides arise
        // between the arcs.
        const float start = base - kPi / 2 + float(end) * kPi;
        for (unsigned i = 0; i <= half; ++i) {
            float a = start + kPi * float(i) / float(half);
            pts.emplace_back(c.x + radius * std::cos(a), c.y + radius * std::sin(a));
        }
    }
    fillPolygon(pts.data(), pts.size(), toBytes(color));
}

void DrawNode::drawPoly(const Vec2* points, size_t count, bool closed, const Color4F& color) {
    if (usable(points, count, 2)) strokePath(points, count, closed, _lineWidth, toBytes(color));
}

void DrawNode::drawPolygon(const Vec2* points, size_t count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!usable(points, count, 3)) return;
    // The fill goes in first so that the border, which is centred on the outline, covers its edge.
    fillPolygon(points, count, toBytes(fill));
    if (borderWidth > 0) strokePath(points, count, true, borderWidth, toBytes(border));
}

void DrawNode::drawSolidPoly(const Vec2* points, size_t count, const Color4F& color) {
    if (usable(points, count, 3)) fillPolygon(points, count, toBytes(color));
}

void DrawNode::drawRect(const Vec2& o, const Vec2& d, const Color4F& color) {
    // The two points are opposite corners and may come in either order, since fillPolygon and
    // strokePath accept both windings.
    const Vec2 pts[4] = {o, Vec2(d.x, o.y), d, Vec2(o.x, d.y)};
    drawPoly(pts, 4, true, color);
}

void DrawNode::drawSolidRect(const Vec2& o, const Vec2& d, const Color4F& color) {
    const Vec2 pts[4] = {o, Vec2(d.x, o.y), d, Vec2(o.x, d.y)};
    drawSolidPoly(pts, 4, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, unsigned segments, const Color4F& color) {
    if (!finite(center) || !(radius > 0) || !std::isfinite(radius) || segments < 3 || segments > kMaxPoints) return;
    std::vector<Vec2> pts = circlePoints(center, radius, segments);
    strokePath(pts.data(), pts.size(), true, _lineWidth, toBytes(color));
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, unsigned segments, const Color4F& color) {
    if (!finite(center) || !(radius > 0) || !std::isfinite(radius) || segments < 3 || segments > kMaxPoints) return;
    std::vector<Vec2> pts = circlePoints(center, radius, segments);
    fillPolygon(pts.data(), pts.size(), toBytes(color));
}

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    const Vec2 pts[3] = {a, b, c};
    if (usable(pts, 3, 3)) triangle(a, b, c, toBytes(color));
}

void DrawNode::clear() { _corners.clear(); }

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || _corners.empty()) return;
    const Color3B tint = getDisplayedColor();
    const uint32_t opacity = getDisplayedOpacity();
    // at most 65535 corners a call: indices are 16 bits
    static const std::vector<uint16_t> indices = [] {
        std::vector<uint16_t> v(65535);
        for (size_t i = 0; i < v.size(); ++i) v[i] = uint16_t(i);
        return v;
    }();
    for (size_t first = 0; first < _corners.size(); first += indices.size()) {
        const size_t n = std::min(indices.size(), _corners.size() - first);
        _scratch.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const Corner& c = _corners[first + i];
            auto mul = [](uint32_t a, uint32_t b) { return uint8_t((a * b + 127) / 255); };
            Color4B col(mul(c.color.r, tint.r), mul(c.color.g, tint.g), mul(c.color.b, tint.b), mul(c.color.a, opacity));
            // Opacity must be in the alpha before the colour is premultiplied, or the colour
            // channels would not fade with it.
            _scratch[i] = Vertex{c.p.x, c.p.y, 0, 0, 0, premultiplied(col)};
        }
        renderer->drawTriangles(transform, _scratch.data(), n, indices.data(), n, nullptr, _blend);
    }
}

}  // namespace engine
