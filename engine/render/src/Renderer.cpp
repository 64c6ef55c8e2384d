#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/DrawHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"
#include "FrameDamage.h"
#include "PixelOps.h"

namespace engine {

namespace {
// The blends along texel rows (the horizontal half of bilinear samples) of one triangle's spans. A span
// along texel rows samples column x of the target at s = key + ds * x, where key = s0 - ds * x0 for
// its first pixel x0 at s0: spans of other rows with the same key and step sample the same texels with
// the same weights in every column they share (an axis-aligned triangle's rows mostly do). So each texel
// row is blended along once per key, column by column as spans need them, and every span only blends two
// such rows by its own vertical weight (the order of the two halves, and so the rounding, stays).
struct TexelRowCache {
    struct Row {
        const uint32_t* texels = nullptr;
        int64_t key = 0, ds = 0;
        int64_t from = 0, to = 0;  // the columns blended, [from, to)
        uint64_t used = 0;
        std::vector<uint32_t> blends;  // column x at x - base
    };
    Row rows[4];
    Row* recent[3] = {nullptr, nullptr, nullptr};  // the rows taken last, the latest first
    void took(Row* r) {
        if (recent[0] == r) return;
        if (recent[1] != r) recent[2] = recent[1];
        recent[1] = recent[0];
        recent[0] = r;
    }
    uint64_t clock = 0;
    uint32_t inverse = 0, inverseOf = 0;  // rekey's inverse of the odd part of a = ds mod 256 (0: none yet)
    int64_t base = 0, width = 0;
    static constexpr int64_t kAhead = 16;
    static constexpr int64_t kNearKeys = 8;
    int texelsWide = 0;  // the picture's width

