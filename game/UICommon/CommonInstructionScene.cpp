/*
 * Builds a one-card scene in front of an activity and hands over to that activity when play is
 * pressed. The static factory fills in the title, picture, next-scene factory and push flag before
 * the layer is entered, because the first finished transition reads the title and picture to fill
 * the layout. From there the animation is a chain: "cardAct" ends and starts "UpperAct", whose
 * "emitter" frame event launches the fireworks. The two buttons share the _playing and _closing
 * flags and one timer named "playActivity", which play starts and close cancels.
 */
#include "UICommon/CommonInstructionScene.h"

#include "App/BXAD.h"
#include "App/GameAnalyticsService.h"
#include "App/GameDataService.h"
#include "App/JSBCommonFunctions.h"
#include "Framework/QPCSLoader.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/layout/Loader.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"

QP_CCS_READER(CommonInstructionScene);

engine::Scene* CommonInstructionScene::scene(const std::string& title, engine::Node* card, sceneFactory factory,
                                             bool push) {
    // The cast gives null both when the loader returns no node and when the layout's root is
    // another class, so one check covers the two.
    auto* layer = dynamic_cast<CommonInstructionScene*>(
        qp::QPCSLoader::createNode(kLayoutFile, engine::Director::getInstance()->getWinSize()));
    if (!layer) {
        engine::log("CommonInstructionScene: the card \"%s\" does not load", kLayoutFile);
        return nullptr;
    }
    layer->setTitle(title);
    layer->setCard(card);
    layer->setNextSceneCreator(std::move(factory));
    layer->setBPush(push);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer, 0, kLayerTag);
    return scene;
}

CommonInstructionScene::~CommonInstructionScene() {
    if (_card) _card->release();
}

bool CommonInstructionScene::init() { return LXIAPScene::init(); }

void CommonInstructionScene::setCard(engine::Node* card) {
    if (card == _card) return;
    // The new picture is retained before the old one is released, in case the old one holds the
    // last reference to it. Passing null just drops the current picture.
    if (card) card->retain();
    if (_card) _card->release();
    _card = card;
}

engine::layout::ClickCallback CommonInstructionScene::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name,
                                   {{"closeCallback", &CommonInstructionScene::closeCallback},
                                    {"playCallback", &CommonInstructionScene::playCallback}});
}

engine::Node* CommonInstructionScene::find(const char* name) {
    return qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(this, name);
}

void CommonInstructionScene::onEnter() {
    LXIAPScene::onEnter();
    BXAD::showAD(false, true, 0);
    engine::AudioEngine::getInstance()->setMusicVolume(0.8f);
    if (getOnEnterFirstLoad()) {
        setOnEnterFirstLoad(false);
        if (engine::Node* bg = find("ui_bsbg_1"))
            qp::Singleton<qp::QPUIHelper>::getInstance()->fixNodeWithContentMode(bg, this,
                                                                                qp::QPUIHelper::ContentModeFill);
    }
}

