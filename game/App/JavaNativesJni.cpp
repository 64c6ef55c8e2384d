// The library's JNI surface: JNI_OnLoad, and the native methods of the Java part's classes BXJni,
// PubShareService and AppConfig (package org.nurseday.app). Each converts its Java arguments and calls
// the plain function of the same name in JavaNatives.h.
#include <jni.h>

#include <optional>
#include <string>
#include <vector>

#include "App/AndroidEntry.h"
#include "App/JavaNatives.h"
#include "platform/analytics/Analytics.h"
#include "platform/java/JniJavaBridge.h"
#include "platform/java/ModifiedUtf8.h"

namespace {

namespace jni = platform::jni;

/// A Java string as UTF-8; nothing for null or a string the JVM cannot hand over.
std::optional<std::string> readString(JNIEnv* env, jstring text) {
    // A Java null is an ordinary argument here, and GetStringUTFChars must not be given one.
    if (!env || !text) return std::nullopt;
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        // A null result means the VM ran out of memory and left an exception pending. It has to be
        // cleared, since most JNI calls are not allowed while one is pending.
        jni::clearException(env, "reading a Java string");
        return std::nullopt;
    }
    // The length counts bytes of modified UTF-8, not characters. In that encoding a character
    // beyond U+FFFF takes six bytes (two encoded surrogates) where standard UTF-8 takes four,
    // hence the conversion.
    const jsize length = env->GetStringUTFLength(text);
    std::string out = platform::modifiedUtf8ToUtf8(std::string_view(chars, static_cast<size_t>(length)));
    // Must come after the conversion, because the string_view above points straight into this
    // buffer; `out` owns its own text.
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

// Folds null and unreadable strings into "". Callers that must tell a missing string from an empty
// one use readString directly.
std::string textOf(JNIEnv* env, jstring text) { return readString(env, text).value_or(std::string()); }

/// The friends of an array of friend objects: the boolean field "bInstalled" and the string fields "uid"
/// and "devices", looked up on the class of the first element. An element of another class, or null,
/// gives an empty record; a class without those fields gives an empty list.
std::vector<BXFBFriend> readFriends(JNIEnv* env, jobjectArray array) {
    std::vector<BXFBFriend> friends;
    if (!array) return friends;
    const jsize n = env->GetArrayLength(array);
    if (n <= 0) return friends;
    // Element 0 is fetched only to learn the class; the loop fetches it again as a record. If it
    // is null there is no class to look the fields up on, and the whole list comes back empty,
    // whatever follows it.
    jobject first = env->GetObjectArrayElement(array, 0);
    if (!first) {
        jni::clearException(env, "reading the friends");
        return friends;
    }
    jclass cls = env->GetObjectClass(first);
    env->DeleteLocalRef(first);
    jfieldID installed = env->GetFieldID(cls, "bInstalled", "Z");
    // GetFieldID leaves an exception pending when a field is missing, and no further lookup may
    // run then. Each lookup therefore depends on the one before, and the single test of `devices`
    // covers all three: without "uid", both uid and devices are null.
    jfieldID uid = installed ? env->GetFieldID(cls, "uid", "Ljava/lang/String;") : nullptr;
    jfieldID devices = uid ? env->GetFieldID(cls, "devices", "Ljava/lang/String;") : nullptr;
    if (!devices) {
        jni::clearException(env, "reading the friends' fields");
        env->DeleteLocalRef(cls);
        return friends;
    }
    friends.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        BXFBFriend f;
        jobject element = env->GetObjectArrayElement(array, i);
        // A failed read ends the loop but keeps the friends gathered so far, so the list can be
        // shorter than n.
        if (jni::clearException(env, "reading a friend")) break;
        // The null test is needed as well, because IsInstanceOf answers true for a null object.
        // Subclasses of cls pass too, and the field ids are valid for them.
        if (element && env->IsInstanceOf(element, cls)) {
            f.bInstalled = env->GetBooleanField(element, installed) != JNI_FALSE;
            auto stringField = [&](jfieldID id) {
                auto s = static_cast<jstring>(env->GetObjectField(element, id));
                std::string out = textOf(env, s);
                // Local references would otherwise pile up until the native method returns. Each
                // friend can create three (the element and two strings), so 200 friends would hold
                // 600, while JNI guarantees room for only 16.
                if (s) env->DeleteLocalRef(s);
                return out;
            };
            f.uid = stringField(uid);
            f.devices = stringField(devices);
        }
        if (element) env->DeleteLocalRef(element);
        // Runs for skipped elements too, so a friend keeps the index it had in the Java array:
        // with a null at index 1 of 3, the list still has three records and the second is blank.
        friends.push_back(std::move(f));
    }
    env->DeleteLocalRef(cls);
    return friends;
}

}  // namespace

