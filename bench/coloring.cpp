// One region fill of a coloring card at 1024 x 768 (the cut of the brush to the region and its draw
// into the card's colour layer), beside a plain copy of the picture's bytes, both with the caches warm
// from the run before or emptied before each run; and a stroke of 200 touch samples with each brush
// of the drawing canvas (the pack's brush pictures).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "RestPlace/ColorinFillCards.h"
#include "RestPlace/DrawPenCanvas.h"
#include "RestPlace/ResourcesLoader.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Plist.h"
#include "engine/render/Image.h"

namespace {

constexpr int kW = 1024, kH = 768;

void savePng(const std::vector<uint8_t>& px, int w, int h, engine::PixelFormat f, const std::filesystem::path& path) {
    engine::Image image;
    image.initWithRawData(px.data(), px.size(), w, h, f);
    image.saveToFile(path.string());
}

// A card of two regions in a folder of its own: a disc in the middle, and everything around it (the
// region whose rectangle is the whole picture).
struct BenchCard {
    std::filesystem::path folder;
    VemiraDraw::Card card;
    BenchCard() {
        folder = std::filesystem::temp_directory_path() / ("nd-bench-coloring-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::vector<uint8_t> sheet(size_t(2 * kW) * kH * 4, 0), gray(size_t(kW / 2) * (kH / 2), 0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool disc = std::hypot(x - kW / 2.0, y - kH / 2.0) < 200;
                uint8_t* p = &sheet[(size_t(y) * 2 * kW + size_t(x) + (disc ? kW : 0)) * 4];
                std::memset(p, 255, 4);
                if (x % 2 == 0 && y % 2 == 0) gray[size_t(y / 2) * (kW / 2) + size_t(x / 2)] = disc ? 10 : 5;
            }
        savePng(sheet, 2 * kW, kH, engine::PixelFormat::RGBA8888, folder / "frames.png");
        savePng(gray, kW / 2, kH / 2, engine::PixelFormat::I8, folder / "g.png");
        savePng(std::vector<uint8_t>(size_t(kW) * kH * 4, 0), kW, kH, engine::PixelFormat::RGBA8888, folder / "x.png");
        savePng(std::vector<uint8_t>(size_t(kW) * kH * 4, 255), kW, kH, engine::PixelFormat::RGBA8888, folder / "brush.png");
        // the crayon: white with a grain in its alpha, as the pack's
        std::vector<uint8_t> crayon(size_t(kW) * kH * 4, 255);
        uint32_t seed = 7;
        for (size_t i = 3; i < crayon.size(); i += 4) crayon[i] = uint8_t(150 + ((seed = seed * 1664525u + 1013904223u) >> 24) % 106);
        savePng(crayon, kW, kH, engine::PixelFormat::RGBA8888, folder / "crayon.png");
        engine::ValueMap frames;
        for (int k = 0; k < 2; ++k) {
            engine::ValueMap d;
            d["frame"] = engine::plist::formatRect(engine::Rect(float(k * kW), 0, kW, kH));
            d["offset"] = std::string("{0,0}");
            d["rotated"] = false;
            d["sourceSize"] = engine::plist::formatSize(engine::Size(kW, kH));
            frames[std::to_string(k + 1) + ".png"] = std::move(d);
        }
        engine::ValueMap meta;
        meta["format"] = 2;
        meta["textureFileName"] = std::string("frames.png");
        engine::ValueMap root;
        root["frames"] = std::move(frames);
        root["metadata"] = std::move(meta);
        engine::FileUtils::getInstance()->writeStringToFile(engine::plist::toXml(engine::Value(std::move(root))),
                                                           (folder / "frames.plist").string());
        // the brushes the layer asks for, in this folder
        std::filesystem::create_directories(folder / "ColoringRes");
        std::filesystem::copy_file(folder / "brush.png", folder / ColorinFillCards::kCanBrushFile);
        std::filesystem::copy_file(folder / "crayon.png", folder / ColorinFillCards::kCrayonBrushFile);
        engine::FileUtils::getInstance()->addSearchPath(folder.string(), true);
        card = VemiraDraw::Card{4, 0, 1, "", "frames.plist", "x.png", "g.png"};
    }
    ~BenchCard() { std::filesystem::remove_all(folder); }
};

// Before each run with `cold`: every cache emptied of the pictures, by writing over more memory than
// the caches hold (not timed).
void emptyTheCaches(benchmark::State& state) {
    static std::vector<uint8_t> sweep(size_t(128) << 20);
    state.PauseTiming();
    for (size_t i = 0; i < sweep.size(); i += 64) sweep[i] = uint8_t(sweep[i] + 1);
    benchmark::ClobberMemory();
    state.ResumeTiming();
}

// Arguments: the pen (0 crayon, 1 brush), one pass (1) or the cut picture's passes (0), cold (1) or
// warm (0).
void BM_FillRegion(benchmark::State& state) {
    BenchCard bench;
    engine::RefPtr<ColorinFillCards> cards(ColorinFillCards::create(kW, kH));
    cards->setCard(&bench.card);
    cards->setColorinFillPenType(state.range(0) ? ColorinFillPenTypeBrush : ColorinFillPenTypeCrayon);
    cards->setOnePassFill(state.range(1) != 0);
    const bool cold = state.range(2) != 0;
    const engine::Vec2 corner(10, 10);  // in the region around the disc
    uint8_t shade = 0;
    cards->fillWithColorAt(corner);  // the first fill of a region, which may draw its shape once
    for (auto _ : state) {
        if (cold) emptyTheCaches(state);
        cards->setFillColor(engine::Color3B(shade++, 100, 200));
        cards->fillWithColorAt(corner);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_FillRegion)->ArgNames({"brush", "onePass", "cold"})->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The picture's bytes copied (3 MiB read, 3 MiB written); argument: cold (1) or warm (0).
void BM_PlainCopyOfThePicture(benchmark::State& state) {
    std::vector<uint8_t> from(size_t(kW) * kH * 4, 7), to(from.size());
    const bool cold = state.range(0) != 0;
    for (auto _ : state) {
        if (cold) emptyTheCaches(state);
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_PlainCopyOfThePicture)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A zigzag of 200 samples 3 points apart, from touch down to touch up.
void BM_Stroke(benchmark::State& state) {
    using namespace VemiraDraw;
    engine::FileUtils::getInstance()->addSearchPath(ND_ASSET_ROOT "/sd/");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(ResourcesLoader::kStampSheet);
    engine::RefPtr<DrawPenCanvas> canvas(DrawPenCanvas::create(640, 480));
    engine::RefPtr<Brush> brush;
    switch (state.range(0)) {
        case BrushTypeNormalPen: brush = NormalPen::create(); break;
        case BrushTypeLightPen: brush = LightPen::create(); break;
        case BrushTypeDoubleColorPen: brush = DoubleColorPen::create(); break;
        case BrushTypeChalkPen: brush = ChalkPen::create(); break;
        case BrushTypeRandomColorPen: brush = RandomColorPen::create(); break;
        case BrushTypeStamp: {
            auto* stamp = Stamp::create();
            stamp->setFileName("stamp_1.png");
            brush = stamp;
            break;
        }
        default: brush = Eraser::create(); break;
    }
    canvas->setBrush(brush.get());
    std::vector<engine::Vec2> points;
    for (int i = 0; i < 200; ++i) points.emplace_back(20.0f + 3.0f * float(i % 100), 100.0f + (i / 100) * 200.0f + float(i % 7) * 4.0f);
    for (auto _ : state) {
        canvas->touchBeganAtPoint(points.front());
        for (size_t i = 1; i < points.size(); ++i) canvas->touchMovedAtPoint(points[i - 1], points[i]);
        canvas->touchEndedStroke();
        engine::AutoreleasePool::current().clear();
    }
}
BENCHMARK(BM_Stroke)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace
