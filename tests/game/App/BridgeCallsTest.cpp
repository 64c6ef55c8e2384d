// The calls the game makes to the Java part: every bridge operation reaches org.nurseday.app.BXJni by the
// right method and signature with the right arguments, answers what Java answers, and answers the default
// when the Java part has no such method.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "App/AppConfigAux.h"
#include "App/BXAD.h"
#include "App/BXAnalytics.h"
#include "App/BXApplication.h"
#include "App/BXFacebook.h"
#include "App/BXJniCalls.h"
#include "App/BXLoadingIndicator.h"
#include "App/BXSharers.h"
#include "App/BXSpread.h"
#include "TestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"
#include "platform/analytics/AnalyticsRecord.h"
#include "platform/java/RecordingJavaBridge.h"

using platform::JavaValue;

namespace {

// The JNI descriptor of a Java string, which sig() puts in place of the letter S.
constexpr const char* kString = "Ljava/lang/String;";

// Replaces the process-wide Java bridge with one that records calls and gives scripted answers.
// GoogleTest builds a new fixture for each test, so every test starts with its own recorder,
// without calls or answers from the test before.
class BridgeCalls : public ::testing::Test {
protected:
    void SetUp() override {
        // The path comes first, so that the store opened after destroyInstance() belongs to this
        // test's folder.
        engine::FileUtils::getInstance()->setWritablePath(ndtest::testFolder().string() + "/");
        engine::UserDefault::destroyInstance();
        // setCurrent returns the bridge it replaces, which is kept for TearDown.
        previous = platform::JavaBridge::setCurrent(&java);
    }
    // The recorder is a member and dies with the fixture. Without this step the process would keep
    // a pointer to a destroyed bridge.
    void TearDown() override { platform::JavaBridge::setCurrent(previous); }

    /// Turns the remote friend-game and stickee switches on or off.
    static void setSwitches(bool on) {
        // Marking the data as loaded makes the getters use these values instead of reading the
        // store or the asset. The configuration is process-wide and TearDown does not reset it, so
        // a test that depends on the switches has to set them itself.
        AppConfigData data;
        data.loaded = true;
        data.friendGame = on;
        data.stickee = on;
        AppConfigAux::getInstance()->setLocalAppConfigData(data, "{}");
    }

