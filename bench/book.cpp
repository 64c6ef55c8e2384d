// The collection book on a 540 x 960 phone screen, every frame drawn (as the window host draws them):
// the game launched as game-host launches it, the book opened over the start screen, then frames of
// the book timed one by one. "median_ms" and "p99_ms" are of single frames over the whole run (wall
// time); "cpu_median_ms" and "cpu_p99_ms" the same in the thread's own processor time, which a busy
// shared machine disturbs far less.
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
    engine::Director::getInstance()->replaceScene(HandBookScene::scene());
    driver.step(30);  // the book in and its first frames drawn
    std::vector<double> frames, cpu;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadMilliseconds();
        driver.step(1);
        cpu.push_back(threadMilliseconds() - cpuStart);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    countPercentiles(state, frames, "");
    countPercentiles(state, cpu, "cpu_");
}
BENCHMARK(BM_CollectionBookFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
