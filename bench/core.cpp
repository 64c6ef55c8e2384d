// One frame of a large scene tree: 10,000 nodes, 5,000 running actions, 1,000 timers.
// The per-node cost is reported as the "per_node" counter (seconds per node per frame).
#include <benchmark/benchmark.h>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

using namespace engine;

namespace {

/// A move that bounces for ever between two points, so the action count stays fixed.
class Wobble : public ActionInterval {
public:
    static Wobble* create(float duration) {
        auto* a = new Wobble();
        a->initWithDuration(duration);
        a->autorelease();
        return a;
    }
    bool isDone() const override { return false; }
    void step(float dt) override {
        ActionInterval::step(dt);
        if (ActionInterval::isDone()) _elapsed = 0;
    }
    void update(float t) override { getTarget()->setPosition(t * 10, (1 - t) * 10); }
};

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
    for (int i = 0; i < kActions; ++i) all[static_cast<size_t>(i) * 2]->runAction(Wobble::create(0.5f + (i % 10) * 0.1f));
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
