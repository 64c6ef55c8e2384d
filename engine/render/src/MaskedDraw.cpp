#include "engine/render/MaskedDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "MaskedDrawKernel.h"

namespace engine {

namespace {

// The renderer keeps a quad's corners to 1/256 of a pixel and clamps them this far out.
constexpr float kFarthest = float(1 << 20);

bool wholeNumber(double v) { return std::floor(v) == v && std::fabs(v) <= double(kFarthest); }

// Whether the texels a placement shows all lie inside its texture (no wrapping, no clamping).
bool insideItsTexture(const PixelPlacement& p) {
    if (p.rowStep != 1 && p.rowStep != -1) return false;
    if (!p.texture || p.x1 <= p.x0 || p.y1 <= p.y0) return true;
    const int64_t lastColumn = int64_t(p.column) + (p.x1 - p.x0) - 1;
    const int64_t lastRow = int64_t(p.row) + int64_t(p.y1 - p.y0 - 1) * p.rowStep;
    const int64_t w = p.texture->getPixelsWide(), h = p.texture->getPixelsHigh();
    return p.column >= 0 && lastColumn < w && std::min<int64_t>(p.row, lastRow) >= 0 &&
           std::max<int64_t>(p.row, lastRow) < h;
}

}  // namespace

namespace masked {
ND_MASKED_RUNS(kBaselineRuns, 4, BaselineTests)
}  // namespace masked

namespace {

bool gWidestLanes = true;

// Where the processor has AVX2, twice the lanes (MaskedDrawAvx2.cpp: the same equations, the same bits).
const masked::Runs& runs() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const masked::Runs* widest = __builtin_cpu_supports("avx2") && masked::avx2Runs() ? masked::avx2Runs() : &masked::kBaselineRuns;
    return gWidestLanes ? *widest : masked::kBaselineRuns;
#else
    return masked::kBaselineRuns;
#endif
}

// The texels a placement shows at cut pixel (x, y).
inline const uint32_t* texelsAt(const PixelPlacement& p, int x, int y) {
    const int64_t row = int64_t(p.row) + int64_t(y - p.y0) * p.rowStep;
    return p.texture->data() + size_t(row) * size_t(p.texture->getPixelsWide()) + size_t(p.column + (x - p.x0));
}

}  // namespace

bool placeOnPixels(const Sprite& sprite, const Mat4& parentToPixels, PixelPlacement& out) {
    if (!sprite.isVisible() || sprite.isGreyscale() || sprite.getChildrenCount() != 0) return false;
    const Texture2D* texture = sprite.getTexture();
    Vertex q[4];  // bottom-left, bottom-right, top-left, top-right
    if (!texture || !sprite.quadVertices(premultiplied(Color4B(sprite.getDisplayedColor(), sprite.getDisplayedOpacity())), q))
        return false;
    // moved, nothing else: the corners land where they are plus whole pixels
    const Mat4 m = parentToPixels * sprite.getNodeToParentTransform();
    if (m.m[0] != 1.f || m.m[1] != 0.f || m.m[4] != 0.f || m.m[5] != 1.f || m.m[3] != 0.f || m.m[7] != 0.f ||
        m.m[15] != 1.f)
        return false;
    double cx[4], cy[4];
    for (int k = 0; k < 4; ++k) {
        // the renderer's own arithmetic for a corner
        cx[k] = double(m.m[0] * q[k].x + m.m[4] * q[k].y + m.m[8] * q[k].z + m.m[12]);
        cy[k] = double(m.m[1] * q[k].x + m.m[5] * q[k].y + m.m[9] * q[k].z + m.m[13]);
        if (!wholeNumber(cx[k]) || !wholeNumber(cy[k])) return false;
    }
    if (cx[1] != cx[3] || cx[0] != cx[2] || cy[0] != cy[1] || cy[2] != cy[3] || cx[1] < cx[0] || cy[2] < cy[0])
        return false;
    // texture coordinates on texel edges, one texel a pixel, upright, not mirrored sideways
    const double tw = texture->getPixelsWide(), th = texture->getPixelsHigh();
    const double u0 = double(q[0].u) * tw, u1 = double(q[1].u) * tw, v0 = double(q[0].v) * th, v2 = double(q[2].v) * th;
    if (q[2].u != q[0].u || q[3].u != q[1].u || q[1].v != q[0].v || q[3].v != q[2].v) return false;
    if (!wholeNumber(u0) || !wholeNumber(v0) || !wholeNumber(v2) || u1 - u0 != cx[1] - cx[0] ||
        std::fabs(v2 - v0) != cy[2] - cy[0])
        return false;
    PixelPlacement p;
    p.texture = texture;
    p.x0 = int(cx[0]);
    p.x1 = int(cx[1]);
    p.y0 = int(cy[0]);
    p.y1 = int(cy[2]);
    p.column = int(u0);
    p.rowStep = v2 > v0 ? 1 : -1;
    p.row = p.rowStep > 0 ? int(v0) : int(v0) - 1;  // the texel whose centre the bottom row samples
    p.color = q[0].color;
    if (!insideItsTexture(p)) return false;
    out = p;
    return true;
}

