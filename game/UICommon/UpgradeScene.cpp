/*
 * Shows a card for a newly opened room and closes it again. scene() builds the card from its
 * layout and hangs the icon in a holder node; once the scene transition is over, a cheer plays,
 * and its last frame leads to showButton, which sets the title, grows the icon and schedules the
 * button animations. Both buttons end in outCallBack, where _out guards the pop. The title comes
 * from openedEntryIndex, which turns the stored level data into a collection book position.
 */
#include "UICommon/UpgradeScene.h"

#include "App/BXAD.h"
#include "App/GameDataService.h"
#include "App/JSBCommonFunctions.h"
#include "Extension/HandBookService.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCSLoader.h"
#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsReader.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"

QP_CCS_READER(UpgradeScene);

engine::Scene* UpgradeScene::scene(engine::Node* icon) {
    auto* card = dynamic_cast<UpgradeScene*>(
        qp::QPCSLoader::createNode(kLayout, engine::Director::getInstance()->getWinSize()));
    if (!card) engine::log("%s: no upgrade card", kLayout);
    if (card && icon) {
        if (engine::Node* holder = rewards::seek(card, "node")) {
            holder->addChild(icon);
            // The tiny scale hides the icon until showButton grows the holder to 1. Scaling the
            // holder leaves the icon's own scale untouched.
            holder->setScale(0.001f);
        }
    }
    return scenelayout::sceneWith(card);
}

bool UpgradeScene::init() {
    if (!LXIAPScene::init()) return false;
    _out = false;
    return true;
}

engine::layout::ClickCallback UpgradeScene::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name,
                                   {{"playButton", &UpgradeScene::playCallBack}, {"outButton", &UpgradeScene::outButtonCallBack}});
}

void UpgradeScene::onEnter() {
    LXIAPScene::onEnter();
    BXAD::showAD(false, true, 0);
    // The ad call above runs at every entry, but the looping background and the button set-up are
    // needed only at the first.
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    rewards::playTimeline(rewards::seek(this, "backgroundAll"), kLayout, "animation0", true);
    if (engine::ui::Button* out = rewards::seekButton(this, "outButton")) out->setZoomScale(0);
}

void UpgradeScene::onEnterTransitionDidFinish() {
    LXIAPScene::onEnterTransitionDidFinish();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->preloadEffect("sound/crowd_happy.mp3");
    audio->playEffect("sound/crowd_happy.mp3");
    engine::layout::Timeline* cheer = rewards::playTimeline(rewards::seek(this, "congratulations"), kLayout, "animation1", false);
    rewards::playTimeline(rewards::seek(this, "newLevel"), kLayout, "animation1", false);
    // The buttons wait for the cheer's last frame. Without a cheer timeline no frame would ever
    // call showButton, so it is called directly and the card can still be closed.
    if (cheer)
        cheer->setLastFrameCallFunc([this] { showButton(); });
    else
        showButton();
}

int UpgradeScene::openedEntryIndex() {
    GameDataService* data = qp::Singleton<GameDataService>::getInstance();
    struct Room {
        GameDataService::SCENE place;
        int last;    // the highest sub-level with a room of its own
        int offset;  // where the place's rooms start in the collection book
    };
    Room room;
    switch (data->getCurrentMainLevel()) {
        case 1: room = {GameDataService::WPL, 5, 0}; break;
        case 2: room = {GameDataService::SHP, 2, 6}; break;
        case 3: room = {GameDataService::PRK, 3, 8}; break;
        default: return -1;
    }
    const int s = data->getCurrentSubLevel(room.place);
    // A locked, negative or too high sub-level gives -1, and showButton then leaves the title
    // alone. For example, main level 3 with unlocked sub-level 3 gives 3 + 8 = 11, while sub-level
    // 4 exceeds the last room, 3, and gives -1.
    if (!data->isSubLevelUnlock(room.place, s) || s < 0 || s > room.last) return -1;
    return s + room.offset;
}

void UpgradeScene::showButton() {
    const int index = openedEntryIndex();
    if (index >= 0) {
        if (engine::Node* title = rewards::seek(this, "Text_1")) {
            rewards::setText(title, qp::Singleton<HandBookService>::getInstance()->getDataAtIndex(index).title);
            title->setVisible(true);
            title->setLocalZOrder(3);
        }
    }
    if (engine::Node* holder = rewards::seek(this, "node")) {
        // A wiggle left by an earlier call is stopped first, so that two of them never turn the
        // same node.
        holder->stopActionByTag(kWiggleTag);
        // One round swings between 10 and -10 degrees in five steps of 0.1 s and then rests for
        // 1.5 s, 2 s in all.
        auto* wiggle = engine::RepeatForever::create(engine::Sequence::create(
            engine::RotateTo::create(0.1f, 0), engine::RotateTo::create(0.1f, 10), engine::RotateTo::create(0.1f, 0),
            engine::RotateTo::create(0.1f, -10), engine::RotateTo::create(0.1f, 0), engine::DelayTime::create(1.5f)));
        // A sequence cannot hold an endless part: the wiggle starts when the growth ends.
        wiggle->setTag(kWiggleTag);
        // The wiggle belongs to no node during the 0.2 s of growth, so this reference, captured by
        // the lambda, keeps it alive until it is run.
        engine::RefPtr<engine::Action> keep(wiggle);
        engine::Node* target = holder;
        holder->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.0f), engine::CallFunc::create([target, keep] {
                                                       target->runAction(keep.get());
                                                   })));
    }
    scheduleOnce([this](float dt) { buttonAppear(dt); }, 0.2f, "buttonAppear");
}

void UpgradeScene::buttonAppear(float) {
    for (const char* name : {"playButton", "outButton"})
        rewards::playTimeline(rewards::seek(this, name), kLayout, "animation2", false);
}

void UpgradeScene::playCallBack(engine::Ref* sender) { outCallBack(sender); }

// Unlike playCallBack, which closes at once, this path waits for kOutDelay and switches the banner
// on just before closing.
void UpgradeScene::outButtonCallBack(engine::Ref*) {
    scheduleOnce(
        [this](float) {
            JSBCommonFunctions::getInstance()->setMopubBanner(true);
            outCallBack(this);
        },
        kOutDelay, kOutKey);
}

void UpgradeScene::outCallBack(engine::Ref*) {
    engine::AudioEngine::getInstance()->playEffect("sound/touch.mp3");
    // The sound comes before this test, so a repeated press is still heard, but it can't pop the
    // scene below the card.
    if (_out) return;
    _out = true;
    GameDataService* data = qp::Singleton<GameDataService>::getInstance();
    data->setNewMiniGame(data->getCurrentPlace(), false);
    engine::Director::getInstance()->popScene();
}