    // A fresh triangle whose pixels lie in the columns [x0, x0 + w), drawn from a picture that wide.
    void forget(int64_t x0, int64_t w, int pictureWidth) {
        for (Row& r : rows) r.texels = nullptr;
        recent[0] = recent[1] = recent[2] = nullptr;
        base = x0;
        width = w;
        texelsWide = pictureWidth;
    }
    // The blends of columns [x, x + n) along `texels` for the key and step, kept in `row` (never in
    // `keep`); every column between them and those kept before is a sample inside the texel row.
    // Mostly one of the two rows the last span used, with the columns kept already.
    __attribute__((always_inline)) const uint32_t* along(const uint32_t* texels, int64_t key, int64_t ds, int64_t x,
                                                         int n, const Row*& row, const Row* keep) {
        for (Row* r : recent)
            if (r && r != keep && r->texels == texels && r->key == key && r->ds == ds && x >= r->from &&
                x + n <= r->to) {
                r->used = ++clock;
                row = r;
                took(r);
                return r->blends.data() + (x - base);
            }
        return alongKept(texels, key, ds, x, n, row, keep);
    }
    const uint32_t* alongKept(const uint32_t* texels, int64_t key, int64_t ds, int64_t x, int n, const Row*& row,
                              const Row* keep) {
        Row* r = nullptr;
        for (Row& c : rows)
            if (c.texels == texels && c.key == key && c.ds == ds) {
                r = &c;
                break;
            }
        if (!r) {
            // the same texel row kept for a key a few steps off (the next rows' spans of a scaled
            // triangle's far side start on keys that drift by one now and then): given this key
            for (Row& c : rows)
                if (&c != keep && c.texels == texels && c.ds == ds && c.from < c.to &&
                    std::abs(c.key - key) <= kNearKeys && (!r || std::abs(c.key - key) < std::abs(r->key - key)))
                    r = &c;
            if (r) rekey(*r, key);
        }
        if (!r) {
            for (Row& c : rows)
                if (&c != keep && (!r || c.used < r->used)) r = &c;
            if (r->blends.size() < size_t(width)) r->blends.resize(size_t(width));
            r->texels = texels;
            r->key = key;
            r->ds = ds;
            r->from = r->to = x;
        }
        r->used = ++clock;
        row = r;
        took(r);
        uint32_t* b = r->blends.data();  // column c at b[c - base]
        // a few columns more than asked for at a time (the next rows' spans mostly reach a column or two
        // further): any column of the triangle's has its blend, a clamped one where the texel row ends
        if (x < r->from) {
            const int64_t from = std::max(base, std::min(x, r->from - kAhead));
            blendColumns(b + (from - base), from, int(r->from - from), texels, key, ds);
            r->from = from;
        }
        if (x + n > r->to) {
            const int64_t to = std::min(base + width, std::max(x + n, r->to + kAhead));
            blendColumns(b + (r->to - base), r->to, int(to - r->to), texels, key, ds);
            r->to = to;
        }
        return b + (x - base);
    }
    // The blends of n columns from x on. A column whose sample has no texel on one side (only where the
    // picture is clamped at its left and right edges) blends its edge texel with itself: that texel.
    void blendColumns(uint32_t* out, int64_t x, int n, const uint32_t* texels, int64_t key, int64_t ds) const {
        const int64_t maxS = (int64_t(texelsWide) << 16) - 32769;
        auto at = [&](int i) { return key + ds * (x + i); };
        // s goes one way along the columns, so those inside are one run between the clamped ones
        int i = 0, j = n;
        for (; i < n && (at(i) < 32768 || at(i) > maxS); ++i) out[i] = blendAt(texels, at(i));
        for (; j > i && (at(j - 1) < 32768 || at(j - 1) > maxS); --j) out[j - 1] = blendAt(texels, at(j - 1));
        if (j - i >= 8) return pixels::lerpAlongRow(out + i, j - i, texels, texelsWide, at(i), ds);
        for (; i < j; ++i) out[i] = blendAt(texels, at(i));
    }
    // One column's blend, its sample at s: its texel and the right neighbour by the sample's weight, or
    // the edge texel where the picture is clamped and the sample has no texel on one side.
    __attribute__((always_inline)) uint32_t blendAt(const uint32_t* texels, int64_t s) const {
        if (s < 32768) return texels[0];
        if (s > (int64_t(texelsWide) << 16) - 32769) return texels[texelsWide - 1];
        const int64_t v = s - 32768;
        const uint32_t* p = texels + (v >> 16);
        return pixels::lerp(p[0], p[1], uint32_t((v >> 8) & 0xff));
    }
    // Gives a kept row another key, at most kNearKeys from its own. The blend of a column depends on
    // nothing but its sample's (s - 32768) >> 8 (the texel, the weight, and whether the sample lies past
    // an edge of the picture, whose bounds are whole texels): so only the columns where that changes are
    // blended again, those whose (old key - 32768 + ds * x) mod 256 lies within delta below 256 (delta > 0)
    // or below -delta (delta < 0). With a = ds mod 256 = g * a' (g a power of two, a' odd), column
    // from + k has the residue v0 + a * k, which is rho where a' * k = (rho - v0) / g mod 256 / g.
    void rekey(Row& r, int64_t key) {
        const int64_t delta = key - r.key, n = r.to - r.from;
        r.key = key;
        const uint32_t a = uint32_t(r.ds) & 255u, v0 = uint32_t(r.key - delta - 32768 + r.ds * r.from) & 255u;
        const uint32_t lo = delta > 0 ? uint32_t(256 - delta) : 0u, hi = delta > 0 ? 256u : uint32_t(-delta);
        uint32_t* b = r.blends.data();
        const auto again = [&](int64_t k) { b[r.from + k - base] = blendAt(r.texels, key + r.ds * (r.from + k)); };
        if (a == 0) {
            // every column has the residue v0
            if (v0 >= lo && v0 < hi) blendColumns(b + (r.from - base), r.from, int(n), r.texels, key, r.ds);
            return;
        }
        const int shift = __builtin_ctz(a);  // g = 2^shift
        const uint32_t period = 256u >> shift;
        if (a != inverseOf) {
            // odd * inv = 1 mod 256, by Newton's steps (once for the rows of a step)
            const uint32_t odd = a >> shift;
            inverse = odd;
            for (int k = 0; k < 3; ++k) inverse *= 2u - odd * inverse;
            inverseOf = a;
        }
        const uint32_t inv = inverse;
        for (uint32_t rho = lo; rho < hi; ++rho) {
            const uint32_t c = (rho - v0) & 255u;
            if (c & ((1u << shift) - 1u)) continue;
            for (int64_t k = int64_t(((c >> shift) * inv) & (period - 1u)); k < n; k += period) again(k);
        }
    }
    // The blends along the picture's texel row `index` (its texels `texels`) for the key and step, over
    // the columns [lo, hi) (a fresh row over as many as `margin` more on each side), kept in row
    // index & 3: the way of a quad drawn straight, whose texel rows come one after the other, two at a
    // time. Column x at [x - base].
    __attribute__((always_inline)) const uint32_t* atRow(int64_t index, const uint32_t* texels, int64_t key,
                                                         int64_t ds, int64_t lo, int64_t hi, int64_t margin) {
        const Row& r = rows[index & 3];
        // mostly the row as the last row left it
        if (r.texels == texels && r.key == key && r.ds == ds && lo >= r.from && hi <= r.to) return r.blends.data();
        return keepRow(index, texels, key, ds, lo, hi, margin);
    }
    const uint32_t* keepRow(int64_t index, const uint32_t* texels, int64_t key, int64_t ds, int64_t lo, int64_t hi,
                            int64_t margin) {
        Row& r = rows[index & 3];
        uint32_t* b = r.blends.data();
        if (r.texels != texels || r.ds != ds || r.from >= r.to || std::abs(r.key - key) > kNearKeys) {
            if (r.blends.size() < size_t(width)) {
                r.blends.resize(size_t(width));
                b = r.blends.data();
            }
            r.texels = texels;
            r.key = key;
            r.ds = ds;
            r.from = std::max(base, lo - margin);
            r.to = std::min(base + width, hi + margin);
            blendColumns(b + (r.from - base), r.from, int(r.to - r.from), texels, key, ds);
            return b;
        }
        if (r.key != key) rekey(r, key);
        // beyond the margin (the diagonal runs far along a row): just as far as this row needs
        if (lo < r.from) {
            blendColumns(b + (lo - base), lo, int(r.from - lo), texels, key, ds);
            r.from = lo;
        }
        if (hi > r.to) {
            blendColumns(b + (r.to - base), r.to, int(hi - r.to), texels, key, ds);
            r.to = hi;
        }
        return b;
    }
    // Whether the n pixels of a span from column x on along texel rows (dt 0) can be kept here.
    bool serves(int64_t x, int n) const { return x >= base && x + n <= base + width; }
};
}  // namespace

const BlendFunc BlendFunc::DISABLE{BlendFactor::ONE, BlendFactor::ZERO};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{BlendFactor::SRC_ALPHA, BlendFactor::ONE};

namespace {

using pixels::addSaturate;
using pixels::alphaOf;
using pixels::ch;
using pixels::div255;
using pixels::div255sat;
using pixels::greyOf;
using pixels::kLanes;
using pixels::lanesDiv255;
using pixels::lerp;
using pixels::modulate;
using pixels::scale;

uint32_t factor(BlendFactor f, uint32_t s, uint32_t d, int c) {
    switch (f) {
        case BlendFactor::ZERO: return 0;
        case BlendFactor::ONE: return 255;
        case BlendFactor::SRC_COLOR: return ch(s, c);
        case BlendFactor::ONE_MINUS_SRC_COLOR: return 255 - ch(s, c);
        case BlendFactor::SRC_ALPHA: return alphaOf(s);
        case BlendFactor::ONE_MINUS_SRC_ALPHA: return 255 - alphaOf(s);
        case BlendFactor::DST_ALPHA: return alphaOf(d);
        case BlendFactor::ONE_MINUS_DST_ALPHA: return 255 - alphaOf(d);
        case BlendFactor::DST_COLOR: return ch(d, c);
        case BlendFactor::ONE_MINUS_DST_COLOR: return 255 - ch(d, c);
    }
    return 0;
}

// The blend pairs the game draws with get their own loops; anything else goes the general way.
enum BlendMode { B_REPLACE, B_PREMUL, B_STRAIGHT, B_DST_ALPHA, B_ERASE, B_GENERIC };

BlendMode modeOf(BlendFunc f) {
    using F = BlendFactor;
    if (f.dst == F::ZERO && f.src == F::ONE) return B_REPLACE;
    if (f.dst == F::ONE_MINUS_SRC_ALPHA) {
        switch (f.src) {
            case F::ONE: return B_PREMUL;
            case F::SRC_ALPHA: return B_STRAIGHT;
            case F::DST_ALPHA: return B_DST_ALPHA;
            case F::ZERO: return B_ERASE;
            default: break;
        }
    }
    return B_GENERIC;
}

template <int Mode>
inline uint32_t blend(uint32_t s, uint32_t d, BlendFunc bf) {
    if constexpr (Mode == B_REPLACE) {
        return s;
    } else if constexpr (Mode == B_PREMUL) {
        return pixels::overPremultiplied(s, d);
    } else if constexpr (Mode == B_STRAIGHT) {
        return pixels::overStraight(s, d);
    } else if constexpr (Mode == B_ERASE) {
        return pixels::erased(s, d);
    } else {
        const uint32_t sa = alphaOf(s), ia = 255 - sa;
        if constexpr (Mode == B_DST_ALPHA) {
            // a well-formed premultiplied source (no channel above its alpha) keeps every channel's sum
            // within 255 * 255, so two channels go at a time with the same rounding
            if (ch(s, 0) <= sa && ch(s, 1) <= sa && ch(s, 2) <= sa) {
                const uint32_t da = alphaOf(d);
                return lanesDiv255((s & kLanes) * da + (d & kLanes) * ia,
                                   ((s >> 8) & kLanes) * da + ((d >> 8) & kLanes) * ia);
            }
        }
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
            uint32_t sc = ch(s, c), dc = ch(d, c), v;
            if constexpr (Mode == B_DST_ALPHA) v = div255sat(sc * alphaOf(d) + dc * ia);
            else v = div255sat(sc * factor(bf.src, s, d, c) + dc * factor(bf.dst, s, d, c));
            out |= v << (8 * c);
        }
        return out;
    }
}

// Whether a fragment leaves the destination as it is, so the write can be skipped.
template <int Mode>
inline bool keepsDestination(uint32_t s) {
    if constexpr (Mode == B_PREMUL || Mode == B_STRAIGHT) return s == 0;
    else return false;
}

// std::llround (halves away from zero) without a library call on every row.
inline int64_t roundHalfAway(double x) {
    if (!(std::fabs(x) < 4503599627370496.0)) return std::llround(x);  // 2^52 and beyond, NaN
    const int64_t whole = int64_t(x);  // toward zero
    const double rest = x - double(whole);  // exact below 2^52
    return rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
}

inline int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

enum SampleMode { S_NONE, S_NEAREST, S_LINEAR };

struct TexView {
    const uint32_t* px = nullptr;
    int w = 0, h = 0;
    bool repeatS = false, repeatT = false;
    Texture2D::Filter minify = Texture2D::Filter::LINEAR, magnify = Texture2D::Filter::LINEAR;
    TexelRowCache* rows = nullptr;  // while one triangle is drawn (none: every span on its own)
};

inline int wrapIndex(int64_t i, int n, bool repeat) {
    if (repeat) {
        int64_t m = i % n;
        return int(m < 0 ? m + n : m);
    }
    return int(i < 0 ? 0 : i >= n ? n - 1 : i);
}

inline uint32_t sampleNearest(const TexView& t, int64_t s, int64_t u) {
    int x = wrapIndex(s >> 16, t.w, t.repeatS);
    int y = wrapIndex(u >> 16, t.h, t.repeatT);
    return t.px[size_t(y) * size_t(t.w) + size_t(x)];
}

inline uint32_t sampleLinear(const TexView& t, int64_t s, int64_t u) {
    s -= 32768;
    u -= 32768;
    int64_t sx = s >> 16, sy = u >> 16;
    uint32_t fx = uint32_t((s >> 8) & 0xff), fy = uint32_t((u >> 8) & 0xff);
    int x0 = wrapIndex(sx, t.w, t.repeatS), x1 = wrapIndex(sx + 1, t.w, t.repeatS);
    int y0 = wrapIndex(sy, t.h, t.repeatT), y1 = wrapIndex(sy + 1, t.h, t.repeatT);
    const uint32_t* r0 = t.px + size_t(y0) * size_t(t.w);
    const uint32_t* r1 = t.px + size_t(y1) * size_t(t.w);
    return lerp(lerp(r0[x0], r0[x1], fx), lerp(r1[x0], r1[x1], fx), fy);
}

struct Span {
    int64_t x = 0;                               // the target column of its first pixel
    int64_t s = 0, t = 0, ds = 0, dt = 0;        // texel coordinates, 16.16
    float r = 0, g = 0, b = 0, a = 0;            // colour, when it varies
    float dr = 0, dg = 0, db = 0, da = 0;
    uint32_t color = 0xffffffffu;                // colour, when constant
    bool constColor = true;
    bool grey = false;
};

// The span as it stands n pixels further on.
__attribute__((always_inline)) inline void advanceSpan(Span& x, int64_t n) {
    x.x += n;
    x.s += x.ds * n;
    x.t += x.dt * n;
    if (!x.constColor) {
        x.r += x.dr * float(n); x.g += x.dg * float(n); x.b += x.db * float(n); x.a += x.da * float(n);
    }
}

inline uint32_t toByte(float v) { return v <= 0 ? 0u : v >= 255 ? 255u : uint32_t(v + 0.5f); }

// A texel fetch whose coordinates stay inside the picture needs no wrapping.
inline uint32_t fetchInside(const TexView& t, int64_t s, int64_t u) {
    return t.px[size_t(u >> 16) * size_t(t.w) + size_t(s >> 16)];
}
template <int Mode, int Sample>
void fillSpanLoop(uint32_t* dst, int count, Span sp, const TexView& tex, BlendFunc bf) {
    for (int i = 0; i < count; ++i) {
        uint32_t src;
        if constexpr (Sample == S_NONE) src = 0xffffffffu;
        else if constexpr (Sample == S_NEAREST) src = sampleNearest(tex, sp.s, sp.t);
        else src = sampleLinear(tex, sp.s, sp.t);
        if constexpr (Sample != S_NONE) {
            sp.s += sp.ds;
            sp.t += sp.dt;
        }
        uint32_t color = sp.color;
        if (!sp.constColor) {
            color = toByte(sp.r) | toByte(sp.g) << 8 | toByte(sp.b) << 16 | toByte(sp.a) << 24;
            sp.r += sp.dr; sp.g += sp.dg; sp.b += sp.db; sp.a += sp.da;
        }
        if (color != 0xffffffffu) src = modulate(src, color);
        if (sp.grey) src = greyOf(src);
        if (keepsDestination<Mode>(src)) continue;
        dst[i] = blend<Mode>(src, dst[i], bf);
    }
}

// The pixels i in [lo, hi) of a span for which v + dv * i stays within [minV, maxV].
inline void insideRange(int64_t v, int64_t dv, int64_t minV, int64_t maxV, int64_t& lo, int64_t& hi) {
    if (dv == 0) {
        if (v < minV || v > maxV) hi = lo;
        return;
    }
    if (dv > 0) {
        lo = std::max(lo, ceilDiv(minV - v, dv));
        hi = std::min(hi, floorDiv(maxV - v, dv) + 1);
    } else {
        lo = std::max(lo, ceilDiv(v - maxV, -dv));
        hi = std::min(hi, floorDiv(v - minV, -dv) + 1);
    }
}

// Whether a linear sample lands on texel centres at every pixel of the span, so that it equals the
// nearest one: both steps whole texels and the start at a centre (every bilinear weight is then 0).
inline bool onTexelCentres(const Span& sp) {
    return ((sp.ds | sp.dt) & 0xffff) == 0 && ((sp.s - 32768) & 0xffff) == 0 && ((sp.t - 32768) & 0xffff) == 0;
}

// The span's samples that need no wrapping, [lo, hi): the edges are clamped or wrapped pixel by pixel.
template <int Sample>
inline void insideSpan(const Span& sp, int count, const TexView& tex, int64_t& lo, int64_t& hi) {
    const int64_t lowest = Sample == S_LINEAR ? 32768 : 0;
    const int64_t tail = Sample == S_LINEAR ? 32769 : 1;
    lo = 0;
    hi = count;
    const int64_t maxS = (int64_t(tex.w) << 16) - tail, maxT = (int64_t(tex.h) << 16) - tail;
    // both ends inside: so is every pixel between them
    const int64_t lastS = sp.s + sp.ds * (count - 1), lastT = sp.t + sp.dt * (count - 1);
    if (count > 0 && sp.s >= lowest && sp.s <= maxS && lastS >= lowest && lastS <= maxS && sp.t >= lowest &&
        sp.t <= maxT && lastT >= lowest && lastT <= maxT)
        return;
    insideRange(sp.s, sp.ds, lowest, maxS, lo, hi);
    insideRange(sp.t, sp.dt, lowest, maxT, lo, hi);
}

// The general way, pixel by pixel, which the fast ways below must match bit for bit.
template <int Mode, int Sample>
void fillSpanReference(uint32_t* dst, int count, const Span& sp, const TexView& texRef, BlendFunc bf) {
    const TexView tex = texRef;  // a local copy: stores to dst may not alias it
    fillSpanLoop<Mode, Sample>(dst, count, sp, tex, bf);
}

// Runs of pixels are worked a chunk at a time: sampled (or read straight from the picture's row),
// tinted, turned grey, then blended as a run.
constexpr int kChunk = 64;

template <int Mode>
inline void blendRun(uint32_t* dst, const uint32_t* src, int n, BlendFunc bf) {
    if constexpr (Mode == B_REPLACE) {
        std::copy(src, src + n, dst);
    } else if constexpr (Mode == B_PREMUL) {
        pixels::overPremultipliedRun(dst, src, n);
    } else if constexpr (Mode == B_STRAIGHT) {
        pixels::overStraightRun(dst, src, n);
    } else if constexpr (Mode == B_ERASE) {
        pixels::eraseRun(dst, src, n);
    } else {
        for (int i = 0; i < n; ++i) dst[i] = blend<Mode>(src[i], dst[i], bf);
    }
}

using RunFn = void (*)(uint32_t*, const uint32_t*, int, BlendFunc);
template <int Mode>
void blendRunOf(uint32_t* dst, const uint32_t* src, int n, BlendFunc bf) {
    blendRun<Mode>(dst, src, n, bf);
}
RunFn pickRun(BlendMode mode) {
    switch (mode) {
        case B_REPLACE: return blendRunOf<B_REPLACE>;
        case B_PREMUL: return blendRunOf<B_PREMUL>;
        case B_STRAIGHT: return blendRunOf<B_STRAIGHT>;
        case B_DST_ALPHA: return blendRunOf<B_DST_ALPHA>;
        case B_ERASE: return blendRunOf<B_ERASE>;
        default: return blendRunOf<B_GENERIC>;
    }
}

// One colour over the whole span.
template <int Mode>
void fillSolid(uint32_t* dst, int count, const Span& sp, BlendFunc bf) {
    uint32_t c = sp.color;  // white times the colour
    if (sp.grey) c = greyOf(c);
    if (keepsDestination<Mode>(c)) return;
    if (Mode == B_REPLACE || ((Mode == B_PREMUL || Mode == B_STRAIGHT) && alphaOf(c) == 255)) {
        std::fill(dst, dst + count, c);
        return;
    }
    uint32_t run[kChunk];
    std::fill(run, run + kChunk, c);
    for (int i = 0; i < count; i += kChunk) blendRun<Mode>(dst + i, run, std::min(kChunk, count - i), bf);
}

// The samples of a span that all lie inside the picture, a chunk at a time.
template <int Mode, int Sample>
void fillInside(uint32_t* dst, int count, Span sp, const TexView& tex, BlendFunc bf) {
    const bool tinted = sp.color != 0xffffffffu;
    // one texel a pixel along a row: the texels are the picture's own run
    const bool rowRun = Sample == S_NEAREST && sp.ds == 65536 && sp.dt == 0;
    if (rowRun && !tinted && !sp.grey)
        return blendRun<Mode>(dst, tex.px + size_t(sp.t >> 16) * size_t(tex.w) + size_t(sp.s >> 16), count, bf);
    uint32_t buf[kChunk];
    // a span along texel rows that starts where the last one did: blends along the two rows, kept
    const uint32_t* top = nullptr;
    const uint32_t* bottom = nullptr;
    uint32_t fy = 0;
    if constexpr (Sample == S_LINEAR) {
        TexelRowCache* rows = tex.rows;
        if (sp.dt == 0 && rows && rows->serves(sp.x, count)) {
            const int64_t t = sp.t - 32768, key = sp.s - sp.ds * sp.x;
            // the two texel rows (clamped at the picture's top and bottom, where both are the edge row)
            int64_t y0 = t >> 16, y1 = y0 + 1;
            if (!tex.repeatT) {
                y0 = std::clamp<int64_t>(y0, 0, tex.h - 1);
                y1 = std::clamp<int64_t>(y1, 0, tex.h - 1);
            }
            const uint32_t* r0 = tex.px + size_t(y0) * size_t(tex.w);
            const TexelRowCache::Row* kept = nullptr;
            top = rows->along(r0, key, sp.ds, sp.x, count, kept, nullptr);
            bottom = rows->along(tex.px + size_t(y1) * size_t(tex.w), key, sp.ds, sp.x, count, kept, kept);
            fy = uint32_t((t >> 8) & 0xff);
        }
    }
    if (Mode == B_PREMUL && top && !tinted && !sp.grey) return pixels::lerpRowsOver(dst, top, bottom, count, fy);
    for (int i = 0; i < count; i += kChunk) {
        const int n = std::min(kChunk, count - i);
        const uint32_t* src = buf;
        if (rowRun) {
            const uint32_t* row = tex.px + size_t(sp.t >> 16) * size_t(tex.w) + size_t(sp.s >> 16);
            if (tinted || sp.grey) std::copy(row, row + n, buf);
            else src = row;
        } else if constexpr (Sample == S_NEAREST) {
            for (int k = 0; k < n; ++k) buf[k] = fetchInside(tex, sp.s + sp.ds * k, sp.t + sp.dt * k);
        } else if (top) {
            pixels::lerpRows(buf, top + i, bottom + i, n, fy);
        } else {
            pixels::bilinearInsideRun(buf, n, tex.px, tex.w, tex.h, sp.s, sp.t, sp.ds, sp.dt);
        }
        sp.s += sp.ds * n;
        sp.t += sp.dt * n;
        if (tinted) pixels::modulateRun(buf, n, sp.color);
        if (sp.grey)
            for (int k = 0; k < n; ++k) buf[k] = greyOf(buf[k]);
        blendRun<Mode>(dst + i, src, n, bf);
    }
}

template <int Mode, int Sample>
void fillSpan(uint32_t* dst, int count, const Span& sp, const TexView& texRef, BlendFunc bf) {
    const TexView tex = texRef;  // a local copy: stores to dst may not alias it
    // colours that change along the span and blend pairs of the general kind go pixel by pixel
    if (Mode == B_GENERIC || !sp.constColor) return fillSpanLoop<Mode, Sample>(dst, count, sp, tex, bf);
    if constexpr (Sample == S_NONE) {
        fillSolid<Mode>(dst, count, sp, bf);
    } else {
        if constexpr (Sample == S_LINEAR) {
            if (onTexelCentres(sp)) return fillSpan<Mode, S_NEAREST>(dst, count, sp, tex, bf);
        }
        int64_t lo = 0, hi = count;
        bool kept = false;
        if constexpr (Sample == S_LINEAR) {
            // along texel rows inside the picture, clamped at its left and right edges: the kept texel
            // rows hold the clamped pixels too, so the whole span goes that way
            kept = !tex.repeatS && sp.dt == 0 && tex.rows && tex.rows->serves(sp.x, count) &&
                   (!tex.repeatT || (sp.t >= 32768 && sp.t <= (int64_t(tex.h) << 16) - 32769));
        }
        if (!kept) insideSpan<Sample>(sp, count, tex, lo, hi);
        if (hi - lo < 4) return fillSpanLoop<Mode, Sample>(dst, count, sp, tex, bf);
        if (lo > 0) fillSpanLoop<Mode, Sample>(dst, int(lo), sp, tex, bf);
        Span mid = sp;
        advanceSpan(mid, lo);
        fillInside<Mode, Sample>(dst + lo, int(hi - lo), mid, tex, bf);
        if (hi < count) {
            Span end = sp;
            advanceSpan(end, hi);
            fillSpanLoop<Mode, Sample>(dst + hi, int(count - hi), end, tex, bf);
        }
    }
}

using SpanFn = void (*)(uint32_t*, int, const Span&, const TexView&, BlendFunc);

template <int Mode>
SpanFn pickSample(int sample, bool reference) {
    switch (sample) {
        case S_NEAREST: return reference ? fillSpanReference<Mode, S_NEAREST> : fillSpan<Mode, S_NEAREST>;
        case S_LINEAR: return reference ? fillSpanReference<Mode, S_LINEAR> : fillSpan<Mode, S_LINEAR>;
        default: return reference ? fillSpanReference<Mode, S_NONE> : fillSpan<Mode, S_NONE>;
    }
}

SpanFn pickSpan(BlendMode mode, int sample, bool reference) {
    switch (mode) {
        case B_REPLACE: return pickSample<B_REPLACE>(sample, reference);
        case B_PREMUL: return pickSample<B_PREMUL>(sample, reference);
        case B_STRAIGHT: return pickSample<B_STRAIGHT>(sample, reference);
        case B_DST_ALPHA: return pickSample<B_DST_ALPHA>(sample, reference);
        case B_ERASE: return pickSample<B_ERASE>(sample, reference);
        default: return pickSample<B_GENERIC>(sample, reference);
    }
}

constexpr int kSubBits = 8;
constexpr int64_t kSub = 1 << kSubBits;
constexpr float kMaxCoord = float(1 << 20);  // pixels; anything further out is clamped

inline uint32_t packColor(Color4B c) { return Texture2D::pack(c.r, c.g, c.b, c.a); }

}  // namespace

