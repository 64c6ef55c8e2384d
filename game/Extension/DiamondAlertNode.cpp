/*
 * Runs the diamond alert as a small state machine around one animation at a time. show() and
 * hide() both go through play(), which raises _busy, starts the timeline and lowers _busy at its
 * last frame; the three button callbacks return early while it is up. Only the hiding animation
 * reports its end to the popover. Each button leads to hide(), and two of them also start a video
 * request or the arcade.
 */
#include "Extension/DiamondAlertNode.h"

#include "App/GameRewardService.h"
#include "App/JSBCommonFunctions.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCSLoader.h"
#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsReader.h"
#include "MiniGames/MiniGameMainPage.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"

QP_CCS_READER(DiamondAndroidAlertNode);

qp::PopoverContentNode* DiamondAlertNode::create(const DiamondAlertInfo&) { return DiamondAndroidAlertNode::nodeWithCSLoader(); }

DiamondAndroidAlertNode* DiamondAndroidAlertNode::nodeWithCSLoader() {
    // The cast gives null both when the layout fails to load and when its root is of another type,
    // so callers have one case to test.
    auto* node = dynamic_cast<DiamondAndroidAlertNode*>(qp::QPCSLoader::createNode(kLayout));
    if (!node) engine::log("%s: no diamond alert", kLayout);
    return node;
}

DiamondAndroidAlertNode::~DiamondAndroidAlertNode() {
    // Balances the retain() in play() for the last timeline played.
    if (_timeline) _timeline->release();
}

engine::layout::ClickCallback DiamondAndroidAlertNode::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name,
                                   {{"overButton", &DiamondAndroidAlertNode::overCallback},
                                    {"watchButton", &DiamondAndroidAlertNode::watchCallback},
                                    {"playButton", &DiamondAndroidAlertNode::playCallback}});
}

void DiamondAndroidAlertNode::onEnter() {
    DiamondAlertNode::onEnter();
    // The gems and titles are prepared once; a later entry, such as the return from a pushed
    // scene, must not move the titles or start the spins a second time.
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    struct Gem {
        const char* button;
        const char* diamond;
    };
    for (const Gem& gem : {Gem{"watchButton", "diamond2"}, Gem{"playButton", "diamond1"}}) {
        engine::ui::Button* button = rewards::seekButton(this, gem.button);
        if (!button) {
            engine::log("%s: no \"%s\"", kLayout, gem.button);
            continue;
        }
        // Found before the titles move: the button's normal picture is not among its plain children.
        engine::Node* diamond = rewards::seek(button, gem.diamond);
        qp::QPUIHelper::getInstance()->fixButtonTitle(button);
        rewards::playTimeline(diamond, kFlyDiamondLayout, "rotate", true);
    }
}

// Replaces the running timeline, if there is one, with the named animation. Stopping comes before
// the release because stopAction() still needs the pointer. A hide() during the appear animation
// therefore drops that animation together with its end callback.
void DiamondAndroidAlertNode::play(const char* animation, bool reportEnd) {
    if (_timeline) {
        stopAction(_timeline);
        _timeline->release();
        _timeline = nullptr;
    }
    _busy = true;
    _timeline = rewards::playTimeline(this, kLayout, animation, false);
    // Lowers _busy before calling out, because the popover's callback may take this alert down; no
    // member is touched after it.
    auto finished = [this, reportEnd] {
        _busy = false;
        if (reportEnd)
            if (auto done = getHidingFinishedCallback()) done();
    };
    if (!_timeline) {
        finished();  // without its animation the alert still answers and goes away
        return;
    }
    // The node's action list lets go of a finished action, so this extra reference keeps the
    // pointer valid for the next play() or the destructor.
    _timeline->retain();
    _timeline->setLastFrameCallFunc(finished);
}

void DiamondAndroidAlertNode::show() { play("animation0", false); }

void DiamondAndroidAlertNode::hide() { play("animation1", true); }

void DiamondAndroidAlertNode::overCallback(engine::Ref*) {
    if (_busy) return;
    hide();
}

void DiamondAndroidAlertNode::watchCallback(engine::Ref*) {
    if (_busy) return;
    // Starting to hide first raises _busy, so further taps during the disappear animation cannot
    // make a second request.
    hide();
    GameRewardService::getInstance()->requestReward(GameRewardService::RewardTypeBonusDiamond,
                                                    GameRewardService::ChannelTypeRewardedVideo, "DiamondFromMenu");
}

void DiamondAndroidAlertNode::playCallback(engine::Ref*) {
    if (_busy) return;
    JSBCommonFunctions::getInstance()->setMopubBanner(true);
    // Pushing keeps the current scene on the director's stack, so this alert still exists when
    // hide() runs next.
    engine::Director::getInstance()->pushScene(MiniGameMainPage::scene());
    hide();
}