extern "C" {

// The Java part loads the library: the bridge takes the VM, then the engine's entry runs (the analytics
// SDK's VM and the application object).
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    // The bridge has to hold the VM before the engine's entry runs. The returned value tells the
    // VM which JNI version the library needs; JNI_ERR makes the load fail on the Java side, and
    // the entry is then not run at all.
    const jint version = platform::JniJavaBridge::instance().onLoad(vm);
    if (version == JNI_ERR) return version;
    androidAppInit(vm);
    return version;
}

// The VM calls this when the class loader that owns the library is garbage collected.
JNIEXPORT void JNI_OnUnload(JavaVM*, void*) { platform::JniJavaBridge::instance().onUnload(); }

// ---- org.nurseday.app.BXJni ----------------------------------------------------------------------

JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_videoDismiss(JNIEnv*, jclass, jint result) {
    natives::BXJni_videoDismiss(result);
}

JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_receivedRewardFromBee7(JNIEnv*, jclass, jint amount) {
    natives::BXJni_receivedRewardFromBee7(amount);
}

JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_didCloseRewardFromBee7(JNIEnv*, jclass, jint amount) {
    natives::BXJni_didCloseRewardFromBee7(amount);
}

JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_nativePhotoIsPickedWithData(JNIEnv* env, jclass, jstring data) {
    // A null from Java arrives as an empty string.
    natives::BXJni_nativePhotoIsPickedWithData(textOf(env, data));
}

JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_nativeDidReceiveRemoteNotification(JNIEnv* env, jclass,
                                                                                     jstring content, jstring key) {
    // c and k are named locals because the call below receives pointers into them; they must live
    // until it returns. Without readable content the key is not even read.
    const std::optional<std::string> c = readString(env, content);
    if (!c) return;
    const std::optional<std::string> k = readString(env, key);
    // A missing key stays distinct from an empty one: null goes on as nullptr, "" as a pointer to
    // an empty string.
    natives::BXJni_nativeDidReceiveRemoteNotification(c->c_str(), k ? k->c_str() : nullptr);
}

JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_nativeDidRegisterForRemoteNotificationsWithDeviceToken(
    JNIEnv* env, jclass, jstring token) {
    // A null token is not filtered out; it is passed on as "".
    natives::BXJni_nativeDidRegisterForRemoteNotificationsWithDeviceToken(textOf(env, token));
}

JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_nativeDidReceiveFacebookRequestData(JNIEnv* env, jclass,
                                                                                      jstring data) {
    // Here null and empty differ: null or unreadable data is dropped without a call, while an
    // empty string still reaches the handler.
    if (const std::optional<std::string> d = readString(env, data)) natives::BXJni_nativeDidReceiveFacebookRequestData(*d);
}

JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_nativeFbShareScoreDidFinish(JNIEnv*, jclass) {
    natives::BXJni_nativeFbShareScoreDidFinish();
}
JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_nativeFbShareScoreDidFailed(JNIEnv*, jclass) {
    natives::BXJni_nativeFbShareScoreDidFailed();
}
JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_nativeFbSharePictureDidFailed(JNIEnv*, jclass) {
    natives::BXJni_nativeFbSharePictureDidFailed();
}
JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_nativeFbSharePictureDidFinish(JNIEnv*, jclass) {
    natives::BXJni_nativeFbSharePictureDidFinish();
}
JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_nativeFbShareAppLinkDidFailed(JNIEnv*, jclass) {
    natives::BXJni_nativeFbShareAppLinkDidFailed();
}
JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_nativeFbShareAppLinkDidFinish(JNIEnv*, jclass) {
    natives::BXJni_nativeFbShareAppLinkDidFinish();
}

JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_nativeFbGetFriendsDidFailed(JNIEnv* env, jclass, jstring message) {
    // The failure is reported even when Java gives no message; the delegate then sees "".
    natives::BXJni_nativeFbGetFriendsDidFailed(textOf(env, message));
}

JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_nativeFbGetFriendsDidFinish(JNIEnv* env, jclass,
                                                                              jobjectArray friends) {
    // An empty or null array still counts as a finished request, so the delegate is called with an
    // empty list and does not wait for an answer that never comes.
    natives::BXJni_nativeFbGetFriendsDidFinish(readFriends(env, friends));
}

JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_nativeFbSendRequstDidFinish(JNIEnv* env, jclass, jstring result) {
    natives::BXJni_nativeFbSendRequstDidFinish(textOf(env, result));
}

JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_nativeFbSendRequstDidFailed(JNIEnv* env, jclass, jstring message) {
    natives::BXJni_nativeFbSendRequstDidFailed(textOf(env, message));
}

JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_nativeFbLoginDidFailed(JNIEnv* env, jclass, jstring message) {
    natives::BXJni_nativeFbLoginDidFailed(textOf(env, message));
}