Color4B premultiplied(Color4B c) {
    auto m = [&](uint8_t v) { return uint8_t(div255(uint32_t(v) * c.a)); };
    return Color4B(m(c.r), m(c.g), m(c.b), c.a);
}

struct Renderer::TargetState {
    RefPtr<Texture2D> target;
    Mat4 projection;
    std::vector<ClipBox> scissors;
    // masks in force, innermost last: one byte a pixel, non-zero where drawing may go
    std::vector<std::vector<uint8_t>> masks;
    // a picture a mask is being drawn into (beginMask .. endMask)
    bool maskCapture = false;
    bool maskCoverage = false;  // mark covered pixels whatever their alpha
    uint32_t maskThreshold = 0;  // else alpha above this marks
};

namespace {
void coreSolidRect(Renderer* r, const Mat4& transform, const Rect& rect, const Color4B& color) {
    r->drawSolidRect(transform, rect, color);
}
}  // namespace

namespace {
bool& frameDamageByDefault() {
    static bool on = [] {
        const char* v = std::getenv("ND_FRAME_DAMAGE");
        return !(v && std::strcmp(v, "0") == 0);
    }();
    return on;
}
}  // namespace

Renderer::Renderer() : _frameDamageOn(frameDamageByDefault()) {
    // core nodes (colour layers, fades) draw through these
    coreDrawHooks().solidRect = coreSolidRect;
}
Renderer::~Renderer() = default;

void Renderer::setFrameDamageByDefault(bool on) { frameDamageByDefault() = on; }

void Renderer::setFrameDamageCheck(bool on) { FrameDamage::checking() = on; }

void Renderer::setFrameDamage(bool on) {
    if (_damage && _damage->isActive()) {
        ENGINE_MISUSE("Renderer::setFrameDamage while a frame is drawn");
        return;
    }
    _frameDamageOn = on;
    if (!on) _damage.reset();
}

void Renderer::beginFrame(Texture2D* frame, const Mat4& projection) {
    beginTarget(frame, projection);
    if (!frame || !_frameDamageOn) {
        _frameStats.partial = false;
        _frameStats.rows = _frameStats.rowsDrawn = frame ? frame->getPixelsHigh() : 0;
        return;
    }
    if (!_damage) _damage = std::make_unique<FrameDamage>(*this);
    if (_damage->isActive()) {
        ENGINE_MISUSE("Renderer::beginFrame inside a frame");
        return;
    }
    _damage->begin(frame, projection, _targets.size());
}

std::vector<Renderer::ClipBox>& Renderer::scissorsAt(size_t depth) { return _targets[depth - 1].scissors; }

void Renderer::setTargetsAside(size_t depth) {
    for (size_t k = depth; k < _targets.size(); ++k) _aside.push_back(std::move(_targets[k]));
    _targets.resize(depth);
}

void Renderer::takeTargetsBack() {
    for (auto& s : _aside) _targets.push_back(std::move(s));
    _aside.clear();
}

void Renderer::setWideVectors(bool allowed) { pixels::wideVectorsAllowed = allowed; }

void Renderer::setWidestVectors(bool allowed) { pixels::widestVectorsAllowed = allowed; }