    platform::RecordingJavaBridge java;
    platform::JavaBridge* previous = nullptr;
};

// One operation with the Java call it must make and its two possible results. JavaValue is a
// variant, so comparing two of them checks the type as well as the value: an int 1 does not equal
// true.
struct Row {
    const char* operation;
    std::function<JavaValue()> run;  // the operation; its result as a JavaValue (void: monostate)
    const char* method;
    std::string signature;
    std::vector<JavaValue> arguments;
    JavaValue whenMissing;  // the answer when the Java part has no such method
    JavaValue scripted;     // an answer Java gives, passed through unchanged (monostate: a void method)
};

// Adapts an operation without a result: it runs and yields an empty JavaValue, which holds
// monostate. The callable is captured by value because the row outlives this call.
template <class F>
std::function<JavaValue()> v(F f) {
    return [f] { f(); return JavaValue{}; };
}
// Adapts an operation with a result. The C++ return type selects the alternative held by the
// JavaValue, so an operation returning the wrong type fails the comparison even if the number
// looks the same.
template <class F>
std::function<JavaValue()> r(F f) {
    return [f] { return JavaValue{f()}; };
}

// Builds a JNI method signature from short letters: sig("SZ", "V") gives "(Ljava/lang/String;Z)V",
// and sig("", "S") gives "()Ljava/lang/String;".
std::string sig(std::string args, std::string result) {
    auto expand = [](std::string s) {
        std::string out;
        // Only S is replaced; Z, I, F, J and V already are the JNI codes for boolean, int, float,
        // long and void. A class name spelled out in full cannot be passed, since a capital S
        // inside it would be expanded too, and neither can a Java short, whose own code is S.
        for (char c : s) out += c == 'S' ? std::string(kString) : std::string(1, c);
        return out;
    };
    return "(" + expand(args) + ")" + expand(result);
}

// Each row must cause exactly one Java call, with the switches on. The C++ name and arguments
// often differ from the Java ones: shareImage drops its two numbers, openURL its flag and
// showActivity its text, displayComplated calls hideLoadingIndicator, and the Facebook callbacks
// do not appear among the arguments. To add an operation, write down what reaches Java, not what
// the C++ caller passes.
std::vector<Row> rows() {
    using S = std::string;
    // The empty value fills both result columns of a void operation. In the scripted column it
    // also tells the test to skip the answered half.
    const JavaValue none{};
    // Some rows pin a conversion. setNotification takes the delay second but sends it third, and a
    // delay of 1L << 40 is capped at 2147483647, the largest int. A null package name is sent as
    // an empty string. boundsOfTexts cuts 99.9 to 99 and -3.7 to -3, towards zero, and its 64-bit
    // answer, here 40 in the upper half and 16 in the lower, must come back whole. Without a Java
    // answer both getAppVersion operations return kAppVersion, unlike the other text getters,
    // which return an empty string.
    return {
        // BXSpread
        {"BXSpread::isCBVideoReady", r(BXSpread::isCBVideoReady), "isRewardedVideoReady", sig("", "Z"), {}, false, true},
        {"BXSpread::showCBVideo", v(BXSpread::showCBVideo), "showRewardedVideo", sig("", "V"), {}, none, none},
        {"BXSpread::isVideoOnlyReady", r(BXSpread::isVideoOnlyReady), "isVideoOnlyReady", sig("", "Z"), {}, false, true},
        {"BXSpread::showVideoOnly", v(BXSpread::showVideoOnly), "showVideoOnly", sig("", "V"), {}, none, none},
        {"BXSpread::isCBHasMoreGames", r(BXSpread::isCBHasMoreGames), "isCBHasMoreGames", sig("", "Z"), {}, false, true},
        {"BXSpread::showCBMoreGames", v(BXSpread::showCBMoreGames), "showCBMoreGames", sig("", "V"), {}, none, none},
        {"BXSpread::openkvomoUrl", v(BXSpread::openkvomoUrl), "openkvomoUrl", sig("", "V"), {}, none, none},
        {"BXSpread::isFriendGamesHasAd (switch on)", r(BXSpread::isFriendGamesHasAd), "isFriendGamesHasAd", sig("", "Z"), {}, false, true},
        {"BXSpread::getCurrentFriendGamesType (switch on)", r(BXSpread::getCurrentFriendGamesType), "getCurrentFriendGamesType", sig("", "I"), {}, 0, 3},
        {"BXSpread::openFriendGamesAdType", v([] { BXSpread::openFriendGamesAdType(2); }), "openFriendGamesAdType", sig("I", "V"), {2}, none, none},
        {"BXSpread::flurryLogEventForApp", v([] { BXSpread::flurryLogEventForApp("Map_Open", true); }), "flurryLogEventForApp", sig("SZ", "V"), {S("Map_Open"), true}, none, none},
        {"BXSpread::gotoRateApp", v(BXSpread::gotoRateApp), "gotoRateApp", sig("", "V"), {}, none, none},
        {"BXSpread::sendRatingEmail", v(BXSpread::sendRatingEmail), "sendRatingEmail", sig("", "V"), {}, none, none},
        {"BXSpread::getAppName", r(BXSpread::getAppName), "getAppName", sig("", "S"), {}, S(), S("Nurse Day")},
        {"BXSpread::getAppVersion", r(BXSpread::getAppVersion), "getAppVersion", sig("", "S"), {}, S(platform::RecordingJavaBridge::kAppVersion), S("1.4.2")},
        {"BXSpread::setNotification", v([] { BXSpread::setNotification("Time to get your daily bonus!", 86400L, "TipsForDailyBonus", 1107); }),
         "setNotificationNew", sig("SSII", "V"), {S("Time to get your daily bonus!"), S("TipsForDailyBonus"), 86400, 1107}, none, none},
        {"BXSpread::setNotification beyond an int", v([] { BXSpread::setNotification("t", 1L << 40, "n", 1); }),
         "setNotificationNew", sig("SSII", "V"), {S("t"), S("n"), 2147483647, 1}, none, none},
        {"BXSpread::didAddToScreen", r(BXSpread::didAddToScreen), "didAddToScreen", sig("", "Z"), {}, false, true},
        {"BXSpread::addToScreen", v(BXSpread::addToScreen), "addToScreen", sig("", "V"), {}, none, none},
        {"BXSpread::showPrivacyPolicy", v(BXSpread::showPrivacyPolicy), "showPrivacyPolicy", sig("", "V"), {}, none, none},
        {"BXSpread::isSupportChargingBoost", r(BXSpread::isSupportChargingBoost), "isSupportChargingBoost", sig("", "Z"), {}, false, true},
        {"BXSpread::isChargingBoostOpen", r(BXSpread::isChargingBoostOpen), "isChargingBoostOpen", sig("", "Z"), {}, false, true},
        {"BXSpread::showChargingBoostAlert", v(BXSpread::showChargingBoostAlert), "showChargingBoostAlert", sig("", "V"), {}, none, none},
        {"BXSpread::isAppInstalled", r([] { return BXSpread::isAppInstalled("org.example.other"); }), "isAppInstalled", sig("S", "Z"), {S("org.example.other")}, false, true},
        {"BXSpread::isAppInstalled of null", r([] { return BXSpread::isAppInstalled(nullptr); }), "isAppInstalled", sig("S", "Z"), {S("")}, false, true},
        {"BXSpread::getTalkingDataDeviceID", r(BXSpread::getTalkingDataDeviceID), "getTalkingDataDeviceID", sig("", "S"), {}, S(), S("device-7")},
        {"BXSpread::showMoreApp", v(BXSpread::showMoreApp), "showMoreApp", sig("", "V"), {}, none, none},
        {"BXSpread::isCBHasInterstitial", r(BXSpread::isCBHasInterstitial), "isCBHasInterstitial", sig("", "Z"), {}, false, true},
        {"BXSpread::startGAIScreenForApp", v([] { BXSpread::startGAIScreenForApp("Map"); }), "startGAIScreenForApp", sig("S", "V"), {S("Map")}, none, none},
        {"BXSpread::flurryEndTimedEventForApp", v([] { BXSpread::flurryEndTimedEventForApp("Race"); }), "flurryEndTimedEventForApp", sig("S", "V"), {S("Race")}, none, none},
        {"BXSpread::setIsPlayingMiniGame", v([] { BXSpread::setIsPlayingMiniGame(true); }), "setIsPlayingMiniGame", sig("Z", "V"), {true}, none, none},
        {"BXSpread::getZonePassTime", r(BXSpread::getZonePassTime), "getZonePassTime", sig("", "I"), {}, 0, 3600},
        {"BXSpread::cancalNotification passes the id only", v([] { BXSpread::cancalNotification("TipsForDailyBonus", 1107); }), "cancelAllNotificationNew", sig("I", "V"), {1107}, none, none},
        {"BXSpread::openChargingBoostDirectly", v(BXSpread::openChargingBoostDirectly), "openChargingBoostDirectly", sig("", "V"), {}, none, none},
        // BXAD
        {"BXAD::showAD", v([] { BXAD::showAD(false, true, 1); }), "showAD", sig("ZZI", "V"), {false, true, 1}, none, none},
        {"BXAD::removeAD", v(BXAD::removeAD), "removeAD", sig("", "V"), {}, none, none},
        {"BXAD::isStickeeReady (switch on)", r(BXAD::isStickeeReady), "isStickeeReady", sig("", "Z"), {}, false, true},
        {"BXAD::showMCAdStickeeDirectly", v([] { BXAD::showMCAdStickeeDirectly(true, 4); }), "showMCAdStickee", sig("ZI", "V"), {true, 4}, none, none},
        {"BXAD::loadAD", v(BXAD::loadAD), "loadAD", sig("", "V"), {}, none, none},
        {"BXAD::showTJ", v(BXAD::showTJ), "showTJ", sig("", "V"), {}, none, none},
        // BXSharers, BXLoadingIndicator
        {"BXSharers::saveToAlbumWithFile", v([] { BXSharers::saveToAlbumWithFile("/w/temp.jpg"); }), "saveToAlbumWithFile", sig("S", "V"), {S("/w/temp.jpg")}, none, none},
        {"BXSharers::shareImage", v([] { BXSharers::shareImage("/w/temp.jpg", 10, 20); }), "shareImage", sig("S", "V"), {S("/w/temp.jpg")}, none, none},
        {"BXSharers::shareByEmailWithFile", v([] { BXSharers::shareByEmailWithFile("/w/a.png"); }), "shareByEmailWithFile", sig("S", "V"), {S("/w/a.png")}, none, none},
        {"BXSharers::shareToTwitterWithFile", v([] { BXSharers::shareToTwitterWithFile("/w/a.png"); }), "shareByTwitterWithFile", sig("S", "V"), {S("/w/a.png")}, none, none},
        {"BXSharers::shareToFaceBookWithFile", v([] { BXSharers::shareToFaceBookWithFile("/w/a.png"); }), "shareByFacebookWithFile", sig("S", "V"), {S("/w/a.png")}, none, none},
        {"BXSharers::showPickPhotoWindow", v(BXSharers::showPickPhotoWindow), "showPickPhotoWindow", sig("", "V"), {}, none, none},
        {"BXSharers::showActivity", v([] { BXSharers::showActivity("wait"); }), "showLoadingIndicator", sig("", "V"), {}, none, none},
        {"BXSharers::hideActivity", v(BXSharers::hideActivity), "hideLoadingIndicator", sig("", "V"), {}, none, none},
        {"BXLoadingIndicator::showLoadingIndicator", v(BXLoadingIndicator::showLoadingIndicator), "showLoadingIndicator", sig("", "V"), {}, none, none},
        {"BXLoadingIndicator::hideLoadingIndicator", v(BXLoadingIndicator::hideLoadingIndicator), "hideLoadingIndicator", sig("", "V"), {}, none, none},
        {"BXLoadingIndicator::displayComplated", v([] { BXLoadingIndicator::displayComplated("done"); }), "hideLoadingIndicator", sig("", "V"), {}, none, none},
        // BXApplication
        {"BXApplication::getCountryCode", r(BXApplication::getCountryCode), "getCountryCode", sig("", "S"), {}, S(), S("JP")},
        {"BXApplication::getLanguageCode", r(BXApplication::getLanguageCode), "getLanguageCode", sig("", "S"), {}, S(), S("ja")},
        {"BXApplication::getDeviceID", r(BXApplication::getDeviceID), "getDeviceID", sig("", "S"), {}, S(), S("id")},
        {"BXApplication::getDeviceMac", r(BXApplication::getDeviceMac), "getDeviceMac", sig("", "S"), {}, S(), S("mac")},
        {"BXApplication::getDeviceName", r(BXApplication::getDeviceName), "getDeviceName", sig("", "S"), {}, S(), S("tablet")},
        {"BXApplication::getAppID", r(BXApplication::getAppID), "getAppID", sig("", "S"), {}, S(), S("org.nurseday.app")},
        {"BXApplication::getAppVersion", r(BXApplication::getAppVersion), "getAppVersion", sig("", "S"), {}, S(platform::RecordingJavaBridge::kAppVersion), S("1.4.2")},
        {"BXApplication::openURL", v([] { BXApplication::openURL("https://example.org/", true); }), "openURL", sig("S", "V"), {S("https://example.org/")}, none, none},
        {"BXApplication::boundsOfTexts truncates the box", r([] { return BXApplication::boundsOfTexts("Hi", "Impact", 12.5f, 99.9f, -3.7f); }),
         "measureTextBounds", sig("SSFII", "J"), {S("Hi"), S("Impact"), 12.5f, 99, -3}, int64_t{0}, int64_t{(40LL << 32) | 16}},
        // Social networks
        {"BXFacebook::isSessionOpen", r(BXFacebook::isSessionOpen), "isSessionOpenFB", sig("", "Z"), {}, false, true},
        {"BXFacebook::logout", v(BXFacebook::logout), "logoutFB", sig("", "V"), {}, none, none},
        {"BXFacebook::login", v([] { BXFacebook::login(nullptr); }), "loginFB", sig("", "V"), {}, none, none},
        {"BXFacebook::getFriends", v([] { BXFacebook::getFriends(nullptr); }), "getFriendsFB", sig("", "V"), {}, none, none},
        {"BXFacebook::shareScore", v([] { BXFacebook::shareScore(77, nullptr); }), "shareScoreFB", sig("I", "V"), {77}, none, none},
        {"BXFacebook::shareAppLink", v([] { BXFacebook::shareAppLink("a", "b", nullptr); }), "shareAppLinkFB", sig("SS", "V"), {S("a"), S("b")}, none, none},
        {"BXFacebook::sharePicture", v([] { BXFacebook::sharePicture("p", "q", nullptr); }), "sharePictureFB", sig("SS", "V"), {S("p"), S("q")}, none, none},
        {"BXFacebook::sendRequest", v([] { BXFacebook::sendRequest("1", "2", "3", "4", "5", nullptr); }), "sendRequestFB", sig("SSSSS", "V"), {S("1"), S("2"), S("3"), S("4"), S("5")}, none, none},
        {"BXInstagram::shareResult", v([] { BXInstagram::shareResult("r"); }), "shareResultToInstagram", sig("S", "V"), {S("r")}, none, none},
        {"BXInstagram::askForHelp", v([] { BXInstagram::askForHelp("h"); }), "askForHelpToInstagram", sig("S", "V"), {S("h")}, none, none},
        {"BXTwitter::shareResult", v([] { BXTwitter::shareResult("r"); }), "shareResultToTwitter", sig("S", "V"), {S("r")}, none, none},
        {"BXTwitter::askForHelp", v([] { BXTwitter::askForHelp("h"); }), "askForHelpToTwitter", sig("S", "V"), {S("h")}, none, none},
        // Calls with no bridge class in front
        {"showExitConfirmDlg", v(bxjni::showExitConfirmDlg), "showExitConfirmDlg", sig("", "V"), {}, none, none},
        {"gotoCheckingIsFBLike", v(bxjni::gotoCheckingIsFBLike), "gotoCheckingIsFBLike", sig("", "V"), {}, none, none},
        {"setADPosition", v([] { bxjni::setADPosition(true); }), "setADPosition", sig("Z", "V"), {true}, none, none},
        {"canShare", r(bxjni::canShare), "canShare", sig("", "Z"), {}, false, true},
        {"shareResultToFB", v([] { bxjni::shareResultToFB("r"); }), "shareResultToFB", sig("S", "V"), {S("r")}, none, none},
        {"askForHelpToFB", v([] { bxjni::askForHelpToFB("h"); }), "askForHelpToFB", sig("S", "V"), {S("h")}, none, none},
        {"sendFBFeedDialog", v(bxjni::sendFBFeedDialog), "sendFBFeedDialog", sig("", "V"), {}, none, none},
        {"setBonusNotification", v([] { bxjni::setBonusNotification("t", "n", 60); }), "setBonusNotification", sig("SSI", "V"), {S("t"), S("n"), 60}, none, none},
        {"setOpenAppNotification", v([] { bxjni::setOpenAppNotification("t", "n", 60); }), "setOpenAppNotification", sig("SSI", "V"), {S("t"), S("n"), 60}, none, none},
        {"setLocalNotification", v([] { bxjni::setLocalNotification("t", "n", 60); }), "setLocalNotification", sig("SSI", "V"), {S("t"), S("n"), 60}, none, none},
        {"cancelLocalNotification", v([] { bxjni::cancelLocalNotification(5); }), "cancelLocalNotification", sig("I", "V"), {5}, none, none},
    };
}

}  // namespace

TEST_F(BridgeCalls, EveryOperationCallsItsJavaMethodAndAnswersTheDefaultWhenItIsMissing) {
    // Needed for the friend-game and stickee rows: with their switch off, those operations return
    // before they reach Java and the count of one call would fail.
    setSwitches(true);
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.operation);
        // Missing: nothing scripted, so the bridge answers as for a method the Java part lacks.
        java.clearAnswers();
        // The answered half of the previous row has recorded a call of its own, which would spoil
        // the count below.
        java.clearCalls();
        const JavaValue missing = row.run();
        EXPECT_EQ(missing, row.whenMissing) << platform::describe(missing);
        const auto calls = java.calls();
        // An ASSERT, because the lines below index calls[0]. It leaves the whole test, so the rows
        // after a failing one are not checked.
        ASSERT_EQ(calls.size(), 1u);
        // The recorded class name uses the slashes of JNI, while the script further down names the
        // same class with dots; the bridge matches both spellings.
        EXPECT_EQ(calls[0].className, "org/nurseday/app/BXJni");
        EXPECT_EQ(calls[0].method, row.method);
        EXPECT_EQ(calls[0].signature, row.signature);
        // Compares number, order, type and value of the arguments at once, so a long passed where
        // Java expects an int is caught here.
        EXPECT_EQ(calls[0].arguments, row.arguments);

        // Answered: what Java says comes back unchanged.
        if (!std::holds_alternative<std::monostate>(row.scripted)) {
            // The answer is scripted only after the missing case has been checked, since it stays
            // in force until clearAnswers() at the start of the next row.
            java.answer("org.nurseday.app.BXJni", row.method, row.scripted);
            const JavaValue answered = row.run();
            EXPECT_EQ(answered, row.scripted) << platform::describe(answered);
        }
    }
}

TEST_F(BridgeCalls, FriendGamesAndStickeeAskJavaOnlyWhileTheirSwitchIsOn) {
    setSwitches(false);
    // Java is set up to answer yes to everything, so the negative results below can only come from
    // the switches.
    java.answer("", "isFriendGamesHasAd", true);
    java.answer("", "getCurrentFriendGamesType", 2);
    java.answer("", "isStickeeReady", true);
    EXPECT_FALSE(BXSpread::isFriendGamesHasAd());
    // With the switch off the type is -1. That differs from the 0 given when the switch is on but
    // Java has no such method, as the table expects.
    EXPECT_EQ(BXSpread::getCurrentFriendGamesType(), -1);
    EXPECT_FALSE(BXAD::isStickeeReady());
    // It is not enough to ignore Java's answer; with the switch off Java must not be asked at all.
    EXPECT_TRUE(java.calls().empty());

    // The scripted answers are still in force, so the switches are the only thing that changes
    // between the two halves.
    setSwitches(true);
    EXPECT_TRUE(BXSpread::isFriendGamesHasAd());
    EXPECT_EQ(BXSpread::getCurrentFriendGamesType(), 2);
    EXPECT_TRUE(BXAD::isStickeeReady());
    // One call for each of the three operations, all made after the switches were turned on.
    EXPECT_EQ(java.calls().size(), 3u);
}

// Java gives the banner height in pixels of the frame, and getAdHeight scales it by the design
// height over the frame height.
TEST_F(BridgeCalls, AdHeightIsInDesignUnits) {
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize({1080, 1920});
    // With FIXED_WIDTH the width stays 320 and the height follows from the frame: 1080 / 320 is
    // 3.375 pixels per unit, and 1920 / 3.375 is about 568.9 units.
    director->setDesignResolutionSize(320, 568.9f, engine::ResolutionPolicy::FIXED_WIDTH);
    // Read back from the director, because the policy may settle on a height slightly different
    // from the one passed in.
    const float designHeight = director->getWinSize().height;
    java.answer("", "getAdHeight", 100.f);
    EXPECT_NEAR(BXAD::getAdHeight(), 100.f * designHeight / 1920.f, 1e-3);
    // The same result as a plain number, independent of what getWinSize reports: 100 * 568.9 /
    // 1920 is about 29.63. The wider tolerance leaves room for a design height rounded to 569.
    EXPECT_NEAR(BXAD::getAdHeight(), 29.6f, 0.05f);
    // at(0) throws if the call was never recorded, which fails the test instead of reading past
    // the end.
    EXPECT_EQ(java.callsTo("getAdHeight").at(0).signature, "()F");
    // Without Java's answer the banner has no height.
    java.clearAnswers();
    EXPECT_EQ(BXAD::getAdHeight(), 0.f);
}

// No answer is scripted, so the bridge behaves as if Java lacked addToScreen. The call is still
// attempted once and the ask is still stored.
TEST_F(BridgeCalls, AddToScreenRemembersTheAskEvenWithoutTheJavaMethod) {
    BXSpread::addToScreen();
    EXPECT_EQ(java.countCalls("addToScreen"), 1u);
    engine::UserDefault::destroyInstance();  // what was flushed survives a restart
    // The mark is stored as the text "1", so it is read with getStringForKey.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("PROJ_INIT_ON_START_NUM_ADD"), "1");
}

// These operations may be called at any time without reaching Java. One check at the end covers
// the whole list, so a failure does not tell which operation made the call; the recorded calls do.
TEST_F(BridgeCalls, OperationsWithoutEffectCallNothing) {
    EXPECT_FALSE(BXSpread::shouldShowReward());
    BXSpread::saveStartGameFlurryEvent();
    BXSpread::saveDrawEvent();
    BXSpread::loadRewardRequest("x");
    BXSpread::cancleRewardRequest();
    BXSpread::openUrl("x");
    BXSpread::loadChartBoost("x");
    flurryLogEventForCommon("x");
    // Not to be confused with showMCAdStickeeDirectly, which does reach Java, under the method
    // name showMCAdStickee.
    BXAD::showMCAdStickee(true, 1);
    BXAD::cacheInterstritial();
    BXAD::showInterstritial("x");
    BXAD::showInterstritialOnly("x");
    BXSharers::photoIsPickedWithPath("x");
    BXSharers::photoIsPickedWithData("x", 1);
    // The function of the same name in bxjni does call Java; the BXFacebook one does not. The same
    // goes for setLocalNotification and cancelLocalNotification, which call nothing when made
    // through BXApplication.
    BXFacebook::sendFBFeedDialog();
    BXApplication::didRegisterForRemoteNotificationsWithDeviceToken("t");
    BXApplication::setLocalNotification("t", 1, 2.0, 3);
    BXApplication::cancelLocalNotification(3);
    EXPECT_TRUE(java.calls().empty());
}

TEST_F(BridgeCalls, CachePathIsTheWritableFolder) {
    // Compared as whole text, so the trailing slash that SetUp puts on the folder has to be kept
    // as well.
    EXPECT_EQ(BXApplication::cachePath(), engine::FileUtils::getInstance()->getWritablePath());
}

TEST_F(BridgeCalls, RemoteNotificationIsPostedWithItsContentAndKey) {
    std::vector<std::pair<std::string, std::string>> heard;  // content, key ("-" when absent)
    // The value is of no interest; the object only identifies the observer when it is added and
    // removed.
    engine::Ref* listener = engine::Integer::create(0);
    // The callback holds a reference to the local list, so it must be removed before the test
    // returns. A later post would otherwise write into a destroyed vector.
    engine::NotificationCenter::getInstance()->addObserver(listener, BXApplication::kNotificationName, [&](engine::Ref* o) {
        auto* dict = dynamic_cast<engine::Dictionary*>(o);
        // Inside the callback this ASSERT leaves only the callback, not the test. The entry is
        // then missing from the list, and the final comparison fails as well.
        ASSERT_NE(dict, nullptr);
        auto* content = dynamic_cast<engine::String*>(dict->objectForKey("BXAPPLICATION_NOTIFICATION_CONTENT"));
        auto* key = dynamic_cast<engine::String*>(dict->objectForKey("BXAPPLICATION_NOTIFICATION_KEY"));
        // The marks keep an absent object apart from an empty text: "?" for missing content, "-"
        // for a missing key.
        heard.emplace_back(content ? content->getString() : "?", key ? key->getString() : "-");
    });
    BXApplication::didReceiveRemoteNotification("Come back!", "daily");
    // Without a key the notification is still posted, and its dictionary has no key entry.
    BXApplication::didReceiveRemoteNotification("No key", nullptr);
    // Without content nothing is posted at all, even though a key is given, so this call must
    // leave no entry.
    BXApplication::didReceiveRemoteNotification(nullptr, "ignored");
    engine::NotificationCenter::getInstance()->removeAllObservers(listener);
    const std::vector<std::pair<std::string, std::string>> want{{"Come back!", "daily"}, {"No key", "-"}};
    // Two entries for three calls, in the order of the calls. The observer is already removed by
    // now, so each post must have been delivered during the call itself.
    EXPECT_EQ(heard, want);
}

