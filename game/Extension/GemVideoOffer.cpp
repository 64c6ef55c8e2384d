#include "Extension/GemVideoOffer.h"

#include <memory>

#include "App/BXSpread.h"
#include "App/GameRewardService.h"
#include "Framework/PopoverLayer.h"
#include "UICommon/CommonAlertNode.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace rewards {

void offerGemVideo(const std::string& placement, std::function<void(bool started)> afterOk) {
    auto ready = [afterOk] {
        CommonAlertNode* alert = CommonAlertNode::nodeWithCSLoader();
        qp::PopoverLayer* popover = qp::PopoverLayer::createWithContentNode(alert);
        if (!popover) {
            engine::log("gem video: the alert did not load");
            return;
        }
        alert->setBody(kGemVideoText);
        if (engine::ui::Button* ok = alert->getOKButton()) {
            // One answer per alert: a second tap while it fades out does nothing more.
            auto answered = std::make_shared<bool>(false);
            ok->addClickEventListener([popover, answered, afterOk](engine::Ref*) {
                if (*answered) return;
                *answered = true;
                popover->close();
                const bool started = BXSpread::isCBVideoReady();
                if (started) BXSpread::showCBVideo();
                if (afterOk) afterOk(started);
            });
        }
        popover->show();
    };
    GameRewardService::getInstance()->requestReward(GameRewardService::RewardTypeBonusDiamond,
                                                    GameRewardService::ChannelTypeRewardedVideo, placement,
                                                    {{GameRewardService::AdTypeRewarded, ready}});
}

}  // namespace rewards
