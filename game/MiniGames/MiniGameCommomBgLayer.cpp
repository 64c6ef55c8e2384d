/*
 * Builds the three pieces of interface around an arcade game: the head-up layer over the play, the
 * pause scene and the game-over panel. A running game hands in its time and score, which are only
 * stored; the frame update then compares them with the labels and repaints what changed. Pausing
 * pushes a second scene above the game, so each way out is a matter of how many scenes it pops.
 * The game-over panel reports its OK to a delegate and then removes itself. Flags on the pause
 * page and the panel keep a second press from leaving or answering twice.
 */
#include "MiniGames/MiniGameCommomBgLayer.h"

#include <string>

#include "App/BXAD.h"
#include "App/GameAnalyticsService.h"
#include "App/GameApplication.h"
#include "MiniGames/MiniGameImageLabelSprite.h"
#include "MiniGames/MiniGameMaking.h"
#include "MiniGames/MiniGamePopLayer.h"
#include "MiniGames/MiniGameService.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

namespace {

engine::Sprite* commonSprite(const char* file) { return MiniGameUtil::createCommonSprite(file); }

engine::Sprite* topBar(float w, float top) { return MiniGameUtil::createTopBar("gamebar1.png", w, top); }

// A null label is ignored, so callers may pass the time label even after it was replaced by null.
void showNumber(MiniGameImageLabelSprite* label, int value, MiniGameImageLabelSpriteTextAlignment alignment) {
    if (label) label->setTextWithSpace(std::to_string(value).c_str(), 0, kMiniGameImageLabelFile, alignment);
}

}  // namespace

// ---- head-up layer ----------------------------------------------------------------------------------------

MiniGameCommomBgLayer* MiniGameCommomBgLayer::creatUILayer(bool withTimer, int seconds) {
    // init() reads both fields when it builds the clock, so they are filled in before the layer is
    // initialised.
    auto* layer = new MiniGameCommomBgLayer();
    layer->_withTimer = withTimer;
    layer->_time = seconds;
    return minigame::initialised(layer);
}

engine::Scene* MiniGameCommomBgLayer::scene() { return engine::Scene::create(); }

