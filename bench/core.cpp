// The scene machinery on large trees.
// - BM_CoreTick: one frame of 10,000 nodes, 5,000 running actions and 1,000 timers; the per-node cost is
//   the "per_node" counter (seconds per node per frame).
// - BM_SceneEnter / BM_SceneExit / BM_SceneTouch: a scene of N nodes, each with a touch listener and a
//   running action, made current, left, and touched once (began and ended) while it runs. Each
//   iteration builds a fresh scene (untimed); enter times the frame that makes it current (built_before
//   0: built in that same frame, as a game usually does, so the frame's pool also lets go of what the
//   building autoreleased), exit the frame that replaces it and lets its nodes go.
// - BM_SceneExitZOrdered: the warm exit of scenes whose children are sorted by z, as drawing leaves them.
// - BM_SceneTouchAfterChange: the same touch, each one after a one-node change to the running scene
//   (moved = 0: a leaf reordered among its siblings; 1: a leaf moved to another group).
// - BM_FrameUnderPushedScene: one frame of an empty scene pushed over a scene of N nodes with running
//   actions (paused while it waits underneath).
// - BM_SceneSizesInTurn: enter (built in that frame or before) or warm exit (z_ordered: children sorted by
//   z, as BM_SceneExitZOrdered) at 1,000 and at 8,000 nodes, measured in turn in every iteration (eight
//   scenes of 1,000, then one of 8,000, each built fresh), so both sizes see the same minute of a shared
//   machine; counters ms_1000 and ms_8000 are the figures a scene, x is the 8,000-node figure over the
//   1,000-node one.
// - BM_ObjectChurn: one object let go and two made (one kept, one let go again) while `live` others of
//   the same size stay, the first one let go lying lowest: what a game does when a long-lived scene makes
//   and drops a few objects a frame.
// Each benchmark run builds its own scene and leaves an empty one running, so runs do not share state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scene.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"

using namespace engine;

namespace {

/// A move that goes back and forth for ever, so the action count stays fixed.
Action* wobble(float duration) {
    return RepeatForever::create(Sequence::create(MoveBy::create(duration / 2, Vec2(10, -10)),
                                                  MoveBy::create(duration / 2, Vec2(-10, 10)), nullptr));
}

/// Makes `scene` the running scene (the director applies scene changes at the end of a frame).
void show(Scene* scene) {
    Director* d = Director::getInstance();
    if (d->getRunningScene())
        d->replaceScene(scene);
    else
        d->runWithScene(scene);
    d->mainLoop(1.0f / 60);
}

/// A tree a few levels deep: groups of 99 leaves under the scene, plus the groups themselves.
std::vector<Node*> fill(Scene* scene, int count) {
    std::vector<Node*> all;
    Node* group = nullptr;
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        if (i % 100 == 0) {
            scene->addChild(n);
            group = n;
        } else {
            group->addChild(n, i % 7);
        }
        all.push_back(n);
    }
    return all;
}

void BM_CoreTick(benchmark::State& state) {
    constexpr int kNodes = 10000, kActions = 5000, kTimers = 1000;
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    std::vector<Node*> all = fill(scene, kNodes);
    for (int i = 0; i < kActions; ++i) all[static_cast<size_t>(i) * 2]->runAction(wobble(0.5f + (i % 10) * 0.1f));
    long calls = 0;
    for (int i = 0; i < kTimers; ++i)
        all[static_cast<size_t>(i) * 10 + 1]->schedule([&calls](float) { ++calls; }, (i % 4) * 0.05f, "t");
    show(scene);
    d->mainLoop(1.0f / 60);

    for (auto _ : state) d->mainLoop(1.0f / 60);

    benchmark::DoNotOptimize(calls);
    state.counters["per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kNodes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    show(Scene::create());
}
BENCHMARK(BM_CoreTick)->Unit(benchmark::kMicrosecond);

/// A scene of `count` nodes, each listening for touches and running an action (and, with `timers`, a
/// repeating timer and a per-frame update; with `zOrdered`, each group's children sorted by z, as a drawn
/// frame leaves them, so the lifecycle passes walk the nodes in another order than they were made in).
Scene* busyScene(int count, long& touched, bool timers = false, bool zOrdered = false) {
    Scene* scene = Scene::create();
    std::vector<Node*> nodes = fill(scene, count);
    if (zOrdered)
        for (Node* group : scene->getChildren()) group->sortAllChildren();
    for (Node* n : nodes) {
        if (timers) {
            n->schedule([&touched](float) { ++touched; }, 0.5f, "tick");
            n->scheduleUpdate();
        }
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&touched](Touch*, Event*) {
            ++touched;
            return false;
        };
        EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(l, n);
        n->runAction(wobble(1.0f));
    }
    return scene;
}

