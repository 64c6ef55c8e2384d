/*
 * Runs the start screen: the layout's buttons are bound to methods by callback name, and each
 * method opens a scene or calls a service. The first onEnter() does the one-time work: it fits the
 * background, adds the privacy button, starts the entrance timeline, applies the music setting and
 * fills the hand book's scene list. Frame events of that timeline then add the animated letters
 * and the start button's pulse. The shortcut listener is different: it is made on entry and
 * dropped on exit, so it lives only while the screen is shown.
 */
#include "UICommon/StartScene.h"

#include "App/AppConfig.h"
#include "App/BXAD.h"
#include "App/BXJniCalls.h"
#include "App/BXSpread.h"
#include "App/GameAnalyticsService.h"
#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "App/GameRewardService.h"
#include "Extension/HandBookService.h"
#include "Framework/QPUIHelper.h"
#include "GamePlay/ParkourScene.h"
#include "Home/SpaScene.h"
#include "Home/WakeUpScene.h"
#include "MiniGames/MiniGameMainPage.h"
#include "RestPlace/ColorinBooksScene.h"
#include "RestPlace/DrawScene.h"
#include "RestPlace/DressUpScene.h"
#include "RestPlace/MakeupScene.h"
#include "RestPlace/PhotoScene.h"
#include "UICommon/LXkvomoSprite.h"
#include "UICommon/PreviewScene.h"
#include "UICommon/PrivacyBtnSprite.h"
#include "WorkPlace/ClinicRooms.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/CheckBox.h"

using engine::Vec2;

StartSceneReader* StartSceneReader::getInstance() {
    // One reader for the whole process, built on first use; callers must not delete the pointer.
    static StartSceneReader reader;
    return &reader;
}

ENGINE_LAYOUT_REGISTER_READER(StartSceneReader, StartSceneReader::getInstance);

// Gives back the two references this class retained. onExit() normally releases the listener and
// nulls it, so the second branch acts only when one is still held.
StartScene::~StartScene() {
    if (_timeline) _timeline->release();
    if (_showShortcutListener) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_showShortcutListener);
        _showShortcutListener->release();
    }
}

engine::Scene* StartScene::scene() {
    engine::Node* layer = scenelayout::loadAtWindowSize(kLayout);
    // A root of another class is logged but still shown; a null layer leads to an empty scene.
    if (layer && !dynamic_cast<StartScene*>(layer)) engine::log("StartScene: %s is not the start layout", kLayout);
    engine::Scene* scene = scenelayout::sceneWith(layer);
    scene->setName("StartScene");
    return scene;
}

void StartScene::pushSceneFuns() {
    HandBookService* book = qp::Singleton<HandBookService>::getInstance();
    // The book outlives this screen, so a new start scene finds it filled and adds nothing twice.
    // It also means that any entry registered earlier would keep this whole list out.
    if (book->getSceneFunCount() > 0) return;
    book->pushSceneFun("Wake Up", WakeUpScene::scene, false);
    book->pushSceneFun("Dressing Room", clinicrooms::roomFactory(0), false);
    book->pushSceneFun("Against Wind", clinicrooms::roomFactory(1), false);
    book->pushSceneFun("Deep Night Job", clinicrooms::roomFactory(2), false);
    book->pushSceneFun("Injured Honeybee", clinicrooms::roomFactory(3), false);
    book->pushSceneFun("Fall Down", clinicrooms::roomFactory(4), false);
    book->pushSceneFun("Pharmacy", clinicrooms::roomFactory(5), false);
    book->pushSceneFun("Makeup", MakeupScene::scene, false);
    book->pushSceneFun("Dress up", DressUpScene::scene, false);
    book->pushSceneFun("Hover-board Racing", ParkourScene::scene, true);
    book->pushSceneFun("Coloring Book", ColorinBooksScene::scene, true);
    book->pushSceneFun("Doodle", VemiraDraw::DrawScene::scene, true);
    book->pushSceneFun("Photo Shot", PhotoScene::scene, false);
    book->pushSceneFun("Spa", SpaScene::scene, false);
}

// ---- callbacks -------------------------------------------------------------------------------------