Mat4 Renderer::orthographic(const Rect& viewport, int pixelsWide, int pixelsHigh) {
    float sx = viewport.size.width != 0 ? float(pixelsWide) / viewport.size.width : 1.f;
    float sy = viewport.size.height != 0 ? float(pixelsHigh) / viewport.size.height : 1.f;
    return Mat4::scaling(sx, sy) * Mat4::translation(-viewport.origin.x, -viewport.origin.y);
}

void Renderer::beginTarget(Texture2D* target, const Mat4& projection) {
    if (!target) ENGINE_MISUSE("Renderer::beginTarget without a texture");
    if (FrameDamage::anyFrameKept()) FrameDamage::pictureWillChange(target);
    TargetState st;
    st.target = target;
    st.projection = projection;
    _targets.push_back(std::move(st));
}

void Renderer::endTarget() {
    if (_targets.empty()) {
        ENGINE_MISUSE("Renderer::endTarget without beginTarget");
        return;
    }
    const bool frame = _damage && _damage->isFrameAt(_targets.size());
    if (frame) _damage->finish();
    if (auto* t = _targets.back().target.get()) t->touch();
    if (frame) _damage->finished(_targets.back().target->getRevision());
    _targets.pop_back();
}

size_t Renderer::targetDepth() const { return _targets.size(); }

Texture2D* Renderer::getTarget() const { return _targets.empty() ? nullptr : _targets.back().target.get(); }

const Mat4& Renderer::getProjection() const {
    static const Mat4 identity;
    return _targets.empty() ? identity : _targets.back().projection;
}

Renderer::ClipBox Renderer::currentClip() const {
    Texture2D* t = getTarget();
    if (!t) return {0, 0, 0, 0};
    ClipBox box{0, 0, t->getPixelsWide(), t->getPixelsHigh()};
    const auto& s = _targets.back().scissors;
    if (!s.empty()) {
        box.x0 = std::max(box.x0, s.back().x0);
        box.y0 = std::max(box.y0, s.back().y0);
        box.x1 = std::min(box.x1, s.back().x1);
        box.y1 = std::min(box.y1, s.back().y1);
    }
    return box;
}

void Renderer::pushScissor(const Rect& worldRect) {
    if (_targets.empty()) {
        ENGINE_MISUSE("Renderer::pushScissor without a target");
        return;
    }
    Rect px = getProjection().transformRect(worldRect);
    auto rnd = [](float v) { return int(std::lround(clampf(v, -kMaxCoord, kMaxCoord))); };
    ClipBox box{rnd(px.getMinX()), rnd(px.getMinY()), rnd(px.getMaxX()), rnd(px.getMaxY())};
    auto& s = _targets.back().scissors;
    if (!s.empty()) {
        box.x0 = std::max(box.x0, s.back().x0);
        box.y0 = std::max(box.y0, s.back().y0);
        box.x1 = std::min(box.x1, s.back().x1);
        box.y1 = std::min(box.y1, s.back().y1);
    }
    box.x1 = std::max(box.x1, box.x0);
    box.y1 = std::max(box.y1, box.y0);
    s.push_back(box);
}

void Renderer::popScissor() {
    if (_targets.empty() || _targets.back().scissors.empty()) {
        ENGINE_MISUSE("Renderer::popScissor without pushScissor");
        return;
    }
    _targets.back().scissors.pop_back();
}

void Renderer::beginMask(float alphaThreshold) {
    Texture2D* t = getTarget();
    if (!t) {
        ENGINE_MISUSE("Renderer::beginMask without a target");
        return;
    }
    if (_damage && !_replaying && _damage->isFrameAt(_targets.size())) _damage->maskBegins();
    const size_t level = size_t(std::count_if(_targets.begin(), _targets.end(),
                                               [](const TargetState& s) { return s.maskCapture; }));
    if (_maskScratch.size() <= level) _maskScratch.resize(level + 1);
    RefPtr<Texture2D>& scratch = _maskScratch[level];
    if (!scratch || scratch->getPixelsWide() != t->getPixelsWide() || scratch->getPixelsHigh() != t->getPixelsHigh()) {
        scratch = Texture2D::create();
        if (!scratch->initBlank(t->getPixelsWide(), t->getPixelsHigh())) {
            scratch = nullptr;
            return;
        }
    } else {
        std::fill(scratch->data(), scratch->data() + size_t(t->getPixelsWide()) * size_t(t->getPixelsHigh()), 0u);
    }
    TargetState st;
    st.target = scratch;
    st.projection = getProjection();
    st.scissors = _targets.back().scissors;
    st.maskCapture = true;
    st.maskCoverage = !(alphaThreshold < 1.f);
    st.maskThreshold = uint32_t(std::lround(clampf(alphaThreshold, 0.f, 1.f) * 255.f));
    _targets.push_back(std::move(st));
}

void Renderer::endMask(bool inverted) {
    if (_targets.size() < 2 || !_targets.back().maskCapture) {
        ENGINE_MISUSE("Renderer::endMask without beginMask");
        return;
    }
    TargetState capture = std::move(_targets.back());
    _targets.pop_back();
    TargetState& under = _targets.back();
    const Texture2D* pic = capture.target.get();
    const size_t n = size_t(pic->getPixelsWide()) * size_t(pic->getPixelsHigh());
    std::vector<uint8_t> mask(n);
    const uint32_t* px = pic->data();
    const uint32_t thr = capture.maskThreshold;
    const uint8_t* outer = under.masks.empty() ? nullptr : under.masks.back().data();
    for (size_t i = 0; i < n; ++i) {
        // coverage marks are opaque, so the same test serves both kinds
        bool marked = capture.maskCoverage ? alphaOf(px[i]) != 0 : alphaOf(px[i]) > thr;
        mask[i] = uint8_t((marked != inverted) && (!outer || outer[i]));
    }
    under.masks.push_back(std::move(mask));
}

void Renderer::popMask() {
    if (_targets.empty() || _targets.back().masks.empty()) {
        ENGINE_MISUSE("Renderer::popMask without endMask");
        return;
    }
    _targets.back().masks.pop_back();
}

bool Renderer::isMaskEnabled() const { return !_targets.empty() && !_targets.back().masks.empty(); }

bool Renderer::maskAllows(int x, int y) const {
    if (!isMaskEnabled()) return true;
    const Texture2D* t = getTarget();
    if (x < 0 || y < 0 || x >= t->getPixelsWide() || y >= t->getPixelsHigh()) return false;
    return _targets.back().masks.back()[size_t(y) * size_t(t->getPixelsWide()) + size_t(x)] != 0;
}

bool Renderer::isScissorEnabled() const { return !_targets.empty() && !_targets.back().scissors.empty(); }

Rect Renderer::getScissorPixels() const {
    ClipBox b = currentClip();
    return Rect(float(b.x0), float(b.y0), float(b.x1 - b.x0), float(b.y1 - b.y0));
}

void Renderer::clear(const Color4F& c) {
    auto b = [](float v) { return uint8_t(std::lround(clampf(v, 0.f, 1.f) * 255.f)); };
    clear(Color4B(b(c.r), b(c.g), b(c.b), b(c.a)));
}

void Renderer::clear(Color4B color) {
    Texture2D* t = getTarget();
    if (!t) return;
    ClipBox box = currentClip();
    if (_damage && !_replaying && _damage->isFrameAt(_targets.size()) && _damage->keepClear(color, box)) return;
    if (box.x1 <= box.x0) return;  // a scissor beside the target
    uint32_t v = packColor(premultiplied(color));
    for (int y = box.y0; y < box.y1; ++y)
        std::fill(t->data() + size_t(y) * size_t(t->getPixelsWide()) + size_t(box.x0),
                  t->data() + size_t(y) * size_t(t->getPixelsWide()) + size_t(box.x1), v);
}

void Renderer::drawQuad(const Mat4& transform, const Vertex quad[4], const Texture2D* texture, BlendFunc blend,
                        uint32_t flags) {
    static const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(transform, quad, 4, idx, 6, texture, blend, flags);
}

void Renderer::drawSolidRect(const Mat4& transform, const Rect& r, Color4B color, BlendFunc blend) {
    Color4B pm = premultiplied(color);
    Vertex q[4];
    q[0].x = r.getMinX(); q[0].y = r.getMinY();
    q[1].x = r.getMaxX(); q[1].y = r.getMinY();
    q[2].x = r.getMinX(); q[2].y = r.getMaxY();
    q[3].x = r.getMaxX(); q[3].y = r.getMaxY();
    for (auto& v : q) v.color = pm;
    drawQuad(transform, q, nullptr, blend);
}

namespace {
using Wide = __int128;
constexpr int64_t kUnsure = INT64_MIN;

// A texel coordinate along one axis, value(p) = N(p) / d in 16.16 units with N(p) = n0 + n1 * p, at whole
// pixel indices p, kept as floor(value(p) + 1/2) and its remainder: q + r / 2d = (2 N(p) + d) / 2d, with
// 0 <= r < 2d, stepped from p to p + 1 without a division. Where the value is not within the doubles'
// error of a half, q is what the general way rounds it to (see texelPlanes), and `sure` says so.
struct RationalAxis {
    int64_t q = 0, r = 0;
    int64_t qd = 0, rd = 0;  // 2 n1 = qd * 2d + rd, 0 <= rd < 2d
    int64_t d2 = 1;          // 2d
    int64_t tau = 0;         // a remainder nearer than this to 0 or 2d is too near a half
    Wide n0 = 0, n1 = 0;
    int64_t at = 0;

    // false: the numbers do not fit
    bool init(Wide c, Wide step, Wide d, int64_t maxAttr, int64_t p) {
        if (d <= 0 || d > (Wide(1) << 60)) return false;
        n0 = c;
        n1 = step;
        d2 = int64_t(2 * d);
        const Wide twice = 2 * step;
        Wide qw = twice / d2, rw = twice % d2;
        if (rw < 0) rw += d2, qw -= 1;
        if (qw > (Wide(1) << 40) || qw < -(Wide(1) << 40)) return false;
        qd = int64_t(qw);
        rd = int64_t(rw);
        // the doubles stray from the exact value by at most 5 * 2^-53 * maxAttr texels: below maxAttr *
        // 2^-33 units of 16.16, which is (maxAttr * 2d) >> 33 in remainders
        const Wide t = ((Wide(maxAttr) * d2) >> 33) + 1;
        if (t >= d2 / 4) return false;
        tau = int64_t(t);
        return moveTo(p);
    }
    bool moveTo(int64_t p) {
        const Wide m = 2 * (n0 + n1 * p) + d2 / 2;
        Wide qw = m / d2, rw = m % d2;
        if (rw < 0) rw += d2, qw -= 1;
        if (qw > (Wide(1) << 50) || qw < -(Wide(1) << 50)) return false;
        q = int64_t(qw);
        r = int64_t(rw);
        at = p;
        return true;
    }
    __attribute__((always_inline)) void step() {
        q += qd;
        r += rd;
        if (r >= d2) {
            r -= d2;
            ++q;
        }
        ++at;
    }
    bool sure() const { return r >= tau && d2 - r >= tau; }
    int64_t rounded() const { return q; }
};

// One triangle made ready for its rows: its edges in subpixels, the rows and columns it may touch
// within the clip, its attribute planes and the way its spans are filled.
struct TriangleSetup {
    struct Edge { int64_t dx, dy, ax, ay, bias; } e[3];
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    double attr[3][6];
    double inv = 0;
    bool textured = false;
    TexView tex;
    Span base;
    BlendMode mode = B_GENERIC;
    int sample = S_NONE;
    SpanFn fill = nullptr;
    // Untinted premultiplied bilinear spans along texel rows, clamped at the picture's edges, whose
    // texel rows are kept: each goes straight to the kept rows and over the target (see keptRowsOver).
    bool overKept = false;