void CommonInstructionScene::onEnterTransitionDidFinish() {
    LXIAPScene::onEnterTransitionDidFinish();
    // The rest runs once per card: a second pass would add _card to the frame while it already has
    // a parent, and would start the animations again.
    if (!getOnEnterTransitionDidFinishedFirstLoad()) return;
    setOnEnterTransitionDidFinishedFirstLoad(false);

    scheduleOnce([](float) { engine::AudioEngine::getInstance()->playEffect(kEnterSound); }, 0.05f, "gameinSound");
    scenelayout::setNodeText(find("Text_1"), _title);
    // The position is in the frame's own coordinates: a 400 by 300 frame puts the picture at (200,
    // 150). Without a frame or a picture the animations still run.
    if (engine::Node* frame = find("ui_smjmbg_0_1"); frame && _card) {
        const engine::Size size = frame->getContentSize();
        _card->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        frame->addChild(_card);
    }

    engine::layout::Timeline* cardAct = engine::layout::Loader::createTimeline(kLayoutFile);
    if (!cardAct) return;
    runAction(cardAct);
    // "UpperAct" waits for the last frame of "cardAct", so without the first timeline there are no
    // fireworks either. Both last-frame handlers clear themselves when called and so run once.
    cardAct->setLastFrameCallFunc([this, cardAct] {
        cardAct->clearLastFrameCallFunc();
        engine::layout::Timeline* upper = engine::layout::Loader::createTimeline(kLayoutFile);
        if (!upper) return;
        upper->setFrameEventCallFunc([this](const engine::layout::FrameEvent& event) { onUpperFrameEvent(event); });
        upper->setLastFrameCallFunc([upper] {
            upper->clearLastFrameCallFunc();
            qp::Singleton<GameAnalyticsService>::getInstance()->loadChartboost("LevelAnimationScene");
        });
        runAction(upper);
        upper->play("UpperAct", false);
    });
    cardAct->play("cardAct", false);
}

void CommonInstructionScene::onUpperFrameEvent(const engine::layout::FrameEvent& event) {
    if (event.name != "emitter") return;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    struct Firework {
        float delay, x, y;
    };
    // x and y are fractions of the window: at 1000 by 600 the bursts come at (300, 300) at once,
    // (700, 480) after 0.2 s and (600, 180) after 0.4 s.
    for (const Firework& f : {Firework{0.0f, 0.3f, 0.5f}, Firework{0.2f, 0.7f, 0.8f}, Firework{0.4f, 0.6f, 0.3f}}) {
        const engine::Vec2 at(win.width * f.x, win.height * f.y);
        runAction(engine::Sequence::create(engine::DelayTime::create(f.delay), engine::CallFunc::create([this, at] {
            if (engine::ParticleSystem* firework = engine::ParticleSystem::create(kFireworkFile)) {
                firework->setAutoRemoveOnFinish(true);
                firework->setPosition(at);
                addChild(firework, 10);
            }
        })));
    }
}

void CommonInstructionScene::closeCallback(engine::Ref*) {
    // The flag keeps a second tap from popping the scene underneath as well. _playing is not
    // tested, so close still works while play's delay runs.
    if (_closing) return;
    _closing = true;
    engine::AudioEngine::getInstance()->playEffect(kCloseSound);
    // The activity still waiting for play's 0.6 s dies with the card.
    unschedule("playActivity");
    engine::Director::getInstance()->popScene();
}

void CommonInstructionScene::playCallback(engine::Ref*) {
    if (_playing || _closing) return;
    _playing = true;
    JSBCommonFunctions::getInstance()->setMopubBanner(true);
    if (auto* play = dynamic_cast<engine::ui::Button*>(find("Button_play"))) play->setEnabled(false);
    // This key must match the one closeCallback unschedules; otherwise a closed card could still
    // open its activity.
    scheduleOnce([this](float) { openActivity(); }, kPlayDelay, "playActivity");
    qp::Singleton<GameAnalyticsService>::getInstance()->onMissionBegin(
        GAMissionTypeMainGame, qp::Singleton<GameDataService>::getInstance()->getCurrentMainGameID());
}

void CommonInstructionScene::openActivity() {
    engine::Director* director = engine::Director::getInstance();
    // The pop comes before the factory call, so a missing factory or a null scene leaves the scene
    // below the card in view. With a stack of [map, card], push ends as [map, activity] and
    // replace as [activity].
    director->popScene();
    if (!_nextSceneCreator) return;
    engine::Scene* next = _nextSceneCreator();
    if (!next) {
        engine::log("CommonInstructionScene: the activity \"%s\" made no scene", _title.c_str());
        return;
    }
    // After the pop the scene that pushed the card is on top: the activity goes over it or in its place.
    if (_push) director->pushScene(next);
    else director->replaceScene(next);
}
