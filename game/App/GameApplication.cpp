#include "App/GameApplication.h"

#include "App/AppConfig.h"
#include "App/BXSpread.h"
#include "App/CustomCBData.h"
#include "App/GameAnalyticsService.h"
#include "App/WeakListener.h"
#include "Framework/QPCSLoader.h"
#include "Framework/Utilities.h"
#include "MiniGames/MiniGameData.h"
#include "UICommon/StartScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

engine::Size kSizeDevice(320, 480);
engine::Size kMiniGameSizeDevice(320, 480);
float sizeScale = 1.0f;
bool willEnter = false;
float GZConstant::s_scale = 1.0f;

namespace qp {
engine::Size size(640, 960);
float scale = 1.0f;
}  // namespace qp

GameApplication::GameApplication() = default;

GameApplication::~GameApplication() {
    if (_listener) {
        engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(_listener);
        _listener->release();
    }
}

GameApplication::ScreenSetup GameApplication::screenSetupFor(engine::TargetPlatform platform,
                                                             const engine::Size& screen) {
    // A screen without area keeps the proportion of the design size.
    const float proportion = screen.width > 0 && screen.height > 0 ? screen.height / screen.width : 1.5f;
    ScreenSetup setup;
    if (platform == engine::TargetPlatform::IOS) {
        setup.sizeDevice = engine::Size(640, 960);
        setup.sizeScale = 2.0f;
        setup.searchPaths = {"hd", "hd/Extensions"};
        setup.designResolution = engine::Size(640, 640 * proportion);
    } else {
        setup.sizeDevice = engine::Size(320, 480);
        setup.sizeScale = 1.0f;
        setup.searchPaths = {"sd", "sd/Extensions"};
        setup.designResolution = engine::Size(320, 320 * proportion);
    }
    return setup;
}

engine::Scene* GameApplication::createStartScene() { return StartScene::scene(); }

bool GameApplication::applicationDidFinishLaunching() {
    // 1. The text store; the counter below runs once for this launch.
    qp::Utilities::createStorage();
    willEnter = true;
    // 2. Missing files are not announced.
    engine::FileUtils::getInstance()->setMissingFileNotice(false);
    engine::Director* director = engine::Director::getInstance();
    // 3. A window of its own when the host gave the engine no screen.
    if (!(director->getFrameSize().width > 0 && director->getFrameSize().height > 0))
        director->setFrameSize(engine::Size(900, 640));
    // 4-5. The design size, scale and search paths by platform, from the screen before any design size.
    const ScreenSetup setup = screenSetupFor(getTargetPlatform(), director->getFrameSize());
    kSizeDevice = setup.sizeDevice;
    sizeScale = setup.sizeScale;
    for (const std::string& path : setup.searchPaths) engine::FileUtils::getInstance()->addSearchPath(path);
    director->setDesignResolutionSize(setup.designResolution.width, setup.designResolution.height,
                                      engine::ResolutionPolicy::NO_BORDER);
    // 6. The copies of the geometry.
    kMiniGameSizeDevice = kSizeDevice;
    qp::size = kSizeDevice;
    qp::scale = sizeScale * 0.5f;
    GZConstant::s_scale = sizeScale;
    // 7. Sixty frames a second.
    director->setAnimationInterval(1.0 / 60);
    // 8. The start scene.
    director->runWithScene(createStartScene());
    // 9. The remote configuration of this app version.
    AppConfig::getInstance()->doGetConfig(BXSpread::getAppVersion());
    // 10. The cross-promotion list leaves out apps already on the device.
    CustomCBData::setInstalledChecker(&WeakListener::checkAppIsInstall);
    // 11. The timer target, and the add-to-home-screen check.
    _listener = WeakListener::create();
    _listener->retain();
    _listener->checkAndShowAddToShortcut();
    // 12. The arcade's table: no bonuses, no level lock, paid in diamonds; arcade level 25.
    MiniGameSetting setting;
    setting.firstRewardEnabled = false;
    setting.dayFirstRewardEnabled = false;
    setting.levelLockEnabled = false;
    setting.calculationType = kCalculationTypeDiamond;
    MiniGameData* arcade = MiniGameData::getInstance();
    arcade->initGame("GameData/MiniGameInfo.csv", setting);
    arcade->setCurrentLevel(25);
    // 13. The analytics user.
    GameAnalyticsService::getInstance()->refreshUserInfo();
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    willEnter = false;
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->pauseMusic();
    audio->pauseAllEffects();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->resumeMusic();
    audio->resumeAllEffects();
    if (_listener) {
        engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
        scheduler->schedule(engine::scheduleSelector(&WeakListener::doRefreshConfig), _listener, 0, 0, 0.4f, false);
        scheduler->schedule(engine::scheduleSelector(&WeakListener::doRefreshAnayticsUserInfo), _listener, 0, 0, 0.1f,
                            false);
    }
    if (!willEnter) {
        willEnter = true;
        if (_listener) _listener->checkAndShowAddToShortcut();
    }
}
