// One frame of a large scene tree: 10,000 nodes, 5,000 running actions, 1,000 timers.
// The per-node cost is reported as the "per_node" counter (seconds per node per frame).
#include <benchmark/benchmark.h>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

using namespace engine;

namespace {

/// A move that goes back and forth for ever, so the action count stays fixed.
Action* wobble(float duration) {
    return RepeatForever::create(Sequence::create(MoveBy::create(duration / 2, Vec2(10, -10)),
                                                  MoveBy::create(duration / 2, Vec2(-10, 10)), nullptr));
}

void BM_CoreTick(benchmark::State& state) {
    constexpr int kNodes = 10000, kActions = 5000, kTimers = 1000;
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    d->mainLoop(1.0f / 60);
    // A tree a few levels deep: 100 groups of 99 leaves, plus the groups themselves.
    std::vector<Node*> all;
    Node* group = nullptr;
    for (int i = 0; i < kNodes; ++i) {
        Node* n = Node::create();
        if (i % 100 == 0) {
            scene->addChild(n);
            group = n;
        } else {
            group->addChild(n, i % 7);
        }
        all.push_back(n);
    }
    for (int i = 0; i < kActions; ++i) all[static_cast<size_t>(i) * 2]->runAction(wobble(0.5f + (i % 10) * 0.1f));
    long calls = 0;
    for (int i = 0; i < kTimers; ++i)
        all[static_cast<size_t>(i) * 10 + 1]->schedule([&calls](float) { ++calls; }, (i % 4) * 0.05f, "t");
    d->mainLoop(1.0f / 60);

    for (auto _ : state) d->mainLoop(1.0f / 60);

    benchmark::DoNotOptimize(calls);
    state.counters["per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kNodes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    d->replaceScene(Scene::create());
    d->mainLoop(1.0f / 60);
}
BENCHMARK(BM_CoreTick)->Unit(benchmark::kMicrosecond);

}  // namespace
