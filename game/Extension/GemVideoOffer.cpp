#include "Extension/GemVideoOffer.h"

#include "App/BXSpread.h"
#include "App/GameRewardService.h"
#include "UICommon/CommonAlertNode.h"

namespace rewards {

void offerGemVideo(const std::string& placement, std::function<void(bool started)> afterOk) {
    auto ready = [afterOk] {
        CommonAlertNode::popUp(kGemVideoText, [afterOk] {
            const bool started = BXSpread::isCBVideoReady();
            if (started) BXSpread::showCBVideo();
            if (afterOk) afterOk(started);
        });
    };
    GameRewardService::getInstance()->requestReward(GameRewardService::RewardTypeBonusDiamond,
                                                    GameRewardService::ChannelTypeRewardedVideo, placement,
                                                    {{GameRewardService::AdTypeRewarded, ready}});
}

}  // namespace rewards
