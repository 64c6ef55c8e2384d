// The game's launch, background and foreground through the driver: the launch's steps in order, the
// screen geometry, the add-to-home-screen check and the refreshes after each return.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <mutex>
#include <fstream>
#include <string>
#include <vector>

#include "App/AppConfigAux.h"
#include "App/CustomCBData.h"
#include "App/GameApplication.h"
#include "App/WeakListener.h"
#include "Framework/Utilities.h"
#include "MiniGames/MiniGameData.h"
#include "TestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/core/UserDefault.h"
#include "engine/network/HttpClient.h"
#include "host/driver/Driver.h"
#include "platform/analytics/AnalyticsRecord.h"
#include "platform/java/RecordingJavaBridge.h"

using engine::Director;

namespace {

using Events = std::vector<std::string>;

// The three add-to-home-screen events, as the scenes hear them.
class ShortcutEvents {
public:
    ShortcutEvents() {
        for (const char* name : {"INSTALL_SHORTCUT_ADD_TO_SCREEN", "INSTALL_SHORTCUT_SHOW_TO_SCREEN",
                                 "INSTALL_SHORTCUT_HIDE_TO_SCREEN"}) {
            const std::string event = name;
            Director::getInstance()->getEventDispatcher()->addCustomEventListener(
                event, [this, event](engine::EventCustom*) { heard.push_back(event.substr(17)); });
        }
    }
    ~ShortcutEvents() {
        for (const char* name : {"INSTALL_SHORTCUT_ADD_TO_SCREEN", "INSTALL_SHORTCUT_SHOW_TO_SCREEN",
                                 "INSTALL_SHORTCUT_HIDE_TO_SCREEN"})
            Director::getInstance()->getEventDispatcher()->removeCustomEventListeners(name);
    }
    Events take() { return std::exchange(heard, {}); }
    Events heard;
};

host::DriverOptions options(engine::Size screen = {720, 1280}) {
    host::DriverOptions o;
    o.writableFolder = (ndtest::testFolder() / "writable").string();
    o.frameSize = screen;
    o.echoLog = false;
    return o;
}

// The game finds its assets under "sd/" of the built pack, as in the app's package. Its configuration
// server is a port nobody listens on, and the answers are held back (the client's workers hand them
// over), so the configuration requests stay pending where the tests can count them.
struct HeldAnswers {
    std::mutex mutex;
    std::vector<std::function<void()>> answers;
};
HeldAnswers& heldAnswers() {
    static HeldAnswers held;
    return held;
}

void useAssetPack() {
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(ND_ASSET_ROOT "/");
    AppConfigAux::setServerAddress("http://127.0.0.1:9");
    engine::network::HttpClient::getInstance()->setDispatcher([](std::function<void()> answer) {
        std::lock_guard<std::mutex> lock(heldAnswers().mutex);
        heldAnswers().answers.push_back(std::move(answer));
    });
}

// Every test stops the client's workers before it ends, so nothing is handed over afterwards.
// Each test starts as a fresh launch does: the game not yet entered, the configuration service with nothing
// read, no cycle run and no request out (an earlier launch in this process leaves its version and cycle
// time behind otherwise).
class Launch : public ::testing::Test {
protected:
    void SetUp() override {
        willEnter = false;
        AppConfigAux::getInstance()->reset();
    }
    void TearDown() override {
        engine::network::HttpClient::destroyInstance();
        AppConfigAux::getInstance()->reset();
        willEnter = false;
        // The answers held back still hold their requests: with the client gone, running one only lets its
        // request go (dropping it unrun would keep the request for ever).
        std::vector<std::function<void()>> held;
        {
            std::lock_guard<std::mutex> lock(heldAnswers().mutex);
            held.swap(heldAnswers().answers);
        }
        for (const auto& answer : held) answer();
    }
};

size_t configRequests() { return AppConfigAux::getInstance()->pendingRequestCount(); }

std::string checks(host::Driver& driver) { return driver.userDefaults().getStringForKey(WeakListener::kCheckCountKey); }

}  // namespace