engine::layout::ClickCallback StartScene::onLocateClickCallback(const std::string& name) {
    using Handler = void (StartScene::*)(engine::Ref*);
    static const std::pair<const char*, Handler> handlers[] = {
        {"startCallback", &StartScene::startCallback},   {"tkvomoCallback", &StartScene::tkvomoCallback},
        {"moreCallback", &StartScene::moreCallback},     {"miniGameCallback", &StartScene::miniGameCallback},
        {"shortcutCallback", &StartScene::shortcutCallback},
    };
    // Names must match exactly; an unknown one gets an empty callback. The lambda copies the
    // method pointer into h, so it does not depend on the loop's variables.
    for (const auto& [key, handler] : handlers) {
        if (name == key) return [this, h = handler](engine::Ref* sender) { (this->*h)(sender); };
    }
    return {};
}

engine::layout::TouchCallback StartScene::onLocateTouchCallback(const std::string&) { return {}; }

engine::layout::EventCallback StartScene::onLocateCallback(const std::string& name) {
    if (name == "musicCallback") return [this](engine::Ref* sender, int type) { musicCallback(sender, type); };
    return {};
}

void StartScene::playTouchSound() { engine::AudioEngine::getInstance()->playEffect(kTouchSound, false, 1.0f, 0.0f, 1.0f); }

void StartScene::startCallback(engine::Ref*) {
    playTouchSound();
    // The start screen is replaced, not kept below the intro.
    engine::Director::getInstance()->replaceScene(PreviewScene::scene());
}

void StartScene::tkvomoCallback(engine::Ref*) {
    playTouchSound();
    BXSpread::openkvomoUrl();
}

void StartScene::moreCallback(engine::Ref*) {
    playTouchSound();
    LXIAPScene::showMoreGames(GameRewardService::kNoOfferMessage, GameRewardService::kNoVideoTitle);
}

void StartScene::miniGameCallback(engine::Ref*) {
    qp::Singleton<GameAnalyticsService>::getInstance()->enterMiniGamePage("FromStartScene");
    playTouchSound();
    // Pushed, so this scene stays below. On return onEnter() runs again but skips the one-time
    // block.
    engine::Director::getInstance()->pushScene(MiniGameMainPage::scene());
}

void StartScene::shortcutCallback(engine::Ref*) { showAddToShortcut(0); }

void StartScene::musicCallback(engine::Ref*, int) {
    // Played before the setting changes, so the click still sounds at the old effects volume.
    playTouchSound();
    auto* box = dynamic_cast<engine::ui::CheckBox*>(find("MusicCheckBox"));
    if (!box) return;
    // A selected box means music off, the reverse of the stored setting; onEnter() sets the box by
    // the same rule. Selecting it stores false, stops the music and mutes the effects.
    const bool on = !box->isSelected();
    qp::Singleton<GameDataService>::getInstance()->setIsPlayMusic(on);
    followMusicSetting(on);
}

void StartScene::followMusicSetting(bool on) {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (on) {
        // Music that is already playing goes on from where it is instead of starting again.
        if (!audio->isMusicPlaying()) audio->playMusic(kMusic, true);
        audio->setEffectsVolume(1.0f);
    } else {
        audio->stopMusic();
        audio->setEffectsVolume(0.0f);
    }
}

// ---- entry and exit --------------------------------------------------------------------------------

engine::Node* StartScene::find(const std::string& name) {
    return qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(this, name);
}

