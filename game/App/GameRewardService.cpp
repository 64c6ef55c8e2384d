/*
 * Turns a request for a rewarded video into an analytics event and then a video, a caller's
 * handler or a message box. Each request stores its reward type and sets a flag that
 * claimVideoReward() clears, so a repeated result finds nothing to claim.
 */
#include "App/GameRewardService.h"

#include "App/BXAnalytics.h"
#include "App/BXSpread.h"
#include "engine/core/MessageBox.h"

void GameRewardService::setVideoRewardType(RewardType type) {
    _rewardType = type;
    _unclaimed = true;
}

bool GameRewardService::claimVideoReward() {
    if (!_unclaimed) return false;
    _unclaimed = false;
    return true;
}

void GameRewardService::requestReward(RewardType type, ChannelType channel, const std::string& placement,
                                      Handlers handlers) {
    // Recorded before the video can start, and kept even when none is ready or the channel is
    // unknown.
    setVideoRewardType(type);
    const std::map<std::string, std::string> values{{"ShowTime", placement.empty() ? "Undefine" : placement}};
    // False for a missing or empty handler, which makes the caller fall back to the built-in video
    // or message.
    auto run = [&handlers](AdType ad) {
        auto it = handlers.find(ad);
        if (it == handlers.end() || !it->second) return false;
        it->second();
        return true;
    };
    const char* message = nullptr;
    if (channel == ChannelTypeVideoOnly) {
        BXAnalytics::onEvent("AD_WillShowVideo", values);
        if (BXSpread::isVideoOnlyReady()) {
            if (!run(AdTypeVideoOnly)) BXSpread::showVideoOnly();
            return;
        }
        message = kNoVideoMessage;
    } else if (channel == ChannelTypeRewardedVideo) {
        BXAnalytics::onEvent("AD_WillShowBonus", values);
        if (BXSpread::isCBVideoReady()) {
            if (!run(AdTypeRewarded)) BXSpread::showCBVideo();
            return;
        }
        message = kNoOfferMessage;
    } else {
        return;
    }
    if (!run(AdTypeNone)) engine::showMessageBox(message, kNoVideoTitle);
}