TEST_F(Launch, RunsItsStepsInOrder) {
    host::Driver driver(options());
    useAssetPack();
    // One timeline of what the launch asks of the Java part and of the configuration service.
    std::vector<std::string> timeline;
    // The configuration's version shows whether its request went out already.
    driver.java().answer("", "getAppVersion", [&](const platform::JavaCall&) {
        timeline.push_back("app version (config for \"" + AppConfigAux::getInstance()->getAppVersion() + "\")");
        return platform::JavaValue(std::string("2.4.0"));
    });
    driver.java().answer("", "getTalkingDataDeviceID", [&](const platform::JavaCall&) {
        timeline.push_back("device id");
        return platform::JavaValue(std::string("device-7"));
    });
    AppConfigAux* config = AppConfigAux::getInstance();
    driver.java().answer("", "didAddToScreen", [&](const platform::JavaCall&) {
        timeline.push_back("shortcut?");
        return platform::JavaValue(false);
    });
    EXPECT_FALSE(willEnter);
    qp::Utilities::destroyStorage();  // as a new process has it, so the launch is what makes the store

    ASSERT_TRUE(driver.launch<GameApplication>());
    // 1. the store, willEnter; 2. no missing-file notice; 5. the design size and search paths.
    EXPECT_TRUE(qp::Utilities::isStorageCreated());
    EXPECT_TRUE(willEnter);
    EXPECT_FALSE(engine::FileUtils::getInstance()->isMissingFileNoticeEnabled());
    const auto& paths = engine::FileUtils::getInstance()->getSearchPaths();
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths[paths.size() - 2], ND_ASSET_ROOT "/sd/");
    EXPECT_EQ(paths.back(), ND_ASSET_ROOT "/sd/Extensions/");
    // 6. the geometry's copies; 7. the frame interval.
    EXPECT_EQ(kSizeDevice, engine::Size(320, 480));
    EXPECT_EQ(kMiniGameSizeDevice, kSizeDevice);
    EXPECT_EQ(qp::size, kSizeDevice);
    EXPECT_FLOAT_EQ(sizeScale, 1.0f);
    EXPECT_FLOAT_EQ(qp::scale, 0.5f);
    EXPECT_FLOAT_EQ(GZConstant::s_scale, 1.0f);
    EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 60);
    // 8. the start scene, with its layout from the asset pack.
    ASSERT_NE(driver.scene(), nullptr);
    EXPECT_EQ(driver.scene()->getName(), "StartScene");
    EXPECT_NE(driver.findIncludingHidden("StartButton"), nullptr);
    // 9-13. the configuration of this version; the listener; the arcade's table; the analytics user.
    // The start scene's entry asks whether the shortcut button shows.
    EXPECT_EQ(timeline, (std::vector<std::string>{"app version (config for \"\")", "device id",
                                                  "app version (config for \"2.4.0\")", "shortcut?"}));
    EXPECT_EQ(config->getAppVersion(), "2.4.0");
    EXPECT_GE(configRequests(), 1u);
    auto* app = static_cast<GameApplication*>(driver.application());
    ASSERT_NE(app->getListener(), nullptr);
    EXPECT_EQ(driver.userDefaults().getIntegerForKey(MiniGameData::kCurrentLevelKey), 25);
    EXPECT_TRUE(MiniGameData::getInstance()->isCalculationType(kCalculationTypeDiamond));
    EXPECT_FALSE(MiniGameData::getInstance()->getSetting().levelLockEnabled);
    EXPECT_FALSE(MiniGameData::getInstance()->getGameSortList().empty());
    const auto servers = driver.analytics().callsOf("setGameServer");
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0].account, "device-7");
    EXPECT_EQ(servers[0].name, "2.4.0");

    // 11. The add-to-home-screen check comes 0.3 s after the launch.
    EXPECT_EQ(checks(driver), "");
    driver.advance(0.25);
    EXPECT_EQ(checks(driver), "");
    driver.advance(0.05);
    EXPECT_EQ(checks(driver), "1");
    EXPECT_EQ(timeline.back(), "shortcut?");

    // 10. The cross-promotion list asks the Java part whether an entry's app is installed.
    CustomCBData entry;
    entry.id = 3;
    entry.bundleId = "org.example.other";
    entry.imageURL = "https://example.org/pictures/promo_vet.png";  // among the assets
    driver.java().answer("", "isAppInstalled", platform::JavaValue(true));
    EXPECT_FALSE(entry.isAvailable());
    const auto asked = driver.java().callsTo("isAppInstalled");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].arguments.at(0), platform::JavaValue(std::string("org.example.other")));
}

TEST_F(Launch, ATallScreenGetsADesignHeightInItsProportion) {
    struct Case {
        engine::Size screen;
        float designHeight;
    };
    for (const Case& c : {Case{{1080, 1920}, 568.889f}, Case{{720, 1280}, 568.889f}, Case{{768, 1024}, 426.667f},
                          Case{{640, 960}, 480.0f}}) {
        const GameApplication::ScreenSetup setup =
            GameApplication::screenSetupFor(engine::TargetPlatform::Android, c.screen);
        EXPECT_EQ(setup.sizeDevice, engine::Size(320, 480));
        EXPECT_FLOAT_EQ(setup.designResolution.width, 320);
        EXPECT_NEAR(setup.designResolution.height, c.designHeight, 1e-3) << c.screen.width << "x" << c.screen.height;
        EXPECT_EQ(setup.searchPaths, (std::vector<std::string>{"sd", "sd/Extensions"}));
    }
    const GameApplication::ScreenSetup phone =
        GameApplication::screenSetupFor(engine::TargetPlatform::IOS, engine::Size(750, 1334));
    EXPECT_EQ(phone.sizeDevice, engine::Size(640, 960));
    EXPECT_FLOAT_EQ(phone.sizeScale, 2.0f);
    EXPECT_NEAR(phone.designResolution.height, 640.0f * 1334 / 750, 1e-3);
    EXPECT_EQ(phone.searchPaths, (std::vector<std::string>{"hd", "hd/Extensions"}));
}