void StartScene::onEnter() {
    LXIAPScene::onEnter();
    if (getOnEnterFirstLoad()) {
        setOnEnterFirstLoad(false);
        auto* ui = qp::Singleton<qp::QPUIHelper>::getInstance();
        if (engine::Node* bg = find("bg")) ui->fixNodeWithContentMode(bg, this, qp::QPUIHelper::ContentModeFill);
        if (auto* privacy = PrivacyBtnSprite::create()) {
            const engine::Size win = engine::Director::getInstance()->getWinSize();
            // Measured from the top left: with a sizeScale of 1 and a window 600 high it sits at
            // (100, 570). The z order of 1000 keeps it above siblings with a lower one.
            privacy->setPosition(Vec2(100 * sizeScale, win.height - 30 * sizeScale));
            addChild(privacy, 1000);
        }
        if (engine::Node* shop = find("ShopButton")) shop->setVisible(false);
        if (engine::Node* more = find("MoreButton")) more->setVisible(AppConfig::getInstance()->getIsMoreGame());
        // Hidden first, because showShortcutBtn() leaves the button as it is while the pop-up
        // exists; otherwise that call decides whether it shows.
        if (engine::Node* shortcut = find("ShortcutButton")) shortcut->setVisible(false);
        showShortcutBtn(this);
        if (!_timeline) {
            _timeline = scenelayout::timeline(kLayout);
            if (_timeline) {
                // Retained because the pointer is used as a member until the destructor, while the
                // timeline itself comes autoreleased.
                _timeline->retain();
                // Set before the timeline runs, so that no frame event can pass unheard.
                _timeline->setFrameEventCallFunc([this](const engine::layout::FrameEvent& e) { onFrameEvent(e); });
                runAction(_timeline);
                _timeline->play("StartAnimation", false);
            }
        }
        const bool musicOn = qp::Singleton<GameDataService>::getInstance()->getIsPlayMusic();
        // The box shows "music off", hence the negation; setting it here keeps it in line with the
        // stored value before the sound follows.
        if (auto* box = dynamic_cast<engine::ui::CheckBox*>(find("MusicCheckBox"))) box->setSelected(!musicOn);
        followMusicSetting(musicOn);
        pushSceneFuns();
    }
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // Outside the one-time block, because onExit() removes the listener and each return to the
    // screen needs a new one.
    if (!_showShortcutListener) {
        _showShortcutListener =
            events->addCustomEventListener(kShowShortcutEvent, [this](engine::EventCustom*) { showShortcutBtn(this); });
        if (_showShortcutListener) _showShortcutListener->retain();
    }
    // Asked for on every entry, also on the way back from a pushed scene.
    BXAD::showAD(false, true, 0);
}

void StartScene::onExit() {
    LXIAPScene::onExit();
    if (_showShortcutListener) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_showShortcutListener);
        _showShortcutListener->release();
        // Nulled so that the next onEnter() registers again and the destructor does not release it
        // a second time.
        _showShortcutListener = nullptr;
    }
}

void StartScene::onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event*) {
    // The back key asks for confirmation instead of leaving at once; other keys do nothing.
    if (key == engine::EventKeyboard::KeyCode::KEY_BACK) bxjni::showExitConfirmDlg();
}

void StartScene::showShortcutBtn(engine::Ref*) {
    // While the add-to-home-screen pop-up is there the button keeps its present state. Otherwise
    // it shows only as long as the game has not been added to the screen.
    if (getAddToShortcutPopUp()) return;
    if (engine::Node* shortcut = find("ShortcutButton")) shortcut->setVisible(!BXSpread::didAddToScreen());
}

void StartScene::onFrameEvent(const engine::layout::FrameEvent& event) {
    // The names come from the layout's timeline, which reports when each button has appeared; the
    // effects wait for that moment.
    if (event.name == "kvomoButtonDidShow") {
        engine::Node* button = find("kvomoButton");
        if (!button) return;
        const engine::Size size = button->getContentSize();
        // A button 200 wide gives a radius of 160, and the scale of 0.8 brings the arch down to
        // 128 on the button. The start delay of 0.6 makes each cycle 1.7 s long.
        if (auto* letters = LXkvomoSprite::create(0, 0.8f * size.width, 0.6f)) {
            letters->setScale(0.8f);
            letters->setPosition(Vec2(size.width / 2, size.height / 2));
            button->addChild(letters);
        }
    } else if (event.name == "StartButtonDidShow") {
        engine::Node* start = find("StartButton");
        if (!start) return;
        // One pulse takes 1.0 + 0.1 + 0.3 = 1.4 s: a rest, a quick swell to 1.2 and a slower
        // return to normal size, so that every cycle starts from the same scale.
        start->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(1.0f), engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.3f, 1.0f))));
    }
}
