/*
 * Shows part of a sprite according to a percentage, either as a bar or as a sweep around a
 * midpoint. The setters only clamp and store their values; draw turns them into geometry on each
 * call. It takes the sprite's quad, tint, texture and blend, works out the visible region in unit
 * coordinates, with (0, 0) at the bottom left and (1, 1) at the top right, and maps that region
 * back onto the quad, so that positions and texture coordinates are cut alike.
 */
#include "engine/render/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530717959f;

// The vertex at (s, t) of the sprite's quad (bottom-left, bottom-right, top-left, top-right).
Vertex along(const Vertex q[4], float s, float t) {
    auto mix = [](float a, float b, float f) { return a + (b - a) * f; };
    // Only position and texture coordinates are interpolated below; the colour stays that of the
    // first corner, which suits a quad of one colour.
    Vertex v = q[0];
    v.x = mix(mix(q[0].x, q[1].x, s), mix(q[2].x, q[3].x, s), t);
    v.y = mix(mix(q[0].y, q[1].y, s), mix(q[2].y, q[3].y, s), t);
    v.u = mix(mix(q[0].u, q[1].u, s), mix(q[2].u, q[3].u, s), t);
    v.v = mix(mix(q[0].v, q[1].v, s), mix(q[2].v, q[3].v, s), t);
    return v;
}

// Angle of the direction (dx, dy) clockwise from straight up, in [0, 2 pi).
float clockwiseFromUp(float dx, float dy) {
    // The arguments are swapped from the usual atan2(y, x), so zero lies straight up and angles
    // grow to the right: (1, 0) gives pi/2, and (-1, 0) gives -pi/2, which becomes 3 pi/2.
    float a = std::atan2(dx, dy);
    return a < 0 ? a + kTwoPi : a;
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return createObject<ProgressTimer>([&](ProgressTimer& o) { return o.initWithSprite(sprite); });
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    _sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    // NaN and both infinities become 0, so positive infinity empties the timer rather than filling
    // it.
    _percentage = std::isfinite(percentage) ? clampf(percentage, 0.f, 100.f) : 0.f;
}

void ProgressTimer::setMidpoint(const Vec2& m) { _midpoint = Vec2(clampf(m.x, 0.f, 1.f), clampf(m.y, 0.f, 1.f)); }

void ProgressTimer::setBarChangeRate(const Vec2& r) {
    _barChangeRate = Vec2(clampf(r.x, 0.f, 1.f), clampf(r.y, 0.f, 1.f));
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || !_sprite || _percentage <= 0) return;
    const Color3B sc = _sprite->getColor(), tc = getDisplayedColor();
    auto mul = [](uint32_t a, uint32_t b) { return uint8_t((a * b + 127) / 255); };
    const Color4B color(mul(sc.r, tc.r), mul(sc.g, tc.g), mul(sc.b, tc.b),
                        mul(_sprite->getOpacity(), getDisplayedOpacity()));
    Vertex q[4];
    if (!_sprite->quadVertices(premultiplied(color), q)) return;
    const Texture2D* tex = _sprite->getTexture();
    const BlendFunc blend = _sprite->getBlendFunc();
    const uint32_t flags = _sprite->isGreyscale() ? uint32_t(RENDER_GREYSCALE) : 0u;
    const float alpha = _percentage / 100.f;

    if (_type == Type::BAR) {
        float lo[2], hi[2];
        const float mid[2] = {_midpoint.x, _midpoint.y}, rate[2] = {_barChangeRate.x, _barChangeRate.y};
        for (int k = 0; k < 2; ++k) {
            // A rate of 0 keeps this axis at full size whatever the percentage. With midpoint 0,
            // rate 1 and 25%, the extent is 0.25 and the range [-0.125, 0.125] is shifted to [0,
            // 0.25], so the bar grows from that edge.
            const float extent = (1 - rate[k]) + alpha * rate[k];
            lo[k] = mid[k] - extent / 2;
            hi[k] = mid[k] + extent / 2;
            // pushed back inside the square, keeping the extent
            if (lo[k] < 0) { hi[k] -= lo[k]; lo[k] = 0; }
            if (hi[k] > 1) { lo[k] -= hi[k] - 1; hi[k] = 1; }
            lo[k] = std::max(lo[k], 0.f);
        }
        Vertex bar[4] = {along(q, lo[0], lo[1]), along(q, hi[0], lo[1]), along(q, lo[0], hi[1]), along(q, hi[0], hi[1])};
        renderer->drawQuad(transform, bar, tex, blend, flags);
        return;
    }

    // radial: a fan around the midpoint from straight up to the sweep's end on the square's border
    if (alpha >= 1) {
        renderer->drawQuad(transform, q, tex, blend, flags);
        return;
    }
    const Vec2 c = _midpoint;
    const float sweep = alpha * kTwoPi;
    auto angleOf = [&](const Vec2& p) {
        float a = clockwiseFromUp(p.x - c.x, p.y - c.y);
        // Zero stays zero in reverse too: 2 pi would move a corner straight above the midpoint
        // from the start of the sweep to its end.
        return _reverse && a > 0 ? kTwoPi - a : a;
    };
    std::vector<Vec2> rim;
    rim.emplace_back(c.x, 1.f);
    const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    std::vector<std::pair<float, Vec2>> passed;
    for (const Vec2& k : corners)
        if (!(k == c) && angleOf(k) < sweep) passed.emplace_back(angleOf(k), k);
    // A reversed sweep meets the corners in the opposite order, and the fan needs its rim points
    // in sweep order.
    std::sort(passed.begin(), passed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& p : passed) rim.push_back(p.second);
    // where the hand points: the nearest border crossing along its direction
    const float dx = (_reverse ? -1.f : 1.f) * std::sin(sweep), dy = std::cos(sweep);
    // The direction has unit length, so at least one test below replaces this start value;
    // near-zero components are skipped to avoid huge quotients.
    float t = 1e9f;
    if (dx > 1e-6f) t = std::min(t, (1 - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -c.x / dx);
    if (dy > 1e-6f) t = std::min(t, (1 - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -c.y / dy);
    rim.emplace_back(clampf(c.x + dx * t, 0.f, 1.f), clampf(c.y + dy * t, 0.f, 1.f));

    std::vector<Vertex> fan;
    // At 25% around (0.5, 0.5) the rim is (0.5, 1), (1, 1), (1, 0.5), which gives the triangles
    // 0-1-2 and 0-2-3.
    fan.push_back(along(q, c.x, c.y));
    for (const Vec2& p : rim) fan.push_back(along(q, p.x, p.y));
    std::vector<uint16_t> idx;
    for (uint16_t i = 1; size_t(i) + 1 < fan.size(); ++i) {
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(uint16_t(i + 1));
    }
    renderer->drawTriangles(transform, fan.data(), fan.size(), idx.data(), idx.size(), tex, blend, flags);
}

}  // namespace engine
