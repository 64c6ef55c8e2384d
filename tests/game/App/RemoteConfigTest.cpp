// The refresh of the remote configuration against a real HTTP server on loopback: attempts and retries,
// the throttle, versions, the fallbacks to the cache and the assets, and the type rules of the parse.
#include "ConfigServer.h"

namespace {

// Most values differ from the built-in defaults, so a getter shows whether this text took effect.
// The list version 2.0.0 also differs from the default 1.0.0, which makes the two list requests
// distinguishable.
const char* kGoodConfig = R"({"ads":{"friendGame":true,"moreGame":false,"ratingPage":false,"showCBRateMiniGame":0.25,
  "showCBRateGame":0.75,"HBannerShowTime":5,"stickee":true,"friendGameRate":0.5,"ccbVersion":"2.0.0",
  "chargingBoost":false}})";

// The single entry with id 7 tells this list apart from the game's own, which has three entries
// and starts with id 101.
const char* kList = R"([{"id":7,"name":"Seven","bundleId":"org.example.seven","imageURL":"promo7.png"}])";

}  // namespace

using RemoteConfig = ConfigServerFixture;

TEST_F(RemoteConfig, AddressesOfTheServersFiles) {
    aux()->setAppVersion("1.2.0");
    EXPECT_EQ(aux()->getAppConfigVersionURL(), base() + kVersionPath);
    EXPECT_EQ(aux()->getAppConfigURL(), base() + kConfigPath);
    EXPECT_EQ(aux()->getCustomCBConfigURL("3.1"), base() + listPath("3.1"));
    // This address ends in a slash, unlike what the expected result might suggest: the path is
    // joined to it with one slash, not two.
    AppConfigAux::setServerAddress("https://cfg.example.org/");
    EXPECT_EQ(aux()->getCustomCBConfigURL("1"), "https://cfg.example.org/vantoril/ccbconfig/config/android/1.json");
    // A search backwards from position 0 can match only at the very start, so this checks that the
    // default address begins with https.
    EXPECT_EQ(std::string(AppConfigAux::kDefaultServerAddress).rfind("https://", 0), 0u);
}