bool MiniGameCommomBgLayer::init() {
    if (!engine::Layer::init()) return false;
    _size = kMiniGameSizeDevice;
    const float w = _size.width, h = _size.height;
    const float ad = BXAD::getAdHeight();
    _uiLayer = engine::Layer::create();
    MiniGameUtil::scaleLayerToMiddleTop(_uiLayer, _size);
    addChild(_uiLayer, 5);

    engine::Sprite* adStrip = commonSprite("ui_ad.png");
    adStrip->setPosition(engine::Vec2(w / 2, h - ad / 2));
    const engine::Size adSize = adStrip->getContentSize();
    // Width and height are scaled separately so that the strip covers exactly w by ad: a picture
    // 320 wide on a width of 640 gets an X scale of 2. A picture without a size keeps its scale,
    // since the division would have no valid result.
    if (adSize.width > 0 && adSize.height > 0) {
        adStrip->setScaleX(w / adSize.width);
        adStrip->setScaleY(ad / adSize.height);
    }
    _uiLayer->addChild(adStrip);
    engine::Sprite* under = commonSprite("ui_add.png");
    under->setPosition(engine::Vec2(w / 2, h - ad - under->getContentSize().height / 2));
    if (under->getContentSize().width > 0) under->setScaleX(w / under->getContentSize().width);
    under->setVisible(false);
    _uiLayer->addChild(under);

    engine::Sprite* bar = topBar(w, h - ad);
    bar->setName("gameBar");
    const engine::Size barSize = bar->getContentSize();
    engine::ui::Button* pause = MiniGameUtil::createCommonButton("pause1.png", "pause2.png", "pauseButton",
                                                                 [this](engine::Ref* sender) { Pause(sender); });
    pause->setPosition(engine::Vec2(barSize.width - pause->getContentSize().width / 2, 0.6f * barSize.height));
    bar->addChild(pause);
    _uiLayer->addChild(bar);

    // Corrects the fixed height fractions below for the real ad height. With dynamicValue(50) at
    // 50 and an ad of 90 the lift is -40, so the clock and score rows move 40 down; an ad lower
    // than dynamicValue(50) moves them up.
    const float lift = dynamicValue(50) - ad;
    if (_withTimer) {
        _clock = commonSprite("clock.png");
        const float cw = _clock->getContentSize().width;
        _clock->setPosition(engine::Vec2(cw / 2, 0.845f * h + lift));
        _uiLayer->addChild(_clock);
        // Lies exactly on the clock and starts hidden, so a game can swap the two through
        // getClock() and getLevel().
        _level = commonSprite("levelwz.png");
        _level->setPosition(_clock->getPosition());
        _level->setVisible(false);
        _uiLayer->addChild(_level);
        _timeLabel = MiniGameUtil::createDigitLabel("time_");
        _timeLabel->setName("timeLabel");
        _timeLabel->setPosition(engine::Vec2(1.05f * cw, 0.82f * h + lift));
        showNumber(_timeLabel, _time, kMiniGameImageLabelLeft);
        _uiLayer->addChild(_timeLabel);
    }

    engine::Sprite* scoreTitle = commonSprite("sc.png");
    scoreTitle->setPosition(engine::Vec2(0.45f * w, 0.84f * h + lift));
    _uiLayer->addChild(scoreTitle);
    _scoreLabel = MiniGameUtil::createDigitLabel("time_");
    _scoreLabel->setName("scoreLabel");
    _scoreLabel->setPosition(engine::Vec2(0.55f * w, 0.82f * h + lift));
    showNumber(_scoreLabel, _score, kMiniGameImageLabelLeft);
    _uiLayer->addChild(_scoreLabel);

    MiniGameService* service = MiniGameService::getInstance();
    if (service->isTargetMode()) {
        engine::Sprite* targetBar = commonSprite("targetbar.png");
        targetBar->setName("targetBar");
        const float th = targetBar->getContentSize().height;
        // Measured down from the ad strip: with h 960, ad 90, dynamicValue(8) at 8, a bar of 80
        // and a target picture of 40, y is 960 - 8 - 90 - 60 = 802.
        const float y = h - dynamicValue(8) - ad - (barSize.height + th) / 2;
        targetBar->setPosition(engine::Vec2(w / 2, y));
        _uiLayer->addChild(targetBar);
        _targetLabel = MiniGameUtil::createDigitLabel("time_");
        _targetLabel->setName("targetLabel");
        _targetLabel->setPosition(engine::Vec2(w / 2, y - 0.3f * th));
        showNumber(_targetLabel, service->getTargetScore(), kMiniGameImageLabelCenter);
        _uiLayer->addChild(_targetLabel);
    }

    // Without this update() would not run and the labels would stay at the numbers set above.
    scheduleUpdate();
    setTouchEnabled(true);
    setTouchMode(TouchMode::ONE_BY_ONE);
    // The layer lies above the game, so it must let touches through to the play beneath.
    setSwallowsTouches(false);
    return true;
}

// Only stores the values, so it is cheap to call every frame; a negative value leaves the number
// on screen as it was.
void MiniGameCommomBgLayer::getScoreAndTimer(int time, int score) {
    _time = time;
    _score = score;
}

// Sounds the last seconds and repaints changed labels. _lastTick starts at 11, so a clock running
// down from 20 is silent until 10, then ticks once for each new lower value down to 0. A jump from
// 10 to 7 gives one tick, and a clock set back up stays silent until it falls below its lowest
// value so far.
void MiniGameCommomBgLayer::update(float) {
    if (_withTimer && _time >= 0) {
        if (_time < _lastTick) {
            MiniGameUtil::playCommonSound("counter.mp3");
            _lastTick = _time;
        }
        // Comparing with the shown text avoids rebuilding the digits on frames where nothing
        // changed. The null test comes first because setTimeLable() can clear the label.
        if (!_timeLabel || _timeLabel->getText() != std::to_string(_time)) showNumber(_timeLabel, _time, kMiniGameImageLabelLeft);
    }
    if (_score >= 0 && _scoreLabel->getText() != std::to_string(_score)) showNumber(_scoreLabel, _score, kMiniGameImageLabelLeft);
}

void MiniGameCommomBgLayer::Pause(engine::Ref*) {
    // Effects are stopped before the click is played; the other order would cut off the click as
    // well.
    engine::AudioEngine::getInstance()->stopAllEffects();
    MiniGameUtil::playCommonSound("button.wav");
    engine::Director::getInstance()->pushScene(MiniGamePause::scene());
    _paused = true;
}

// ---- pause page -------------------------------------------------------------------------------------------

engine::Scene* MiniGamePause::scene() {
    auto* scene = engine::Scene::create();
    if (MiniGameBgLayer* bg = MiniGameBgLayer::layerWithFile(MiniGameUtil::getUICommonPath("gamebg.jpg").c_str()))
        scene->addChild(bg, 0);
    // The page and its top layer both hang from the scene, because the close button sits in the
    // top layer but calls back into the page.
    MiniGamePause* page = create();
    scene->addChild(page, 1);
    scene->addChild(page->_topLayer, 4);
    return scene;
}

