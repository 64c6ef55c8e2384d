// The two game days of tests/play/data/two-days.txt played headless through the game's application
// object, as game-host plays them: every frame of the script timed. "fps" is frames per second over the
// whole run, "worst_frame_ms" the slowest single frame (the touches of its script step included).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "App/AppConfigAux.h"
#include "App/GameApplication.h"
#include "engine/core/FileUtils.h"
#include "host/driver/Driver.h"
#include "host/runner/HostScript.h"

namespace {

void BM_TwoDays(benchmark::State& state) {
    std::ifstream file(ND_SOURCE_DIR "/tests/play/data/two-days.txt");
    std::stringstream text;
    text << file.rdbuf();
    const host::HostScript script = host::HostScript::parse(text.str());
    if (!file || !script.error.empty()) {
        state.SkipWithError("the script of the two days cannot be read");
        return;
    }
    double worst = 0, total = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        // As game-host runs it: a phone's screen, the asset pack, offline, the script's clock and seeds.
        host::DriverOptions options;
        options.frameSize = engine::Size(540, 960);
        options.echoLog = false;
        if (script.settings.clock) options.startTime = *script.settings.clock;
        host::Driver driver(options);
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(ND_ASSET_ROOT);
        AppConfigAux::setServerAddress("");
        script.settings.applySeed();
        if (!driver.launch<GameApplication>()) {
            state.SkipWithError("the game does not launch");
            return;
        }
        host::ScriptPlayer player(script, driver.scriptSinks());
        auto finder = [&driver](const std::string& name) { return driver.find(name); };
        while (!player.finished()) {
            const auto start = std::chrono::steady_clock::now();
            player.advance(static_cast<float>(host::Driver::kFrameSeconds), finder);
            driver.step(1);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, seconds);
            total += seconds;
            ++frames;
        }
        if (!player.problems().empty()) {
            state.SkipWithError(player.problems().front().c_str());
            return;
        }
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["fps"] = total > 0 ? static_cast<double>(frames) / total : 0;
    state.counters["worst_frame_ms"] = worst * 1000;
}
BENCHMARK(BM_TwoDays)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
