#pragma once
// A bare host for the gift box, the friend-games banner and the rating prompt: the driver runs an app
// that only sets the 320 x 480 design size, puts the built asset pack on the search paths and runs an
// empty scene, so each test adds the one feature it plays.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/AppConfigAux.h"
#include "App/AppConfigData.h"
#include "OverlaySupport.h"
#include "TestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "host/driver/Driver.h"
#include "platform/java/RecordingJavaBridge.h"

class AdModuleApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::NO_BORDER);
        director->runWithScene(engine::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class AdModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::DriverOptions options;
        options.writableFolder = (ndtest::testFolder() / "writable").string();
        options.searchPaths = {ND_ASSET_ROOT "/sd/", ND_ASSET_ROOT "/sd/Extensions/"};
        options.frameSize = engine::Size(640, 960);
        options.echoLog = false;
        driver = std::make_unique<host::Driver>(options);
        ASSERT_TRUE(driver->launch<AdModuleApp>());
    }
    void TearDown() override { driver.reset(); }
    ~AdModuleTest() override {
        play::clearOverlay();
        driver.reset();
        AppConfigAux::getInstance()->reset();  // the switches a test configured go with it
    }

    /// The remote configuration's switches as the tests need them.
    static void configure(bool friendGame, bool stickee, bool ratingPage, float friendGameRate = 0.7f) {
        AppConfigData data;
        data.loaded = true;
        data.friendGame = friendGame;
        data.stickee = stickee;
        data.ratingPage = ratingPage;
        data.friendGameRate = friendGameRate;
        AppConfigAux::getInstance()->setLocalAppConfigData(data, "{}");
    }

    platform::RecordingJavaBridge& java() { return driver->java(); }
    engine::Node* scene() { return driver->scene(); }

    /// The analytics events sent through the Java part, in order.
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const auto& call : java().callsTo("flurryLogEventForApp"))
            out.push_back(std::get<std::string>(call.arguments.at(0)));
        return out;
    }

    std::unique_ptr<host::Driver> driver;
};