JNIEXPORT void JNICALL Java_org_nurseday_app_BXJni_nativeFbLoginDidFinish(JNIEnv* env, jclass, jstring uid,
                                                                         jstring name, jstring token, jstring email,
                                                                         jstring picture, jlong expires) {
    // C++ leaves the order of these conversions open. That does no harm, as each textOf call
    // releases its own string before it returns. A null among them becomes "", so one missing
    // field does not stop the login result. jlong is 64 bits wide, so `expires` passes unchanged.
    natives::BXJni_nativeFbLoginDidFinish(textOf(env, uid), textOf(env, name), textOf(env, token), textOf(env, email),
                                          textOf(env, picture), expires);
}

// ---- org.nurseday.app.PubShareService ------------------------------------------------------------

JNIEXPORT void JNICALL Java_org_nurseday_app_PubShareService_changeTotalMoney(JNIEnv*, jclass, jint money) {
    natives::PubShareService_changeTotalMoney(money);
}

// ---- org.nurseday.app.AppConfig ------------------------------------------------------------------

JNIEXPORT jboolean JNICALL Java_org_nurseday_app_AppConfig_getIsFriendGame(JNIEnv*, jclass) {
    // jboolean is an unsigned 8-bit integer, not a C++ bool, so the answer is mapped to the JNI
    // constants explicitly.
    return natives::AppConfig_getIsFriendGame() ? JNI_TRUE : JNI_FALSE;
}
JNIEXPORT jboolean JNICALL Java_org_nurseday_app_AppConfig_getIsMoreGame(JNIEnv*, jclass) {
    return natives::AppConfig_getIsMoreGame() ? JNI_TRUE : JNI_FALSE;
}
JNIEXPORT jfloat JNICALL Java_org_nurseday_app_AppConfig_getShowCBRateMiniGame(JNIEnv*, jclass) {
    return natives::AppConfig_getShowCBRateMiniGame();
}
JNIEXPORT jfloat JNICALL Java_org_nurseday_app_AppConfig_getShowCBRateGame(JNIEnv*, jclass) {
    return natives::AppConfig_getShowCBRateGame();
}
JNIEXPORT jfloat JNICALL Java_org_nurseday_app_AppConfig_getHBannerShowTime(JNIEnv*, jclass) {
    return natives::AppConfig_getHBannerShowTime();
}
JNIEXPORT jboolean JNICALL Java_org_nurseday_app_AppConfig_getIsStickee(JNIEnv*, jclass) {
    return natives::AppConfig_getIsStickee() ? JNI_TRUE : JNI_FALSE;
}
JNIEXPORT jfloat JNICALL Java_org_nurseday_app_AppConfig_getFriendGameRate(JNIEnv*, jclass) {
    return natives::AppConfig_getFriendGameRate();
}
JNIEXPORT jboolean JNICALL Java_org_nurseday_app_AppConfig_getShowChargingBoost(JNIEnv*, jclass) {
    return natives::AppConfig_getShowChargingBoost() ? JNI_TRUE : JNI_FALSE;
}
JNIEXPORT jint JNICALL Java_org_nurseday_app_AppConfig_getCustomCBDataTheId(JNIEnv*, jclass) {
    // Java sees the same -1 for an unavailable entry; jint and int need no conversion here.
    return natives::AppConfig_getCustomCBDataTheId();
}
JNIEXPORT jstring JNICALL Java_org_nurseday_app_AppConfig_getCustomCBDataName(JNIEnv* env, jclass) {
    // The returned string is a local reference that the VM releases after handing it to the Java
    // caller, so it must not be deleted here. The same holds for the three getters below.
    return jni::toJString(env, natives::AppConfig_getCustomCBDataName());
}
JNIEXPORT jstring JNICALL Java_org_nurseday_app_AppConfig_getCustomCBDataBundleId(JNIEnv* env, jclass) {
    return jni::toJString(env, natives::AppConfig_getCustomCBDataBundleId());
}
JNIEXPORT jstring JNICALL Java_org_nurseday_app_AppConfig_getCustomCBDataStoreURL(JNIEnv* env, jclass) {
    return jni::toJString(env, natives::AppConfig_getCustomCBDataStoreURL());
}
JNIEXPORT jstring JNICALL Java_org_nurseday_app_AppConfig_getCustomCBDataLocalImagePath(JNIEnv* env, jclass) {
    return jni::toJString(env, natives::AppConfig_getCustomCBDataLocalImagePath());
}
JNIEXPORT void JNICALL Java_org_nurseday_app_AppConfig_setCurrentCustomCBShowed(JNIEnv*, jclass) {
    // Takes no id from Java: which entry gets marked is decided by AppConfig alone.
    natives::AppConfig_setCurrentCustomCBShowed();
}

}  // extern "C"