    // Each edge as its rows go by: its function at the row's first pixel centre (E), the change of that
    // per pixel (A) and per row (step), and the bound it puts on the row's pixels, kept as a quotient
    // and remainder that step on exactly as a division on every row would give them.
    struct EdgeWalk {
        int64_t E, A, step;
        int64_t q, rem, qd, rd, divisor;
    } walk[3];

    // Texel coordinates that are whole 16.16 numbers at every pixel centre (see exactTexelPlanes): the
    // coordinates at the first pixel of the row being drawn, their change along a row and from row to row.
    bool exact = false;
    int64_t sRow = 0, tRow = 0, sAlong = 0, tAlong = 0, sDown = 0, tDown = 0;
    int64_t sAt0 = 0, tAt0 = 0;  // at pixel (0, 0)

    // Otherwise, texel coordinates where s goes with the column alone and t with the row alone (an
    // upright picture, scaled or not): the values the doubles round to, worked out exactly (see
    // RationalAxis), s for each column from x0 on and t for the row being drawn; kUnsure where the
    // exact value lies too near a half to be sure of the doubles' rounding.
    bool separable = false;
    bool columnsSure = false;  // and no column's s kUnsure
    const int64_t* sColumns = nullptr;
    RationalAxis tRows;

    // The rows from `from` (y0 or a row below it) on: each edge's bound on the first, and the change of
    // that bound from row to row.
    void startRows(int from) {
        const int64_t Py = int64_t(from) * kSub + kSub / 2;
        sRow = sAt0 + sDown * from;
        tRow = tAt0 + tDown * from;
        if (separable) tRows.moveTo(from);
        for (int k = 0; k < 3; ++k) {
            EdgeWalk& w = walk[k];
            // E(px) = dx * (Py - ay) - dy * (Px - ax) with Px = px * kSub + kSub / 2
            w.E = e[k].dx * (Py - e[k].ay) - e[k].dy * (kSub / 2 - e[k].ax);
            w.A = -e[k].dy * kSub;
            w.step = e[k].dx * kSub;
            const int64_t t = e[k].bias;
            if (w.A > 0) {
                // the first pixel inside: ceil((t - E) / A), remainder q * A - (t - E) in [0, A)
                w.divisor = w.A;
                w.q = ceilDiv(t - w.E, w.A);
                w.rem = w.q * w.A - (t - w.E);
                w.qd = floorDiv(-w.step, w.A);
                w.rd = -w.step - w.qd * w.A;
            } else if (w.A < 0) {
                // the last pixel inside: floor((E - t) / -A), remainder (E - t) - q * -A in [0, -A)
                w.divisor = -w.A;
                w.q = floorDiv(w.E - t, w.divisor);
                w.rem = (w.E - t) - w.q * w.divisor;
                w.qd = floorDiv(w.step, w.divisor);
                w.rd = w.step - w.qd * w.divisor;
            }
        }
    }

    // The pixels [lo, hi) of the next row (from y0 on, one row after the other) inside the triangle, and
    // the span as it starts at lo (false: none).
    bool row(int64_t& loOut, int64_t& hiOut, Span& sp) {
        int64_t lo, hi, E[3], A[3];
        const bool inside = walkRow(lo, hi, E, A);
        const int64_t s0 = sRow, t0 = tRow;
        sRow += sDown;
        tRow += tDown;
        bool planned = exact;
        if (separable) {
            sp.t = tRows.sure() ? tRows.rounded() : kUnsure;
            tRows.step();
        }
        loOut = lo;
        hiOut = hi;
        if (!inside || lo >= hi) return false;
        if (separable) {
            const int64_t t = sp.t;
            sp = base;
            sp.s = sColumns[lo - x0];
            sp.t = t;
            planned = sp.s != kUnsure && t != kUnsure;
        } else {
            sp = base;
        }
        sp.x = lo;
        if (exact) {
            sp.s = s0 + sAlong * lo;
            sp.t = t0 + tAlong * lo;
        }
        if (planned && sp.constColor) return true;
        // only the attributes this triangle uses: its texel coordinates, its colour when that varies
        const double w[3] = {double(E[0] + A[0] * lo), double(E[1] + A[1] * lo), double(E[2] + A[2] * lo)};
        auto plane = [&](int j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) sum += attr[k][j] * w[k];
            return sum * inv;
        };
        if (!planned && textured) {
            sp.s = roundHalfAway(plane(0) * 65536.0);
            sp.t = roundHalfAway(plane(1) * 65536.0);
        }
        if (!sp.constColor) {
            sp.r = float(plane(2)); sp.g = float(plane(3)); sp.b = float(plane(4)); sp.a = float(plane(5));
        }
        return true;
    }

    // The next row as `row` takes it, for a separable triangle whose columns are all sure
    // (columnsSure): its pixels [lo, hi) (false: none) and the texel coordinates at lo (t kUnsure where
    // the row's is not sure).
    // (from foldEdges on: its edges as walkRow steps them, those whose bound is the same on every row
    // taken once)
    __attribute__((always_inline)) bool rowAlongColumns(int64_t& lo, int64_t& hi, int64_t& s, int64_t& t) {
        const bool inside = walkMoving(lo, hi);
        t = tRows.sure() ? tRows.rounded() : kUnsure;
        tRows.step();
        if (!inside || lo >= hi) return false;
        s = sColumns[lo - x0];
        return true;
    }

    // The edges of walkRow sorted once the rows are started: those that bound a row's pixels the same
    // on every row (upright, no change from row to row) folded into loFixed and hiFixed, those that
    // bound them otherwise (moving), and those along the rows (flat), which bound the rows alone.
    int moving[3] = {0, 0, 0}, flat[3] = {0, 0, 0};
    int movingCount = 0, flatCount = 0;
    int64_t loFixed = 0, hiFixed = 0;
    void foldEdges() {
        loFixed = x0;
        hiFixed = x1;
        movingCount = flatCount = 0;
        for (int k = 0; k < 3; ++k) {
            const EdgeWalk& w = walk[k];
            if (w.A == 0) flat[flatCount++] = k;
            else if (w.step != 0) moving[movingCount++] = k;
            else if (w.A > 0) loFixed = std::max(loFixed, w.q);
            else hiFixed = std::min(hiFixed, w.q + 1);
        }
    }
    // walkRow's bounds and whether the row is inside, the folded edges taken as they are.
    __attribute__((always_inline)) bool walkMoving(int64_t& loOut, int64_t& hiOut) {
        int64_t lo = loFixed, hi = hiFixed;
        bool inside = true;
        for (int j = 0; j < movingCount; ++j) stepEdge(walk[moving[j]], lo, hi);
        for (int j = 0; j < flatCount; ++j) {
            EdgeWalk& w = walk[flat[j]];
            if (w.E < e[flat[j]].bias) inside = false;
            w.E += w.step;
        }
        loOut = lo;
        hiOut = hi;
        return inside;
    }

    // Each edge's bound on the next row, [lo, hi), and its function and change along the row at the
    // row's first pixel centre (E, A), every edge stepped on to the row after; false when the row lies
    // outside an edge along the rows.
    __attribute__((always_inline)) bool walkRow(int64_t& loOut, int64_t& hiOut, int64_t E[3], int64_t A[3]) {
        int64_t lo = x0, hi = x1;
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            EdgeWalk& w = walk[k];
            E[k] = w.E;
            A[k] = w.A;
            if (w.A != 0) {
                stepEdge(w, lo, hi);
            } else {
                if (w.E < e[k].bias) inside = false;
                w.E += w.step;
            }
        }
        loOut = lo;
        hiOut = hi;
        return inside;
    }
    // An edge across the rows (A not 0): its bound on this row put on [lo, hi), and the edge stepped on
    // to the next row.
    __attribute__((always_inline)) static void stepEdge(EdgeWalk& w, int64_t& lo, int64_t& hi) {
        // (without branches: which way a remainder goes is no better than a coin toss on a slope)
        if (w.A > 0) {
            lo = std::max(lo, w.q);
            // N = t - E goes down by step: N' = N + qd * A + rd
            const int64_t d = w.rd - w.rem;
            const bool carry = d > 0;
            w.q += w.qd + int64_t(carry);
            w.rem = carry ? w.divisor - d : -d;
        } else {
            hi = std::min(hi, w.q + 1);
            // M = E - t goes up by step: M' = M + qd * B + rd
            const int64_t r = w.rem + w.rd;
            const bool carry = r >= w.divisor;
            w.q += w.qd + int64_t(carry);
            w.rem = carry ? r - w.divisor : r;
        }
        w.E += w.step;
    }
};

// a = m * 2^p exactly, m odd (or 0)
inline bool dyadic(double a, int64_t& m, int& p) {
    m = 0;
    p = 0;
    if (a == 0) return true;
    if (!std::isfinite(a)) return false;
    int e = 0;
    m = int64_t(std::ldexp(std::frexp(a, &e), 53));
    p = e - 53;
    const int z = __builtin_ctzll(uint64_t(m));
    m >>= z;
    p += z;
    return true;
}

// A triangle's texel coordinate in 16.16 units at pixel centres, worked out exactly: value(px, py) =
// (c + along * px + down * py) / den; maxAttr bounds its vertices' coordinates in texels.
struct TexelPlane {
    Wide c = 0, along = 0, down = 0, den = 1;
    int64_t maxAttr = 0;
};