// One cycle asks at 0, 45 and 90 seconds and then gives up. The retry timer is moved by hand
// through advanceScheduler, so the test does not wait for real time.
TEST_F(RemoteConfig, ThreeAttemptsFortyFiveSecondsApart) {
    serve(kVersionPath, "busy", 500);
    ndtest::LogCapture log;
    config()->doGetConfig("1.2.0");
    // The counts below mean something only once the requests have finished, so a failure to settle
    // ends the test.
    ASSERT_TRUE(settle());
    EXPECT_EQ(count(kVersionPath), 1);
    EXPECT_TRUE(aux()->isRetryPending());
    EXPECT_TRUE(log.contains("HTTP Status Code: 500, tag = AppConfigVersion"));
    EXPECT_TRUE(log.contains("network data read fail!"));

    advanceScheduler(44.f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(count(kVersionPath), 1) << "too early";
    // This brings the wait to 44 + 1 = 45 s, the exact moment at which the second attempt is due.
    advanceScheduler(1.f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(count(kVersionPath), 2);

    advanceScheduler(45.f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(count(kVersionPath), 3);
    advanceScheduler(45.f);
    advanceScheduler(45.f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(count(kVersionPath), 3) << "a cycle makes three attempts";
    // Each attempt also asked for the list of the configuration in force (the asset's "1.0.0").
    EXPECT_EQ(count(listPath("1.0.0")), 3);
    EXPECT_EQ(aux()->pendingRequestCount(), 0u);
}

// A text that is not JSON counts as a failed attempt and is tried again. JSON whose "ver" is a
// number instead of a text is a complete answer that cannot be used, so neither a retry nor a
// request for the configuration follows.
TEST_F(RemoteConfig, ABrokenVersionFileIsRetriedButAVersionOfTheWrongTypeEndsTheCycle) {
    serve(kVersionPath, "{\"ver\":");
    config()->doGetConfig("1.2.0");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(aux()->isRetryPending());

    serve(kVersionPath, R"({"ver":3})");
    advanceScheduler(45.f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(count(kVersionPath), 2);
    EXPECT_FALSE(aux()->isRetryPending());
    EXPECT_EQ(count(kConfigPath), 0);
}

// The limit counts from the start of the last cycle that really ran. A refresh turned away does
// not move it: the one at 60 s is refused, and the one at 60 + 31 = 91 s passes although only 31 s
// lie between them.
TEST_F(RemoteConfig, OneCyclePerNinetySeconds) {
    serve(kVersionPath, R"({"ver":"1"})");
    serve(kConfigPath, kGoodConfig);
    config()->doGetConfig("1.2.0");
    ASSERT_TRUE(settle());
    EXPECT_EQ(count(kVersionPath), 1);

    engine::Clock::advance(60);  // a return to the foreground a minute later
    config()->refreshConfig();
    ASSERT_TRUE(settle());
    EXPECT_EQ(count(kVersionPath), 1);

    engine::Clock::advance(31);  // 91 s after the first cycle
    config()->refreshConfig();
    ASSERT_TRUE(settle());
    EXPECT_EQ(count(kVersionPath), 2);
}

TEST_F(RemoteConfig, ANewCycleDropsThePendingRetry) {
    serve(kVersionPath, "", 503);
    config()->doGetConfig("1.2.0");
    ASSERT_TRUE(settle());
    ASSERT_TRUE(aux()->isRetryPending());

    // Within 90 s: no new cycle, the retry stays (and the attempts start again from none).
    engine::Clock::advance(30);
    config()->refreshConfig();
    EXPECT_TRUE(aux()->isRetryPending());

    // Only engine::Clock moves here, now to 30 + 70 = 100 s. The retry hangs on the scheduler and
    // has not fired although 45 s are long over, so the second request counted below belongs to
    // the new cycle.
    engine::Clock::advance(70);  // 100 s after the first attempt
    config()->refreshConfig();
    // Checked before the requests settle: starting the cycle must itself remove the old retry, or
    // both would go on asking.
    EXPECT_FALSE(aux()->isRetryPending());
    ASSERT_TRUE(settle());
    EXPECT_EQ(count(kVersionPath), 2);
    EXPECT_TRUE(aux()->isRetryPending());  // the new cycle's own retry
}

// The three files depend on each other. The version "2" differs from the stored "1", so the
// configuration is fetched, and its "ccbVersion" then decides which list is asked for.
TEST_F(RemoteConfig, ANewVersionFetchesTheConfigurationAndItsList) {
    store()->setStringForKey("kAppConfigVersionCache", "1");
    serve(kVersionPath, R"({"ver":"2"})");
    serve(kConfigPath, kGoodConfig);
    serve(listPath("2.0.0"), kList);
    config()->doGetConfig("1.2.0");
    ASSERT_TRUE(settle());

    EXPECT_EQ(count(kConfigPath), 1);
    EXPECT_EQ(count(listPath("2.0.0")), 1);
    EXPECT_TRUE(config()->getIsFriendGame());
    EXPECT_TRUE(config()->getIsStickee());
    EXPECT_FALSE(config()->getShowChargingBoost());
    EXPECT_FLOAT_EQ(config()->getHBannerShowTime(), 5.f);
    EXPECT_FLOAT_EQ(config()->getShowCBRateMiniGame(), 0.25f);
    ASSERT_EQ(aux()->getLocalCustomCBDatas().size(), 1u);
    EXPECT_EQ(aux()->getLocalCustomCBDatas()[0].id, 7);

    // Kept for the next launch.
    std::unique_ptr<engine::UserDefault> saved = engine::UserDefault::openInFolder((_root / "store").string() + "/");
    EXPECT_EQ(saved->getStringForKey("kAppConfigVersionCache"), "2");
    // The text is kept exactly as received, line breaks included, and is not written anew from the
    // parsed values.
    EXPECT_EQ(saved->getStringForKey("kAppConfigCache"), kGoodConfig);
    EXPECT_EQ(saved->getStringForKey("kCustomCBCache"), kList);
    EXPECT_EQ(aux()->pendingRequestCount(), 0u);
}

// The list version becomes part of the path requested, so it has to be a plain token. When it is
// not, the request is left out and the list already cached stays in use.
TEST_F(RemoteConfig, AListVersionThatIsNoPlainTokenAsksForNoListAndKeepsTheCachedOne) {
    store()->setStringForKey("kCustomCBCache", kList);
    store()->setStringForKey("kAppConfigVersionCache", "1");
    serve(kVersionPath, R"({"ver":"2"})");
    serve(kConfigPath, R"({"ads":{"ccbVersion":"../../x"}})");
    ndtest::LogCapture log;
    config()->doGetConfig("1.2.0");
    ASSERT_TRUE(settle());

    EXPECT_EQ(count(kConfigPath), 1);
    // Only the list of the configuration in force is asked for (it is not there: the cache stays).
    for (const std::string& path : requests()) {
        if (path.find("ccbconfig") != std::string::npos) {
            EXPECT_EQ(path, listPath("1.0.0"));
        }
    }
    EXPECT_TRUE(log.contains("not a plain version"));
    ASSERT_EQ(aux()->getLocalCustomCBDatas().size(), 1u);
    EXPECT_EQ(aux()->getLocalCustomCBDatas()[0].id, 7);
    // Letters, digits, dots, underscores and hyphens are accepted. An empty text, a slash, a
    // question mark, a space or a percent sign makes the version unusable.
    for (const char* version : {"2.0.0", "v2_beta-1", "A"}) EXPECT_TRUE(AppConfigAux::isPlainListVersion(version));
    for (const char* version : {"", "../../x", "2.0/x", "2.0?x=1", "2 0", "2%2F0"})
        EXPECT_FALSE(AppConfigAux::isPlainListVersion(version)) << version;
}

// With "7" on both sides the cached configuration counts as current. The server offers one with
// friendGame true, so the false expected below shows that it was not taken.
TEST_F(RemoteConfig, EqualVersionsSkipTheConfigurationFile) {
    store()->setStringForKey("kAppConfigVersionCache", "7");
    store()->setStringForKey("kAppConfigCache", R"({"ads":{"ccbVersion":"4.0"}})");
    serve(kVersionPath, R"({"ver":"7"})");
    serve(kConfigPath, kGoodConfig);
    ndtest::LogCapture log;
    config()->doGetConfig("1.2.0");
    ASSERT_TRUE(settle());

    EXPECT_EQ(count(kConfigPath), 0);
    EXPECT_EQ(count(listPath("4.0")), 1) << "the list of the local configuration is still fetched";
    EXPECT_FALSE(config()->getIsFriendGame());
    // The message gives the online version and the local version, both 7.
    EXPECT_TRUE(log.contains("线上配置版本: 7, 本地配置版本: 7"));
}

// A member of the wrong type is passed over on its own: the parse still succeeds and the member
// keeps its default.
TEST_F(RemoteConfig, EachMemberOfTheWrongTypeKeepsItsDefault) {
    struct Member {
        const char* json;
        std::function<bool(const AppConfigData&)> keptDefault;
    };
    const AppConfigData d;
    // There is no conversion between types: 1 and 0 are not booleans, and "0.1" is not a number.
    // HBannerShowTime needs a whole number, so 3.5 is refused and the default of 2 stays.
    const Member members[] = {
        {R"("friendGame":"true")", [&](const AppConfigData& c) { return c.friendGame == d.friendGame; }},
        {R"("moreGame":1)", [&](const AppConfigData& c) { return c.moreGame == d.moreGame; }},
        {R"("ratingPage":null)", [&](const AppConfigData& c) { return c.ratingPage == d.ratingPage; }},
        {R"("showCBRateMiniGame":"0.1")", [&](const AppConfigData& c) { return c.showCBRateMiniGame == d.showCBRateMiniGame; }},
        {R"("showCBRateGame":true)", [&](const AppConfigData& c) { return c.showCBRateGame == d.showCBRateGame; }},
        {R"("HBannerShowTime":3.5)", [&](const AppConfigData& c) { return c.HBannerShowTime == d.HBannerShowTime; }},
        {R"("stickee":"true")", [&](const AppConfigData& c) { return c.stickee == d.stickee; }},
        {R"("friendGameRate":[1])", [&](const AppConfigData& c) { return c.friendGameRate == d.friendGameRate; }},
        {R"("ccbVersion":2)", [&](const AppConfigData& c) { return c.ccbVersion == d.ccbVersion; }},
        {R"("chargingBoost":0)", [&](const AppConfigData& c) { return c.chargingBoost == d.chargingBoost; }},
    };
    std::string all;
    for (const Member& m : members) {
        SCOPED_TRACE(m.json);
        AppConfigData data;
        ASSERT_TRUE(AppConfigAux::parseAppConfig(std::string("{\"ads\":{") + m.json + "}}", data));
        EXPECT_TRUE(data.loaded);
        EXPECT_TRUE(m.keptDefault(data));
        // The members are joined with commas so that one configuration with all the wrong types
        // can be served below.
        all += (all.empty() ? "" : ",") + std::string(m.json);
    }
    // The right types, including a whole number for a rate.
    AppConfigData data;
    ASSERT_TRUE(AppConfigAux::parseAppConfig(R"({"ads":{"friendGameRate":1,"HBannerShowTime":3}})", data));
    EXPECT_FLOAT_EQ(data.friendGameRate, 1.f);
    EXPECT_FLOAT_EQ(data.HBannerShowTime, 3.f);

    // Through the server: a configuration of nothing but wrong types is taken, and every getter gives its
    // default.
    serve(kVersionPath, R"({"ver":"9"})");
    serve(kConfigPath, "{\"ads\":{" + all + "}}");
    config()->doGetConfig("1.2.0");
    ASSERT_TRUE(settle());
    // The new version is stored, so the configuration was accepted even though none of its members
    // could be used. The game's own file has moreGame and ratingPage true, so the false values
    // below are the defaults and not that file's.
    EXPECT_EQ(aux()->getLocalAppConfigVersion(), "9");
    EXPECT_FALSE(config()->getIsFriendGame());
    EXPECT_FALSE(config()->getIsMoreGame());
    EXPECT_FALSE(config()->getIsRatingPage());
    EXPECT_FLOAT_EQ(config()->getShowCBRateMiniGame(), 0.5f);
    EXPECT_FLOAT_EQ(config()->getShowCBRateGame(), 1.0f);
    EXPECT_FLOAT_EQ(config()->getHBannerShowTime(), 2.0f);
    EXPECT_FALSE(config()->getIsStickee());
    EXPECT_FLOAT_EQ(config()->getFriendGameRate(), 0.7f);
    EXPECT_TRUE(config()->getShowChargingBoost());
    // One request is for the configuration in force at the start. The other is for the new one,
    // whose numeric "ccbVersion" was dropped in favour of the default 1.0.0.
    EXPECT_EQ(count(listPath("1.0.0")), 2) << "the list of the new configuration is its default version";
}

// Six kinds of bad answer are each tried with and without a cache. The cache wins when there is
// one, and the game's own files are used otherwise.
TEST_F(RemoteConfig, BadAnswersFallBackToTheCacheThenTheAssets) {
    struct Case {
        const char* what;
        const char* versionBody;
        int versionStatus;
        const char* configBody;
        int configStatus;
    };
    const Case cases[] = {
        {"version 500", "", 500, kGoodConfig, 200},
        {"version not JSON", "<html>", 200, kGoodConfig, 200},
        {"configuration 500", R"({"ver":"2"})", 200, kGoodConfig, 500},
        {"configuration not JSON", R"({"ver":"2"})", 200, R"({"ads":{"friendGame":true)", 200},
        {"configuration without ads", R"({"ver":"2"})", 200, R"({"friendGame":true})", 200},
        {"configuration empty", R"({"ver":"2"})", 200, "", 200},
    };
    for (const Case& c : cases) {
        for (bool cached : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (cached ? ", cached" : ", nothing cached"));
            aux()->reset();
            // The 100 s exceed the limit of one cycle per 90 s, without which every run after the
            // first would send nothing.
            engine::Clock::advance(100);
            for (const char* key : {"kAppConfigVersionCache", "kAppConfigCache", "kCustomCBCache"})
                store()->deleteValueForKey(key);
            if (cached) {
                store()->setStringForKey("kAppConfigVersionCache", "1");
                // Both values are the opposite of those in the game's own file (stickee false,
                // moreGame true), so the getters reveal which source was used.
                store()->setStringForKey("kAppConfigCache", R"({"ads":{"stickee":true,"moreGame":false}})");
                store()->setStringForKey("kCustomCBCache", kList);
            }
            serve(kVersionPath, c.versionBody, c.versionStatus);
            serve(kConfigPath, c.configBody, c.configStatus);
            // The list is broken in every run as well, so its own fallback is checked together
            // with that of the configuration.
            serve(listPath("1.0.0"), "[oops", 200);

            config()->doGetConfig("1.2.0");
            ASSERT_TRUE(settle());
            if (cached) {
                EXPECT_TRUE(config()->getIsStickee());
                EXPECT_FALSE(config()->getIsMoreGame());
                // The version must stay "1" when the configuration did not arrive. If "2" were
                // stored, the next cycle would find equal versions and skip the file it still
                // needs.
                EXPECT_EQ(aux()->getLocalAppConfigVersion(), "1");
                ASSERT_EQ(aux()->getLocalCustomCBDatas().size(), 1u);
                EXPECT_EQ(aux()->getLocalCustomCBDatas()[0].id, 7);
            } else {
                // The game's own Configs/JSON/appconfig.json and ccbconfig.json.
                EXPECT_FALSE(config()->getIsStickee());
                EXPECT_TRUE(config()->getIsMoreGame());
                EXPECT_TRUE(config()->getIsRatingPage());
                EXPECT_EQ(aux()->getLocalAppConfigVersion(), "");
                ASSERT_EQ(aux()->getLocalCustomCBDatas().size(), 3u);
                EXPECT_EQ(aux()->getLocalCustomCBDatas()[0].id, 101);
            }
            // The good text has friendGame true. It must not take effect when the version failed,
            // nor when it came as the body of a 500 answer.
            EXPECT_FALSE(config()->getIsFriendGame());
            EXPECT_EQ(aux()->pendingRequestCount(), 0u);
            // The broken list must not replace the cached text, nor be stored where there was
            // none.
            EXPECT_EQ(store()->getStringForKey("kCustomCBCache"), cached ? kList : "");
        }
    }
}

TEST_F(RemoteConfig, AnOversizedTextIsIgnored) {
    serve(kVersionPath, R"({"ver":"2"})");
    // The padding alone has the full permitted length, so the whole text is over the limit. It is
    // otherwise valid JSON with friendGame true, which leaves its size as the only reason to
    // ignore it.
    std::string huge = R"({"ads":{"friendGame":true,"pad":")" + std::string(AppConfigAux::kMaxConfigTextBytes, 'x') + "\"}}";
    serve(kConfigPath, huge);
    config()->doGetConfig("1.2.0");
    ASSERT_TRUE(settle());
    EXPECT_EQ(count(kConfigPath), 1);
    EXPECT_FALSE(config()->getIsFriendGame());
    EXPECT_EQ(store()->getStringForKey("kAppConfigCache"), "");
}

// An empty address switches the refresh off: no request starts and no retry is planned, but the
// game's own configuration is still loaded.
TEST_F(RemoteConfig, WithoutAServerAddressNothingIsAsked) {
    AppConfigAux::setServerAddress("");
    config()->doGetConfig("1.2.0");
    EXPECT_EQ(aux()->pendingRequestCount(), 0u);
    EXPECT_FALSE(aux()->isRetryPending());
    EXPECT_TRUE(config()->getIsMoreGame());
}

TEST_F(RemoteConfig, NoServerAtAll) {
    // A refused connection gives no HTTP status at all, yet it has to lead to the same retry as an
    // answer of 500.
    AppConfigAux::setServerAddress("http://127.0.0.1:1");
    ndtest::LogCapture log;
    config()->doGetConfig("1.2.0");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(aux()->isRetryPending());
    EXPECT_TRUE(log.contains("error buffer: "));
    EXPECT_TRUE(config()->getIsMoreGame());  // the asset's value
}
