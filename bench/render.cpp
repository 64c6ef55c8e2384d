// The CPU renderer and the picture codecs at the sizes the game uses.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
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
    std::vector<uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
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

void compositeSprites(benchmark::State& state, Texture2D::Filter filter, float angle, bool masked = false) {
    auto tex = spriteTexture();
    tex->setTexParameters({filter, filter, Texture2D::Wrap::CLAMP_TO_EDGE, Texture2D::Wrap::CLAMP_TO_EDGE});
    RefPtr<Texture2D> target = Texture2D::create();
    target->initBlank(1024, 1024);
    Renderer r;
    r.beginTarget(target.get(), Renderer::orthographic(Rect(0, 0, 1024, 1024), 1024, 1024));
    std::vector<Mat4> where;
    uint32_t seed = 12345;
    auto next = [&] { seed = seed * 1664525u + 1013904223u; return float(seed >> 8) / float(1 << 24); };
    for (int i = 0; i < 1000; ++i)
        where.push_back(Mat4::translation(next() * 960 + 32, next() * 960 + 32) * Mat4::rotationZ(angle * next()));
    Vertex q[4];
    const Color4B white = Color4B::WHITE;
    q[0] = {-32, -32, 0, 0, 1, white};
    q[1] = {32, -32, 0, 1, 1, white};
    q[2] = {-32, 32, 0, 0, 0, white};
    q[3] = {32, 32, 0, 1, 0, white};
    if (masked) {
        // a clipping mask over the left half, as a clipping node with a rectangle stencil makes
        r.beginMask(1.f);
        r.drawSolidRect(Mat4::identity(), Rect(0, 0, 512, 1024), white);
        r.endMask(false);
    }
    uint64_t pixels = 0;
    for (auto _ : state) {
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

// A 1024x768 photo-like picture: smooth gradients with some detail.
Image& photo(bool alpha) {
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
                p[2] = uint8_t(128 + 100 * std::sin(x * 0.05f) * std::cos(y * 0.03f));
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
    FileUtils* files = FileUtils::getInstance();
    const std::vector<std::string> oldPaths = files->getSearchPaths();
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
    cache->addImage("button.png");
    for (auto _ : state) benchmark::DoNotOptimize(cache->addImage("button.png"));
    cache->removeTextureForKey("button.png");
    files->setSearchPaths(oldPaths);
    files->removeDirectory(root.string());
}
BENCHMARK(BM_TextureLookupByName)->Unit(benchmark::kNanosecond);

}  // namespace
