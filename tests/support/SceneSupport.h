#pragma once
// What tests of running scenes share: a window of a given size, frames stepped at 60 a second, an
// empty running scene, a journal of what callbacks heard, touches injected through the director's
// event dispatcher. Header only, on top of engine::core.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace ndtest {

inline constexpr float kFrame = 1.0f / 60.0f;

/// Runs `frames` frames of 1/60 s.
inline void tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop(kFrame);
}

/// A window of w x h pixels showing a design area of the same size.
inline void useWindow(float w, float h) {
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(engine::Size(w, h));
    director->setDesignResolutionSize(w, h, engine::ResolutionPolicy::NO_BORDER);
}

/// A new empty scene made the running one (replacing the running scene, if any), entered by one frame.
inline engine::Scene* runEmptyScene() {
    auto* s = engine::Scene::create();
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene()) director->replaceScene(s);
    else director->runWithScene(s);
    tick();
    return s;
}

/// An ordered record of what happened, shared by the nodes and callbacks of one test.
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

/// A touch down and up at a world point, through the director's event dispatcher.
inline void tapAt(const engine::Vec2& world) {
    const engine::Vec2 view = engine::EventDispatcher::convertWorldToView(world);
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->handleTouchesBegin({{0, view.x, view.y}});
    dispatcher->handleTouchesEnd({{0, view.x, view.y}});
}

/// A layer that claims every touch (one by one) and counts them: the floor under what a test touches.
class CountingLayer : public engine::Layer {
public:
    static CountingLayer* create() {
        auto* f = new CountingLayer();
        f->init();
        f->setTouchMode(TouchMode::ONE_BY_ONE);
        f->setTouchEnabled(true);
        f->autorelease();
        return f;
    }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

/// A fixture with an empty running scene. Touches are given at world points of a 320 x 480 frame
/// showing the design area one to one; each test's nodes, listeners and autoreleased objects go at
/// its end.
struct SceneTest : ::testing::Test {
    static constexpr float kFrame = ndtest::kFrame;

    void SetUp() override {
        ::setenv("ENGINE_MISUSE_NO_ABORT", "1", 1);
        useWindow(320, 480);  // whatever window an earlier test left
        scene = runEmptyScene();
    }
    void TearDown() override {
        scene->removeAllChildren();  // delegates and data sources of a test die with it
        director->getEventDispatcher()->removeAllEventListeners();
        drainPool();
    }
    void tick(int frames = 1) { ndtest::tick(frames); }
    engine::EventDispatcher* dispatcher() { return director->getEventDispatcher(); }
    void down(engine::Vec2 p, int id = 0) { dispatcher()->handleTouchesBegin({{id, p.x, 480 - p.y}}); }
    void move(engine::Vec2 p, int id = 0) { dispatcher()->handleTouchesMove({{id, p.x, 480 - p.y}}); }
    void up(engine::Vec2 p, int id = 0) { dispatcher()->handleTouchesEnd({{id, p.x, 480 - p.y}}); }
    void cancel(engine::Vec2 p, int id = 0) { dispatcher()->handleTouchesCancel({{id, p.x, 480 - p.y}}); }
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

}  // namespace ndtest
