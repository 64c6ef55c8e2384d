/*
 * Runs the home screen, where the spa must be done before the girl can sleep. The sub level of HOM
 * in GameDataService is the shared state: spaDone() reads it to enable the sleep button and to
 * choose the guide. First-load flags keep the setup to one run, while the button state is
 * refreshed at each arrival. The spa is pushed over this scene, which stays alive under it;
 * sleeping and going back replace the scene.
 */
#include "Home/HomeScene.h"

#include "App/GameDataService.h"
#include "App/GirlCharactor.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCSLoader.h"
#include "Framework/QPCcsReader.h"
#include "Home/SpaScene.h"
#include "Map/MapNightScene.h"
#include "Map/MapScene.h"
#include "UICommon/CommonInstructionScene.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

QP_CCS_READER(HomeScene);

namespace {

GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }
// Any sub level other than 0 counts as done.
bool spaDone() { return gameData()->getCurrentSubLevel(GameDataService::HOM) != 0; }

/// A node's centre in world coordinates.
engine::Vec2 worldCentre(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

}  // namespace

engine::Scene* HomeScene::scene() { return scenelayout::sceneOfLayout<HomeScene>(kLayout, "HomeScene"); }

bool HomeScene::init() { return LXIAPScene::init(); }

// Ties the callback names used in the layout to this class's methods; a handler added to the
// layout needs an entry here too.
engine::layout::ClickCallback HomeScene::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name,
                                   {{"spaCallback", &HomeScene::spaCallback}, {"sleepCallback", &HomeScene::sleepCallback}});
}

void HomeScene::onEnter() {
    LXIAPScene::onEnter();
    // Set on every entry, before the first-load check, so it also applies when the scene comes
    // back from under another one.
    engine::AudioEngine::getInstance()->setMusicVolume(0.8f);
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    if (engine::Node* bg = rewards::seek(this, "ui_bg_home_1"))
        qp::Singleton<qp::QPUIHelper>::getInstance()->fixNodeWithContentMode(bg, this, qp::QPUIHelper::ContentModeFill);
    _sleeping = false;
}

// The bar, the button animation and the girl are set up on the first arrival; the sleep button is
// checked each time, which is how it opens after a return from the spa.
void HomeScene::onEnterTransitionDidFinish() {
    LXIAPScene::onEnterTransitionDidFinish();
    if (getOnEnterTransitionDidFinishedFirstLoad()) {
        setOnEnterTransitionDidFinishedFirstLoad(false);
        if (engine::Node* next = rewards::seek(this, "nextButton")) next->setVisible(false);
        auto* bar = dynamic_cast<CommonUILayer*>(rewards::seek(this, "CommonUILayer"));
        if (bar && bar->getBackButton())
            bar->getBackButton()->addClickEventListener([this](engine::Ref* sender) { backCallback(sender); });
        scheduleOnce(
            [this, bar](float) {
                engine::layout::Timeline* buttons =
                    rewards::playTimeline(rewards::seek(this, "BottomButtonPanel"), kLayout, "BottomButtonIn", false);
                rewards::playTimeline(bar, kLayout, "showAnimation", false);
                // The guide waits for the last frame because playGuide() reads the buttons'
                // positions, which are final once they have slid in. Without this timeline no
                // guide is played.
                if (buttons) buttons->setLastFrameCallFunc([this] { playGuide(); });
            },
            kButtonsDelay, "delayBottomButtonIn");
        DressUpCharactorInterface* girl = DressUpCharactorInterface::createDressUpcharactor(0.5f);
        engine::Node* panel = rewards::seek(this, "CharactorPanel");
        // The interface is cast across to its node side to be added to the panel; if the girl or
        // the panel is missing, the screen goes on without her.
        if (auto* node = dynamic_cast<engine::Node*>(girl); node && panel) {
            panel->addChild(node);
            girl->playDressUpIntoAnimation();
        } else {
            engine::log("HomeScene: no girl in \"CharactorPanel\"");
        }
    }
    auto* sleep = dynamic_cast<engine::ui::Widget*>(rewards::seek(this, "ButtonSleep"));
    if (!spaDone()) {
        gameData()->setSubLevel(GameDataService::HOM, 0);
        if (sleep) sleep->setEnabled(false);
    } else if (sleep) {
        sleep->setEnabled(true);
    }
}

// Points at the one button that is due: with sub level 0 the sleep guide is hidden and the spa
// button is shown, otherwise the other way round.
void HomeScene::playGuide() {
    auto* guide = dynamic_cast<GameGuideLayer*>(rewards::seek(this, "GameGuideLayer"));
    engine::Node* spa = rewards::seek(this, "ButtonSpa");
    engine::Node* sleep = rewards::seek(this, "ButtonSleep");
    if (!guide || !spa || !sleep) {
        engine::log("HomeScene: no guide or no buttons for it");
        return;
    }
    const bool spaDue = !spaDone();
    guide->hideGuide(spaDue ? "sleepGuide" : "spaGuide");
    const engine::Vec2 point = worldCentre(spaDue ? spa : sleep);
    const std::string name = spaDue ? "spaGuide" : "sleepGuide";
    // The point and name are copied into the callback, so the guide shows what was due when
    // playGuide() ran, not when the delay ends.
    scheduleOnce([guide, point, name](float) { guide->showClickGuide(point, name); }, kGuideDelay, "delayShowGuide");
}

void HomeScene::spaCallback(engine::Ref*) {
    engine::Sprite* card = engine::Sprite::create(kSpaCard);
    // SpaScene::scene is passed as a function, not called here, so this method builds no spa scene
    // itself.
    if (engine::Scene* instruction = CommonInstructionScene::scene("Spa", card, SpaScene::scene, false))
        engine::Director::getInstance()->pushScene(instruction);
}

void HomeScene::sleepCallback(engine::Ref*) {
    // The fade leaves this scene on screen for a while, and a second tap would pass another day.
    if (_sleeping) return;
    _sleeping = true;
    GameDataService* data = gameData();
    data->setDayPass();
    data->setMainLevel(GameDataService::HND);
    data->resetAllSubLevel();
    // The loop needs HND to HOM to be consecutive enum values with HND the lowest; a place added
    // outside that range would keep its new-game mark.
    for (int place = GameDataService::HND; place <= GameDataService::HOM; ++place)
        data->setNewMiniGame(static_cast<GameDataService::SCENE>(place), false);
    data->setCurrentPlace(GameDataService::HND);
    // The saved state is changed before the night map is built, so that scene starts from the new
    // day's data.
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kNightFade, MapNightScene::scene()));
}

void HomeScene::backCallback(engine::Ref*) {
    engine::AudioEngine::getInstance()->playEffect("sound/touch.mp3");
    engine::Director::getInstance()->replaceScene(MapScene::scene());
}