// Both texel coordinates of a triangle (its vertices X, Y in subpixels, counter-clockwise, `area` the
// doubled area; attribute planes a[k][0..1] in texels at vertex k) as exact planes (false: out of the
// range worked here). The general way works out sum(a_k * E_k) / area in doubles, with every E_k >= 0
// at a pixel inside (they add up to area): so the doubles stray from the exact value by at most about
// 5 * 2^-53 * max|a_k| texels (three products and two sums, the reciprocal and one more product, each
// rounded once). Where the exact value lies further than that from a half, the doubles round to it.
bool texelPlanes(const TriangleSetup& tri, const int64_t X[3], const int64_t Y[3], int64_t area, TexelPlane out[2]) {
    constexpr int64_t kCoordLimit = int64_t(1) << 24;  // subpixels (65,536 pixels)
    for (int k = 0; k < 3; ++k)
        if (X[k] < -kCoordLimit || X[k] > kCoordLimit || Y[k] < -kCoordLimit || Y[k] > kCoordLimit) return false;
    for (int j = 0; j < 2; ++j) {
        int64_t m[3];
        int p[3], low = 0;
        double maxAttr = 0;
        for (int k = 0; k < 3; ++k) {
            const double a = tri.attr[k][j];
            if (!(std::fabs(a) <= double(1 << 30)) || !dyadic(a, m[k], p[k])) return false;
            if (m[k]) low = std::min(low, p[k]);
            maxAttr = std::max(maxAttr, std::fabs(a));
        }
        const int G = -low;  // a_k * 2^G are whole numbers
        if (G > 56) return false;
        Wide cn = 0, xn = 0, yn = 0;
        for (int k = 0; k < 3; ++k) {
            if (!m[k]) continue;
            const int shift = p[k] + G;
            if (shift > 50 || (std::abs(m[k]) >> (50 - shift)) != 0) return false;
            const Wide ak = Wide(m[k]) * (Wide(1) << shift);
            const auto& e = tri.e[k];
            // E_k(px, py) = dx * (256 py + 128 - ay) - dy * (256 px + 128 - ax)
            cn += ak * Wide(e.dx * (kSub / 2 - e.ay) - e.dy * (kSub / 2 - e.ax));
            xn += ak * Wide(-e.dy * kSub);
            yn += ak * Wide(e.dx * kSub);
        }
        out[j].c = cn * 65536;
        out[j].along = xn * 65536;
        out[j].down = yn * 65536;
        out[j].den = Wide(area) << G;
        out[j].maxAttr = int64_t(std::ceil(maxAttr));
    }
    return true;
}

// Whether both texel coordinates of a triangle are whole 16.16 numbers at every pixel centre: value(px,
// py) = c + along * px + down * py. There the rounded plane of every row gives just that (it is far
// from a half).
bool exactTexelPlanes(const TexelPlane pl[2], int64_t c[2], int64_t along[2], int64_t down[2]) {
    for (int j = 0; j < 2; ++j) {
        const Wide d = pl[j].den;
        if (pl[j].c % d != 0 || pl[j].along % d != 0 || pl[j].down % d != 0) return false;
        const Wide cv = pl[j].c / d, xv = pl[j].along / d, yv = pl[j].down / d;
        constexpr Wide kValueLimit = Wide(1) << 56, kStepLimit = Wide(1) << 34;
        if (cv > kValueLimit || cv < -kValueLimit || xv > kStepLimit || xv < -kStepLimit || yv > kStepLimit ||
            yv < -kStepLimit)
            return false;
        c[j] = int64_t(cv);
        along[j] = int64_t(xv);
        down[j] = int64_t(yv);
    }
    return true;
}

// The triangle's vertices in subpixels, as the rasteriser rounds them.
inline void toSubpixels(const float (*pix)[2], int64_t X[3], int64_t Y[3]) {
    for (int k = 0; k < 3; ++k) {
        X[k] = std::llround(double(pix[k][0]) * kSub);
        Y[k] = std::llround(double(pix[k][1]) * kSub);
    }
}

// A span of a triangle that keeps its texel rows (overKept) within the columns kept: what its fill
// routine does with it (bilinear samples on texel centres are the nearest ones; a span of any length
// gives the same pixels every way), the blends along its two texel rows kept and the vertical half put
// over the target.
void keptRowsOver(const TriangleSetup& tri, uint32_t* row, int64_t lo, int n, int64_t s, int64_t tAt) {
    const TexView& tex = tri.tex;
    const int64_t ds = tri.base.ds, t = tAt - 32768, key = s - ds * lo;
    const int64_t y0 = std::clamp<int64_t>(t >> 16, 0, tex.h - 1), y1 = std::clamp<int64_t>((t >> 16) + 1, 0, tex.h - 1);
    const TexelRowCache::Row* kept = nullptr;
    const uint32_t* top = tex.rows->along(tex.px + size_t(y0) * size_t(tex.w), key, ds, lo, n, kept, nullptr);
    const uint32_t* bottom = tex.rows->along(tex.px + size_t(y1) * size_t(tex.w), key, ds, lo, n, kept, kept);
    pixels::lerpRowsOver(row + lo, top, bottom, n, uint32_t((t >> 8) & 0xff));
}

// A span of a quad drawn straight (see drawStraight): the two texel rows it blends between, indexed by
// column, and the weight of the second.
struct KeptPair {
    const uint32_t* top;
    const uint32_t* bottom;
    uint32_t fy;
};
__attribute__((always_inline)) inline KeptPair keptPair(const TriangleSetup& tri, int64_t lo, int64_t hi, int64_t s,
                                                       int64_t tAt, int64_t margin) {
    const TexView& tex = tri.tex;
    const int64_t ds = tri.base.ds, t = tAt - 32768, key = s - ds * lo;
    const int64_t y0 = std::clamp<int64_t>(t >> 16, 0, tex.h - 1), y1 = std::clamp<int64_t>((t >> 16) + 1, 0, tex.h - 1);
    const uint32_t* top = tex.rows->atRow(y0, tex.px + size_t(y0) * size_t(tex.w), key, ds, lo, hi, margin);
    const uint32_t* bottom = tex.rows->atRow(y1, tex.px + size_t(y1) * size_t(tex.w), key, ds, lo, hi, margin);
    return {top, bottom, uint32_t((t >> 8) & 0xff)};
}

// The pixels of one row's span, [lo, hi), under the mask row (if any): the runs of allowed pixels, each
// started where the span would be there. Returns the pixels blended.
uint64_t fillRow(const TriangleSetup& tri, uint32_t* row, const uint8_t* m, int64_t lo, int64_t hi, const Span& sp,
                 const TexView& tex, BlendFunc blend) {
    if (!m && tri.overKept && &tex == &tri.tex && sp.ds == tri.base.ds && tex.rows->serves(lo, int(hi - lo))) {
        keptRowsOver(tri, row, lo, int(hi - lo), sp.s, sp.t);
        return uint64_t(hi - lo);
    }
    if (!m) {
        tri.fill(row + lo, int(hi - lo), sp, tex, blend);
        return uint64_t(hi - lo);
    }
    uint64_t n = 0;
    for (int64_t x = lo; x < hi;) {
        while (x < hi && !m[x]) ++x;
        const int64_t start = x;
        while (x < hi && m[x]) ++x;
        if (x == start) break;
        Span run = sp;
        advanceSpan(run, start - lo);
        tri.fill(row + start, int(x - start), run, tex, blend);
        n += uint64_t(x - start);
    }
    return n;
}

// Whether the span `b` goes on exactly where `a`, n pixels long, ends: the same texel coordinates at every
// pixel, the same steps and one colour, filled the same way.
inline bool continues(const TriangleSetup& ta, const Span& a, int64_t n, const TriangleSetup& tb, const Span& b) {
    return ta.fill == tb.fill && a.constColor && b.constColor && a.color == b.color && a.grey == b.grey &&
           a.ds == b.ds && a.dt == b.dt && a.s + a.ds * n == b.s && a.t + a.dt * n == b.t;
}

// The target's pixels [lo, hi) of a row further on that a quad's spans will reach: fetched while this
// row is drawn (a row is a page further on, past what the processor foresees).
// (GCC drops a __builtin_prefetch under a condition as dead code, so it is asked for in so many words)
inline void fetchLine(const uint32_t* p) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*p));
#elif defined(__aarch64__)
    asm volatile("prfm pstl1keep, %0" : : "Q"(*p));
#else
    __builtin_prefetch(p, 1);
#endif
}
inline void fetchAhead(const uint32_t* ahead, int64_t lo, int64_t hi) {
    for (int64_t x = lo; x < hi; x += 16) fetchLine(ahead + x);
    fetchLine(ahead + hi - 1);
}
// The same for the spans [loA, hiA) and [loB, hiB) where inA and inB.
inline void fetchAhead(const uint32_t* ahead, bool inA, int64_t loA, int64_t hiA, bool inB, int64_t loB, int64_t hiB) {
    if (inA && inB) fetchAhead(ahead, std::min(loA, loB), std::max(hiA, hiB));
    else if (inA) fetchAhead(ahead, loA, hiA);
    else if (inB) fetchAhead(ahead, loB, hiB);
}

