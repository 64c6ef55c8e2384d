/*
 * Shows the daily-bonus pop-up and carries out its two answers: put the bonus off, or claim it
 * through a rewarded video. Both go through hide, which sets _closing and plays the leaving
 * animation, whose end calls the hiding-finished callback. The outcome is handed to the
 * daily-bonus service and its flags, so nothing of it depends on the pop-up staying there.
 */
#include "Extension/DailyBonusNode.h"

#include "App/BXSpread.h"
#include "App/GameRewardService.h"
#include "Extension/DailyBonusService.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCSLoader.h"
#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsReader.h"
#include "engine/core/Log.h"
#include "engine/core/MessageBox.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"

QP_CCS_READER(DailyBonusNode);

// Null when the layout does not load or its root is of another type.
DailyBonusNode* DailyBonusNode::nodeWithCSLoader() {
    auto* node = dynamic_cast<DailyBonusNode*>(qp::QPCSLoader::createNode(kLayout));
    if (!node) {
        engine::log("%s: no daily-bonus pop-up", kLayout);
        return nullptr;
    }
    node->setCanceButton(rewards::seekButton(node, "closeButton"));
    node->setWatchButton(rewards::seekButton(node, "videoButton"));
    return node;
}

DailyBonusNode::~DailyBonusNode() {
    if (_timeline) _timeline->release();
}

engine::layout::ClickCallback DailyBonusNode::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name,
                                   {{"canceVideo", &DailyBonusNode::canceVideo}, {"wathcVideo", &DailyBonusNode::wathcVideo}});
}

void DailyBonusNode::onEnter() {
    PopoverContentNode::onEnter();
    setOnEnterFirstLoad(false);
}

// The timeline is retained, so the pointer stays valid after the animation has finished and can be
// stopped and released by the next play or released by the destructor.
void DailyBonusNode::play(const char* animation, bool reportEnd) {
    if (_timeline) {
        stopAction(_timeline);
        _timeline->release();
        _timeline = nullptr;
    }
    _timeline = rewards::playTimeline(this, kLayout, animation, false);
    if (_timeline) _timeline->retain();
    if (!reportEnd) return;
    auto finished = [this] {
        // Looked up when the animation ends, so a callback set after hide still counts.
        if (auto done = getHidingFinishedCallback()) done();
    };
    if (_timeline)
        _timeline->setLastFrameCallFunc(finished);
    else
        finished();  // without its animation the pop-up still goes away
}

void DailyBonusNode::show() { play("animation1", false); }

void DailyBonusNode::hide() {
    _closing = true;
    play("animation2", true);
}

void DailyBonusNode::canceVideo(engine::Ref*) {
    if (_closing) return;  // answered already: the pop-up is on its way out
    qp::DailyBonusService* service = qp::DailyBonusService::getInstance();
    service->scheduleReminder(qp::DailyBonusService::kReminderAfterCancel);
    // The flag is set before postRefresh, so whatever that refreshes can read the new state.
    DailyBonusServiceAux::setDailyBonusAlertNodeHasBeenShowed();
    qp::DailyBonusService::postRefresh();
    hide();
}

void DailyBonusNode::wathcVideo(engine::Ref*) {
    if (_closing) return;
    // hide sets _closing before the request goes out, so a second tap cannot ask for a second
    // reward.
    hide();
    // The handlers run within the request, while this pop-up is still there; they need nothing of it.
    GameRewardService::getInstance()->requestReward(
        GameRewardService::RewardTypeDailyBonus, GameRewardService::ChannelTypeRewardedVideo, "DailyBonus",
        {{GameRewardService::AdTypeRewarded,
          [] {
              DailyBonusServiceAux::setDailyBonusAlertNodeHasBeenShowed();
              DailyBonusServiceAux::setGotDailyBonus();
              qp::DailyBonusService::postRefresh();
              BXSpread::showCBVideo();
              qp::DailyBonusService::getInstance()->scheduleReminder(qp::DailyBonusService::kReminderAfterClaim);
          }},
         {GameRewardService::AdTypeNone, [] {
              // Without a video neither flag is set, so the bonus is not marked as claimed; the
              // reminder is the one used after a cancel.
              engine::showMessageBox(kNoBonusMessage, kNoBonusTitle);
              qp::DailyBonusService::getInstance()->scheduleReminder(qp::DailyBonusService::kReminderAfterCancel);
          }}});
}
