// The Java part's answers: the rewarded-video result with its payment and its delayed event, the offer
// wall, the social-network results, the remote notifications and the configuration queries.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/AppConfigAux.h"
#include "App/BXApplication.h"
#include "App/BXFacebook.h"
#include "App/GameDiamondService.h"
#include "App/GameRewardService.h"
#include "App/JSBCommonFunctions.h"
#include "App/JavaNatives.h"
#include "TestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"
#include "platform/java/RecordingJavaBridge.h"

namespace {

// Each test runs against the real singletons, with a recording bridge in the place of Java and a
// listener that notes each amount announced. Time passes only when a test runs a frame, so delays
// can be checked exactly.
class Natives : public ::testing::Test {
protected:
    void SetUp() override {
        // The writable path is set before the UserDefault instance is destroyed, so an instance
        // created later in the test is made with the test's own folder already in force.
        engine::FileUtils::getInstance()->setWritablePath(ndtest::testFolder().string() + "/");
        engine::UserDefault::destroyInstance();
        // The bridge is a member and dies with the fixture, so the one it replaces is kept and put
        // back in TearDown.
        previous = platform::JavaBridge::setCurrent(&java);
        listener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            JSBCommonFunctions::kWatchVideoFinishedEvent, [this](engine::EventCustom* e) {
                // The amount travels twice, behind the user data pointer and as the event's value.
                // The pointer is read here, during the dispatch, and only the number is kept.
                events.push_back(*static_cast<int*>(e->getUserData()));
                values.push_back(e->getValue().asInt());
            });
    }
    void TearDown() override {
        // The callback captures the fixture, so it must be gone before the fixture is destroyed.
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        platform::JavaBridge::setCurrent(previous);
    }

    static void advance(float seconds) { engine::Director::getInstance()->mainLoop(seconds); }
    /// Runs frames until no event can be pending any more.
    static void settle() {
        // Five frames of 0.125 s make 0.625 s, about twice the 0.3 s that the payment event waits.
        for (int i = 0; i < 5; ++i) advance(0.125f);
    }
    // The balance lives in a singleton and carries over from one case to the next, so tests
    // compare differences and not totals.
    static int diamonds() { return GameDiamondService::getInstance()->getDiamondCount(); }

    platform::RecordingJavaBridge java;
    platform::JavaBridge* previous = nullptr;
    engine::EventListenerCustom* listener = nullptr;
    std::vector<int> events;  // what each event's user data pointed to
    std::vector<int> values;  // each event's value
};

}  // namespace

// Types 998 and 999 pay 30 for result 1 and 5 for result 2. Types 1 and 2 pay nothing for these
// results but still announce an amount of 0. Other results and other types give neither payment
// nor event.
TEST_F(Natives, VideoResultPaysByRewardTypeAndAnnouncesItLater) {
    struct Case {
        int type;
        int result;
        int paid;   // diamonds added
        // An event of 0 differs from no event: {1, 1, 0, 0} expects one event carrying 0, while
        // {1, 0, 0, -1} expects the list to stay empty.
        int event;  // the event's amount, -1 for no event
    };
    // The last row tries the neighbours of the accepted types (0, 3, 997 and 1000) with results
    // that would otherwise count, so a range check in place of exact values would show up here.
    const std::vector<Case> cases = {
        {998, 1, 30, 30}, {998, 2, 5, 5}, {998, 0, 0, -1}, {998, 3, 0, -1}, {998, -1, 0, -1},
        {999, 1, 30, 30}, {999, 2, 5, 5}, {999, 0, 0, -1},
        {1, 1, 0, 0},     {1, 2, 0, 0},   {1, 0, 0, -1},
        {2, 1, 0, 0},     {2, 2, 0, 0},   {2, 7, 0, -1},
        {0, 1, 0, -1},    {3, 1, 0, -1},  {997, 2, 0, -1}, {1000, 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", result " + std::to_string(c.result));
        events.clear();
        values.clear();
        // Setting the type also makes a new payment possible. Successive rows share a type, and
        // without this call {998, 2} would count as a second result of the video already paid by
        // {998, 1}.
        GameRewardService::getInstance()->setVideoRewardType(static_cast<GameRewardService::RewardType>(c.type));
        const int before = diamonds();
        natives::BXJni_videoDismiss(c.result);
        EXPECT_EQ(diamonds() - before, c.paid);  // paid at once, before the event
        // The frames add up to 0.125 + 0.125 + 0.04 = 0.29 s, just short of the 0.3 s delay, and
        // the next 0.02 s crosses it.
        advance(0.125f);
        advance(0.125f);
        advance(0.04f);  // 0.29 s: not yet
        EXPECT_TRUE(events.empty());
        advance(0.02f);  // 0.31 s
        // More frames run after the event is due, so a second event or a late unwanted one would
        // also land in the lists compared below.
        settle();
        if (c.event < 0) {
            EXPECT_TRUE(events.empty());
        } else {
            EXPECT_EQ(events, std::vector<int>{c.event});
            EXPECT_EQ(values, std::vector<int>{c.event});
        }
        EXPECT_EQ(GameRewardService::getInstance()->getCurrentRewardType(), c.type);  // not cleared
    }
}

