#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>

#include "ColorPrint.h"
#include "TestSupport.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

// A small target whose design space equals its pixels.
struct Canvas {
    RefPtr<Texture2D> target;
    Renderer renderer;
    Canvas(int w, int h, Color4B fill = Color4B(0, 0, 0, 0)) {
        target = Texture2D::create();
        target->initBlank(w, h, fill);
        renderer.beginTarget(target.get(), Renderer::orthographic(Rect(0, 0, float(w), float(h)), w, h));
    }
    Color4B at(int x, int y) const { return target->pixelAt(x, y); }
    int covered() const {
        int n = 0;
        for (int y = 0; y < target->getPixelsHigh(); ++y)
            for (int x = 0; x < target->getPixelsWide(); ++x) n += at(x, y).a != 0;
        return n;
    }
};

// bottom-left, bottom-right, top-left, top-right; the picture's top row (v = 0) at the top
void rectQuad(Vertex q[4], const Rect& r, Color4B c, float u1 = 1, float v1 = 1) {
    q[0] = {r.getMinX(), r.getMinY(), 0, 0, v1, c};
    q[1] = {r.getMaxX(), r.getMinY(), 0, u1, v1, c};
    q[2] = {r.getMinX(), r.getMaxY(), 0, 0, 0, c};
    q[3] = {r.getMaxX(), r.getMaxY(), 0, u1, 0, c};
}

RefPtr<Texture2D> textureOf(int w, int h, std::vector<uint32_t> px) {
    RefPtr<Texture2D> t = Texture2D::create();
    t->initWithPixels(reinterpret_cast<const uint8_t*>(px.data()), w, h);
    return t;
}

// The same drawing done into four copies of `under` (w x h, its design space its pixels): the quick
// ways with the widest vectors, then with 256 bits, then with 128; then the general way.
std::array<RefPtr<Texture2D>, 4> drawnFourWays(int w, int h, const std::vector<uint32_t>& under,
                                               const std::function<void(Renderer&)>& draw) {
    std::array<RefPtr<Texture2D>, 4> targets;
    for (int way = 0; way < 4; ++way) {
        targets[size_t(way)] = textureOf(w, h, under);
        Renderer::setWideVectors(way <= 1);
        Renderer::setWidestVectors(way == 0);
        Renderer r;
        r.setReferenceSpans(way == 3);
        r.beginTarget(targets[size_t(way)].get(), Renderer::orthographic(Rect(0, 0, float(w), float(h)), w, h));
        draw(r);
    }
    Renderer::setWideVectors(true);
    Renderer::setWidestVectors(true);
    return targets;
}

int differingPixels(const Texture2D& a, const Texture2D& b) {
    int n = 0;
    for (int y = 0; y < a.getPixelsHigh(); ++y)
        for (int x = 0; x < a.getPixelsWide(); ++x) n += a.pixelAt(x, y) != b.pixelAt(x, y);
    return n;
}

// Premultiplied pixels in seeded random runs: transparent, opaque, partly covered; now and then a
// channel above alpha.
std::vector<uint32_t> runsOfPixels(std::mt19937& rng, size_t count) {
    auto below = [&](uint32_t n) { return rng() % n; };
    std::vector<uint32_t> px;
    while (px.size() < count) {
        const uint32_t kind = below(4), length = 1 + below(24);
        for (uint32_t k = 0; k < length && px.size() < count; ++k) {
            const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : below(256);
            auto c = [&] { return below(100) < 3 ? below(256) : below(a + 1); };
            px.push_back(Texture2D::pack(uint8_t(c()), uint8_t(c()), uint8_t(c()), uint8_t(a)));
        }
    }
    return px;
}

}  // namespace

