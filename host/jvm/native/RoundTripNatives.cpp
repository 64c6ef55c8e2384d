// The natives of the JVM round trip (org.nurseday.harness.RoundTrip): a small stand-in for the game's
// library that loads into a real JVM the way libgame.so does and calls Java back through the bridge.
#include <jni.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "platform/java/JniJavaBridge.h"
#include "platform/java/ModifiedUtf8.h"

using platform::JavaBridge;
namespace jni = platform::jni;

namespace {

// One class name is written with slashes and the other with dots. The checks below expect real
// answers through both, so the bridge has to accept either spelling.
constexpr const char* kCallbacks = "org/nurseday/harness/Callbacks";
constexpr const char* kBridge = "org.nurseday.app.BXJni";

// Guards gLog. The sink may add lines from whichever thread logs, while takeLog empties the list
// from a Java thread.
std::mutex gLogMutex;
std::vector<std::string> gLog;

// Gathers the labels of failed checks and carries on after a mismatch, so one run reports them
// together. An empty string means success; two failures read like "int; long; ".
struct Report {
    std::string failures;
    template <class A, class B>
    void expect(const A& got, const B& want, const char* what) {
        if (!(got == want)) failures += std::string(what) + "; ";
    }
};

// Runs on the Java caller's thread from checkCalls and on a new native thread from
// callJavaFromThread, so it fetches the bridge itself and takes no JNIEnv, which is valid on one
// thread only.
void checkCommonCalls(Report& r) {
    JavaBridge& java = JavaBridge::current();
    r.expect(java.call<int32_t>(kCallbacks, "twice", "(I)I", 21), 42, "int");
    // The last character is four bytes in UTF-8 but a surrogate pair of two three-byte groups in
    // JNI's modified UTF-8, so passing the bytes through unconverted would not give this answer.
    r.expect(java.call<std::string>(kCallbacks, "greet", "(Ljava/lang/String;)Ljava/lang/String;",
                                    "Zo\xC3\xAB \xF0\x9F\x98\x80"),
             std::string("hello Zo\xC3\xAB \xF0\x9F\x98\x80"), "string both ways");
    r.expect(java.call<std::vector<std::string>>(kCallbacks, "split", "(Ljava/lang/String;)[Ljava/lang/String;",
                                                 "a,\xC3\xA9,\xF0\x9F\x98\x80"),
             std::vector<std::string>{"a", "\xC3\xA9", "\xF0\x9F\x98\x80"}, "string array result");
    // A failed method lookup leaves a Java exception pending in JNI. The bridge has to clear it,
    // or the calls that follow would run with it still set.
    r.expect(java.call<int32_t>(kCallbacks, "missing", "()I"), 0, "missing method answers 0");
}

std::string checkCalls() {
    Report r;
    JavaBridge& java = JavaBridge::current();
    r.expect(&java == &platform::JniJavaBridge::instance(), true, "JNI_OnLoad installs the JNI bridge");
    r.expect(java.call<bool>(kCallbacks, "negate", "(Z)Z", true), false, "boolean");
    // 2^40 does not fit in 32 bits: an argument cut to an int would arrive as 0 and come back as
    // 1.
    r.expect(java.call<int64_t>(kCallbacks, "next", "(J)J", int64_t{1} << 40), (int64_t{1} << 40) + 1, "long");
    // 1.5 and the 0.5 of the next check are exact in binary, so plain equality works without a
    // tolerance.
    r.expect(java.call<float>(kCallbacks, "half", "(F)F", 3.f), 1.5f, "float");
    r.expect(java.call<double>(kCallbacks, "third", "(D)D", 1.5), 0.5, "double");
    // The call returns nothing, so no result is compared here. FF cannot occur in UTF-8, and ED A0
    // 80 would encode the lone surrogate U+D800.
    java.call(kCallbacks, "note", "(Ljava/lang/String;)V", "\xFFok\xED\xA0\x80");  // not UTF-8: U+FFFD
    // The empty last element has to survive: four elements give three bars, the last with nothing
    // after it.
    r.expect(java.call<std::string>(kCallbacks, "join", "([Ljava/lang/String;)Ljava/lang/String;",
                                    std::vector<std::string>{"x", "\xC3\xBF", "\xF0\x9F\x98\x80", ""}),
             std::string("x|\xC3\xBF|\xF0\x9F\x98\x80|"), "string array argument");
    r.expect(java.call<std::string>(kCallbacks, "nullString", "()Ljava/lang/String;"), std::string(),
             "null string answers empty");
    r.expect(java.call<std::vector<std::string>>(kCallbacks, "nullArray", "()[Ljava/lang/String;"),
             std::vector<std::string>{}, "null array answers empty");
    // The null becomes an empty string in its own place, so "b" keeps index 2 and the length stays
    // 3.
    r.expect(java.call<std::vector<std::string>>(kCallbacks, "arrayWithNull", "()[Ljava/lang/String;"),
             std::vector<std::string>{"a", "", "b"}, "null element answers empty");
    r.expect(java.call<int32_t>(kCallbacks, "fail", "()I"), 0, "a throwing method answers 0");
    checkCommonCalls(r);
    // Has to follow checkCommonCalls, which has already asked for this method once: the second
    // request must give the same answer as the first.
    r.expect(java.call<int32_t>(kCallbacks, "missing", "()I"), 0, "missing method answers 0 again");
    r.expect(java.call<std::string>(kCallbacks, "missingText", "()Ljava/lang/String;"), std::string(),
             "missing method answers empty text");
    r.expect(java.call<bool>(kCallbacks, "twice", "(Z)Z", true), false, "wrong signature answers false");
    // No result to compare: the call has to return despite the unknown class and leave the bridge
    // usable for the checks after it.
    java.call("org/nurseday/harness/NoSuchClass", "x", "()V");
    // The bridge class as the game calls it.
    r.expect(java.call<bool>(kBridge, "isAppInstalled", "(Ljava/lang/String;)Z", "org.example.\xC3\xBCn\xC3\xAF"), true,
             "BXJni.isAppInstalled");
    r.expect(java.call<float>(kBridge, "getAdHeight", "()F"), 100.f, "BXJni.getAdHeight");
    r.expect(java.call<std::string>(kBridge, "getAppName", "()Ljava/lang/String;"),
             std::string("Nurse Day \xE2\x99\xA5 \xF0\x9F\x8F\xA5"), "BXJni.getAppName");
    return r.failures;
}

}  // namespace