// Two results arrive for one request. The first that counts fixes the payment and its single
// event, and a later one adds nothing, whether it comes before or after that event.
TEST_F(Natives, OneVideoPaysOnceEvenWhenItsResultComesTwice) {
    struct Case {
        const char* what;
        int type;
        int first, second;
        // A gap of 0.1 s puts the second result inside the 0.3 s wait. A gap of 0.5 s puts it
        // after the event, so a pending event cannot be what holds back the second payment.
        float gap;  // seconds between the two results
        int paid;
        std::vector<int> events;
    };
    // In the last row result 0 does not use up the payment: the result 1 that follows still pays
    // 30. In the skipped task row nothing is paid, yet the amount of 0 is announced only once.
    const std::vector<Case> cases = {
        {"full twice at once", 998, 1, 1, 0.f, 30, {30}},
        {"full then part within 0.3 s", 999, 1, 2, 0.1f, 30, {30}},
        {"part then full after the event", 998, 2, 1, 0.5f, 5, {5}},
        {"skipped task twice", 1, 2, 1, 0.1f, 0, {0}},
        {"not watched, then watched", 998, 0, 1, 0.1f, 30, {30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        GameRewardService::getInstance()->setVideoRewardType(static_cast<GameRewardService::RewardType>(c.type));
        const int before = diamonds();
        natives::BXJni_videoDismiss(c.first);
        // With no gap, no frame runs between the two results, so both arrive before the scheduler
        // has had a turn.
        if (c.gap > 0) advance(c.gap);
        natives::BXJni_videoDismiss(c.second);
        settle();
        EXPECT_EQ(diamonds() - before, c.paid);
        EXPECT_EQ(events, c.events);
    }

    // The next request pays again.
    events.clear();
    // The last case above has already used up its payment, so the 30 expected here depends on
    // requestReward opening a new one.
    GameRewardService::getInstance()->requestReward(GameRewardService::RewardTypeBonusDiamond,
                                                    GameRewardService::ChannelTypeRewardedVideo, "Gem");
    const int before = diamonds();
    natives::BXJni_videoDismiss(1);
    settle();
    EXPECT_EQ(diamonds() - before, 30);
    EXPECT_EQ(events, std::vector<int>{30});
}

TEST_F(Natives, TheEventCarriesItsOwnCopyOfTheAmount) {
    // Whatever happens to the caller's values in between, the event reads the amount of its payment.
    GameRewardService::getInstance()->setVideoRewardType(GameRewardService::RewardTypeBonusDiamond);
    {
        int result = 2;
        natives::BXJni_videoDismiss(result);
        // A result of 1 would stand for 30 diamonds. An event of 5 therefore shows that the amount
        // was settled during the call, when the result was still 2.
        result = 1;
    }
    std::vector<int> scratch(64, 12345);  // reuse the stack the call ran on
    (void)scratch;
    settle();
    EXPECT_EQ(events, std::vector<int>{5});
}

// Amounts from the offer wall and the mini game are added to the balance as given and announced by
// the same event as video payments. The closing call reports its amount through an event of its
// own and pays nothing.
TEST_F(Natives, OfferWallRewards) {
    const int before = diamonds();
    natives::BXJni_receivedRewardFromBee7(12);
    // The balance is read before any frame has run, so the payment itself must not wait for the
    // event.
    EXPECT_EQ(diamonds(), before + 12);
    settle();
    EXPECT_EQ(events, std::vector<int>{12});

    JSBCommonFunctions::getInstance()->miniGameIncreaseDiamonds(3);
    settle();
    EXPECT_EQ(diamonds(), before + 15);
    // The list is not cleared in between, so it also shows that the first amount was not announced
    // again.
    EXPECT_EQ(events, (std::vector<int>{12, 3}));

    std::vector<int> closed;
    // The callback writes to a local vector, so this listener has to be removed before the test
    // returns.
    auto* l = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "kReceivedRewardFromBee7Event", [&](engine::EventCustom* e) { closed.push_back(*static_cast<int*>(e->getUserData())); });
    natives::BXJni_didCloseRewardFromBee7(8);
    EXPECT_EQ(closed, std::vector<int>{8});  // at once
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(l);
    // The balance is still 12 + 3 above the start: the 8 was only reported, not added.
    EXPECT_EQ(diamonds(), before + 15);
}

TEST_F(Natives, BannerFlagAndCallsWithoutEffect) {
    JSBCommonFunctions* f = JSBCommonFunctions::getInstance();
    EXPECT_FALSE(f->getMopubBanner());
    f->setMopubBanner(true);
    EXPECT_TRUE(f->getMopubBanner());
    // The flag belongs to a singleton, so it goes back to the false that the first check of this
    // test relies on.
    f->setMopubBanner(false);
    EXPECT_EQ(f->newSGUID("x"), "");
    const int before = diamonds();
    f->gameOverCallBack(1, 2);
    natives::PubShareService_changeTotalMoney(50);
    natives::BXJni_nativePhotoIsPickedWithData("data");
    natives::BXJni_nativeDidRegisterForRemoteNotificationsWithDeviceToken("token");
    // Frames run before the checks, so a delayed payment event from one of these calls would be
    // noticed too.
    settle();
    EXPECT_EQ(diamonds(), before);
    EXPECT_TRUE(events.empty());
    // The bridge has recorded since SetUp, so this covers every call made in the test.
    EXPECT_TRUE(java.calls().empty());
}

TEST_F(Natives, SocialNetworkResultsReachTheCurrentDelegate) {
    // Every callback writes its own number, along with its arguments if it has some. A result sent
    // to the wrong callback, or a swap of finished and failed, thus changes the list.
    struct Recorder : BXFacebookDelegate {
        std::vector<std::string> heard;
        void shareScoreDidFinish() override { heard.push_back("0"); }
        void shareScoreDidFailed() override { heard.push_back("1"); }
        void sharePictureDidFailed() override { heard.push_back("2"); }
        void sharePictureDidFinish() override { heard.push_back("3"); }
        void shareAppLinkDidFailed() override { heard.push_back("4"); }
        void shareAppLinkDidFinish() override { heard.push_back("5"); }
        void getFriendsDidFailed(const std::string& m) override { heard.push_back("6 " + m); }
        void getFriendsDidFinish(const std::vector<BXFBFriend>& f) override {
            // The first friend is read only when there is one, since indexing an empty vector is
            // undefined.
            heard.push_back("7 " + std::to_string(f.size()) + " " + (f.empty() ? "" : f[0].uid));
        }
        void sendRequestDidFinish(const std::string& t) override { heard.push_back("8 " + t); }
        void sendRequestDidFailed(const std::string& t) override { heard.push_back("9 " + t); }
        void loginDidFailed(const std::string& m) override { heard.push_back("10 " + m); }
        void loginDidFinish(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                            const std::string& e, int64_t n) override {
            // The five texts are joined without a separator, so "abcde" comes out only if they
            // arrive in the right order.
            heard.push_back("11 " + a + b + c + d + e + " " + std::to_string(n));
        }
    };
    // The calls follow the numbers in Recorder, so the expected list simply counts from 0 to 11.
    auto all = [] {
        natives::BXJni_nativeFbShareScoreDidFinish();
        natives::BXJni_nativeFbShareScoreDidFailed();
        natives::BXJni_nativeFbSharePictureDidFailed();
        natives::BXJni_nativeFbSharePictureDidFinish();
        natives::BXJni_nativeFbShareAppLinkDidFailed();
        natives::BXJni_nativeFbShareAppLinkDidFinish();
        natives::BXJni_nativeFbGetFriendsDidFailed("offline");
        BXFBFriend f;
        f.uid = "u1";
        natives::BXJni_nativeFbGetFriendsDidFinish({f});
        natives::BXJni_nativeFbSendRequstDidFinish("sent");
        natives::BXJni_nativeFbSendRequstDidFailed("no");
        natives::BXJni_nativeFbLoginDidFailed("denied");
        natives::BXJni_nativeFbLoginDidFinish("a", "b", "c", "d", "e", 99);
    };
    // The delegate is static state, so it is cleared explicitly before the run without one. That
    // run has no expectation of its own: it passes if none of the calls goes through the null
    // pointer.
    BXFacebook::setDelegate(nullptr);
    all();  // no delegate: nothing happens

    Recorder r;
    BXFacebook::login(&r);  // storing the delegate
    all();
    const std::vector<std::string> want{"0", "1", "2", "3", "4", "5", "6 offline", "7 1 u1",
                                        "8 sent", "9 no", "10 denied", "11 abcde 99"};
    // The list must match exactly, so login itself may not report anything to the delegate here:
    // the first entry has to be the "0" of the first call.
    EXPECT_EQ(r.heard, want);
    // The recorder is a local object, and BXFacebook would otherwise keep a pointer to it after
    // the test.
    BXFacebook::setDelegate(nullptr);
}

TEST_F(Natives, NotificationsFromJava) {
    std::vector<std::string> heard;
    // The object only serves as an identity under which both observers are added and later removed
    // together.
    engine::Ref* owner = engine::Integer::create(0);
    auto* center = engine::NotificationCenter::getInstance();
    // The content is read without a null check, so each notification posted must carry it. The key
    // is optional, and "+key" marks that it was present.
    center->addObserver(owner, BXApplication::kNotificationName, [&](engine::Ref* o) {
        auto* dict = static_cast<engine::Dictionary*>(o);
        heard.push_back(static_cast<engine::String*>(dict->objectForKey(BXApplication::kNotificationContentKey))->getString() +
                        (dict->objectForKey(BXApplication::kNotificationKeyKey) ? "+key" : ""));
    });
    center->addObserver(owner, BXFacebook::kRequestNotificationName,
                        [&](engine::Ref* o) { heard.push_back("request " + static_cast<engine::String*>(o)->getString()); });
    // A null message posts nothing, even with a key, while a null key only leaves the key out.
    // Empty request data is dropped as well, so five calls give three entries.
    natives::BXJni_nativeDidReceiveRemoteNotification(nullptr, "k");
    natives::BXJni_nativeDidReceiveRemoteNotification("hello", nullptr);
    natives::BXJni_nativeDidReceiveRemoteNotification("again", "k");
    natives::BXJni_nativeDidReceiveFacebookRequestData("");
    natives::BXJni_nativeDidReceiveFacebookRequestData("req-1");
    // Both callbacks refer to the local list, so they must be removed before it goes out of scope.
    center->removeAllObservers(owner);
    EXPECT_EQ(heard, (std::vector<std::string>{"hello", "again+key", "request req-1"}));
}

TEST_F(Natives, ConfigurationQueriesAnswerTheLocalCopy) {
    // No list of cross-promoted games: none cached by an earlier test, none in the files searched.
    AppConfigAux::getInstance()->reset();
    engine::FileUtils::getInstance()->setSearchPaths({ndtest::testFolder().string() + "/"});
    AppConfigData defaults;
    // This struct does not come from a parse, so the mark that parseAppConfig leaves on success is
    // set by hand.
    defaults.loaded = true;
    AppConfigAux::getInstance()->setLocalAppConfigData(defaults, "{}");
    EXPECT_FALSE(natives::AppConfig_getIsFriendGame());
    EXPECT_FALSE(natives::AppConfig_getIsMoreGame());
    EXPECT_FLOAT_EQ(natives::AppConfig_getShowCBRateMiniGame(), 0.5f);
    EXPECT_FLOAT_EQ(natives::AppConfig_getShowCBRateGame(), 1.0f);
    EXPECT_FLOAT_EQ(natives::AppConfig_getHBannerShowTime(), 2.0f);
    EXPECT_FALSE(natives::AppConfig_getIsStickee());
    EXPECT_FLOAT_EQ(natives::AppConfig_getFriendGameRate(), 0.7f);
    EXPECT_TRUE(natives::AppConfig_getShowChargingBoost());

    AppConfigData data;
    // Each of the eight values differs from the default checked above, so a query that ignored the
    // configuration would fail. The rates 0 and 1 are written as whole numbers and must still be
    // accepted.
    ASSERT_TRUE(AppConfigAux::parseAppConfig(
        R"({"ads":{"friendGame":true,"moreGame":true,"showCBRateMiniGame":0.25,"showCBRateGame":0,
            "HBannerShowTime":5,"stickee":true,"friendGameRate":1,"chargingBoost":false}})",
        data));
    // The second argument is deliberately not the JSON of the data: the queries answer from the
    // struct, not from this text.
    AppConfigAux::getInstance()->setLocalAppConfigData(data, "text");
    EXPECT_TRUE(natives::AppConfig_getIsFriendGame());
    EXPECT_TRUE(natives::AppConfig_getIsMoreGame());
    EXPECT_FLOAT_EQ(natives::AppConfig_getShowCBRateMiniGame(), 0.25f);
    EXPECT_FLOAT_EQ(natives::AppConfig_getShowCBRateGame(), 0.f);
    EXPECT_FLOAT_EQ(natives::AppConfig_getHBannerShowTime(), 5.f);
    EXPECT_TRUE(natives::AppConfig_getIsStickee());
    EXPECT_FLOAT_EQ(natives::AppConfig_getFriendGameRate(), 1.f);
    EXPECT_FALSE(natives::AppConfig_getShowChargingBoost());

    // No cross-promotion entry is available: the entry queries answer -1 and empty texts.
    EXPECT_EQ(natives::AppConfig_getCustomCBDataTheId(), -1);
    EXPECT_EQ(natives::AppConfig_getCustomCBDataName(), "");
    EXPECT_EQ(natives::AppConfig_getCustomCBDataBundleId(), "");
    EXPECT_EQ(natives::AppConfig_getCustomCBDataStoreURL(), "");
    EXPECT_EQ(natives::AppConfig_getCustomCBDataLocalImagePath(), "");
    // There is no entry to mark as shown, so the call only has to return normally.
    natives::AppConfig_setCurrentCustomCBShowed();
    // The singleton would otherwise hand this configuration on to the next test.
    AppConfigAux::getInstance()->reset();
}

// The Java runtime finds a native method by a symbol built from its package, class and method
// name. A misspelt or hidden symbol still builds and fails only when Java calls the method, which
// is why the names are checked here.
TEST_F(Natives, LibraryExportsEveryNativeByItsJavaName) {
    // The names must match the Java declarations letter by letter, including the spelling
    // "Requst". Correcting it on one side only would break the link.
    const std::vector<std::string> names = {
        "JNI_OnLoad",
        "Java_org_nurseday_app_BXJni_videoDismiss",
        "Java_org_nurseday_app_BXJni_receivedRewardFromBee7",
        "Java_org_nurseday_app_BXJni_didCloseRewardFromBee7",
        "Java_org_nurseday_app_BXJni_nativePhotoIsPickedWithData",
        "Java_org_nurseday_app_PubShareService_changeTotalMoney",
        "Java_org_nurseday_app_BXJni_nativeDidReceiveRemoteNotification",
        "Java_org_nurseday_app_BXJni_nativeDidRegisterForRemoteNotificationsWithDeviceToken",
        "Java_org_nurseday_app_BXJni_nativeDidReceiveFacebookRequestData",
        "Java_org_nurseday_app_BXJni_nativeFbShareScoreDidFinish",
        "Java_org_nurseday_app_BXJni_nativeFbShareScoreDidFailed",
        "Java_org_nurseday_app_BXJni_nativeFbSharePictureDidFailed",
        "Java_org_nurseday_app_BXJni_nativeFbSharePictureDidFinish",
        "Java_org_nurseday_app_BXJni_nativeFbShareAppLinkDidFailed",
        "Java_org_nurseday_app_BXJni_nativeFbShareAppLinkDidFinish",
        "Java_org_nurseday_app_BXJni_nativeFbGetFriendsDidFailed",
        "Java_org_nurseday_app_BXJni_nativeFbGetFriendsDidFinish",
        "Java_org_nurseday_app_BXJni_nativeFbSendRequstDidFinish",
        "Java_org_nurseday_app_BXJni_nativeFbSendRequstDidFailed",
        "Java_org_nurseday_app_BXJni_nativeFbLoginDidFailed",
        "Java_org_nurseday_app_BXJni_nativeFbLoginDidFinish",
        "Java_org_nurseday_app_AppConfig_getIsFriendGame",
        "Java_org_nurseday_app_AppConfig_getIsMoreGame",
        "Java_org_nurseday_app_AppConfig_getShowCBRateMiniGame",
        "Java_org_nurseday_app_AppConfig_getShowCBRateGame",
        "Java_org_nurseday_app_AppConfig_getHBannerShowTime",
        "Java_org_nurseday_app_AppConfig_getIsStickee",
        "Java_org_nurseday_app_AppConfig_getFriendGameRate",
        "Java_org_nurseday_app_AppConfig_getShowChargingBoost",
        "Java_org_nurseday_app_AppConfig_getCustomCBDataTheId",
        "Java_org_nurseday_app_AppConfig_getCustomCBDataName",
        "Java_org_nurseday_app_AppConfig_getCustomCBDataBundleId",
        "Java_org_nurseday_app_AppConfig_getCustomCBDataStoreURL",
        "Java_org_nurseday_app_AppConfig_getCustomCBDataLocalImagePath",
        "Java_org_nurseday_app_AppConfig_setCurrentCustomCBShowed",
    };
    // RTLD_DEFAULT searches the symbols visible in the whole process, so a function that is hidden
    // or has a C++ mangled name is not found. The loop goes on after a failure and prints every
    // name that is absent.
    for (const std::string& name : names) EXPECT_NE(dlsym(RTLD_DEFAULT, name.c_str()), nullptr) << name;
}