// Which side of the line from p to q the point r lies on (+1, -1, or 0 on it).
inline int sideOf(const int64_t p[2], const int64_t q[2], const int64_t r[2]) {
    const int64_t c = (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
    return c > 0 ? 1 : c < 0 ? -1 : 0;
}

// The row caches of a quad's two triangles (each keeps the texel rows its own spans start on).
TexelRowCache* texelRowCaches() {
    static thread_local TexelRowCache caches[2];
    return caches;
}
// The columns' texel coordinates of a quad's two triangles.
std::vector<int64_t>* texelColumns() {
    static thread_local std::vector<int64_t> columns[2];
    return columns;
}

// A quad's two triangles whose s goes with the column alone and t with the row alone, every one of them
// sure, their spans put straight over the target from kept texel rows (both overKept and separable, no
// mask; X and Y the corners in subpixels): each row takes its bounds from the edge walks and its texel
// coordinates from the columns and rows worked out, as `row` does, and nothing else. Each triangle's
// texel rows are kept by their index (they come one after the other) over the quad's columns, a fresh
// one blended along a few columns further than its span on each side (the diagonal moves on as the next
// rows take it); where the two spans of a row meet, they go over the target as one run. Returns the pixels drawn; py is left at the first row not
// drawn, where a row's texel coordinate t is not sure (end when all are drawn), the two triangles'
// rows started from there.
uint64_t drawStraight(TriangleSetup& ta, TriangleSetup& tb, const int64_t X[4], const int64_t Y[4],
                      uint32_t* target, int tw, int& py, int end) {
    // both triangles' kept rows over the same columns, so that a row's two spans can be read as one run
    const int64_t x0 = std::min(ta.x0, tb.x0), x1 = std::max(ta.x1, tb.x1);
    ta.tex.rows->forget(x0, x1 - x0, ta.tex.w);
    tb.tex.rows->forget(x0, x1 - x0, tb.tex.w);
    // a texel row is in use for about 2 / dt rows, over which the diagonal (b-c) moves its slope a row:
    // the columns to blend beyond a span's, so that the next rows mostly find theirs (only a matter of
    // speed: a row's blends are the same however far they reach)
    const double slope = std::fabs(double(X[1] - X[2])) / std::max<double>(1.0, std::fabs(double(Y[1] - Y[2])));
    const double rowsPerTexelRow = 2.0 * 65536.0 / std::max<double>(1.0, std::fabs(double(ta.tRows.qd)));
    const int64_t margin = std::clamp<int64_t>(int64_t(std::ceil(slope * rowsPerTexelRow)), 1, 32);
    ta.foldEdges();
    tb.foldEdges();
    uint64_t pixels = 0;
    for (; py < end; ++py) {
        int64_t loA = 0, hiA = 0, loB = 0, hiB = 0, sA = 0, tA = 0, sB = 0, tB = 0;
        const bool inA = py >= ta.y0 && py < ta.y1 && ta.rowAlongColumns(loA, hiA, sA, tA);
        const bool inB = py >= tb.y0 && py < tb.y1 && tb.rowAlongColumns(loB, hiB, sB, tB);
        if ((inA && tA == kUnsure) || (inB && tB == kUnsure)) {
            ta.startRows(std::max(py, ta.y0));
            tb.startRows(std::max(py, tb.y0));
            return pixels;
        }
        uint32_t* row = target + size_t(py) * size_t(tw);
        if (py + 2 < end) fetchAhead(row + 2 * size_t(tw), inA, loA, hiA, inB, loB, hiB);
        KeptPair a{}, b{};
        if (inA) a = keptPair(ta, loA, hiA, sA, tA, margin);
        if (inB) b = keptPair(tb, loB, hiB, sB, tB, margin);
        if (inA && inB && tA == tB && (hiA == loB || hiB == loA)) {
            // one run: the left span's rows, then the right one's
            const KeptPair& l = hiA == loB ? a : b;
            const KeptPair& r = hiA == loB ? b : a;
            const int64_t lo = std::min(loA, loB), split = hiA == loB ? hiA : hiB, hi = std::max(hiA, hiB);
            pixels::lerpRowsOverSplit(row + lo, l.top + (lo - x0), l.bottom + (lo - x0), r.top + (lo - x0),
                                      r.bottom + (lo - x0), int(split - lo), int(hi - lo), a.fy);
            pixels += uint64_t(hi - lo);
            continue;
        }
        if (inA) {
            pixels::lerpRowsOver(row + loA, a.top + (loA - x0), a.bottom + (loA - x0), int(hiA - loA), a.fy);
            pixels += uint64_t(hiA - loA);
        }
        if (inB) {
            pixels::lerpRowsOver(row + loB, b.top + (loB - x0), b.bottom + (loB - x0), int(hiB - loB), b.fy);
            pixels += uint64_t(hiB - loB);
        }
    }
    return pixels;
}

// What a triangle is drawn into: the clip box, whether it marks a coverage mask, whether every span goes
// the general way, and the texel-row store its spans may use.
struct DrawInto {
    int x0, y0, x1, y1;
    bool coverageMask;
    bool reference;
    TexelRowCache* rows;
    std::vector<int64_t>* columns;  // where a triangle keeps its columns' texel coordinates
};

// Makes one triangle ready for its rows; false when it covers no pixel.
bool setUpTriangle(TriangleSetup& tri, const float (*pix)[2], const Vertex* vin[3], const Texture2D* texture,
                   BlendFunc blend, uint32_t flags, const DrawInto& clip) {
    if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return false;

    int order[3] = {0, 1, 2};
    int64_t X[3], Y[3];
    toSubpixels(pix, X, Y);
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return false;
    if (area < 0) {
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        std::swap(order[1], order[2]);
        area = -area;
    }
    const Vertex* v[3] = {vin[order[0]], vin[order[1]], vin[order[2]]};

    // Bounding box in pixels whose centres may be inside.
    int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    tri.x0 = int(std::max<int64_t>(clip.x0, floorDiv(minX - kSub / 2, kSub)));
    tri.x1 = int(std::min<int64_t>(clip.x1, floorDiv(maxX - kSub / 2, kSub) + 1));
    tri.y0 = int(std::max<int64_t>(clip.y0, floorDiv(minY - kSub / 2, kSub)));
    tri.y1 = int(std::min<int64_t>(clip.y1, floorDiv(maxY - kSub / 2, kSub) + 1));
    if (tri.x1 <= tri.x0 || tri.y1 <= tri.y0) return false;

    // Edge k runs opposite vertex k; its function is positive inside and equals `area` at vertex k.
    auto& e = tri.e;
    for (int k = 0; k < 3; ++k) {
        int a = (k + 1) % 3, b = (k + 2) % 3;
        e[k].dx = X[b] - X[a];
        e[k].dy = Y[b] - Y[a];
        e[k].ax = X[a];
        e[k].ay = Y[a];
        // pixels exactly on a left or top edge belong to this triangle, others to the neighbour
        e[k].bias = (e[k].dy < 0 || (e[k].dy == 0 && e[k].dx < 0)) ? 0 : 1;
    }

    // Attributes: texel coordinates and colour, as planes over the barycentric weights.
    TexView& tex = tri.tex;
    tex = TexView();
    int sample = S_NONE;
    if (texture) {
        tex.px = texture->data();
        tex.w = texture->getPixelsWide();
        tex.h = texture->getPixelsHigh();
        const auto& p = texture->getTexParameters();
        tex.repeatS = p.wrapS == Texture2D::Wrap::REPEAT;
        tex.repeatT = p.wrapT == Texture2D::Wrap::REPEAT;
        tex.minify = p.minFilter;
        tex.magnify = p.magFilter;
        if (clip.rows) {
            // one triangle (or quad) at a time on the engine's thread: the pictures may change between them
            clip.rows->forget(tri.x0, tri.x1 - tri.x0, tex.w);
            tex.rows = clip.rows;
        }
    }
    auto& attr = tri.attr;
    for (int k = 0; k < 3; ++k) {
        attr[k][0] = double(v[k]->u) * tex.w;
        attr[k][1] = double(v[k]->v) * tex.h;
        attr[k][2] = v[k]->color.r;
        attr[k][3] = v[k]->color.g;
        attr[k][4] = v[k]->color.b;
        attr[k][5] = v[k]->color.a;
    }
    const double inv = 1.0 / double(area);
    tri.inv = inv;
    double dAttr[6];  // change per pixel step in x
    for (int j = 0; j < 6; ++j) {
        double sum = 0;
        for (int k = 0; k < 3; ++k) sum += attr[k][j] * double(-e[k].dy * kSub);
        dAttr[j] = sum * inv;
    }

    if (texture) {
        // more than one texel a pixel in either direction: the picture is shrunk
        double dsdy = 0, dtdy = 0;
        for (int k = 0; k < 3; ++k) {
            dsdy += attr[k][0] * double(e[k].dx * kSub);
            dtdy += attr[k][1] * double(e[k].dx * kSub);
        }
        double step = std::max({std::fabs(dAttr[0]), std::fabs(dAttr[1]), std::fabs(dsdy * inv), std::fabs(dtdy * inv)});
        Texture2D::Filter f = step > 1.0 ? tex.minify : tex.magnify;
        sample = f == Texture2D::Filter::NEAREST ? S_NEAREST : S_LINEAR;
    }

    Span& base = tri.base;
    base = Span();
    base.grey = (flags & RENDER_GREYSCALE) != 0;
    base.constColor = v[0]->color == v[1]->color && v[0]->color == v[2]->color;
    base.color = packColor(v[0]->color);
    BlendMode mode = modeOf(blend);
    if (clip.coverageMask) {
        // a coverage mask: every pixel the triangle touches is marked
        sample = S_NONE;
        mode = B_REPLACE;
        base = Span();
    }
    tri.mode = mode;
    tri.sample = sample;
    tri.fill = pickSpan(mode, sample, clip.reference);
    tri.textured = texture != nullptr;
    tri.exact = false;
    tri.separable = false;
    tri.columnsSure = false;
    int64_t c[2], along[2], down[2];
    TexelPlane planes[2];
    // the general way works every row's plane out in doubles
    if (texture && !clip.reference && std::abs(tri.y0) < (1 << 21) && std::abs(tri.x0) < (1 << 21) &&
        std::abs(tri.x1) < (1 << 21) && std::abs(tri.y1) < (1 << 21) && texelPlanes(tri, X, Y, area, planes)) {
        if (exactTexelPlanes(planes, c, along, down)) {
            tri.exact = true;
            tri.sAlong = along[0];
            tri.tAlong = along[1];
            tri.sDown = down[0];
            tri.tDown = down[1];
            tri.sAt0 = c[0];
            tri.tAt0 = c[1];
        } else if (clip.columns && planes[0].down == 0 && planes[1].along == 0) {
            // s by column, t by row: each column's s once, each row's t stepped on
            RationalAxis sAxis;
            tri.separable = sAxis.init(planes[0].c, planes[0].along, planes[0].den, planes[0].maxAttr, tri.x1) &&
                            sAxis.moveTo(tri.x0) &&
                            tri.tRows.init(planes[1].c, planes[1].down, planes[1].den, planes[1].maxAttr, tri.y1) &&
                            tri.tRows.moveTo(tri.y0);
            if (tri.separable) {
                std::vector<int64_t>& cols = *clip.columns;
                cols.resize(size_t(tri.x1 - tri.x0));
                bool sure = true;
                for (int64_t& v : cols) {
                    sure = sure && sAxis.sure();
                    v = sAxis.sure() ? sAxis.rounded() : kUnsure;
                    sAxis.step();
                }
                tri.columnsSure = sure;
                tri.sColumns = cols.data();
            }
        }
    }
    tri.startRows(tri.y0);
    // the steps along a row are the same on every row
    if (texture) {
        base.ds = std::llround(dAttr[0] * 65536.0);
        base.dt = std::llround(dAttr[1] * 65536.0);
    }
    tri.overKept = !clip.reference && mode == B_PREMUL && sample == S_LINEAR && base.constColor &&
                   base.color == 0xffffffffu && !base.grey && base.dt == 0 && tex.rows && !tex.repeatS && !tex.repeatT;
    if (!base.constColor) {
        base.dr = float(dAttr[2]); base.dg = float(dAttr[3]); base.db = float(dAttr[4]); base.da = float(dAttr[5]);
    }
    return true;
}
}  // namespace


void Renderer::drawTriangles(const Mat4& transform, const Vertex* vertices, size_t vertexCount,
                             const uint16_t* indices, size_t indexCount, const Texture2D* texture, BlendFunc blend,
                             uint32_t flags) {
    if (!getTarget() || !vertices || !indices) return;
    if (texture && (texture->getPixelsWide() == 0 || texture == getTarget())) {
        if (texture == getTarget()) ENGINE_MISUSE("Renderer: a texture cannot be drawn into itself");
        return;
    }
    if (FrameDamage::anyFrameKept() && !_replaying) {
        if (_damage && _damage->isFrameAt(_targets.size())) {
            if (_damage->keepTriangles(transform, vertices, vertexCount, indices, indexCount, texture, blend, flags,
                                       currentClip()))
                return;
        } else if (texture) {
            FrameDamage::pictureWillBeRead(texture);
        }
    }
    const Mat4 m = getProjection() * transform;
    // a vertex in target pixels (false: behind the eye or not a number)
    auto project = [&](const Vertex& vx, float out[2]) {
        const float x = vx.x, y = vx.y, z = vx.z;
        float cx = m.m[0] * x + m.m[4] * y + m.m[8] * z + m.m[12];
        float cy = m.m[1] * x + m.m[5] * y + m.m[9] * z + m.m[13];
        float cw = m.m[3] * x + m.m[7] * y + m.m[11] * z + m.m[15];
        if (!(cw > 1e-6f)) return false;
        cx /= cw;
        cy /= cw;
        if (!std::isfinite(cx) || !std::isfinite(cy)) return false;
        out[0] = clampf(cx, -kMaxCoord, kMaxCoord);
        out[1] = clampf(cy, -kMaxCoord, kMaxCoord);
        return true;
    };
    for (size_t i = 0; i + 3 <= indexCount; i += 3) {
        // a quad as two triangles across its diagonal (a, b, c) then (c, b, d): its rows go together
        if (!_referenceSpans && i + 6 <= indexCount && indices[i + 3] == indices[i + 2] &&
            indices[i + 4] == indices[i + 1]) {
            const uint16_t ids[4] = {indices[i], indices[i + 1], indices[i + 2], indices[i + 5]};
            float pix[4][2];
            bool ok = true;
            for (int k = 0; k < 4 && ok; ++k) ok = ids[k] < vertexCount && project(vertices[ids[k]], pix[k]);
            if (ok) {
                const Vertex* v[4] = {&vertices[ids[0]], &vertices[ids[1]], &vertices[ids[2]], &vertices[ids[3]]};
                rasteriseQuad(pix, v, texture, blend, flags);
                i += 3;
                continue;
            }
        }
        const Vertex* v[3];
        float pix[3][2];
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            uint16_t id = indices[i + size_t(k)];
            if (id >= vertexCount) {
                ENGINE_MISUSE("Renderer: vertex index out of range");
                return;
            }
            v[k] = &vertices[id];
            if (!project(*v[k], pix[k])) {
                ok = false;
                break;
            }
        }
        if (ok) rasterise(pix, v, texture, blend, flags);
    }
}