extern "C" {

// The JVM runs this while loading the library. The sink is set first so that lines logged during
// onLoad are kept too. The result is the JNI version the library asks for, and the JVM refuses to
// load it if that version is unsupported.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    engine::setLogSink([](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::lock_guard lock(gLogMutex);
        gLog.push_back(line);
    });
    return platform::JniJavaBridge::instance().onLoad(vm);
}

JNIEXPORT jstring JNICALL Java_org_nurseday_harness_RoundTrip_echo(JNIEnv* env, jclass, jstring text) {
    return jni::toJString(env, jni::toUtf8(env, text));
}

JNIEXPORT jobjectArray JNICALL Java_org_nurseday_harness_RoundTrip_echoArray(JNIEnv* env, jclass,
                                                                            jobjectArray array) {
    return jni::toJStringArray(env, jni::toStringVector(env, array));
}

JNIEXPORT jstring JNICALL Java_org_nurseday_harness_RoundTrip_decodeModifiedUtf8(JNIEnv* env, jclass,
                                                                                jbyteArray bytes) {
    std::string raw;
    // A null array leaves raw empty. Otherwise the string is sized first, because
    // GetByteArrayRegion copies into existing storage; being a copy, it leaves nothing to release.
    if (bytes) {
        raw.resize(static_cast<size_t>(env->GetArrayLength(bytes)));
        env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(raw.size()), reinterpret_cast<jbyte*>(raw.data()));
    }
    return jni::toJString(env, platform::modifiedUtf8ToUtf8(raw));
}

JNIEXPORT jstring JNICALL Java_org_nurseday_harness_RoundTrip_callJava(JNIEnv* env, jclass) {
    return jni::toJString(env, checkCalls());
}

JNIEXPORT jstring JNICALL Java_org_nurseday_harness_RoundTrip_callJavaFromThread(JNIEnv* env, jclass) {
    Report r;
    // The worker writes to r by reference, so the join must come before r is read or goes out of
    // scope. The caller's env stays on this side and serves only to build the answer.
    std::thread worker([&r] { checkCommonCalls(r); });
    worker.join();
    return jni::toJString(env, r.failures);
}

// Answers how many rounds gave both right results, so success is a result equal to count. Local
// references made in a native normally last until it returns to Java, so a bridge that kept some
// per call would pile them up over this loop.
JNIEXPORT jint JNICALL Java_org_nurseday_harness_RoundTrip_manyCalls(JNIEnv*, jclass, jint count) {
    JavaBridge& java = JavaBridge::current();
    jint good = 0;
    for (jint i = 0; i < count; ++i) {
        const bool ok = java.call<std::string>(kCallbacks, "greet", "(Ljava/lang/String;)Ljava/lang/String;",
                                               "\xE2\x82\xAC") == "hello \xE2\x82\xAC" &&
                        java.call<std::vector<std::string>>(kCallbacks, "split",
                                                            "(Ljava/lang/String;)[Ljava/lang/String;", "p,q")
                                .size() == 2;
        good += ok;
    }
    return good;
}

JNIEXPORT jobjectArray JNICALL Java_org_nurseday_harness_RoundTrip_takeLog(JNIEnv* env, jclass) {
    std::vector<std::string> lines;
    {
        // Swapping keeps the lock short and hands each line out once. The conversion waits until
        // the lock is released: a line logged during it would make the sink lock the same
        // non-recursive mutex again.
        std::lock_guard lock(gLogMutex);
        lines.swap(gLog);
    }
    return jni::toJStringArray(env, lines);
}

}  // extern "C"
