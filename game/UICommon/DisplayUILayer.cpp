/*
 * Drives a result overlay whose nodes come from a layout and are looked up by name. The buttons
 * are found when the layout has loaded and again each time the layer enters. Showing the result
 * locks the buttons, starts sound, animation and particles, and lets a timed sequence unlock them.
 * Nodes that the layout lacks are skipped, so a layout may hold just some of them. The button taps
 * go out to the more-games offer and to a page opened by BXSpread.
 */
#include "UICommon/DisplayUILayer.h"

#include "App/BXAD.h"
#include "App/BXSpread.h"
#include "App/GameRewardService.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "UICommon/CelebrateParticlesLayer.h"
#include "UICommon/LXIAPScene.h"
#include "UICommon/LXkvomoSprite.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "engine/layout/Loader.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"

QP_CCS_READER(DisplayUILayer);

namespace {

constexpr const char* kTouchSound = "sound/touch.mp3";

engine::Node* seek(engine::Node* root, const char* name) {
    return qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(root, name);
}

}  // namespace

// The function-local static is built on first use, so a feature may set its hook before any
// overlay exists. All overlays share this one object.
DisplayUILayer::Hooks& DisplayUILayer::hooks() {
    static Hooks hooks;
    return hooks;
}

engine::layout::ClickCallback DisplayUILayer::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name,
                                   {{"moreCallback", &DisplayUILayer::moreCallback},
                                    {"tkvomoCallback", &DisplayUILayer::tkvomoCallback},
                                    {"shareCallback", &DisplayUILayer::shareCallback}});
}

void DisplayUILayer::initWithCSFile() { findButtons(); }

void DisplayUILayer::onEnter() {
    Layer::onEnter();
    findButtons();
    BXAD::showAD(false, true, 0);
}

// The cast gives null for a missing node and for one that is not a button, so users of these
// fields check for null. Entering the layer runs this again and replaces whatever a setter stored
// before.
void DisplayUILayer::findButtons() {
    _nextButton = dynamic_cast<engine::ui::Button*>(seek(this, "Button_next"));
    _shareButton = dynamic_cast<engine::ui::Button*>(seek(this, "Button_post"));
    _restartButton = dynamic_cast<engine::ui::Button*>(seek(this, "Button_restart"));
}

void DisplayUILayer::setResultButtonsTouchable(bool touchable) {
    if (_nextButton) _nextButton->setTouchEnabled(touchable);
    // When locksRestart() is false, restart is left out of both the lock and the unlock and keeps
    // the touch state it had.
    if (_restartButton && locksRestart()) _restartButton->setTouchEnabled(touchable);
}

void DisplayUILayer::showDisplayLayer() {
    engine::AudioEngine::getInstance()->playEffect(kCheerSound);
    setResultButtonsTouchable(false);

    // The sequence runs on the layer itself, which the lambdas capture. Its last step undoes the
    // lock set just above.
    runAction(engine::Sequence::create(
        engine::CallFunc::create([this] {
            if (engine::layout::Timeline* timeline = engine::layout::Loader::createTimeline(displayActLayout())) {
                runAction(timeline);
                timeline->play("DisplayAct", false);
            }
            if (engine::Node* promo = seek(this, "Button_adplay")) {
                const engine::Size size = promo->getContentSize();
                // For a button 200 units wide the width passed is 160. The position is half the
                // button's size because a child is placed in its parent's own coordinates.
                if (LXkvomoSprite* letters = LXkvomoSprite::create(0, size.width * 0.8f, 0.6f)) {
                    letters->setScale(0.8f);
                    letters->setPosition(engine::Vec2(size.width / 2, size.height / 2));
                    promo->addChild(letters);
                }
            }
        }),
        engine::DelayTime::create(kLockSeconds),
        engine::CallFunc::create([this] { setResultButtonsTouchable(true); })));

    if (auto* celebrate = dynamic_cast<CelebrateParticlesLayer*>(seek(this, "FileNode_celebrate"))) {
        celebrate->setVisible(true);
        celebrate->play();
    } else {
        engine::log("DisplayUILayer: no celebration layer \"FileNode_celebrate\"");
    }

    // Calling an empty std::function throws, so the hook is tested along with the node.
    if (engine::Node* boost = seek(this, "chargingBoostNode"); boost && hooks().checkChargingBoost)
        hooks().checkChargingBoost(boost);
}

void DisplayUILayer::moreCallback(engine::Ref*) {
    engine::AudioEngine::getInstance()->playEffect(kTouchSound);
    LXIAPScene::showMoreGames(GameRewardService::kNoOfferMessage, GameRewardService::kNoVideoTitle);
}

void DisplayUILayer::tkvomoCallback(engine::Ref*) {
    engine::AudioEngine::getInstance()->playEffect(kTouchSound);
    BXSpread::openkvomoUrl();
}

void DisplayUILayer::shareCallback(engine::Ref*) {
    // The share button only clicks.
    engine::AudioEngine::getInstance()->playEffect(kTouchSound);
}