TEST_F(Launch, On1080By1920TheDesignSizeIs320By568Point9) {
    host::Driver driver(options({1080, 1920}));
    useAssetPack();
    ASSERT_TRUE(driver.launch<GameApplication>());
    const engine::Size design = Director::getInstance()->getDesignResolutionSize();
    EXPECT_FLOAT_EQ(design.width, 320);
    EXPECT_NEAR(design.height, 568.9, 0.05);
    EXPECT_EQ(Director::getInstance()->getResolutionPolicy(), engine::ResolutionPolicy::NO_BORDER);
    EXPECT_EQ(kSizeDevice, engine::Size(320, 480));  // scenes still lay out against 480
    EXPECT_EQ(driver.scene()->getContentSize(), design);
}

TEST_F(Launch, TheShortcutCheckRunsAtLaunchAndAfterEachReturn) {
    host::Driver driver(options());
    useAssetPack();
    ShortcutEvents events;
    ASSERT_TRUE(driver.launch<GameApplication>());
    driver.advance(0.3);
    // The first launch ever: counted, no offer (n = 0), the button shown as there is no shortcut.
    EXPECT_EQ(checks(driver), "1");
    EXPECT_EQ(events.take(), Events{"SHOW_TO_SCREEN"});

    driver.pause();
    EXPECT_FALSE(willEnter);
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    driver.resume();
    EXPECT_TRUE(willEnter);
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    driver.advance(0.3);
    EXPECT_EQ(checks(driver), "2");
    EXPECT_EQ(events.take(), Events{"SHOW_TO_SCREEN"});

    // The third check offers the shortcut.
    driver.pause();
    driver.resume();
    driver.advance(0.3);
    EXPECT_EQ(checks(driver), "3");
    EXPECT_EQ(events.take(), (Events{"ADD_TO_SCREEN", "SHOW_TO_SCREEN"}));

    // A return without a background before it does not check again.
    driver.application()->applicationWillEnterForeground();
    driver.advance(0.5);
    EXPECT_EQ(checks(driver), "3");
    EXPECT_TRUE(events.take().empty());

    // With the shortcut on the home screen only the hide event comes.
    driver.java().answer("", "didAddToScreen", platform::JavaValue(true));
    driver.pause();
    driver.resume();
    driver.advance(0.3);
    EXPECT_EQ(checks(driver), "4");
    EXPECT_EQ(events.take(), Events{"HIDE_TO_SCREEN"});
}

TEST_F(Launch, AfterThirtyChecksNothingIsStoredOrSent) {
    host::Driver driver(options());
    useAssetPack();
    qp::Utilities::localStorageSetItem(WeakListener::kCheckCountKey, "30");
    ShortcutEvents events;
    ASSERT_TRUE(driver.launch<GameApplication>());
    // The start scene's own shortcut button asks once on entry; the checks ask nothing.
    const size_t asked = driver.java().countCalls("didAddToScreen");
    driver.advance(0.5);
    driver.pause();
    driver.resume();
    driver.advance(0.5);
    EXPECT_EQ(checks(driver), "30");
    EXPECT_TRUE(events.take().empty());
    EXPECT_EQ(driver.java().countCalls("didAddToScreen"), asked);
}

TEST_F(Launch, EachReturnRefreshesTheAnalyticsUserAfterATenthAndTheConfigurationAfterFourTenths) {
    host::Driver driver(options());
    useAssetPack();
    ASSERT_TRUE(driver.launch<GameApplication>());
    driver.advance(1.0);
    auto users = [&] { return driver.analytics().callsOf("setGameServer").size(); };
    ASSERT_EQ(users(), 1u);  // the launch's
    size_t requests = configRequests();
    ASSERT_GE(requests, 1u);  // the launch's cycle

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        driver.pause();
        driver.advanceWallClock(100);  // long enough for a new configuration cycle
        driver.resume();
        driver.step(5);
        EXPECT_EQ(users(), size_t(round));
        driver.step(1);  // 0.1 s
        EXPECT_EQ(users(), size_t(round) + 1);
        driver.step(17);
        EXPECT_EQ(configRequests(), requests);
        driver.step(1);  // 0.4 s
        EXPECT_GT(configRequests(), requests);
        requests = configRequests();
        driver.advance(1.0);
        EXPECT_EQ(configRequests(), requests);
        EXPECT_EQ(users(), size_t(round) + 1);
    }
}

TEST_F(Launch, TheBackgroundPausesMusicAndEffectsAndTheForegroundResumesThem) {
    host::Driver driver(options());
    useAssetPack();
    ASSERT_TRUE(driver.launch<GameApplication>());
    engine::AudioEngine& audio = driver.audio();
    const std::string music = driver.writableFolder() + "game.mp3", touch = driver.writableFolder() + "touch.mp3";
    std::ofstream(music) << "music";
    std::ofstream(touch) << "touch";
    audio.playMusic(music, true);
    const unsigned effect = audio.playEffect(touch);
    ASSERT_NE(effect, 0u);
    driver.pause();
    EXPECT_TRUE(audio.isMusicPaused());
    EXPECT_EQ(audio.getEffectState(effect), engine::AudioEngine::EffectState::Paused);
    driver.resume();
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_EQ(audio.getEffectState(effect), engine::AudioEngine::EffectState::Playing);
}