PixelRuns::PixelRuns(const PixelPlacement& p) : _placement(p) {
    _texture = const_cast<Texture2D*>(p.texture);
    _revision = p.texture ? p.texture->getRevision() : 0;
    const int w = std::max(0, p.x1 - p.x0), h = std::max(0, p.y1 - p.y0);
    _rowFirst.reserve(size_t(h) + 1);
    _rowFirst.push_back(0);
    const bool readable = p.texture && insideItsTexture(p);
    for (int y = 0; y < h; ++y) {
        const size_t first = _runs.size();
        if (!readable) {
            _runs.push_back({w, OTHER});
        } else {
            const uint32_t* px = texelsAt(p, p.x0, p.y0 + y);
            for (int x = 0; x < w;) {
                Kind kind = px[x] == 0 ? TRANSPARENT : px[x] == 0xffffffffu ? WHITE : OTHER;
                int end = x + 1;
                while (end < w && (kind == TRANSPARENT ? px[end] == 0 : kind == WHITE ? px[end] == 0xffffffffu
                                                                                     : px[end] != 0 && px[end] != 0xffffffffu))
                    ++end;
                // a short run of transparent or white texels is read with the others around it: the
                // break in the steps would cost more than the pixels save
                if (end - x < kShortestRunNotRead) kind = OTHER;
                if (kind == OTHER && _runs.size() > first && _runs.back().kind == OTHER) _runs.back().end = end;
                else _runs.push_back({end, kind});
                x = end;
            }
        }
        _rowFirst.push_back(uint32_t(_runs.size()));
    }
}

bool PixelRuns::matches(const PixelPlacement& p) const {
    const PixelPlacement& q = _placement;
    return p.texture == q.texture && p.texture && p.texture->getRevision() == _revision && p.x0 == q.x0 &&
           p.y0 == q.y0 && p.x1 == q.x1 && p.y1 == q.y1 && p.column == q.column && p.row == q.row &&
           p.rowStep == q.rowStep;
}

PixelPlacement placeDrawnPicture(const Texture2D& picture) {
    PixelPlacement p;
    p.texture = &picture;
    p.x1 = picture.getPixelsWide();
    p.y1 = picture.getPixelsHigh();
    p.rowStep = 1;
    return p;
}

void setMaskedFillUsesWidestLanes(bool widest) { gWidestLanes = widest; }