MiniGamePause* MiniGamePause::create() { return minigame::initialised(new MiniGamePause()); }

// Gives back the reference taken in init(); the pointer is still null if init() failed before
// creating the layer.
MiniGamePause::~MiniGamePause() {
    if (_topLayer) _topLayer->release();
}

bool MiniGamePause::init() {
    if (!MiniGameBaseLayer::init()) return false;
    _size = kMiniGameSizeDevice;
    // Remembered here so that Restart() and Quit() act on the game that was current when the page
    // opened.
    _gameId = MiniGameService::getInstance()->getGlobleGameId();
    const float w = _size.width, h = _size.height;
    _topLayer = engine::Layer::create();
    // The page is not this layer's parent, so it holds its own reference; getTopLayer() then stays
    // valid whether or not the scene still has the layer.
    _topLayer->retain();
    MiniGameUtil::scaleLayerToMiddleTop(_topLayer, _size);

    engine::Sprite* bar = topBar(w, h);
    const engine::Size barSize = bar->getContentSize();
    engine::Sprite* title = commonSprite("dbar.png");
    title->setPosition(engine::Vec2(barSize.width / 2, 0.9f * title->getContentSize().height));
    engine::Sprite* word = commonSprite("pause.png");
    word->setPosition(engine::Vec2(title->getContentSize().width / 2, title->getContentSize().height / 2));
    title->addChild(word);
    bar->addChild(title);
    engine::ui::Button* close = MiniGameUtil::createCommonButton("x1.png", "x2.png", "closeButton",
                                                                 [this](engine::Ref* sender) { closePause(sender); });
    close->setPosition(engine::Vec2(barSize.width - close->getContentSize().width / 2, 0.85f * close->getContentSize().height));
    bar->addChild(close);
    _topLayer->addChild(bar, 5);

    engine::Sprite* panel = commonSprite("pbar.png");
    panel->setPosition(engine::Vec2(w / 2, h / 2));
    const engine::Size ps = panel->getContentSize();
    engine::ui::Button* restart = MiniGameUtil::createCommonButton("re1.png", "re2.png", "restartButton",
                                                                   [this](engine::Ref* sender) { Restart(sender); });
    restart->setPosition(engine::Vec2(ps.width / 2, 0.65f * ps.height));
    panel->addChild(restart);
    engine::ui::Button* quit = MiniGameUtil::createCommonButton("quit1.png", "quit2.png", "quitButton",
                                                                [this](engine::Ref* sender) { Quit(sender); });
    quit->setPosition(engine::Vec2(ps.width / 2, 0.35f * ps.height));
    panel->addChild(quit);
    addChild(panel, 5);
    return true;
}

// Pops one scene, returning to the game, half a second after the click. _leaving is set at once
// because a second press during the wait would schedule or pop again.
void MiniGamePause::closePause(engine::Ref*) {
    if (_leaving) return;
    _leaving = true;
    MiniGameUtil::playCommonSound("button.wav");
    scheduleOnce([](float) { engine::Director::getInstance()->popScene(); }, 0.5f, "closePage");
}

void MiniGamePause::Restart(engine::Ref*) {
    if (_leaving) return;
    MiniGameUtil::playCommonSound("button.wav");
    MiniGameService* service = MiniGameService::getInstance();
    // Checked before _leaving is set, so when there is nothing to restart the page's buttons keep
    // working.
    if (!service->hasGameScene(_gameId)) {
        engine::log("MiniGamePause: game %d has no scene; no restart", _gameId);
        return;
    }
    _leaving = true;
    engine::Director* director = engine::Director::getInstance();
    // The pause page must go first: the stack main, game, pause becomes main, game and then main,
    // new game. Replacing without the pop would leave the old game lying under the new one.
    director->popScene();
    director->replaceScene(service->createGameScene(_gameId));
}