/// Walks a buffer larger than the caches, so what a benchmark touches next comes from memory.
void evictCaches() {
    static std::vector<char> junk(64 << 20);
    for (size_t i = 0; i < junk.size(); i += 64) junk[i] = static_cast<char>(junk[i] + 1);
    benchmark::DoNotOptimize(junk.data());
}

void BM_SceneEnter(benchmark::State& state) {
    long touched = 0;
    const bool builtBefore = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        show(Scene::create());
        RefPtr<Scene> scene(busyScene(static_cast<int>(state.range(0)), touched));
        // built_before 0: made in the frame it enters, so the frame's pool also lets go of everything the
        // making handed it; 1: made in an earlier frame.
        if (builtBefore) AutoreleasePool::current().clear();
        state.ResumeTiming();
        show(scene.get());
    }
    show(Scene::create());
}
BENCHMARK(BM_SceneEnter)
    ->ArgNames({"nodes", "built_before"})
    ->ArgsProduct({{1000, 2000, 4000, 8000, 16000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_SceneExit(benchmark::State& state) {
    long touched = 0;
    for (auto _ : state) {
        state.PauseTiming();
        show(busyScene(static_cast<int>(state.range(0)), touched, state.range(2) != 0));
        Scene* empty = Scene::create();
        if (state.range(1)) evictCaches();
        state.ResumeTiming();
        show(empty);
    }
}
BENCHMARK(BM_SceneExit)
    ->ArgNames({"nodes", "cold", "timers"})
    ->ArgsProduct({{1000, 2000, 4000, 8000, 16000}, {0, 1}, {0}})
    ->ArgsProduct({{1000, 4000, 8000}, {1}, {1}})->Unit(benchmark::kMillisecond);

/// The warm exit of a scene whose children are in draw order (sorted by z), one scene after another, as a
/// game changes drawn scenes all day: what the earlier scenes left behind (and in which order they let
/// their objects go) is what the next one is built in.
void BM_SceneExitZOrdered(benchmark::State& state) {
    long touched = 0;
    for (auto _ : state) {
        state.PauseTiming();
        show(busyScene(static_cast<int>(state.range(0)), touched, false, true));
        Scene* empty = Scene::create();
        state.ResumeTiming();
        show(empty);
    }
}
BENCHMARK(BM_SceneExitZOrdered)->ArgName("nodes")->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

/// One touch that begins and ends; then a frame passes (untimed), and the touch objects go with its pool.
void touchOnce(benchmark::State& state) {
    EventDispatcher* dispatcher = EventDispatcher::getInstance();
    dispatcher->handleTouchesBegin({{1, 100, 100}});
    dispatcher->handleTouchesEnd({{1, 100, 100}});
    state.PauseTiming();
    AutoreleasePool::current().clear();
    state.ResumeTiming();
}

void BM_SceneTouch(benchmark::State& state) {
    long touched = 0;
    show(busyScene(static_cast<int>(state.range(0)), touched));
    for (auto _ : state) touchOnce(state);
    benchmark::DoNotOptimize(touched);
    show(Scene::create());
}
BENCHMARK(BM_SceneTouch)->Arg(1000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMicrosecond);

void BM_SceneTouchAfterChange(benchmark::State& state) {
    long touched = 0;
    Scene* scene = busyScene(static_cast<int>(state.range(0)), touched);
    show(scene);
    const bool moved = state.range(1) != 0;
    const std::vector<Node*>& groups = scene->getChildren();
    int round = 0;
    for (auto _ : state) {
        ++round;
        Node* from = groups[static_cast<size_t>(round) % groups.size()];
        Node* leaf = from->getChildren()[static_cast<size_t>(round * 37) % from->getChildrenCount()];
        if (moved) {
            RefPtr<Node> keep(leaf);
            from->removeChild(leaf, false);
            groups[static_cast<size_t>(round + 1) % groups.size()]->addChild(leaf, round % 7);
        } else {
            leaf->setLocalZOrder(round % 7);
        }
        touchOnce(state);
    }
    benchmark::DoNotOptimize(touched);
    show(Scene::create());
}
BENCHMARK(BM_SceneTouchAfterChange)
    ->ArgNames({"nodes", "moved"})
    ->ArgsProduct({{1000, 4000, 8000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_FrameUnderPushedScene(benchmark::State& state) {
    Director* d = Director::getInstance();
    long touched = 0;
    show(busyScene(static_cast<int>(state.range(0)), touched));
    d->pushScene(Scene::create());
    d->mainLoop(1.0f / 60);
    for (auto _ : state) d->mainLoop(1.0f / 60);
    d->popScene();
    d->mainLoop(1.0f / 60);
    show(Scene::create());
}
BENCHMARK(BM_FrameUnderPushedScene)->ArgName("nodes")->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);

/// One scene change as BM_SceneEnter (`exit` 0) or BM_SceneExit (warm; BM_SceneExitZOrdered with
/// `zOrdered`) time it; returns the seconds it took.
double timedSceneChange(int count, bool exit, bool builtBefore, bool zOrdered, long& touched) {
    using Clock = std::chrono::steady_clock;
    RefPtr<Scene> next;
    if (exit) {
        show(busyScene(count, touched, false, zOrdered));
        next = Scene::create();
    } else {
        show(Scene::create());
        next = busyScene(count, touched);
        if (builtBefore) AutoreleasePool::current().clear();
    }
    const auto start = Clock::now();
    show(next.get());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_SceneSizesInTurn(benchmark::State& state) {
    long touched = 0;
    const bool exit = state.range(0) != 0, builtBefore = state.range(1) != 0, zOrdered = state.range(2) != 0;
    double small = 0, large = 0;
    for (auto _ : state) {
        double s = 0;
        for (int k = 0; k < 8; ++k) s += timedSceneChange(1000, exit, builtBefore, zOrdered, touched);
        const double l = timedSceneChange(8000, exit, builtBefore, zOrdered, touched);
        small += s / 8;
        large += l;
        state.SetIterationTime(s + l);
    }
    show(Scene::create());
    const auto n = static_cast<double>(state.iterations());
    state.counters["ms_1000"] = small / n * 1e3;
    state.counters["ms_8000"] = large / n * 1e3;
    state.counters["x"] = large / small;
}
BENCHMARK(BM_SceneSizesInTurn)
    ->ArgNames({"exit", "built_before", "z_ordered"})
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 0, 0})
    ->Args({1, 0, 1})
    ->UseManualTime()
    ->MinTime(0.05)
    ->Unit(benchmark::kMillisecond);

/// An engine object of a node's size, for the allocator alone.
struct Blob : Ref {
    char bytes[352];
};

void BM_ObjectChurn(benchmark::State& state) {
    std::vector<Blob*> live;
    for (int64_t i = 0; i < state.range(0); ++i) live.push_back(new Blob);
    std::sort(live.begin(), live.end(), std::less<>());
    for (auto _ : state) {
        live.front()->release();
        live.front() = new Blob;   // the slot just let go: the lowest block is full again
        Blob* passing = new Blob;  // the lowest free slot lies above every full block
        benchmark::DoNotOptimize(passing);
        passing->release();
    }
    for (Blob* b : live) b->release();
}
BENCHMARK(BM_ObjectChurn)->ArgName("live")->Arg(1000)->Arg(100000);

}  // namespace
