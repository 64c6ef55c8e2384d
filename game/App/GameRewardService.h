#pragma once
// The pending rewarded video: which reward it pays, and the requests that ask the Java part to show it.
// The video's result comes back through the native BXJni.videoDismiss (JSBCommonFunctions), which reads
// the reward type and claims the request's payment: one request pays at most once.
#include <functional>
#include <map>
#include <string>

#include "Framework/Singleton.h"

class GameRewardService : public qp::Singleton<GameRewardService> {
public:
    /// The reward a video pays. Other values may be set; a result for them pays nothing.
    enum RewardType : int {
        RewardTypeNone = 0,
        RewardTypeSkipTask = 1,       ///< the clinic floor's skipped task
        RewardTypeUnused = 2,         ///< known to the result handler; nothing requests it
        RewardTypeBonusDiamond = 998, ///< bonus diamonds of the gem nodes and the diamond alert
        RewardTypeDailyBonus = 999,   ///< the daily-bonus video
    };
    enum ChannelType : int {
        ChannelTypeVideoOnly = 1,
        ChannelTypeRewardedVideo = 2,
    };
    /// Keys of a caller's handler table.
    enum AdType : int {
        AdTypeNone = 0,      ///< nothing available
        AdTypeVideoOnly = 1, ///< a video-only ad is ready
        AdTypeRewarded = 2,  ///< a rewarded video is ready
    };
    using Handlers = std::map<AdType, std::function<void()>>;

    static constexpr const char* kNoVideoMessage = "Sorry! No VIDEOS at this time, check back later!";
    static constexpr const char* kNoOfferMessage = "Sorry! No free offers at this time, check back later!";
    static constexpr const char* kNoVideoTitle = "Loading...";

    virtual ~GameRewardService() = default;

    RewardType getCurrentRewardType() const { return _rewardType; }
    /// Sets the reward of the next video and opens a new request (its result may pay once).
    void setVideoRewardType(RewardType type);
    /// Records the reward, reports the request to analytics and shows the video of the channel when one is
    /// ready (or runs the caller's handler for it); with none ready, the caller's handler for AdTypeNone
    /// or a message box tells the player.
    void requestReward(RewardType type, ChannelType channel, const std::string& placement, Handlers handlers = {});

    /// True once per request: the first paid result of the current request claims its payment.
    bool claimVideoReward();

protected:
    GameRewardService() = default;
    friend class qp::Singleton<GameRewardService>;

private:
    RewardType _rewardType = RewardTypeNone;
    bool _unclaimed = false;
};