TEST(Renderer, BlendPairsFollowTheGpuEquations) {
    using F = BlendFactor;
    struct Case { BlendFunc f; Color4B expect; };
    // destination: premultiplied blue at alpha 200; source fragment (100, 50, 0, 128)
    const Case cases[] = {
        {{F::ONE, F::ZERO}, {100, 50, 0, 128}},
        {{F::ONE, F::ONE_MINUS_SRC_ALPHA}, {100, 50, 100, 228}},
        {{F::SRC_ALPHA, F::ONE_MINUS_SRC_ALPHA}, {50, 25, 100, 164}},
        {{F::DST_ALPHA, F::ONE_MINUS_SRC_ALPHA}, {78, 39, 100, 200}},
        {{F::ZERO, F::ONE_MINUS_SRC_ALPHA}, {0, 0, 100, 100}},
        {{F::ONE, F::ONE}, {100, 50, 200, 255}},
        {{F::DST_COLOR, F::ZERO}, {0, 0, 0, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.f.src) << "," << int(c.f.dst));
        Canvas cv(4, 4, Color4B(0, 0, 200, 200));
        Vertex q[4];
        rectQuad(q, Rect(1, 1, 2, 2), Color4B(100, 50, 0, 128));
        cv.renderer.drawQuad(Mat4::identity(), q, nullptr, c.f);
        EXPECT_EQ(cv.at(1, 1), c.expect);
        EXPECT_EQ(cv.at(2, 2), c.expect);
        EXPECT_EQ(cv.at(0, 0), Color4B(0, 0, 200, 200));
        EXPECT_EQ(cv.at(3, 3), Color4B(0, 0, 200, 200));
    }
}

// A textured span cut to the destination's alpha (the coloring book's fill): pixel by pixel what the
// equation gives, well-formed premultiplied texels and odd ones alike, and one texel a pixel samples
// the same under either filter.
TEST(Renderer, DestinationAlphaSpansFollowTheEquationPixelByPixel) {
    const int n = 16;
    std::vector<uint32_t> texels, under;
    uint32_t seed = 99;
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 24; };
    for (int i = 0; i < n * n; ++i) {
        const uint32_t a = next();
        const bool odd = i % 7 == 0;  // a channel above its alpha
        auto c = [&] { return odd ? next() : (a ? next() % (a + 1) : 0); };
        texels.push_back(Texture2D::pack(uint8_t(c()), uint8_t(c()), uint8_t(c()), uint8_t(a)));
        const uint32_t da = next();
        under.push_back(Texture2D::pack(uint8_t(da ? next() % (da + 1) : 0), uint8_t(da ? next() % (da + 1) : 0),
                                        uint8_t(da ? next() % (da + 1) : 0), uint8_t(da)));
    }
    auto tex = textureOf(n, n, texels);
    const Color4B tint(200, 120, 40, 255);
    auto d255 = [](uint32_t x) { return x >= 255u * 255u ? 255u : (x + 128 + ((x + 128) >> 8)) >> 8; };
    for (Texture2D::Filter filter : {Texture2D::Filter::LINEAR, Texture2D::Filter::NEAREST}) {
        tex->setTexParameters({filter, filter, Texture2D::Wrap::CLAMP_TO_EDGE, Texture2D::Wrap::CLAMP_TO_EDGE});
        RefPtr<Texture2D> target = textureOf(n, n, under);
        Renderer r;
        r.beginTarget(target.get(), Renderer::orthographic(Rect(0, 0, float(n), float(n)), n, n));
        Vertex q[4];
        rectQuad(q, Rect(0, 0, float(n), float(n)), tint);
        r.drawQuad(Mat4::identity(), q, tex.get(), {BlendFactor::DST_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA});
        int wrong = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const uint32_t t = texels[size_t(n - 1 - y) * n + size_t(x)], d = under[size_t(y) * n + size_t(x)];
                const uint8_t tc[4] = {tint.r, tint.g, tint.b, tint.a};
                uint32_t src[4], dst[4];
                for (int k = 0; k < 4; ++k) {
                    src[k] = d255(((t >> (8 * k)) & 0xff) * tc[k]);
                    dst[k] = (d >> (8 * k)) & 0xff;
                }
                const Color4B got = target->pixelAt(x, y);
                const uint8_t out[4] = {got.r, got.g, got.b, got.a};
                for (int k = 0; k < 4; ++k) wrong += out[k] != d255(src[k] * dst[3] + dst[k] * (255 - src[3]));
            }
        EXPECT_EQ(wrong, 0) << (filter == Texture2D::Filter::LINEAR ? "linear" : "nearest");
    }
}

