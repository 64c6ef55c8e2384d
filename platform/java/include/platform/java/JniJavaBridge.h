#pragma once
// The Java part over JNI: the real bridge, used when the game's library is loaded by a JVM.
//
// The library's JNI_OnLoad hands the JavaVM to `JniJavaBridge::instance().onLoad(vm)`, which keeps it,
// remembers the class loader of the loading thread (threads the game attaches later see only the system
// loader) and installs the bridge as JavaBridge::current(). Any thread may then call: a thread the JVM does
// not know is attached on first use and detached when it ends.
//
// Method ids are looked up once per (class, method, signature) and cached. A class or method that cannot
// be found is logged once and answers the default from then on; a Java exception thrown by the method is
// logged, cleared and answered by the default too. Every local reference the bridge makes is deleted.
#include <jni.h>

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/java/JavaBridge.h"

namespace platform {

class JniJavaBridge final : public JavaBridge {
public:
    static JniJavaBridge& instance();

    /// For JNI_OnLoad: keeps `vm`, installs this bridge as current, answers the JNI version to return.
    jint onLoad(JavaVM* vm);
    /// For JNI_OnUnload: drops the cache and the VM, restores the recording bridge.
    void onUnload();

    JavaVM* vm() const;
    /// The calling thread's JNIEnv, attaching the thread if needed; null before onLoad.
    JNIEnv* env();

protected:
    JavaValue invoke(const JavaCall& call, const JavaSignature& signature) override;

private:
    JniJavaBridge() = default;

    struct Method {
        jclass cls = nullptr;  // global reference
        jmethodID id = nullptr;
    };
    /// The cached method, or null (logged once) when the class or method is missing.
    const Method* method(JNIEnv* env, const JavaCall& call);
    jclass findClass(JNIEnv* env, const std::string& slashedName);

    mutable std::mutex _mutex;
    JavaVM* _vm = nullptr;
    jobject _classLoader = nullptr;  // global reference
    jmethodID _loadClass = nullptr;
    std::unordered_map<std::string, Method> _methods;  // "class#method#signature"; cls null = missing
};

/// Conversions for native methods the Java part calls. All of them accept null and ill-formed text.
namespace jni {

/// A Java string as UTF-8 ("" for null; lone surrogates become U+FFFD).
std::string toUtf8(JNIEnv* env, jstring text);
/// A new local Java string from UTF-8 (ill-formed pieces become U+FFFD); null only when the JVM is out
/// of memory. The caller deletes the local reference.
jstring toJString(JNIEnv* env, std::string_view utf8);
/// A String[] as UTF-8 strings ({} for null; null elements become "").
std::vector<std::string> toStringVector(JNIEnv* env, jobjectArray array);
/// A new local String[]; the caller deletes the local reference.
jobjectArray toJStringArray(JNIEnv* env, const std::vector<std::string>& strings);
/// When a Java exception is pending: logs it with `context`, clears it and answers true.
bool clearException(JNIEnv* env, std::string_view context);

}  // namespace jni

}  // namespace platform
