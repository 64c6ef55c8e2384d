// The two game days of tests/play/data/two-days.txt played headless through the game's application
// object, as game-host plays them: every frame of the script timed. "fps" is frames per second over the
// whole run, "worst_frame_ms" the slowest single frame (the touches of its script step included).
// With `drawn` 1 every frame is drawn too, as a window host draws them: "partial_frames" counts the
// frames drawn only where they changed and "rows_drawn" is the mean of the rows drawn a frame (of 960);
// run with ND_FRAME_DAMAGE=check, "mismatches" counts the frames drawn in part that differ from the
// whole frame (0 is right).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "App/AppConfigAux.h"
#include "App/GameApplication.h"
#include "engine/core/FileUtils.h"
#include "engine/render/CpuFrameSurface.h"
#include "engine/render/Renderer.h"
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
    double worst = 0, total = 0, rows = 0;
    uint64_t frames = 0, partial = 0, mismatches = 0;
    for (auto _ : state) {
        // As game-host runs it: a phone's screen, the asset pack, offline, the script's clock and seeds.
        host::DriverOptions options;
        options.frameSize = engine::Size(540, 960);
        options.echoLog = false;
        options.drawEveryFrame = state.range(0) != 0;
        if (script.settings.clock) options.startTime = *script.settings.clock;
        host::Driver driver(options);
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(ND_ASSET_ROOT);
        AppConfigAux::setServerAddress("");
        script.settings.applySeed();
        if (!driver.launch<GameApplication>()) {
            state.SkipWithError("the game does not launch");
            return;
        }
        const engine::Renderer::FrameDamageStats& damage = driver.surface().getRenderer().frameDamageStats();
        const uint64_t partialBefore = damage.partialFrames, mismatchesBefore = damage.mismatches;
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
            rows += damage.rowsDrawn;
        }
        partial += damage.partialFrames - partialBefore;
        mismatches += damage.mismatches - mismatchesBefore;
        if (!player.problems().empty()) {
            state.SkipWithError(player.problems().front().c_str());
            return;
        }
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["fps"] = total > 0 ? static_cast<double>(frames) / total : 0;
    state.counters["worst_frame_ms"] = worst * 1000;
    if (state.range(0)) {
        state.counters["partial_frames"] = static_cast<double>(partial);
        state.counters["rows_drawn"] = frames ? rows / static_cast<double>(frames) : 0;
        state.counters["mismatches"] = static_cast<double>(mismatches);
    }
}
BENCHMARK(BM_TwoDays)->ArgName("drawn")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
