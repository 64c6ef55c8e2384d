// One second of the hover-board race (60 frames of 1/60 s, each drawn into a 720 x 1280 frame) with
// the road scrolling, chunks laid and every prop tested against the rider; to read beside the
// engine's scene-tick benchmark (bench_core). "per_frame" is the time of one frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "GamePlay/HeroSprite.h"
#include "GamePlay/ParkourScene.h"
#include "GamePlay/SpeedService.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "host/driver/Driver.h"

namespace {

class RaceApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        const engine::Size frame = director->getFrameSize();
        director->setDesignResolutionSize(320, 320 * frame.height / frame.width, engine::ResolutionPolicy::FIXED_WIDTH);
        director->runWithScene(ParkourScene::scene());
        return true;
    }
};

void BM_RaceSecond(benchmark::State& state) {
    engine::Random::srand48(42);
    host::DriverOptions options;
    options.searchPaths = {ND_ASSET_ROOT "/sd/", ND_ASSET_ROOT "/sd/Extensions/"};
    options.drawEveryFrame = state.range(0) != 0;
    options.echoLog = false;
    host::Driver driver(options);
    if (!driver.launch(std::make_unique<RaceApp>())) {
        state.SkipWithError("the race does not launch");
        return;
    }
    driver.step(2);
    ParkourScene* race = nullptr;
    for (engine::Node* child : driver.scene()->getChildren())
        if ((race = dynamic_cast<ParkourScene*>(child))) break;
    if (!race) {
        state.SkipWithError("no race on the screen");
        return;
    }
    SpeedService* speed = SpeedService::getInstance();
    for (auto _ : state) {
        // the rider never runs out of lives here, and a crash does not stop the road for long
        race->getHero()->setBlood(1000);
        if (speed->getSpeed() == 0) speed->setSpeed(speed->getStandardSpeed());
        driver.step(60);
    }
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 60,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["chunks"] = race->getChunkCount();
}
BENCHMARK(BM_RaceSecond)->ArgName("drawn")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
