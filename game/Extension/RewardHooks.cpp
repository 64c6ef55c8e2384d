// The reward features on the common bar and the result layers: the daily-bonus icon beside the bar's
// coin button, the diamond alert behind it, and the result layers' charging-boost node made eligible
// when they appear. Set once when the library loads.
#include "Extension/ChargingBoostNode.h"
#include "Extension/DailyBonusService.h"
#include "Extension/DailyBonusTitleIconNode.h"
#include "Extension/DiamondAlertNode.h"
#include "Framework/PopoverLayer.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/DisplayUILayer.h"

namespace {

void openDiamondAlert(CommonUILayer*) {
    if (qp::PopoverLayer* popover = qp::PopoverLayer::createWithContentNode(DiamondAlertNode::create())) popover->show();
}

void checkChargingBoost(engine::Node* node) {
    auto* boost = dynamic_cast<ChargingBoostNode*>(node);
    if (!boost) return;
    boost->setAutoTigger(true);
    boost->checkAutoTigger(0);
}

const bool kRewardHooksSet = [] {
    CommonUILayer::hooks().createDailyBonusIcon = []() -> engine::Node* {
        return qp::DailyBonusService::getInstance()->createTitleIconNode();
    };
    CommonUILayer::hooks().openDiamondAlert = openDiamondAlert;
    DisplayUILayer::hooks().checkChargingBoost = checkChargingBoost;
    return true;
}();

}  // namespace
