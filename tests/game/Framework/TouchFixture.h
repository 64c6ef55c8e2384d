#pragma once
// A running scene for the framework's touch classes: touches injected through the director's event
// dispatcher at world points (the frame is the 320 x 480 design area), pictures made in memory, and a
// journal of what delegates heard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    std::string joined() const {
        std::string out;
        for (const auto& l : lines) out += (out.empty() ? "" : " ") + l;
        return out;
    }
    void clear() { lines.clear(); }
};

/// Registers a w x h picture of one colour under `name` in the texture cache.
inline void makePicture(const std::string& name, int w, int h, engine::Color4B c = engine::Color4B(200, 80, 80, 255)) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    engine::RefPtr<engine::Image> img = engine::Image::create();
    img->initWithRawData(px.data(), px.size(), w, h, engine::PixelFormat::RGBA8888);
    engine::TextureCache::getInstance()->addImage(img.get(), name);
}

struct TouchTest : ::testing::Test {
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        ::setenv("ENGINE_MISUSE_NO_ABORT", "1", 1);
        scene = engine::Scene::create();
        if (director->getRunningScene()) director->replaceScene(scene);
        else director->runWithScene(scene);
        tick();
    }
    void TearDown() override {
        scene->removeAllChildren();
        director->getEventDispatcher()->removeAllEventListeners();
        engine::AutoreleasePool::current().clear();
    }
    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) director->mainLoop(kFrame);
    }
    void advance(float seconds) { tick(static_cast<int>(seconds * 60.0f + 0.5f)); }
    engine::EventDispatcher* dispatcher() { return director->getEventDispatcher(); }
    void down(engine::Vec2 p) { dispatcher()->handleTouchesBegin({{0, p.x, 480 - p.y}}); }
    void move(engine::Vec2 p) { dispatcher()->handleTouchesMove({{0, p.x, 480 - p.y}}); }
    void up(engine::Vec2 p) { dispatcher()->handleTouchesEnd({{0, p.x, 480 - p.y}}); }
    void cancel(engine::Vec2 p) { dispatcher()->handleTouchesCancel({{0, p.x, 480 - p.y}}); }
    void tilt(double x, double y, double z) {
        engine::Acceleration a;
        a.x = x;
        a.y = y;
        a.z = z;
        // Samples closer than the sampling interval are dropped; the dispatcher outlives a test.
        static double time = 1000.0;
        a.timestamp = (time += 1.0);
        dispatcher()->handleAccelerationSample(a);
    }
    /// Down at `from`, `steps` even moves with a frame after each, up at `to`.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps) {
        down(from);
        for (int i = 1; i <= steps; ++i) {
            move(from + (to - from) * (float(i) / float(steps)));
            tick();
        }
        up(to);
    }

    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = nullptr;
    Journal journal;
};