TEST(Renderer, TintAndOpacityMultiplyTheTexel) {
    Canvas cv(2, 1);
    auto tex = textureOf(1, 1, {Texture2D::pack(200, 100, 50, 200)});
    Vertex q[4];
    rectQuad(q, Rect(0, 0, 1, 1), premultiplied(Color4B(255, 255, 255, 128)));
    cv.renderer.drawQuad(Mat4::identity(), q, tex.get(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(cv.at(0, 0), Color4B(100, 50, 25, 100));
    // a red tint at full opacity keeps only the red channel
    rectQuad(q, Rect(1, 0, 1, 1), premultiplied(Color4B(255, 0, 0, 255)));
    cv.renderer.drawQuad(Mat4::identity(), q, tex.get(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(cv.at(1, 0), Color4B(200, 0, 0, 200));
    // premultiplied() itself
    EXPECT_EQ(premultiplied(Color4B(255, 128, 0, 128)), Color4B(128, 64, 0, 128));
}

TEST(Renderer, CoversPixelCentresExactlyOnce) {
    {   // a quad on whole pixels covers exactly its pixels
        Canvas cv(8, 8);
        cv.renderer.drawSolidRect(Mat4::identity(), Rect(2, 3, 4, 2), Color4B::WHITE);
        EXPECT_EQ(cv.covered(), 8);
        EXPECT_EQ(cv.at(2, 3).a, 255);
        EXPECT_EQ(cv.at(5, 4).a, 255);
        EXPECT_EQ(cv.at(6, 4).a, 0);
        EXPECT_EQ(cv.at(2, 5).a, 0);
    }
    {   // half-pixel edges: a centre on the left or top edge is in, on the right or bottom edge out
        Canvas cv(4, 4);
        cv.renderer.drawSolidRect(Mat4::identity(), Rect(0.5f, 0.5f, 2, 2), Color4B::WHITE);
        EXPECT_EQ(cv.covered(), 4);
        EXPECT_EQ(cv.at(0, 1).a, 255);
        EXPECT_EQ(cv.at(1, 2).a, 255);
        EXPECT_EQ(cv.at(0, 0).a, 0);
        EXPECT_EQ(cv.at(2, 2).a, 0);
    }
    {   // additive blending shows any pixel touched twice: the quad's diagonal and a fan of
        // triangles around a centre must each be drawn once
        Canvas cv(16, 16);
        const Color4B c(10, 10, 10, 10);
        cv.renderer.drawSolidRect(Mat4::identity(), Rect(0, 0, 16, 16), c, {BlendFactor::ONE, BlendFactor::ONE});
        Vertex fan[9];
        fan[0] = {8.3f, 7.7f, 0, 0, 0, c};
        for (int k = 0; k < 8; ++k) {
            float ang = k * kPi / 4 + 0.1f;
            fan[k + 1] = {8.3f + 7 * std::cos(ang), 7.7f + 7 * std::sin(ang), 0, 0, 0, c};
        }
        uint16_t idx[24];
        for (int k = 0; k < 8; ++k) {
            idx[k * 3] = 0;
            idx[k * 3 + 1] = uint16_t(k + 1);
            idx[k * 3 + 2] = uint16_t((k + 1) % 8 + 1);
        }
        cv.renderer.drawTriangles(Mat4::identity(), fan, 9, idx, 24, nullptr, {BlendFactor::ONE, BlendFactor::ONE});
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                auto a = cv.at(x, y).a;
                EXPECT_TRUE(a == 10 || a == 20) << x << "," << y << " " << int(a);
            }
        EXPECT_EQ(cv.at(8, 7).a, 20);
    }
}

TEST(Renderer, RotatedScaledAndTiltedGeometry) {
    {   // a 4x4 square rotated 45 degrees and scaled 2: a diamond of half-diagonal 5.66 px
        Canvas cv(32, 32);
        Mat4 m = Mat4::translation(16, 16) * Mat4::rotationZ(degreesToRadians(45)) * Mat4::scaling(2, 2);
        cv.renderer.drawSolidRect(m, Rect(-2, -2, 4, 4), Color4B::WHITE);
        EXPECT_EQ(cv.at(16, 16).a, 255);
        EXPECT_EQ(cv.at(20, 16).a, 255);  // centre (4.5, 0.5) off the middle: inside
        EXPECT_EQ(cv.at(16, 11).a, 255);
        EXPECT_EQ(cv.at(21, 16).a, 0);    // (5.5, 0.5): outside
        EXPECT_EQ(cv.at(16, 10).a, 0);
        EXPECT_EQ(cv.at(20, 20).a, 0);    // the bounding box corner stays empty
        EXPECT_EQ(cv.at(12, 12).a, 0);
        EXPECT_NEAR(cv.covered(), 64, 4);
    }
    {   // rotation about x: a quad 8 high tilted by 60 degrees is seen 4 high
        Canvas cv(8, 16);
        Mat4 m = Mat4::rotationX(degreesToRadians(60));
        cv.renderer.drawSolidRect(m, Rect(0, 0, 8, 8), Color4B::WHITE);
        EXPECT_EQ(cv.covered(), 32);
        EXPECT_EQ(cv.at(0, 3).a, 255);
        EXPECT_EQ(cv.at(0, 4).a, 0);
    }
    {   // a design space twice the target's pixels
        RefPtr<Texture2D> t = Texture2D::create();
        t->initBlank(4, 4);
        Renderer r;
        r.beginTarget(t.get(), Renderer::orthographic(Rect(0, 0, 8, 8), 4, 4));
        r.drawSolidRect(Mat4::identity(), Rect(4, 4, 4, 4), Color4B::WHITE);
        EXPECT_EQ(t->pixelAt(2, 2).a, 255);
        EXPECT_EQ(t->pixelAt(1, 1).a, 0);
    }
}

TEST(Renderer, SamplesTexturesNearestLinearClampRepeat) {
    const uint32_t A = Texture2D::pack(255, 0, 0, 255), B = Texture2D::pack(0, 0, 255, 255);
    const uint32_t C = Texture2D::pack(0, 255, 0, 255), D = Texture2D::pack(255, 255, 255, 255);
    {   // 2x2 picture on 4x4 pixels: its first row (v = 0) lands at the top
        Canvas cv(4, 4);
        auto tex = textureOf(2, 2, {A, B, C, D});
        tex->setAliasTexParameters();
        Vertex q[4];
        rectQuad(q, Rect(0, 0, 4, 4), Color4B::WHITE);
        cv.renderer.drawQuad(Mat4::identity(), q, tex.get(), BlendFunc::DISABLE);
        EXPECT_EQ(cv.at(0, 3), Color4B(255, 0, 0, 255));
        EXPECT_EQ(cv.at(3, 2), Color4B(0, 0, 255, 255));
        EXPECT_EQ(cv.at(1, 1), Color4B(0, 255, 0, 255));
        EXPECT_EQ(cv.at(2, 0), Color4B(255, 255, 255, 255));
    }
    {   // bilinear between black and white, edges clamped
        Canvas cv(4, 1);
        auto tex = textureOf(2, 1, {Texture2D::pack(0, 0, 0, 255), Texture2D::pack(255, 255, 255, 255)});
        Vertex q[4];
        rectQuad(q, Rect(0, 0, 4, 1), Color4B::WHITE);
        cv.renderer.drawQuad(Mat4::identity(), q, tex.get(), BlendFunc::DISABLE);
        EXPECT_EQ(cv.at(0, 0).r, 0);
        EXPECT_EQ(cv.at(1, 0).r, 64);
        EXPECT_EQ(cv.at(2, 0).r, 191);
        EXPECT_EQ(cv.at(3, 0).r, 255);
    }
    {   // texture coordinates past 1: repeat tiles, clamp stretches the edge
        auto tex = textureOf(2, 1, {A, B});
        tex->setAliasTexParameters();
        for (bool repeat : {true, false}) {
            SCOPED_TRACE(repeat);
            Canvas cv(4, 1);
            auto p = tex->getTexParameters();
            p.wrapS = repeat ? Texture2D::Wrap::REPEAT : Texture2D::Wrap::CLAMP_TO_EDGE;
            tex->setTexParameters(p);
            Vertex q[4];
            rectQuad(q, Rect(0, 0, 4, 1), Color4B::WHITE, 2.0f, 1.0f);
            cv.renderer.drawQuad(Mat4::identity(), q, tex.get(), BlendFunc::DISABLE);
            EXPECT_EQ(cv.at(0, 0).r, 255);
            EXPECT_EQ(cv.at(1, 0).b, 255);
            EXPECT_EQ(cv.at(2, 0).r, repeat ? 255 : 0);
            EXPECT_EQ(cv.at(3, 0).b, 255);
        }
    }
}

TEST(Renderer, GreyscaleAndVertexColourGradients) {
    Canvas cv(4, 1);
    auto tex = textureOf(1, 1, {Texture2D::pack(255, 0, 0, 255)});
    Vertex q[4];
    rectQuad(q, Rect(0, 0, 1, 1), Color4B::WHITE);
    cv.renderer.drawQuad(Mat4::identity(), q, tex.get(), BlendFunc::ALPHA_PREMULTIPLIED, RENDER_GREYSCALE);
    EXPECT_EQ(cv.at(0, 0), Color4B(77, 77, 77, 255));
    // colours interpolate across the quad: black on the left, white on the right
    rectQuad(q, Rect(1, 0, 3, 1), Color4B::BLACK);
    q[1].color = q[3].color = Color4B::WHITE;
    cv.renderer.drawQuad(Mat4::identity(), q, nullptr, BlendFunc::DISABLE);
    EXPECT_EQ(cv.at(1, 0).r, 43);   // centre 1/6 of the way
    EXPECT_EQ(cv.at(2, 0).r, 128);  // half way
    EXPECT_EQ(cv.at(3, 0).r, 213);
}

TEST(Renderer, ScissorRectanglesNestAndPop) {
    Canvas cv(10, 10);
    cv.renderer.pushScissor(Rect(2, 2, 4, 4));
    EXPECT_TRUE(cv.renderer.isScissorEnabled());
    cv.renderer.pushScissor(Rect(4, 4, 10, 10));
    EXPECT_EQ(cv.renderer.getScissorPixels(), Rect(4, 4, 2, 2));
    cv.renderer.drawSolidRect(Mat4::identity(), Rect(0, 0, 10, 10), Color4B(255, 0, 0, 255));
    EXPECT_EQ(cv.covered(), 4);
    EXPECT_EQ(cv.at(4, 4).r, 255);
    EXPECT_EQ(cv.at(5, 5).r, 255);
    cv.renderer.popScissor();
    cv.renderer.clear(Color4B(0, 255, 0, 255));  // clearing honours the scissor too
    EXPECT_EQ(cv.covered(), 16);
    EXPECT_EQ(cv.at(2, 2).g, 255);
    EXPECT_EQ(cv.at(4, 4).g, 255);
    cv.renderer.popScissor();
    EXPECT_FALSE(cv.renderer.isScissorEnabled());
    cv.renderer.drawSolidRect(Mat4::identity(), Rect(0, 0, 10, 10), Color4B(0, 0, 255, 255));
    EXPECT_EQ(cv.covered(), 100);
}

TEST(Renderer, RenderTargetsStackAndKeepRowsBottomUp) {
    Canvas screen(4, 4);
    RefPtr<Texture2D> offscreen = Texture2D::create();
    offscreen->initBlank(4, 4);
    screen.renderer.pushScissor(Rect(0, 0, 1, 1));
    screen.renderer.beginTarget(offscreen.get(), Renderer::orthographic(Rect(0, 0, 4, 4), 4, 4));
    EXPECT_FALSE(screen.renderer.isScissorEnabled());  // a new target starts unclipped
    // a bar along the bottom of the off-screen picture
    screen.renderer.drawSolidRect(Mat4::identity(), Rect(0, 0, 4, 1), Color4B(255, 0, 0, 255));
    screen.renderer.endTarget();
    EXPECT_TRUE(screen.renderer.isScissorEnabled());
    EXPECT_EQ(screen.covered(), 0);
    EXPECT_EQ(offscreen->pixelAt(0, 0), Color4B(255, 0, 0, 255));  // memory row 0 is the bottom
    RefPtr<Image> img(offscreen->newImage(/*topDown=*/true));
    img->release();
    ASSERT_TRUE(img);
    const uint8_t* last = img->getData() + 3 * 4 * 4;  // the picture's bottom row is its last
    EXPECT_EQ(last[0], 255);
    EXPECT_EQ(img->getData()[0], 0);

    // drawing the off-screen texture un-flipped shows the bar at the top of the screen
    screen.renderer.popScissor();
    Vertex q[4];
    rectQuad(q, Rect(0, 0, 4, 4), Color4B::WHITE);
    offscreen->setAliasTexParameters();
    screen.renderer.drawQuad(Mat4::identity(), q, offscreen.get(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(screen.at(0, 3).r, 255);
    EXPECT_EQ(screen.at(0, 0).a, 0);
}

TEST(Renderer, BadGeometryDrawsNothing) {
    Canvas cv(4, 4);
    const float inf = std::numeric_limits<float>::infinity();
    Vertex v[3] = {{0, 0, 0, 0, 0, Color4B::WHITE}, {inf, 0, 0, 0, 0, Color4B::WHITE}, {0, NAN, 0, 0, 0, Color4B::WHITE}};
    const uint16_t idx[3] = {0, 1, 2};
    cv.renderer.drawTriangles(Mat4::identity(), v, 3, idx, 3, nullptr, BlendFunc::DISABLE);
    // a degenerate (zero-area) triangle and one far outside the target
    Vertex line[3] = {{0, 0, 0, 0, 0, Color4B::WHITE}, {4, 4, 0, 0, 0, Color4B::WHITE}, {2, 2, 0, 0, 0, Color4B::WHITE}};
    cv.renderer.drawTriangles(Mat4::identity(), line, 3, idx, 3, nullptr, BlendFunc::DISABLE);
    Vertex far[3] = {{-1e9f, -1e9f, 0, 0, 0, Color4B::WHITE}, {-1e9f + 5, -1e9f, 0, 0, 0, Color4B::WHITE},
                     {-1e9f, -1e9f + 5, 0, 0, 0, Color4B::WHITE}};
    cv.renderer.drawTriangles(Mat4::identity(), far, 3, idx, 3, nullptr, BlendFunc::DISABLE);
    EXPECT_EQ(cv.covered(), 0);
    // a huge triangle that covers the target still fills it
    Vertex big[3] = {{-1e7f, -1e7f, 0, 0, 0, Color4B::WHITE}, {1e7f, -1e7f, 0, 0, 0, Color4B::WHITE},
                     {0, 1e7f, 0, 0, 0, Color4B::WHITE}};
    cv.renderer.drawTriangles(Mat4::identity(), big, 3, idx, 3, nullptr, BlendFunc::DISABLE);
    EXPECT_EQ(cv.covered(), 16);
}

// The quick ways of drawing a span (rows read straight from the picture, runs blended four pixels at a
// time, transparent runs skipped, bilinear samples on texel centres read as nearest) give exactly the
// pixels of the general way, over seeded random pictures, placements, scales, rotations, tints,
// opacities, filters, wraps, masks and blend pairs; and a quad's two triangles drawn row by row together
// (their spans joined where they meet) give the pixels of drawing one triangle after the other.
TEST(Renderer, QuickSpansGiveThePixelsOfTheGeneralWay) {
    using F = BlendFactor;
    const BlendFunc blends[] = {BlendFunc::DISABLE, BlendFunc::ALPHA_PREMULTIPLIED, BlendFunc::ALPHA_NON_PREMULTIPLIED,
                                {F::DST_ALPHA, F::ONE_MINUS_SRC_ALPHA}, {F::ZERO, F::ONE_MINUS_SRC_ALPHA},
                                BlendFunc::ADDITIVE, {F::ONE, F::ONE}};
    const float scales[] = {1, 1, 1, 1.5f, 0.5f, 2, 0.84375f, -1, 1.25f, 0.4f};
    const float angles[] = {0, 0, 0, 90, 180, 270, 30, -12.5f};
    std::mt19937 rng(20261227);
    auto below = [&](uint32_t n) { return rng() % n; };
    auto chance = [&](uint32_t percent) { return below(100) < percent; };
    const int W = 160, H = 100;
    for (int round = 0; round < 400; ++round) {
        const int tw = 1 + int(below(90)), th = 1 + int(below(60));
        auto tex = textureOf(tw, th, runsOfPixels(rng, size_t(tw) * size_t(th)));
        const auto filter = chance(50) ? Texture2D::Filter::LINEAR : Texture2D::Filter::NEAREST;
        const auto wrap = chance(20) ? Texture2D::Wrap::REPEAT : Texture2D::Wrap::CLAMP_TO_EDGE;
        tex->setTexParameters({filter, filter, wrap, wrap});
        const std::vector<uint32_t> under = runsOfPixels(rng, size_t(W) * size_t(H));
        // a part of the picture on texel bounds, or the whole, or past its edges
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (chance(30)) {
            u0 = float(below(uint32_t(tw))) / float(tw);
            v0 = float(below(uint32_t(th))) / float(th);
        } else if (chance(15)) {
            u1 = 1.5f;
            v0 = -0.25f;
        }
        const float qw = (u1 - u0) * float(tw), qh = (v1 - v0) * float(th);
        Color4B tint = Color4B::WHITE;
        if (chance(40)) tint = premultiplied(Color4B(uint8_t(below(256)), uint8_t(below(256)), uint8_t(below(256)),
                                                     uint8_t(chance(50) ? 255 : below(256))));
        Vertex q[4];
        q[0] = {0, 0, 0, u0, v1, tint};
        q[1] = {qw, 0, 0, u1, v1, tint};
        q[2] = {0, qh, 0, u0, v0, tint};
        q[3] = {qw, qh, 0, u1, v0, tint};
        if (chance(8)) q[3].color = Color4B(uint8_t(below(256)), 0, uint8_t(below(256)), 200);  // a gradient
        // now and then not a parallelogram: a corner pulled out (the two triangles' texels no longer go
        // on from one to the other) or folded back over the other triangle (the two overlap)
        if (chance(6)) q[3].x *= 1.3f;
        else if (chance(6)) q[3] = {qw * 0.25f, qh * 0.25f, 0, u1, v0, q[3].color};
        const float x = float(below(W)) - 20 + (chance(50) ? 0.f : chance(50) ? 0.5f : float(below(256)) / 256.f);
        const float y = float(below(H)) - 20 + (chance(50) ? 0.f : chance(40) ? 0.5f : float(below(256)) / 256.f);
        const float sx = scales[below(std::size(scales))], sy = chance(70) ? std::fabs(sx) : scales[below(std::size(scales))];
        const float angle = angles[below(std::size(angles))];
        const Mat4 m = Mat4::translation(x, y) * Mat4::rotationZ(degreesToRadians(angle)) * Mat4::scaling(sx, sy);
        const BlendFunc blend = blends[below(std::size(blends))];
        const uint32_t flags = chance(10) ? RENDER_GREYSCALE : 0u;
        const bool masked = chance(10), inverted = chance(50);
        const Rect maskRect(float(below(W)), float(below(H)), float(below(W)), float(below(H)));

        const auto targets = drawnFourWays(W, H, under, [&](Renderer& r) {
            if (masked) {
                r.beginMask(1.f);
                r.drawSolidRect(Mat4::identity(), maskRect, Color4B::WHITE);
                r.endMask(inverted);
            }
            r.drawQuad(m, q, tex.get(), blend, flags);
        });
        const int widest = differingPixels(*targets[0], *targets[3]), wide = differingPixels(*targets[1], *targets[3]),
                  narrow = differingPixels(*targets[2], *targets[3]);
        ASSERT_EQ(widest + wide + narrow, 0) << widest << " (widest), " << wide << " (wide) and " << narrow
                            << " (narrow) pixels differ in round " << round << ": picture " << tw << "x" << th << " at " << x << "," << y
                            << " scale " << sx << "," << sy << " angle " << angle << " blend " << int(blend.src)
                            << "," << int(blend.dst) << (filter == Texture2D::Filter::LINEAR ? " linear" : " nearest")
                            << " flags " << flags << " masked " << masked;
    }
}

// Upright pictures scaled up or down (s goes with the column alone and t with the row alone, mostly not
// on whole 16.16 steps), drawn as sprites are (premultiplied source-over, bilinear, clamped, untinted):
// a quad's rows go straight from its kept texel rows, each row's two spans as one run where they meet.
// The pixels are those of the general way, over seeded random pictures, parts of them, scales, flips and
// placements (on whole, half and odd pixels, partly off the target), several quads one after another.
TEST(Renderer, ScaledUprightSpritesGiveThePixelsOfTheGeneralWay) {
    std::mt19937 rng(1227);
    auto below = [&](uint32_t n) { return rng() % n; };
    auto chance = [&](uint32_t percent) { return below(100) < percent; };
    const float scales[] = {1.5f, 1.25f, 0.75f, 2.5f, 0.84375f, 3.f, 0.6f, 1.1f, 1.f};
    const int W = 300, H = 200;
    struct Placed {
        RefPtr<Texture2D> tex;
        Vertex q[4];
        Mat4 m;
    };
    for (int round = 0; round < 120; ++round) {
        std::vector<Placed> quads(1 + below(3));
        std::string what;
        for (Placed& p : quads) {
            // now and then a flat picture: the diagonal runs far along each row
            const int tw = 1 + int(below(100)), th = chance(20) ? 1 + int(below(4)) : 1 + int(below(80));
            p.tex = textureOf(tw, th, runsOfPixels(rng, size_t(tw) * size_t(th)));
            p.tex->setTexParameters({Texture2D::Filter::LINEAR, Texture2D::Filter::LINEAR,
                                     Texture2D::Wrap::CLAMP_TO_EDGE, Texture2D::Wrap::CLAMP_TO_EDGE});
            float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
            if (chance(30)) {
                u0 = float(below(uint32_t(tw))) / float(tw);
                v0 = float(below(uint32_t(th))) / float(th);
                u1 = std::min(1.f, u0 + float(1 + below(uint32_t(tw))) / float(tw));
                v1 = std::min(1.f, v0 + float(1 + below(uint32_t(th))) / float(th));
            }
            const float qw = (u1 - u0) * float(tw), qh = (v1 - v0) * float(th);
            p.q[0] = {0, 0, 0, u0, v1, Color4B::WHITE};
            p.q[1] = {qw, 0, 0, u1, v1, Color4B::WHITE};
            p.q[2] = {0, qh, 0, u0, v0, Color4B::WHITE};
            p.q[3] = {qw, qh, 0, u1, v0, Color4B::WHITE};
            float sx = chance(25) ? 0.3f + float(below(3000)) / 1000.f : scales[below(std::size(scales))];
            float sy = chance(60) ? sx : scales[below(std::size(scales))];
            if (chance(20)) sx = -sx;
            if (chance(20)) sy = -sy;
            auto offset = [&] { return chance(40) ? 0.f : chance(40) ? 0.5f : float(below(256)) / 256.f; };
            const float x = float(below(W)) - 40 + offset(), y = float(below(H)) - 40 + offset();
            p.m = Mat4::translation(x, y) * Mat4::scaling(sx, sy);
            what += " " + std::to_string(tw) + "x" + std::to_string(th) + " at " + std::to_string(x) + "," +
                    std::to_string(y) + " scale " + std::to_string(sx) + "," + std::to_string(sy) + ";";
        }
        const std::vector<uint32_t> under = runsOfPixels(rng, size_t(W) * size_t(H));
        const auto targets = drawnFourWays(W, H, under, [&](Renderer& r) {
            for (const Placed& p : quads) r.drawQuad(p.m, p.q, p.tex.get(), BlendFunc::ALPHA_PREMULTIPLIED);
        });
        for (int way = 0; way < 3; ++way)
            ASSERT_EQ(differingPixels(*targets[way], *targets[3]), 0) << "way " << way << ", round " << round << ":" << what;
    }
}

// A texel coordinate that lies exactly half way between two 16.16 steps is rounded as the general way
// rounds it, halves away from zero: the quick ways work such coordinates out exactly and must not round
// them their own way, nor take them for sure. The sprite's edge sits -0.78125... texels in (u0 * 2 =
// -(200 + 1/512) / 256, exactly a half step off a 1/256 texel bound; left of or above the picture,
// wrapped round), so rounding the other way changes every pixel's bilinear weight by one; or the
// picture is clamped at its edges, where every way rounds a half that lies inside it up.
TEST(Renderer, TexelCoordinatesHalfWayBetweenStepsRoundAsTheGeneralWay) {
    const float starts[] = {-102401.f / 262144.f, 102399.f / 262144.f, -0.25f - 1.f / 131072.f};
    const uint32_t red = Texture2D::pack(250, 10, 0, 255), green = Texture2D::pack(0, 200, 40, 255);
    for (auto wrap : {Texture2D::Wrap::REPEAT, Texture2D::Wrap::CLAMP_TO_EDGE})
    for (bool across : {true, false}) {
        for (float c0 : starts) {
            for (bool flip : {false, true}) {
                // two texels across the picture (or down it), one texel a pixel
                auto tex = across ? textureOf(2, 1, {red, green}) : textureOf(1, 2, {red, green});
                tex->setTexParameters({Texture2D::Filter::LINEAR, Texture2D::Filter::LINEAR, wrap, wrap});
                Vertex q[4];
                rectQuad(q, Rect(1, 2, 4, 4), Color4B::WHITE);
                const float first = flip ? c0 + 2 : c0, last = flip ? c0 : c0 + 2;
                if (across) {
                    q[0].u = q[2].u = first;
                    q[1].u = q[3].u = last;
                } else {
                    q[2].v = q[3].v = first;
                    q[0].v = q[1].v = last;
                }
                RefPtr<Texture2D> out[2];
                for (int way = 0; way < 2; ++way) {
                    out[way] = textureOf(8, 8, std::vector<uint32_t>(64, Texture2D::pack(0, 0, 0, 255)));
                    Renderer r;
                    r.setReferenceSpans(way == 1);
                    r.beginTarget(out[way].get(), Renderer::orthographic(Rect(0, 0, 8, 8), 8, 8));
                    r.drawQuad(Mat4::identity(), q, tex.get(), BlendFunc::ALPHA_PREMULTIPLIED);
                }
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        ASSERT_EQ(out[0]->pixelAt(x, y), out[1]->pixelAt(x, y))
                            << x << "," << y << " from " << c0 << (across ? " across" : " down") << " flip " << flip
                            << (wrap == Texture2D::Wrap::REPEAT ? " repeated" : " clamped");
            }
        }
    }
}