void Renderer::rasterise(const float (*pix)[2], const Vertex* vin[3], const Texture2D* texture, BlendFunc blend,
                         uint32_t flags) {
    const TargetState& state = _targets.back();
    const ClipBox c = currentClip();
    const DrawInto into{c.x0, c.y0, c.x1, c.y1, state.maskCapture && state.maskCoverage, _referenceSpans,
                        _referenceSpans ? nullptr : &texelRowCaches()[0], _referenceSpans ? nullptr : &texelColumns()[0]};
    TriangleSetup tri;
    if (!setUpTriangle(tri, pix, vin, texture, blend, flags, into)) return;
    Texture2D* target = getTarget();
    const int tw = target->getPixelsWide();
    const uint8_t* mask = state.masks.empty() ? nullptr : state.masks.back().data();
    for (int py = tri.y0; py < tri.y1; ++py) {
        int64_t lo, hi;
        Span sp;
        if (!tri.row(lo, hi, sp)) continue;
        _stats.pixels += fillRow(tri, target->data() + size_t(py) * size_t(tw),
                                 mask ? mask + size_t(py) * size_t(tw) : nullptr, lo, hi, sp, tri.tex, blend);
    }
    ++_stats.triangles;
}

void Renderer::rasteriseQuad(const float (*pix)[2], const Vertex* v[4], const Texture2D* texture, BlendFunc blend,
                             uint32_t flags) {
    // the quad's corners a, b, c, d: triangles (a, b, c) and (c, b, d) share the diagonal b-c
    const float pixA[3][2] = {{pix[0][0], pix[0][1]}, {pix[1][0], pix[1][1]}, {pix[2][0], pix[2][1]}};
    const float pixB[3][2] = {{pix[2][0], pix[2][1]}, {pix[1][0], pix[1][1]}, {pix[3][0], pix[3][1]}};
    const Vertex* vA[3] = {v[0], v[1], v[2]};
    const Vertex* vB[3] = {v[2], v[1], v[3]};
    int64_t X[4], Y[4];
    toSubpixels(pix, X, Y);
    toSubpixels(pix + 1, X + 1, Y + 1);
    const int64_t a[2] = {X[0], Y[0]}, b[2] = {X[1], Y[1]}, c[2] = {X[2], Y[2]}, d[2] = {X[3], Y[3]};
    // On opposite sides of the diagonal the two triangles share no pixel (the edge rule gives each pixel
    // on the diagonal to one of them), so their rows may go in any order. Folded quads go one triangle
    // after the other, as drawn.
    if (sideOf(b, c, a) * sideOf(b, c, d) >= 0) {
        rasterise(pixA, vA, texture, blend, flags);
        rasterise(pixB, vB, texture, blend, flags);
        return;
    }
    const TargetState& state = _targets.back();
    const ClipBox clip = currentClip();
    DrawInto into{clip.x0, clip.y0, clip.x1, clip.y1, state.maskCapture && state.maskCoverage, false,
                  &texelRowCaches()[0], &texelColumns()[0]};
    TriangleSetup ta, tb;
    const bool hasA = setUpTriangle(ta, pixA, vA, texture, blend, flags, into);
    into.rows = &texelRowCaches()[1];
    into.columns = &texelColumns()[1];
    const bool hasB = setUpTriangle(tb, pixB, vB, texture, blend, flags, into);
    if (!hasA || !hasB) {
        if (hasA) rasterise(pixA, vA, texture, blend, flags);
        if (hasB) rasterise(pixB, vB, texture, blend, flags);
        return;
    }
    Texture2D* target = getTarget();
    const int tw = target->getPixelsWide();
    const uint8_t* mask = state.masks.empty() ? nullptr : state.masks.back().data();
    // the pixels of row py that one span covers, [lo, hi) (none: hi <= lo), or false when the row is not
    // one span
    int py = std::min(ta.y0, tb.y0);
    const int end = std::max(ta.y1, tb.y1);
    int64_t oneLo = 0, oneHi = 0;
    auto rowOf = [&](int py) {
        int64_t loA = 0, hiA = 0, loB = 0, hiB = 0;
        Span spA, spB;
        // each triangle's rows one after the other from its first
        const bool inA = py >= ta.y0 && py < ta.y1 && ta.row(loA, hiA, spA);
        const bool inB = py >= tb.y0 && py < tb.y1 && tb.row(loB, hiB, spB);
        uint32_t* row = target->data() + size_t(py) * size_t(tw);
        const uint8_t* m = mask ? mask + size_t(py) * size_t(tw) : nullptr;
        oneLo = oneHi = 0;
        if (py + 2 < end) fetchAhead(row + 2 * size_t(tw), inA, loA, hiA, inB, loB, hiB);
        // the two spans meet and go on with the same texels: one span
        if (inA && inB && hiA == loB && continues(ta, spA, hiA - loA, tb, spB)) {
            _stats.pixels += fillRow(ta, row, m, loA, hiB, spA, ta.tex, blend);
            oneLo = loA;
            oneHi = hiB;
        } else if (inA && inB && hiB == loA && continues(tb, spB, hiB - loB, ta, spA)) {
            _stats.pixels += fillRow(tb, row, m, loB, hiA, spB, tb.tex, blend);
            oneLo = loB;
            oneHi = hiA;
        } else {
            if (inA) _stats.pixels += fillRow(ta, row, m, loA, hiA, spA, ta.tex, blend);
            if (inB) _stats.pixels += fillRow(tb, row, m, loB, hiB, spB, tb.tex, blend);
            if (inA && inB) return false;
            if (inA) oneLo = loA, oneHi = hiA;
            if (inB) oneLo = loB, oneHi = hiB;
        }
        return true;
    };
    // Two triangles whose s goes with the column alone and t with the row alone, every one of them sure,
    // their spans put straight over the target from kept texel rows: each row takes its bounds from the
    // edge walks and its texel coordinates from the columns and rows worked out, as `row` does, and
    // nothing else.
    if (!mask && ta.overKept && tb.overKept && ta.separable && tb.separable && ta.columnsSure && tb.columnsSure) {
        _stats.pixels += drawStraight(ta, tb, X, Y, target->data(), tw, py, end);
        if (py == end) {
            _stats.triangles += 2;
            return;
        }
        // a row's t too near a half to be sure of: the rest the usual way
        ta.tex.rows->forget(ta.x0, ta.x1 - ta.x0, ta.tex.w);
        tb.tex.rows->forget(tb.x0, tb.x1 - tb.x0, tb.tex.w);
    }
    // A rectangle along the target's axes whose two triangles have the same exact texel coordinates,
    // steps and colour, filled the same way: every row strictly between its top and bottom edges covers
    // the same pixels (only its upright edges bound them, and each such edge gives every row the same
    // bound), so those rows are worked out once and drawn as one span each from the plane.
    const bool upright = (X[0] == X[2] && X[1] == X[3] && Y[0] == Y[1] && Y[2] == Y[3]) ||
                         (X[0] == X[1] && X[2] == X[3] && Y[0] == Y[2] && Y[1] == Y[3]);
    if (upright && ta.exact && tb.exact && ta.sAt0 == tb.sAt0 && ta.tAt0 == tb.tAt0 && ta.sAlong == tb.sAlong &&
        ta.tAlong == tb.tAlong && ta.sDown == tb.sDown && ta.tDown == tb.tDown && ta.base.ds == ta.sAlong &&
        tb.base.ds == ta.sAlong && ta.base.dt == ta.tAlong && tb.base.dt == ta.tAlong && ta.fill == tb.fill &&
        ta.base.constColor && tb.base.constColor && ta.base.color == tb.base.color) {
        const int64_t bottom = std::min({Y[0], Y[1], Y[2], Y[3]}), top = std::max({Y[0], Y[1], Y[2], Y[3]});
        // rows whose centres lie strictly between the two
        const int inner0 = int(std::max<int64_t>(py, floorDiv(bottom - kSub / 2, kSub) + 1));
        const int inner1 = int(std::min<int64_t>(end, ceilDiv(top - kSub / 2, kSub)));
        if (inner1 - inner0 > 2) {
            for (; py < inner0; ++py) rowOf(py);
            if (rowOf(py++)) {
                const int n = int(oneHi - oneLo);
                Span sp = ta.base;
                sp.x = oneLo;
                const int64_t s0 = ta.sAt0 + ta.sAlong * oneLo, t0 = ta.tAt0 + ta.tAlong * oneLo;
                sp.s = s0;
                // one texel a pixel along the picture's rows, read as they are (nearest, or bilinear on
                // texel centres): each row inside the picture is a blend run straight from its texels
                const TexView& tex = ta.tex;
                const bool centres = ta.sample == S_NEAREST ||
                                     (((sp.s - 32768) | (t0 - 32768) | ta.tDown) & 0xffff) == 0;
                const bool straight = n > 0 && !mask && ta.sample != S_NONE && sp.color == 0xffffffffu && !sp.grey &&
                                      ta.sAlong == 65536 && ta.tAlong == 0 && ta.sDown == 0 && centres &&
                                      sp.s >= 0 && ((sp.s + int64_t(n - 1) * 65536) >> 16) < tex.w;
                const RunFn run = pickRun(ta.mode);
                for (; py < inner1; ++py) {
                    if (n <= 0) continue;
                    sp.s = s0 + ta.sDown * py;
                    sp.t = t0 + ta.tDown * py;
                    uint32_t* row = target->data() + size_t(py) * size_t(tw) + oneLo;
                    if (straight && sp.t >= 0 && (sp.t >> 16) < tex.h) {
                        run(row, tex.px + size_t(sp.t >> 16) * size_t(tex.w) + size_t(sp.s >> 16), n, blend);
                        _stats.pixels += uint64_t(n);
                    } else {
                        _stats.pixels += fillRow(ta, row - oneLo, mask ? mask + size_t(py) * size_t(tw) : nullptr,
                                                 oneLo, oneHi, sp, tex, blend);
                    }
                }
                // the last rows go on as usual from here
                ta.startRows(std::max(py, ta.y0));
                tb.startRows(std::max(py, tb.y0));
            }
        }
    }
    for (; py < end; ++py) rowOf(py);
    _stats.triangles += 2;
}

}  // namespace engine
