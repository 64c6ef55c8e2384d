/*
 * Puts a confirmation alert between a ready rewarded video and its start, and gives gem nodes a
 * repeating check under a fixed key.
 */
#include "Extension/GemVideoOffer.h"

#include "App/BXSpread.h"
#include "App/GameRewardService.h"
#include "Framework/QPCcsCallbacks.h"
#include "UICommon/CommonAlertNode.h"

namespace rewards {

void offerGemVideo(const std::string& placement, std::function<void(bool started)> afterOk) {
    auto ready = [afterOk] {
        CommonAlertNode::popUp(kGemVideoText, [afterOk] {
            // Readiness is asked again at the OK press, because the video may have lapsed while
            // the alert stood open.
            const bool started = BXSpread::isCBVideoReady();
            if (started) BXSpread::showCBVideo();
            if (afterOk) afterOk(started);
        });
    };
    GameRewardService::getInstance()->requestReward(GameRewardService::RewardTypeBonusDiamond,
                                                    GameRewardService::ChannelTypeRewardedVideo, placement,
                                                    {{GameRewardService::AdTypeRewarded, ready}});
}

engine::layout::ClickCallback VideoGemNode::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name, {{"showVideo", &VideoGemNode::showVideo}});
}

void VideoGemNode::reload() {
    // Dropping the old timer first restarts the full 3 seconds and leaves a single check per node.
    unschedule(kCheckKey);
    schedule([this](float dt) { checkAndShowDropAnimation(dt); }, kCheckInterval, kCheckKey);
}

}  // namespace rewards