// Reports the abandoned game as a failed mission, then leaves by mode: target mode unwinds to the
// root scene, free play goes back to the scene below the game.
void MiniGamePause::Quit(engine::Ref*) {
    if (_leaving) return;
    _leaving = true;
    MiniGameUtil::playCommonSound("button.wav");
    MiniGameService* service = MiniGameService::getInstance();
    auto* analytics = qp::Singleton<GameAnalyticsService>::getInstance();
    engine::Director* director = engine::Director::getInstance();
    if (service->isTargetMode()) {
        // The level string is read while target mode is still on, before it is abandoned.
        analytics->onMissionFailed(GAMissionTypeMiniGameTarget, service->getTargetModelLevelString(), "Quit");
        service->abandonTargetMode();
        director->popToRootScene();
        return;
    }
    const MiniGameBean game = qp::Singleton<MiniGameData>::getInstance()->getMiniGameByID(_gameId);
    analytics->onMissionFailed(GAMissionTypeMiniGameFree, game.getTrackName(), "Quit");
    // The first pop removes the pause page, the second the game beneath it.
    director->popScene();
    director->popScene();
}

// ---- game-over panel --------------------------------------------------------------------------------------

engine::Node* MiniGameGameOver::scene(MiniGameGameOverDelegate* delegate) {
    return minigame::heldWithDelegate(create(), delegate);
}

MiniGameGameOver* MiniGameGameOver::create() { return minigame::initialised(new MiniGameGameOver()); }

// Builds the panel and, when the target was reached, a celebration that runs before the panel
// appears. The two-second delay is the celebration's time alone on screen; otherwise the panel
// starts growing at once.
bool MiniGameGameOver::init() {
    if (!engine::Layer::init()) return false;
    const bool reached = MiniGameService::getInstance()->getReachTarger();
    const float delay = reached ? 2.0f : 0.0f;
    if (reached) {
        MiniGameUtil::playCommonSound("crowd_happy.mp3");
        if (engine::Scene* running = engine::Director::getInstance()->getRunningScene()) {
            const engine::Size size = getContentSize();
            // Loads PartyString1.plist to PartyString5.plist and skips one that cannot be created.
            // The effects go into the running scene, as this panel has no parent yet during
            // init(), and they remove themselves when finished.
            for (int i = 1; i <= 5; ++i) {
                const std::string file = "PartyString" + std::to_string(i) + ".plist";
                engine::ParticleSystem* party = engine::ParticleSystem::create(MiniGameUtil::getUICommonPath(file.c_str()));
                if (!party) continue;
                party->setPosition(engine::Vec2(size.width / 2, size.height - BXAD::getAdHeight() - 10));
                party->setAutoRemoveOnFinish(true);
                running->addChild(party, 2);
            }
        }
    }

    _popLayer = MINIGAMEUI::MiniGamePopLayer::create();
    _popLayer->setIsSelfDismiss(false);
    MiniGameUtil::scaleLayerToLeftbottom(_popLayer, kMiniGameSizeDevice);
    addChild(_popLayer);

    _panel = commonSprite("newpannel.png");
    _panel->setName("gameOverPanel");
    _panel->setPosition(engine::Vec2(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2));
    // Nearly invisible until the scale action below grows it to full size.
    _panel->setScale(0.01f);
    const engine::Size ps = _panel->getContentSize();
    engine::Sprite* title = commonSprite("gameOver.png");
    title->setPosition(engine::Vec2(0.5f * ps.width, 0.8f * ps.height));
    _panel->addChild(title);
    engine::Sprite* words = commonSprite("newzi.png");
    words->setPosition(engine::Vec2(0.5f * ps.width, 0.6f * ps.height));
    _panel->addChild(words);
    engine::ui::Button* ok = MiniGameUtil::createCommonButton("ok1.png", "ok2.png", "okButton",
                                                              [this](engine::Ref* sender) { actionEndCallback(sender); });
    ok->setPosition(engine::Vec2(0.5f * ps.width, 0.3f * ps.height));
    _panel->addChild(ok);
    _popLayer->addChild(_panel);

    // Both actions share the delay so that the panel grows while the background fades to opacity
    // 150: from 2.0 to 2.3 seconds after a reached target, otherwise from 0 to 0.3.
    _panel->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::ScaleTo::create(0.3f, 1.0f)));
    _popLayer->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::FadeTo::create(0.3f, 150)));
    return true;
}

void MiniGameGameOver::actionEndCallback(engine::Ref*) {
    if (_answered) return;  // one result page per game
    _answered = true;
    // ToResult() may already remove this panel from its parent, and close() still has to run
    // afterwards, so a local reference keeps the object alive until the method returns.
    engine::RefPtr<MiniGameGameOver> keep(this);
    if (_delegate) _delegate->ToResult();
    close();
}

// The parent's reference may be the last one, so a caller must not use the panel afterwards unless
// it holds its own.
void MiniGameGameOver::close() { removeFromParentAndCleanup(true); }