// Mission and item calls go to the SDK without setting an account. setLevel and setGameServer
// first set the account from the device id and then make their own call, while onStart and onEvent
// use the account already set. The order of the calls below therefore decides which account each
// entry shows.
TEST_F(BridgeCalls, AnalyticsGoesToTheSdkWithTheDeviceAccount) {
    auto& record = platform::analytics::AnalyticsRecord::instance();
    // The record belongs to the whole process, so entries from earlier tests have to be cleared
    // first.
    record.clear();
    java.answer("", "getTalkingDataDeviceID", std::string("device-7"));
    BXAnalytics::onMissionBegin("Main_3");
    BXAnalytics::onMissionCompleted("Main_3");
    BXAnalytics::onMissionFailed("Mini_2", "timeout");
    BXAnalytics::onItemUse("gem", 2);
    BXAnalytics::setLevel(4);
    BXAnalytics::setGameServer("1.4.2");
    BXAnalytics::onStart("app", "channel");
    BXAnalytics::onEvent("AD_WillShowBonus", {{"ShowTime", "Map"}});

    std::vector<std::string> got;
    // Each entry becomes call, account, name, detail and number, joined by single spaces. An empty
    // field leaves two spaces in a row: "onUse  gem  2" has neither account nor detail, and in
    // "setLevel device-7   4" both name and detail are empty.
    for (const auto& c : record.calls())
        got.push_back(c.call + " " + c.account + " " + c.name + " " + c.detail + " " + std::to_string(c.number));
    // Eight operations give ten entries, because setLevel and setGameServer each add a setAccount
    // in front. That entry shows device-7 twice, once as the account and once as the name.
    const std::vector<std::string> want{
        "onBegin  Main_3  0",        "onCompleted  Main_3  0",          "onFailed  Mini_2 timeout 0",
        "onUse  gem  2",             "setAccount device-7 device-7  0", "setLevel device-7   4",
        "setAccount device-7 device-7  0", "setGameServer device-7 1.4.2  0", "onStart device-7 app channel 0",
        "onEvent device-7 AD_WillShowBonus  0",
    };
    EXPECT_EQ(got, want);
    // The event parameters are not part of the joined text above, so they are checked separately
    // on the last call.
    EXPECT_EQ(record.calls().back().values.at("ShowTime"), "Map");
    // The device id is asked for once by setLevel and once by setGameServer; the other operations
    // must not go to Java for it.
    EXPECT_TRUE(java.callsTo("getTalkingDataDeviceID").size() == 2u);
}
