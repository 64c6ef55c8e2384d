// What the JVM harness (org.nurseday.harness.GameRoundTrip) needs of the game beyond its own natives:
// a writable folder, a way to make the game ask for a video, the frames that carry the delayed event,
// and a look at the wallet, the events, the friends heard and the analytics reports. Links libgame.so,
// which the JVM loads first, so both share the game's one engine.
#include <jni.h>

#include <string>
#include <vector>

#include "App/BXFacebook.h"
#include "App/GameDiamondService.h"
#include "App/GameRewardService.h"
#include "App/JSBCommonFunctions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"
#include "platform/analytics/AnalyticsRecord.h"
#include "platform/java/JniJavaBridge.h"

namespace jni = platform::jni;

namespace {

// Filled by the listener that prepare registers. Reading does not empty it, unlike gFriends, which
// is handed over and cleared.
std::vector<int> gVideoEvents;
std::vector<std::string> gFriends;

// Turns each friend into one line, such as "1|42|phone" for an installed friend with uid 42. An
// empty list leaves "(none)", so the harness can tell an empty answer from no answer at all.
struct FriendsHeard : BXFacebookDelegate {
    void getFriendsDidFinish(const std::vector<BXFBFriend>& friends) override {
        if (friends.empty()) gFriends.push_back("(none)");
        for (const BXFBFriend& f : friends)
            gFriends.push_back(std::string(f.bInstalled ? "1" : "0") + "|" + f.uid + "|" + f.devices);
    }
};
// Static, so the address given to setDelegate stays valid until the process ends.
FriendsHeard gFriendsHeard;

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_org_nurseday_harness_GameRoundTrip_bridgeIsJni(JNIEnv*, jclass) {
    // Compares addresses: the bridge in use must be the one JNI instance, not merely one of the
    // same type.
    return &platform::JavaBridge::current() == &platform::JniJavaBridge::instance() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_nurseday_harness_GameRoundTrip_prepare(JNIEnv* env, jclass, jstring folder) {
    // The folder is set before the store is dropped and made again, so the new store is created
    // with that folder in force; clearing it then gives the run an empty start. Call this once, as
    // each call registers the listener again.
    engine::FileUtils::getInstance()->setWritablePath(jni::toUtf8(env, folder));
    engine::UserDefault::destroyInstance();
    engine::UserDefault::getInstance()->clear();
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        JSBCommonFunctions::kWatchVideoFinishedEvent,
        [](engine::EventCustom* e) { gVideoEvents.push_back(*static_cast<int*>(e->getUserData())); });
}

JNIEXPORT void JNICALL Java_org_nurseday_harness_GameRoundTrip_requestBonusVideo(JNIEnv* env, jclass, jstring placement) {
    // Returns no result; the harness follows the outcome through diamonds and videoEvents, calling
    // advance for the frames a delayed event needs.
    GameRewardService::getInstance()->requestReward(GameRewardService::RewardTypeBonusDiamond,
                                                    GameRewardService::ChannelTypeRewardedVideo,
                                                    jni::toUtf8(env, placement));
}

JNIEXPORT jint JNICALL Java_org_nurseday_harness_GameRoundTrip_diamonds(JNIEnv*, jclass) {
    return GameDiamondService::getInstance()->getDiamondCount();
}

JNIEXPORT void JNICALL Java_org_nurseday_harness_GameRoundTrip_advance(JNIEnv*, jclass, jfloat seconds) {
    // One call is one turn of the main loop with the whole of the given time as its step; it is
    // not divided into 60ths of a second.
    engine::Director::getInstance()->mainLoop(seconds);
}

JNIEXPORT jintArray JNICALL Java_org_nurseday_harness_GameRoundTrip_videoEvents(JNIEnv* env, jclass) {
    jintArray out = env->NewIntArray(static_cast<jsize>(gVideoEvents.size()));
    // Null means the JVM could not allocate the array and has an exception pending, so return at
    // once and let Java raise it.
    if (!out) return nullptr;
    // Copied into jint, the element type SetIntArrayRegion reads. With no events the result is an
    // array of length 0, not null.
    std::vector<jint> values(gVideoEvents.begin(), gVideoEvents.end());
    env->SetIntArrayRegion(out, 0, static_cast<jsize>(values.size()), values.data());
    return out;
}

JNIEXPORT void JNICALL Java_org_nurseday_harness_GameRoundTrip_watchFriends(JNIEnv*, jclass) {
    BXFacebook::setDelegate(&gFriendsHeard);
}

JNIEXPORT jobjectArray JNICALL Java_org_nurseday_harness_GameRoundTrip_takeFriendsHeard(JNIEnv* env, jclass) {
    std::vector<std::string> heard;
    // The swap empties gFriends as it takes the lines, so each answer is handed out once and the
    // next call returns only what came later.
    heard.swap(gFriends);
    return jni::toJStringArray(env, heard);
}

JNIEXPORT jobjectArray JNICALL Java_org_nurseday_harness_GameRoundTrip_analyticsCalls(JNIEnv* env, jclass) {
    std::vector<std::string> lines;
    // Each record becomes one line: a call "log" named "start" with level 2 reads "log start
    // level=2". The records stay in place, so a later call returns them again.
    for (const auto& c : platform::analytics::AnalyticsRecord::instance().calls()) {
        std::string line = c.call + " " + c.name;
        for (const auto& [k, v] : c.values) line += " " + k + "=" + v;
        lines.push_back(line);
    }
    return jni::toJStringArray(env, lines);
}

}  // extern "C"
