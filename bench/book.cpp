// The collection book on a 540 x 960 phone screen, every frame drawn (as the window host draws them):
// the game launched as game-host launches it, the book opened over the start screen, then frames of
// the book timed one by one. "median_ms" and "p99_ms" are of single frames over the whole run (wall
// time); "cpu_median_ms" and "cpu_p99_ms" the same in the thread's own processor time, which a busy
// shared machine disturbs far less. "partial_frames" counts the timed frames drawn only where they
// changed and "rows_drawn" the mean of the rows drawn a frame (of 960). The argument `damage` 0 draws
// every frame whole; `moved` 1 scrolls the book's list by a point every frame (two thirds of the rows
// change each time), 2 moves the whole book by a point every frame (every row changes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <chrono>
#include <ctime>
#include <vector>

#include "App/AppConfigAux.h"
#include "App/GameApplication.h"
#include "Extension/HandBookScene.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ext/ScrollView.h"
#include "engine/render/CpuFrameSurface.h"
#include "engine/render/Renderer.h"
#include "host/driver/Driver.h"

namespace {

double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The median and the 99th percentile of `frames` as counters named with `prefix`.
void countPercentiles(benchmark::State& state, std::vector<double> frames, const std::string& prefix) {
    if (frames.empty()) return;
    std::sort(frames.begin(), frames.end());
    state.counters[prefix + "median_ms"] = frames[frames.size() / 2];
    state.counters[prefix + "p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
}

void BM_CollectionBookFrame(benchmark::State& state) {
    host::DriverOptions options;
    options.frameSize = engine::Size(540, 960);
    options.drawEveryFrame = true;
    options.echoLog = false;
    host::Driver driver(options);
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(ND_ASSET_ROOT);
    AppConfigAux::setServerAddress("");
    if (!driver.launch<GameApplication>()) {
        state.SkipWithError("the game does not launch");
        return;
    }
    engine::Renderer& renderer = driver.surface().getRenderer();
    renderer.setFrameDamage(state.range(0) != 0);
    engine::Scene* scene = HandBookScene::scene();
    engine::Director::getInstance()->replaceScene(scene);
    driver.step(30);  // the book in and its first frames drawn
    HandBookScene* book = nullptr;
    for (engine::Node* child : scene->getChildren())
        if ((book = dynamic_cast<HandBookScene*>(child))) break;
    engine::ext::TableView* table = book ? book->getTableView() : nullptr;
    if ((state.range(1) == 1 && !table) || !book) {
        state.SkipWithError("no book or no list");
        return;
    }
    std::vector<double> frames, cpu;
    const uint64_t partialBefore = renderer.frameDamageStats().partialFrames;
    double rows = 0;
    int step = 0;
    for (auto _ : state) {
        // up and down by a point a frame, over 60 points
        const engine::Vec2 by(0, (step++ / 60) % 2 ? -1.f : 1.f);
        if (state.range(1) == 1) table->setContentOffset(table->getContentOffset() + by);
        if (state.range(1) == 2) book->setPosition(book->getPosition() + by);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadMilliseconds();
        driver.step(1);
        cpu.push_back(threadMilliseconds() - cpuStart);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        rows += renderer.frameDamageStats().rowsDrawn;
    }
    countPercentiles(state, frames, "");
    countPercentiles(state, cpu, "cpu_");
    state.counters["partial_frames"] = double(renderer.frameDamageStats().partialFrames - partialBefore);
    state.counters["rows_drawn"] = frames.empty() ? 0 : rows / double(frames.size());
}
BENCHMARK(BM_CollectionBookFrame)
    ->ArgNames({"damage", "moved"})
    ->ArgsProduct({{1, 0}, {0, 1, 2}})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace
