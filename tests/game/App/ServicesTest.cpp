// The diamond wallet, the rewarded-video requests, the analytics reports and the coin counters.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "App/CoinService.h"
#include "App/GameAnalyticsService.h"
#include "App/GameDiamondService.h"
#include "App/GameRewardService.h"
#include "TestSupport.h"
#include "engine/core/FileUtils.h"
#include "engine/core/MessageBox.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"
#include "platform/analytics/AnalyticsRecord.h"
#include "platform/java/RecordingJavaBridge.h"

namespace {

// The fixture renews what the services talk to: the save folder, the stored preferences, the Java
// bridge, the analytics record and the message box record. It does not reset the service
// singletons themselves, so whatever a service holds in a member passes on to the next test in the
// same process.
class Services : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder has to be set before the preferences instance is dropped, because the next
        // getInstance() loads from whatever folder is current then.
        engine::FileUtils::getInstance()->setWritablePath(ndtest::testFolder().string() + "/");
        engine::UserDefault::destroyInstance();
        // setCurrent() hands back the bridge it replaces. TearDown() must put that one back, since
        // java is a member and dies with the fixture, which would leave the global pointer
        // dangling.
        previous = platform::JavaBridge::setCurrent(&java);
        platform::analytics::AnalyticsRecord::instance().clear();
        engine::MessageBoxRecorder::clear();
    }
    void TearDown() override { platform::JavaBridge::setCurrent(previous); }

    // Flattens each recorded call into one line, so a whole sequence can be compared with a list
    // of strings. A failed mission becomes "onFailed Branched_Spa / quit": call, name, then the
    // detail if there is one, then any values as key=value. The account and number fields are left
    // out and need checks of their own.
    static std::vector<std::string> reports() {
        std::vector<std::string> out;
        for (const auto& c : platform::analytics::AnalyticsRecord::instance().calls()) {
            std::string line = c.call + " " + c.name;
            if (!c.detail.empty()) line += " / " + c.detail;
            for (const auto& [k, v] : c.values) line += " " + k + "=" + v;
            out.push_back(line);
        }
        return out;
    }

    platform::RecordingJavaBridge java;
    platform::JavaBridge* previous = nullptr;
};

GameDiamondService* wallet() { return GameDiamondService::getInstance(); }
GameRewardService* rewards() { return GameRewardService::getInstance(); }
GameAnalyticsService* analytics() { return qp::Singleton<GameAnalyticsService>::getInstance(); }
CoinService* coins() { return qp::Singleton<CoinService>::getInstance(); }

}  // namespace

TEST_F(Services, WalletStartsAtTwentyAndKeepsItsBalance) {
    // With no balance in the store the wallet answers 20, so the sums below run 20 + 30 = 50, then
    // 50 - 50 = 0.
    EXPECT_EQ(wallet()->getDiamondCount(), 20);
    EXPECT_TRUE(wallet()->addDiamond(30));
    EXPECT_EQ(wallet()->getDiamondCount(), 50);
    EXPECT_TRUE(wallet()->costDiamond(50));
    EXPECT_EQ(wallet()->getDiamondCount(), 0);
    // A cost above the balance is refused as a whole: the call returns false and takes nothing.
    EXPECT_FALSE(wallet()->costDiamond(1));
    EXPECT_EQ(wallet()->getDiamondCount(), 0);
    EXPECT_TRUE(wallet()->addDiamond(-5));  // no bound below
    EXPECT_EQ(wallet()->getDiamondCount(), -5);

    wallet()->setDiamondCount(12);
    engine::UserDefault::destroyInstance();  // flushed at once: a restart finds it
    // Reads the raw key rather than asking the wallet, which pins the name the balance is saved
    // under. A changed key would lose the balance of existing players.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("PROJECT_GAME_DIAMOND"), 12);
    EXPECT_EQ(wallet()->getDiamondCount(), 12);
}

TEST_F(Services, WalletSumsStopAtTheEndsOfTheIntRange) {
    wallet()->setDiamondCount(INT_MAX - 10);
    // The plain sum would be 20 past INT_MAX, so it has to stop at the limit instead of
    // overflowing.
    wallet()->addDiamond(30);
    EXPECT_EQ(wallet()->getDiamondCount(), INT_MAX);
    wallet()->setDiamondCount(0);
    // 0 - INT_MIN is one more than INT_MAX, so even negating the cost as an int would overflow.
    // The result is held at INT_MAX.
    EXPECT_TRUE(wallet()->costDiamond(INT_MIN));  // a negative cost is a gift
    EXPECT_EQ(wallet()->getDiamondCount(), INT_MAX);
}

TEST_F(Services, RewardRequestWithoutAVideoTellsThePlayer) {
    // The bridge has been given no readiness answer and the call passes no handlers, which leads
    // to the message box.
    rewards()->requestReward(GameRewardService::RewardTypeBonusDiamond, GameRewardService::ChannelTypeRewardedVideo, "");
    // The reward type is recorded even though no video could be shown.
    EXPECT_EQ(rewards()->getCurrentRewardType(), 998);
    // An empty place name is reported as "Undefine", so the event still carries a ShowTime value.
    EXPECT_EQ(reports(), std::vector<std::string>{"onEvent AD_WillShowBonus ShowTime=Undefine"});
    const auto boxes = engine::MessageBoxRecorder::records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Sorry! No free offers at this time, check back later!");
    EXPECT_EQ(boxes[0].title, "Loading...");
    EXPECT_EQ(java.countCalls("showRewardedVideo"), 0u);

    rewards()->requestReward(GameRewardService::RewardTypeSkipTask, GameRewardService::ChannelTypeVideoOnly, "Nurse");
    // Nothing is cleared between the two requests, so the second box and the second report sit at
    // index 1.
    EXPECT_EQ(engine::MessageBoxRecorder::records().at(1).text, "Sorry! No VIDEOS at this time, check back later!");
    EXPECT_EQ(reports().at(1), "onEvent AD_WillShowVideo ShowTime=Nurse");
}

TEST_F(Services, RewardRequestShowsTheVideoOrRunsTheCallersHandler) {
    struct Case {
        const char* what;
        GameRewardService::ChannelType channel;
        bool ready;
        GameRewardService::AdType handled;  // the handler the caller gives
        const char* shown;                  // the Java show call expected, "" for none
        int handlerRuns;
        size_t boxes;
    };
    using G = GameRewardService;
    // A ready video looks for a handler under the channel's own ad type, and a missing one looks
    // under AdTypeNone. A handler found there replaces the Java show call or the message box. The
    // first row passes a handler for the other ad type, which is ignored, so the Java call goes
    // out.
    const std::vector<Case> cases = {
        {"rewarded, ready, no handler", G::ChannelTypeRewardedVideo, true, G::AdTypeVideoOnly, "showRewardedVideo", 0, 0},
        {"rewarded, ready, handler", G::ChannelTypeRewardedVideo, true, G::AdTypeRewarded, "", 1, 0},
        {"rewarded, none, handler", G::ChannelTypeRewardedVideo, false, G::AdTypeNone, "", 1, 0},
        {"video only, ready, no handler", G::ChannelTypeVideoOnly, true, G::AdTypeRewarded, "showVideoOnly", 0, 0},
        {"video only, ready, handler", G::ChannelTypeVideoOnly, true, G::AdTypeVideoOnly, "", 1, 0},
        {"video only, none, handler", G::ChannelTypeVideoOnly, false, G::AdTypeNone, "", 1, 0},
        {"another channel", static_cast<G::ChannelType>(3), true, G::AdTypeNone, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        java.clearCalls();
        // Both channels get the same answer, so only the channel asked for can decide which show
        // call is made.
        java.answer("", "isRewardedVideoReady", c.ready);
        java.answer("", "isVideoOnlyReady", c.ready);
        engine::MessageBoxRecorder::clear();
        platform::analytics::AnalyticsRecord::instance().clear();
        int runs = 0;
        // The lambda counts through a reference to runs, which is fresh for each row and outlives
        // the request.
        G::Handlers handlers{{c.handled, [&runs] { ++runs; }}};
        rewards()->requestReward(G::RewardTypeDailyBonus, c.channel, "Bonus", handlers);
        EXPECT_EQ(runs, c.handlerRuns);
        // Adding both counts also catches a show call made for the wrong channel. The next check
        // then names the right one.
        EXPECT_EQ(java.countCalls("showRewardedVideo") + java.countCalls("showVideoOnly"), *c.shown ? 1u : 0u);
        if (*c.shown) {
            EXPECT_EQ(java.countCalls(c.shown), 1u);
        }
        EXPECT_EQ(engine::MessageBoxRecorder::records().size(), c.boxes);
        // Holds for the unknown channel 3 too: the type is stored although nothing is shown, run
        // or reported.
        EXPECT_EQ(rewards()->getCurrentRewardType(), 999);
        EXPECT_EQ(reports().size(), c.channel == 3 ? 0u : 1u);
    }
}

TEST_F(Services, ARequestPaysOnce) {
    rewards()->setVideoRewardType(GameRewardService::RewardTypeSkipTask);
    // Setting a type arms one claim and the first claim uses it up, so a repeated callback cannot
    // pay twice. A new request arms it again.
    EXPECT_TRUE(rewards()->claimVideoReward());
    EXPECT_FALSE(rewards()->claimVideoReward());
    rewards()->requestReward(GameRewardService::RewardTypeBonusDiamond, GameRewardService::ChannelTypeRewardedVideo, "x");
    EXPECT_TRUE(rewards()->claimVideoReward());
    EXPECT_EQ(rewards()->getCurrentRewardType(), 998);  // the type stays set
}

TEST_F(Services, AnalyticsMissionsLevelAndEvents) {
    // These two answers come back below as the account and the game server.
    java.answer("", "getTalkingDataDeviceID", std::string("dev-1"));
    java.answer("", "getAppVersion", std::string("2.0"));
    analytics()->onMissionBegin(GAMissionTypeMiniGameTarget, "7");
    analytics()->onMissionBegin(GAMissionTypeMainGame, "7");  // target play and the main game share names
    analytics()->onMissionCompleted(GAMissionTypeMiniGameFree, "3");
    analytics()->onMissionFailed(GAMissionTypeBranchedGame, "Spa", "quit");
    analytics()->onMissionCompleted(GAMissionTypeMainGame, "");  // nothing for an empty suffix
    analytics()->onMissionBegin(GAMissionTypeMainGame, "");
    analytics()->onMissionFailed(GAMissionTypeMainGame, "", "x");
    analytics()->itemOnUse("", 1);
    analytics()->itemOnUse("pen", 2);
    analytics()->enterMiniGamePage("Map");
    analytics()->showFriendGame("Result");
    analytics()->TriggerFriendGame("Result");
    analytics()->sceneFirstShow("Start");
    analytics()->sceneFirstShow("");
    // The three calls with "x" add no line to the expected list.
    analytics()->loadChartboost("x");
    analytics()->showVideo("x");
    analytics()->loseVideoChance("x");
    analytics()->refreshUserInfo();
    analytics()->setUserLevel(6);

    // The order counts as well as the content. The last four lines come from refreshUserInfo() and
    // setUserLevel(). "setLevel " ends in a blank because that call has no name, and its level is
    // checked separately through the number field.
    const std::vector<std::string> want{
        "onBegin Main_7",
        "onBegin Main_7",
        "onCompleted Mini_3",
        "onFailed Branched_Spa / quit",
        "onUse pen",
        "onEvent Game_MiniGameMain ShowTime=Map",
        "onEvent AD_ShowFriendGame ShowTime=Result",
        "onEvent AD_TriggerFriendGame ShowTime=Result",
        "onEvent Game_SceneFirstShow ShowTime=Start",
        "setAccount dev-1",
        "setGameServer 2.0",
        "setAccount dev-1",
        "setLevel ",
    };
    EXPECT_EQ(reports(), want);
    EXPECT_EQ(platform::analytics::AnalyticsRecord::instance().calls().back().number, 6);
    EXPECT_EQ(platform::analytics::AnalyticsRecord::instance().calls().back().account, "dev-1");
}

TEST_F(Services, CoinCountersAndTheirListener) {
    EXPECT_EQ(coins()->getRemainCoins(), 0);
    // These diamonds are a counter apart from the wallet, which starts at 20 on an empty store.
    EXPECT_EQ(coins()->getRemainDiamonds(), 0);
    coins()->addCoins(10);
    // A refused use leaves the count alone: 10 stays 10, and taking 4 then leaves 6.
    EXPECT_FALSE(coins()->useCoins(11));
    EXPECT_TRUE(coins()->useCoins(4));
    EXPECT_EQ(coins()->getRemainCoins(), 6);
    coins()->setDiamonds(3);
    coins()->addDiamonds(2);
    EXPECT_FALSE(coins()->useDiamonds(6));
    EXPECT_TRUE(coins()->useDiamonds(5));
    EXPECT_EQ(coins()->getRemainDiamonds(), 0);
    coins()->setCoins(1);
    EXPECT_FLOAT_EQ(coins()->getMiniCoinsToGameCoinsConvertValue(), 1.0f);

    auto* center = engine::NotificationCenter::getInstance();
    center->postNotification("kGetCoinsNotificationKey", engine::Integer::create(5));
    EXPECT_EQ(coins()->getRemainCoins(), 1);  // nobody listens yet
    coins()->startCoinsUpdateListenser();
    center->postNotification("kGetCoinsNotificationKey", engine::Integer::create(5));
    // The amount may arrive as an Integer or as a numeric String, so the count goes 1 + 5 + 4 =
    // 10.
    center->postNotification("kGetCoinsNotificationKey", engine::String::create("4"));
    {
        ndtest::LogCapture log;
        // A notification without an object adds nothing and writes one log line.
        center->postNotification("kGetCoinsNotificationKey", nullptr);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    EXPECT_EQ(coins()->getRemainCoins(), 10);
    // The service and the notification center both outlive this test, so a listener left on would
    // go on counting in later ones.
    coins()->stopCoinsUpdateListenser();
    center->postNotification("kGetCoinsNotificationKey", engine::Integer::create(5));
    EXPECT_EQ(coins()->getRemainCoins(), 10);

    engine::UserDefault::destroyInstance();
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("RemainCoins"), 10);
}
