/*
 * Shows the charging-boost button where it is supported and opens the offer from a tap or, a
 * limited number of times, by itself. The first entry sets up the state and may start a short
 * timer that ends in checkAutoTigger. The stored count is shared by all nodes, and
 * getBoostAutoShow reads it too.
 */
#include "Extension/ChargingBoostNode.h"

#include "App/BXSpread.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsReader.h"
#include "engine/core/UserDefault.h"

QP_CCS_READER(ChargingBoostNode);

engine::layout::ClickCallback ChargingBoostNode::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name, {{"showChargingBoostDialog", &ChargingBoostNode::showChargingBoostDialog}});
}

void ChargingBoostNode::onEnter() {
    Node::onEnter();
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    _opened = false;
    // Overrides an earlier setAutoTigger: tag 9988 gives false, every other tag true.
    _autoTrigger = getTag() != kNoAutoTriggerTag;
    const bool supported = BXSpread::isSupportChargingBoost();
    setVisible(supported);
    if (!supported) return;
    rewards::playTimeline(this, kLayout, "repeatAnimation", true);
    if (_autoTrigger) scheduleOnce([this](float dt) { checkAutoTigger(dt); }, kAutoTriggerDelay, "checkAutoTigger");
}

void ChargingBoostNode::showChargingBoostDialog(engine::Ref*) {
    // A tap during the 0.8 second wait keeps the timer from opening the offer again.
    _opened = true;
    BXSpread::showChargingBoostAlert();
}

void ChargingBoostNode::checkAutoTigger(float) {
    if (!_autoTrigger || _opened) return;
    if (BXSpread::isChargingBoostOpen()) return;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const int times = store->getIntegerForKey(kAutoTriggerTimesKey, 0);
    // Counts 0, 1 and 2 pass and are stored as 1, 2 and 3; at 3 the offer no longer opens by
    // itself.
    if (times >= kAutoTriggeringTimes) return;
    BXSpread::showChargingBoostAlert();
    store->setIntegerForKey(kAutoTriggerTimesKey, times + 1);
    store->flush();
}

bool ChargingBoostNode::getBoostAutoShow() {
    if (!BXSpread::isSupportChargingBoost()) return false;
    if (BXSpread::isChargingBoostOpen()) return false;
    return engine::UserDefault::getInstance()->getIntegerForKey(kAutoTriggerTimesKey, 0) < kAutoTriggeringTimes;
}