bool drawMaskedFill(Texture2D* target, const MaskedFill& f) {
    const PixelPlacement& shape = f.shape;
    const PixelPlacement& paint = f.paint;
    if (!target || !shape.texture || shape.texture == target || paint.texture == target) return false;
    if (!insideItsTexture(shape) || !insideItsTexture(paint)) return false;
    const int tw = target->getPixelsWide(), th = target->getPixelsHigh();
    // the shape's pixels inside the cut and, the cut drawn back, inside the target (in cut pixels)
    const int64_t x0 = std::max<int64_t>({shape.x0, 0, -int64_t(f.x)}), x1 = std::min<int64_t>({shape.x1, f.width, int64_t(tw) - f.x});
    const int64_t y0 = std::max<int64_t>({shape.y0, 0, -int64_t(f.y)}), y1 = std::min<int64_t>({shape.y1, f.height, int64_t(th) - f.y});
    if (x1 <= x0 || y1 <= y0) return true;
    const int64_t px0 = std::clamp<int64_t>(paint.x0, x0, x1), px1 = std::clamp<int64_t>(paint.x1, px0, x1);

    masked::Tints tints;
    tints.shape = Texture2D::pack(shape.color.r, shape.color.g, shape.color.b, shape.color.a);
    tints.paint = Texture2D::pack(paint.color.r, paint.color.g, paint.color.b, paint.color.a);
    const bool tinted = tints.shape != masked::kOpaqueWhite;
    const masked::Runs& r = runs();
    const masked::RunFn bare = r.bare[tinted];
    const masked::RunFn painted = r.painted[tinted][paint.texture != nullptr];
    const masked::RunFn onWhite = r.paintedOnWhite[paint.texture != nullptr];
    // runs known where they stand for the texels they are laid with (a white shape's runs only untinted)
    const PixelRuns* shapeRuns = f.shapeRuns && f.shapeRuns->matches(shape) ? f.shapeRuns : nullptr;
    const PixelRuns* paintRuns = paint.texture && f.paintRuns && f.paintRuns->matches(paint) ? f.paintRuns : nullptr;
    // the pixel the equations give over an opaque white shape, for a paint texel of opaque white
    // (or the paint's colour alone) and for one of transparent black
    uint32_t overWhite = 0, overClear = 0;
    const uint32_t white = masked::kOpaqueWhite, clear = 0;
    r.painted[0][paint.texture != nullptr](&overWhite, &white, &white, 1, tints);
    if (paint.texture) r.painted[0][1](&overClear, &white, &clear, 1, tints);

    auto at = [&](int64_t x, int64_t y) { return target->data() + size_t(y + f.y) * size_t(tw) + size_t(x + f.x); };
    // [a, b) of row y: the shape read
    auto anyShape = [&](int64_t a, int64_t b, int64_t y, bool paintsRow) {
        const uint32_t* m = texelsAt(shape, int(a), int(y));
        if (!paintsRow || b <= px0 || a >= px1) {
            bare(at(a, y), m, nullptr, int(b - a), tints);
            return;
        }
        const int64_t p0 = std::max(a, px0), p1 = std::min(b, px1);
        bare(at(a, y), m, nullptr, int(p0 - a), tints);
        painted(at(p0, y), m + (p0 - a), paint.texture ? texelsAt(paint, int(p0), int(y)) : nullptr, int(p1 - p0), tints);
        bare(at(p1, y), m + (p1 - a), nullptr, int(b - p1), tints);
    };
    // [a, b) of row y where the shape is opaque white: it is not read
    auto whiteShape = [&](int64_t a, int64_t b, int64_t y, bool paintsRow) {
        if (!paintsRow || b <= px0 || a >= px1) {
            r.fill(at(a, y), int(b - a), white);
            return;
        }
        const int64_t p0 = std::max(a, px0), p1 = std::min(b, px1);
        r.fill(at(a, y), int(p0 - a), white);
        r.fill(at(p1, y), int(b - p1), white);
        if (!paint.texture) {
            r.fill(at(p0, y), int(p1 - p0), overWhite);
        } else if (!paintRuns) {
            onWhite(at(p0, y), nullptr, texelsAt(paint, int(p0), int(y)), int(p1 - p0), tints);
        } else {
            const int py = int(y - paint.y0);
            int64_t x = paint.x0;
            for (const PixelRuns::Run* run = paintRuns->rowBegin(py); run != paintRuns->rowEnd(py); ++run) {
                const int64_t s0 = std::max(x, p0), s1 = std::min<int64_t>(paint.x0 + run->end, p1);
                x = paint.x0 + run->end;
                if (s1 <= s0) continue;
                if (run->kind == PixelRuns::WHITE) r.fill(at(s0, y), int(s1 - s0), overWhite);
                else if (run->kind == PixelRuns::TRANSPARENT) r.fill(at(s0, y), int(s1 - s0), overClear);
                else onWhite(at(s0, y), nullptr, texelsAt(paint, int(s0), int(y)), int(s1 - s0), tints);
            }
        }
    };
    for (int64_t y = y0; y < y1; ++y) {
        const bool paintsRow = y >= paint.y0 && y < paint.y1 && px1 > px0;
        if (!shapeRuns) {
            anyShape(x0, x1, y, paintsRow);
            continue;
        }
        const int sy = int(y - shape.y0);
        int64_t x = shape.x0;
        for (const PixelRuns::Run* run = shapeRuns->rowBegin(sy); run != shapeRuns->rowEnd(sy); ++run) {
            const int64_t a = std::max(x, x0), b = std::min<int64_t>(shape.x0 + run->end, x1);
            x = shape.x0 + run->end;
            if (b <= a || run->kind == PixelRuns::TRANSPARENT) continue;
            if (run->kind == PixelRuns::WHITE && !tinted) whiteShape(a, b, y, paintsRow);
            else anyShape(a, b, y, paintsRow);
        }
    }
    target->touch();
    return true;
}

}  // namespace engine
