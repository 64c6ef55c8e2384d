#pragma once
// Play tests of the game's screens: the test driver runs the game's application object, or a small one
// that sets the phone's design size (320 wide), puts the built asset pack on the search paths and runs
// the scene the test makes, as the game's own launch does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/AppConfigAux.h"
#include "App/GameApplication.h"
#include "UICommon/TransitionFadeWithWhite.h"
#include "Extension/HandBookService.h"
#include "OverlaySupport.h"
#include "TestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "host/driver/Driver.h"

class ScenePlayApp : public engine::Application {
public:
    explicit ScenePlayApp(std::function<engine::Scene*()> first) : _first(std::move(first)) {}
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        const engine::Size frame = director->getFrameSize();
        director->setDesignResolutionSize(320, 320 * frame.height / frame.width, engine::ResolutionPolicy::FIXED_WIDTH);
        // A test before this one may have left its scenes on the director: start from this scene alone.
        if (director->getSceneCount() > 0) {
            director->popToRootScene();
            director->replaceScene(_first());
        } else {
            director->runWithScene(_first());
        }
        return true;
    }

private:
    std::function<engine::Scene*()> _first;
};

class ScenePlay : public ::testing::Test {
protected:
    static host::DriverOptions options() {
        host::DriverOptions o;
        o.writableFolder = ndtest::testFolder().string();
        o.searchPaths = {ND_ASSET_ROOT "/sd/", ND_ASSET_ROOT "/sd/Extensions/"};
        o.echoLog = false;
        return o;
    }
    /// Launches with `first` as the first scene.
    void launch(std::function<engine::Scene*()> first) {
        driver = std::make_unique<host::Driver>(options());
        ASSERT_TRUE(driver->launch(std::make_unique<ScenePlayApp>(std::move(first))));
    }
    /// Launches the game itself, offline, with the built asset pack as the app's package.
    void launchGame() {
        driver = std::make_unique<host::Driver>(options());
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(ND_ASSET_ROOT "/");
        AppConfigAux::setServerAddress("");
        ASSERT_TRUE(driver->launch(std::make_unique<GameApplication>()));
    }
    /// The running scene's first child of class T (null when there is none).
    template <class T>
    T* top() const {
        engine::Node* scene = driver->scene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    /// How many times the sound effect `file` was played.
    int played(const std::string& file) const {
        const auto& effects = driver->audio().getPlayedEffects();
        return static_cast<int>(std::count(effects.begin(), effects.end(), file));
    }

    /// What a test left on the overlay (popovers, pop-ups), in the collection book's registry and in the
    /// configuration service goes with it; the app's scenes go with the driver.
    ~ScenePlay() override {
        // A white fade still on the screen ends first: the next test's pushes and pops would be refused.
        TransitionFadeWithWhite* fade = qp::Singleton<TransitionFadeWithWhite>::getInstance();
        for (int frame = 0; driver && fade->isFading() && frame < 120; ++frame) driver->step();
        play::clearOverlay();
        qp::Singleton<HandBookService>::getInstance()->clearSceneFuns();
        driver.reset();
        AppConfigAux::getInstance()->reset();  // the remote configuration a test read or set goes with it
    }

    std::unique_ptr<host::Driver> driver;
};
