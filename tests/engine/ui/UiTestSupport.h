#pragma once
// What the widget tests share: a running scene, pictures made in memory, touches injected through the
// director's event dispatcher (world points; the frame is the 320x480 design area), and a journal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

namespace uitest {

inline constexpr float kFrame = 1.0f / 60.0f;

struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    std::string joined() const {
        std::string out;
        for (auto& l : lines) out += (out.empty() ? "" : " ") + l;
        return out;
    }
    void clear() { lines.clear(); }
};

/// Registers a w x h picture of one colour under `name` in the texture cache.
inline void makePicture(const std::string& name, int w, int h, engine::Color4B c) {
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

struct UiTest : ::testing::Test {
    void SetUp() override {
        ::setenv("ENGINE_MISUSE_NO_ABORT", "1", 1);
        scene = engine::Scene::create();
        if (director->getRunningScene()) director->replaceScene(scene);
        else director->runWithScene(scene);
        tick();
    }
    void TearDown() override {
        scene->removeAllChildren();  // delegates and data sources of a test die with it
        director->getEventDispatcher()->removeAllEventListeners();
        engine::AutoreleasePool::current().clear();
    }
    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) director->mainLoop(kFrame);
    }
    engine::EventDispatcher* dispatcher() { return director->getEventDispatcher(); }
    void down(engine::Vec2 p, int id = 0) { dispatcher()->handleTouchesBegin({{id, p.x, 480 - p.y}}); }
    void move(engine::Vec2 p, int id = 0) { dispatcher()->handleTouchesMove({{id, p.x, 480 - p.y}}); }
    void up(engine::Vec2 p, int id = 0) { dispatcher()->handleTouchesEnd({{id, p.x, 480 - p.y}}); }
    void cancel(engine::Vec2 p, int id = 0) { dispatcher()->handleTouchesCancel({{id, p.x, 480 - p.y}}); }
    void tap(engine::Vec2 p) {
        down(p);
        up(p);
    }
    /// Down at `from`, `steps` moves with a frame after each, up at `to`.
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

inline const char* name(int type) {
    static const char* names[] = {"began", "moved", "ended", "cancelled"};
    return type >= 0 && type < 4 ? names[type] : "?";
}

}  // namespace uitest
