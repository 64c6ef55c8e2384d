// The CPU renderer and the picture codecs at the sizes the game uses.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {

// A round, soft-edged 64x64 sprite: opaque middle, transparent corners, a ring of partial alpha.
RefPtr<Texture2D> spriteTexture() {
    // Each texel takes its alpha from its distance to the centre, which lies between texels 31 and
    // 32, hence 31.5.
    std::vector<uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Alpha is full inside radius 26 and zero beyond 32, with a linear ramp between: at d
            // = 29 it is 255 * 3 / 6 = 127. The ring gives the blender partial alpha to work on,
            // not just fully opaque or empty pixels.
            float d = std::hypot(x - 31.5f, y - 31.5f);
            uint8_t a = d < 26 ? 255 : d > 32 ? 0 : uint8_t(255 * (32 - d) / 6);
            uint8_t* p = &px[(y * 64 + x) * 4];
            p[0] = uint8_t(x * 4); p[1] = uint8_t(y * 4); p[2] = 128; p[3] = a;
        }
    Image img;
    img.initWithRawData(px.data(), px.size(), 64, 64, PixelFormat::RGBA8888);
    RefPtr<Texture2D> t = Texture2D::create();
    t->initWithImage(&img);
    return t;
}

// Draws the same 1000 sprites on each pass and reports the pixels the renderer counted per second.
// The angle is an upper bound: each sprite turns by a pseudo-random share of it. That share is
// drawn even when the angle is 0, so the sprite centres stay the same across the variants and only
// filter, rotation or mask differ.
void compositeSprites(benchmark::State& state, Texture2D::Filter filter, float angle, bool masked = false) {
    auto tex = spriteTexture();
    tex->setTexParameters({filter, filter, Texture2D::Wrap::CLAMP_TO_EDGE, Texture2D::Wrap::CLAMP_TO_EDGE});
    RefPtr<Texture2D> target = Texture2D::create();
    target->initBlank(1024, 1024);
    Renderer r;
    r.beginTarget(target.get(), Renderer::orthographic(Rect(0, 0, 1024, 1024), 1024, 1024));
    std::vector<Mat4> where;
    uint32_t seed = 12345;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the quotient stays below
    // 1. The fixed seed makes each run lay out the same scene.
    auto next = [&] { seed = seed * 1664525u + 1013904223u; return float(seed >> 8) / float(1 << 24); };
    // Centres fall between 32 and 992, so an unturned sprite, 32 to each side, stays within the
    // 1024 target. A turned one reaches about 45 from its centre to a corner and can cross the
    // edge.
    for (int i = 0; i < 1000; ++i)
        where.push_back(Mat4::translation(next() * 960 + 32, next() * 960 + 32) * Mat4::rotationZ(angle * next()));
    Vertex q[4];
    const Color4B white = Color4B::WHITE;
    q[0] = {-32, -32, 0, 0, 1, white};
    q[1] = {32, -32, 0, 1, 1, white};
    q[2] = {-32, 32, 0, 0, 0, white};
    q[3] = {32, 32, 0, 1, 0, white};
    // The mask is made once before the timed loop, so the figure covers drawing under it and not
    // its construction.
    if (masked) {
        // a clipping mask over the left half, as a clipping node with a rectangle stencil makes
        r.beginMask(1.f);
        r.drawSolidRect(Mat4::identity(), Rect(0, 0, 512, 1024), white);
        r.endMask(false);
    }
    uint64_t pixels = 0;
    for (auto _ : state) {
        // The clear is inside the timed loop, so its cost is part of the time. Resetting the
        // counters on each pass matters for the sum below: without it, earlier passes would be
        // added again.
        r.clear(Color4B(0, 0, 0, 0));
        r.resetStats();
        for (const auto& m : where) r.drawQuad(m, q, tex.get(), BlendFunc::ALPHA_PREMULTIPLIED);
        pixels += r.stats().pixels;
        benchmark::DoNotOptimize(target->data());
    }
    state.counters["Mpix/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}

void BM_Sprites1000Nearest(benchmark::State& s) { compositeSprites(s, Texture2D::Filter::NEAREST, 0); }
void BM_Sprites1000Linear(benchmark::State& s) { compositeSprites(s, Texture2D::Filter::LINEAR, 0); }
void BM_Sprites1000LinearRotated(benchmark::State& s) { compositeSprites(s, Texture2D::Filter::LINEAR, 3.0f); }
BENCHMARK(BM_Sprites1000Nearest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites1000Linear)->Unit(benchmark::kMillisecond);
void BM_Sprites1000LinearMasked(benchmark::State& s) { compositeSprites(s, Texture2D::Filter::LINEAR, 0, true); }
BENCHMARK(BM_Sprites1000LinearRotated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites1000LinearMasked)->Unit(benchmark::kMillisecond);

// The composite of 200 sprites of 128 x 128 with alpha (a round picture: opaque middle, a soft ring,
// transparent corners) over a 1024 x 768 target, as a busy scene draws them, beside a memcpy of the
// same source bytes into the same places: the rows of each sprite copied where its unscaled draw puts
// them. Each run draws (or copies) over the last. "GB/s" is source bytes a second in both.
constexpr int kSprites = 200, kSpriteSide = 128, kTargetW = 1024, kTargetH = 768;

// The 128-texel counterpart of spriteTexture: the centre is 63.5, alpha is full inside radius 56
// and gone beyond 64, so d = 60 gives 255 * 4 / 8 = 127.
RefPtr<Texture2D> roundSprite() {
    const int n = kSpriteSide;
    std::vector<uint8_t> px(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float d = std::hypot(x - (n - 1) / 2.f, y - (n - 1) / 2.f);
            const uint8_t a = d < 56 ? 255 : d > 64 ? 0 : uint8_t(255 * (64 - d) / 8);
            uint8_t* p = &px[(size_t(y) * n + x) * 4];
            p[0] = uint8_t(x * 2); p[1] = uint8_t(y * 2); p[2] = 128; p[3] = a;
        }
    Image img;
    img.initWithRawData(px.data(), px.size(), n, n, PixelFormat::RGBA8888);
    RefPtr<Texture2D> t = Texture2D::create();
    t->initWithImage(&img);  // premultiplied, linear filtering: a sprite's defaults
    return t;
}

// Where the sprites go: whole pixels, the sprite (at its largest) inside the target.
std::vector<Vec2> spritePlaces(float side) {
    // The fixed seed gives every caller that passes the same side the same list, which keeps the
    // draws and the memcpy on the same places. For a side of 192, x runs from 0 to 831 and y from
    // 0 to 575. The side must stay below 768, or the modulus for y is no longer positive.
    std::vector<Vec2> at;
    uint32_t seed = 2024;
    auto next = [&] { seed = seed * 1664525u + 1013904223u; return seed >> 8; };
    for (int i = 0; i < kSprites; ++i)
        at.emplace_back(float(next() % uint32_t(kTargetW - side)), float(next() % uint32_t(kTargetH - side)));
    return at;
}

// 200 * 128 * 128 * 4 = 13,107,200 bytes a pass. It counts source texels, so the scaled case,
// which covers 2.25 times the area, is still credited with the same bytes.
constexpr double kSourceBytes = double(kSprites) * kSpriteSide * kSpriteSide * 4;

enum class Placement { Unscaled, Scaled, Rotated };

// Builds all matrices before timing, so the loop holds only the draws. Every placement starts from
// the same list of places, made for the 192-pixel size of the scaled sprite, so the three cases
// differ only in their transform.
void compositeOf200(benchmark::State& state, Placement placement) {
    auto tex = roundSprite();
    RefPtr<Texture2D> target = Texture2D::create();
    target->initBlank(kTargetW, kTargetH);
    Renderer r;
    r.beginTarget(target.get(), Renderer::orthographic(Rect(0, 0, kTargetW, kTargetH), kTargetW, kTargetH));
    const float side = kSpriteSide, shown = side * 1.5f;  // room for the largest
    std::vector<Mat4> where;
    int k = 0;
    for (const Vec2& p : spritePlaces(shown)) {
        Mat4 m = Mat4::translation(p.x, p.y);
        if (placement == Placement::Scaled) m = m * Mat4::scaling(1.5f, 1.5f);
        // Read from right to left: the sprite's centre moves to the origin, turns there, then goes
        // to the middle of its 192-pixel square. The diagonal of 128 is about 181, so it fits that
        // square at any angle. Angles step from 0.1 to about 5.87 over the 200 sprites, so no two
        // are alike.
        if (placement == Placement::Rotated)
            m = Mat4::translation(p.x + shown / 2, p.y + shown / 2) * Mat4::rotationZ(0.1f + 0.029f * float(k++)) *
                Mat4::translation(-side / 2, -side / 2);
        where.push_back(m);
    }
    // The quad starts at its corner, not its centre, so an unscaled translation puts the first
    // pixel exactly at the listed place. That is why the rotated case has to shift by half a side
    // first.
    Vertex q[4];
    const Color4B white = Color4B::WHITE;
    q[0] = {0, 0, 0, 0, 1, white};
    q[1] = {side, 0, 0, 1, 1, white};
    q[2] = {0, side, 0, 0, 0, white};
    q[3] = {side, side, 0, 1, 0, white};
    r.clear(Color4B(40, 80, 120, 255));  // once: each run draws over the last, as the copy below does
    for (auto _ : state) {
        for (const auto& m : where) r.drawQuad(m, q, tex.get(), BlendFunc::ALPHA_PREMULTIPLIED);
        benchmark::DoNotOptimize(target->data());
    }
    // Passes times bytes, divided by the elapsed time: 100 passes in one second would show as
    // about 1.31 GB/s.
    state.counters["GB/s"] = benchmark::Counter(kSourceBytes * double(state.iterations()) / 1e9, benchmark::Counter::kIsRate);
}

void BM_Composite200Unscaled(benchmark::State& s) { compositeOf200(s, Placement::Unscaled); }
void BM_Composite200Scaled1_5(benchmark::State& s) { compositeOf200(s, Placement::Scaled); }
void BM_Composite200Rotated(benchmark::State& s) { compositeOf200(s, Placement::Rotated); }

// The baseline: it moves the same bytes but does no blending, so transparent texels overwrite the
// target too.
void BM_Composite200Memcpy(benchmark::State& state) {
    auto tex = roundSprite();
    // On a little-endian machine this word is the bytes 40, 80, 120, 255, the colour
    // compositeOf200 clears its target to.
    std::vector<uint32_t> target(size_t(kTargetW) * kTargetH, 0xff785028u);
    // The side is the enlarged 192, though only 128 is copied, because compositeOf200 asks for
    // that size; another value here would move the sprites. It also keeps the copies in bounds:
    // the last column is at most 831 + 127 = 958 and the last row 575 + 127 = 702.
    const std::vector<Vec2> places = spritePlaces(kSpriteSide * 1.5f);
    for (auto _ : state) {
        // Both buffers are indexed in 4-byte pixels while memcpy counts bytes, hence the 4 in the
        // size alone. For a place of (10, 20), row 3 goes to index 23 * 1024 + 10 = 23562.
        for (const Vec2& p : places)
            for (int row = 0; row < kSpriteSide; ++row)
                std::memcpy(&target[size_t(p.y + float(row)) * kTargetW + size_t(p.x)],
                            tex->data() + size_t(row) * kSpriteSide, size_t(kSpriteSide) * 4);
        benchmark::DoNotOptimize(target.data());
    }
    state.counters["GB/s"] = benchmark::Counter(kSourceBytes * double(state.iterations()) / 1e9, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Composite200Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Composite200Unscaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Composite200Scaled1_5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Composite200Rotated)->Unit(benchmark::kMillisecond);

// A 1024x768 photo-like picture: smooth gradients with some detail.
Image& photo(bool alpha) {
    // One picture for each pixel format, built on first use and kept for the whole process. Later
    // calls cost only the isEmpty test, so the encoding loops can call this on each pass.
    static Image rgb, rgba;
    Image& img = alpha ? rgba : rgb;
    if (img.isEmpty()) {
        int bpp = alpha ? 4 : 3;
        std::vector<uint8_t> px(size_t(1024) * 768 * bpp);
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                uint8_t* p = &px[(size_t(y) * 1024 + x) * bpp];
                p[0] = uint8_t(x / 4);
                p[1] = uint8_t(y / 3);
                // The wave stays between 28 and 228, so the conversion to a byte cannot wrap.
                p[2] = uint8_t(128 + 100 * std::sin(x * 0.05f) * std::cos(y * 0.03f));
                // Alpha falls from 255 in the first row to 0 in the last, so the PNG codecs meet a
                // varying fourth channel.
                if (alpha) p[3] = uint8_t(255 - y / 3);
            }
        img.initWithRawData(px.data(), px.size(), 1024, 768, alpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888);
    }
    return img;
}

void BM_EncodePNG(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(photo(true).encodePNG());
}
void BM_DecodePNG(benchmark::State& state) {
    // Encoded once outside the loop, so only decoding is timed; each pass decodes into a new
    // Image.
    auto bytes = photo(true).encodePNG();
    for (auto _ : state) {
        Image img;
        benchmark::DoNotOptimize(img.initWithImageData(bytes));
    }
}
void BM_EncodeJPEG(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(photo(false).encodeJPEG(90));
}
void BM_DecodeJPEG(benchmark::State& state) {
    auto bytes = photo(false).encodeJPEG(90);
    for (auto _ : state) {
        Image img;
        benchmark::DoNotOptimize(img.initWithImageData(bytes));
    }
}
BENCHMARK(BM_EncodePNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeJPEG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJPEG)->Unit(benchmark::kMillisecond);

// A picture asked for again by name, as a layout does for every sprite that shows it: the picture is
// in the last of four search paths.
void BM_TextureLookupByName(benchmark::State& state) {
    namespace fs = std::filesystem;
    // FileUtils is shared by the whole process, so its search paths are saved here and put back at
    // the end for the benchmarks that follow.
    FileUtils* files = FileUtils::getInstance();
    const std::vector<std::string> oldPaths = files->getSearchPaths();
    // The process id keeps two runs at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("nd-bench-textures-" + std::to_string(::getpid()));
    std::vector<std::string> paths;
    for (const char* folder : {"a", "b", "c", "d"}) {
        files->createDirectory((root / folder).string());
        paths.push_back((root / folder).string());
    }
    Image img;
    std::vector<uint8_t> px(16 * 16 * 4, 200);
    img.initWithRawData(px.data(), px.size(), 16, 16, PixelFormat::RGBA8888);
    files->writeDataToFile(img.encodePNG(), (root / "d" / "button.png").string());
    files->setSearchPaths(paths);
    TextureCache* cache = TextureCache::getInstance();
    // The first request loads the file before timing starts, so the loop measures repeated
    // requests for a texture already asked for.
    cache->addImage("button.png");
    for (auto _ : state) benchmark::DoNotOptimize(cache->addImage("button.png"));
    // The key is removed so that the shared cache does not keep this texture, and the old paths
    // return before the folders they replaced are deleted.
    cache->removeTextureForKey("button.png");
    files->setSearchPaths(oldPaths);
    files->removeDirectory(root.string());
}
BENCHMARK(BM_TextureLookupByName)->Unit(benchmark::kNanosecond);

}  // namespace
