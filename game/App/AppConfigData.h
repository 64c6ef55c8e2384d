#pragma once
// One remote configuration of the game's switches: the "ads" object of the configuration file, with the
// values the game uses while no configuration has been read.
#include <string>

struct AppConfigData {
    bool loaded = false;             ///< set by a successful parse
    bool friendGame = false;         ///< "friendGame": friend-game ads on
    bool moreGame = false;           ///< "moreGame": more-games buttons on
    bool ratingPage = false;         ///< "ratingPage": the rating page on
    float showCBRateMiniGame = 0.5f; ///< "showCBRateMiniGame": more-games rate in the arcade
    float showCBRateGame = 1.0f;     ///< "showCBRateGame": more-games rate in the game
    float HBannerShowTime = 2.0f;    ///< "HBannerShowTime": banner show time (a JSON integer)
    bool stickee = false;            ///< "stickee": stickee ads on
    float friendGameRate = 0.7f;     ///< "friendGameRate"
    std::string ccbVersion = "1.0.0";///< "ccbVersion": version of the cross-promotion list
    bool chargingBoost = true;       ///< "chargingBoost": charging boost on
};
