/*
 * Carries static Java calls from native code into a JVM through JNI, and converts strings and
 * string arrays both ways. onLoad has to run first: it stores the JavaVM and a class loader and
 * makes this bridge the current one. After that, invoke gets an env for its thread, resolves the
 * method through a cache, converts the arguments, makes the call and turns the result into a C++
 * value. One mutex guards the VM pointer, the loader and the cache, and is not held while classes
 * are looked up. If the called method throws, the exception is logged and cleared and the caller
 * gets the default of the result type.
 */
#include "platform/java/JniJavaBridge.h"

#include <atomic>
#include <climits>
#include <type_traits>

#include "engine/core/Log.h"
#include "platform/java/ModifiedUtf8.h"

namespace platform {

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

// The JNI headers of the JDK and of Android disagree on AttachCurrentThread's first parameter.
template <class VM>
jint attachCurrentThread(VM* vm, JNIEnv** env) {
    if constexpr (std::is_invocable_v<decltype(&VM::AttachCurrentThread), VM*, JNIEnv**, void*>)
        return vm->AttachCurrentThread(env, nullptr);
    else
        return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
}

// Detaches, when the thread ends, a thread that the bridge attached.
struct ThreadAttachment {
    // Stays null on a thread that was already attached, so the destructor never detaches a thread
    // that Java code or another library still uses.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
// One per thread, destroyed at thread exit. JNI requires a native thread that was attached to
// detach before it ends.
thread_local ThreadAttachment tAttachment;

// Deletes a local reference at the end of a scope.
class LocalRef {
public:
    // Takes over the reference, which may be null, so a lookup can be wrapped first and tested
    // afterwards.
    LocalRef(JNIEnv* env, jobject ref) : _env(env), _ref(ref) {}
    ~LocalRef() {
        // DeleteLocalRef is one of the few JNI functions allowed while an exception is pending, so
        // a scope may end before the exception is cleared.
        if (_ref) _env->DeleteLocalRef(_ref);
    }
    // A copy would delete the same reference twice.
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    jobject get() const { return _ref; }

private:
    JNIEnv* _env;
    jobject _ref;
};

// The signature belongs in the key because overloads share class and method name: a/B, run and ()V
// give "a/B#run#()V".
std::string methodKey(const JavaCall& call) { return call.className + '#' + call.method + '#' + call.signature; }

}  // namespace

JniJavaBridge& JniJavaBridge::instance() {
    // Never destroyed: the JVM may call natives while the process is already tearing down.
    static JniJavaBridge* bridge = new JniJavaBridge();
    return *bridge;
}

// Fails only without a usable env. If no class loader is found, loading still succeeds and
// findClass is left with FindClass alone.
jint JniJavaBridge::onLoad(JavaVM* vm) {
    JNIEnv* env = nullptr;
    if (!vm || vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) != JNI_OK || !env) {
        engine::log("java: JNI_OnLoad without a usable JavaVM");
        return JNI_ERR;
    }
    // The loading thread's context class loader sees the app's classes; threads attached later only
    // see the system loader through FindClass, so classes are looked up through this loader too.
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        LocalRef threadClass(env, env->FindClass("java/lang/Thread"));
        LocalRef loaderClass(env, env->FindClass("java/lang/ClassLoader"));
        if (threadClass.get() && loaderClass.get()) {
            auto cls = static_cast<jclass>(threadClass.get());
            jmethodID currentThread = env->GetStaticMethodID(cls, "currentThread", "()Ljava/lang/Thread;");
            jmethodID getLoader = env->GetMethodID(cls, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
            loadClass = env->GetMethodID(static_cast<jclass>(loaderClass.get()), "loadClass",
                                         "(Ljava/lang/String;)Ljava/lang/Class;");
            if (currentThread && getLoader && loadClass) {
                LocalRef thread(env, env->CallStaticObjectMethod(cls, currentThread));
                if (thread.get() && !env->ExceptionCheck()) {
                    LocalRef local(env, env->CallObjectMethod(thread.get(), getLoader));
                    // A local reference ends with this native call, so the loader is kept as a
                    // global one. The method id is not a reference and can be stored as it is.
                    if (local.get() && !env->ExceptionCheck()) loader = env->NewGlobalRef(local.get());
                }
            }
        }
        jni::clearException(env, "JNI_OnLoad looking up the class loader");
    }
    {
        std::lock_guard lock(_mutex);
        // Loading a second time replaces the loader, so the global reference from the first time
        // is given back here.
        if (_classLoader) env->DeleteGlobalRef(_classLoader);
        _vm = vm;
        _classLoader = loader;
        // Loader and method id are set as a pair: either both are usable or both are null.
        _loadClass = loader ? loadClass : nullptr;
    }
    // Made current only after the fields are stored, so whoever reaches the bridge this way finds
    // the VM set.
    JavaBridge::setCurrent(this);
    return kJniVersion;
}

// Global references can be deleted only if this thread has an env, but the fields are reset in any
// case. From then on env() answers null and invoke answers defaults, until onLoad runs again.
void JniJavaBridge::onUnload() {
    JNIEnv* env = nullptr;
    {
        std::lock_guard lock(_mutex);
        if (_vm && _vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) == JNI_OK && env) {
            // Entries without a class are remembered misses and own no reference.
            for (auto& [key, m] : _methods)
                if (m.cls) env->DeleteGlobalRef(m.cls);
            if (_classLoader) env->DeleteGlobalRef(_classLoader);
        }
        _methods.clear();
        _classLoader = nullptr;
        _loadClass = nullptr;
        _vm = nullptr;
    }
    // A different bridge that was made current in the meantime stays in place.
    if (&JavaBridge::current() == this) JavaBridge::setCurrent(nullptr);
}

JavaVM* JniJavaBridge::vm() const {
    std::lock_guard lock(_mutex);
    return _vm;
}

// The env belongs to the calling thread and must not be handed to another. A thread unknown to the
// JVM is attached on its first use and stays attached until it ends, so later calls take the short
// way through GetEnv.
JNIEnv* JniJavaBridge::env() {
    JavaVM* vm = this->vm();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint r = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (r == JNI_OK) return env;
    if (r == JNI_EDETACHED && attachCurrentThread(vm, &env) == JNI_OK) {
        tAttachment.vm = vm;
        return env;
    }
    // The number is what GetEnv answered: -2 (JNI_EDETACHED) means that attaching failed, -3
    // (JNI_EVERSION) that the JVM lacks the requested version.
    engine::log("java: cannot get a JNIEnv for this thread (%d)", static_cast<int>(r));
    return nullptr;
}

// Answers a local reference that the caller must delete, or null with no exception left pending.
jclass JniJavaBridge::findClass(JNIEnv* env, const std::string& slashedName) {
    jclass cls = env->FindClass(utf8ToModifiedUtf8(slashedName).c_str());
    if (cls) return cls;
    // The failed FindClass leaves an exception pending, and the loader must not be called before
    // it is cleared.
    env->ExceptionClear();
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        // Copied out so that the lock is free again before loadClass runs Java code.
        std::lock_guard lock(_mutex);
        loader = _classLoader;
        loadClass = _loadClass;
    }
    if (!loader || !loadClass) return nullptr;
    // ClassLoader.loadClass wants dots where JNI has slashes: com/app/Main$Inner becomes
    // com.app.Main$Inner, the dollar sign untouched.
    std::string dotted = slashedName;
    for (char& c : dotted)
        if (c == '/') c = '.';
    LocalRef name(env, jni::toJString(env, dotted));
    if (!name.get()) return nullptr;
    jobject found = env->CallObjectMethod(loader, loadClass, name.get());
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        if (found) env->DeleteLocalRef(found);
        return nullptr;
    }
    return static_cast<jclass>(found);
}

// The pointer leads into the cache and is used after the lock is released, so entries must stay in
// place while others are added. It is valid only until onUnload empties the cache.
const JniJavaBridge::Method* JniJavaBridge::method(JNIEnv* env, const JavaCall& call) {
    const std::string key = methodKey(call);
    {
        std::lock_guard lock(_mutex);
        // An entry without a class records an earlier failure, which saves both a new search and a
        // new log line.
        if (auto it = _methods.find(key); it != _methods.end()) return it->second.cls ? &it->second : nullptr;
    }
    // Looked up unlocked: finding a class may run its static initialiser, which may call back into us.
    Method found;
    const char* missing = nullptr;
    if (jclass local = findClass(env, call.className)) {
        found.id = env->GetStaticMethodID(local, utf8ToModifiedUtf8(call.method).c_str(),
                                          utf8ToModifiedUtf8(call.signature).c_str());
        if (found.id) {
            // The global reference makes the class usable from other threads and keeps it loaded,
            // which in turn keeps the method id valid.
            found.cls = static_cast<jclass>(env->NewGlobalRef(local));
        } else {
            env->ExceptionClear();
            missing = "method";
        }
        // Deleted by hand because invoke has not pushed its local frame yet, and an attached
        // native thread has no return to Java that would free it.
        env->DeleteLocalRef(local);
    } else {
        missing = "class";
    }
    std::lock_guard lock(_mutex);
    // emplace leaves an existing entry alone. If two threads looked up the same method, the first
    // entry stays and both use it; only the thread that inserted a miss logs it.
    auto [it, inserted] = _methods.emplace(key, found);
    if (!inserted && found.cls) env->DeleteGlobalRef(found.cls);  // another thread was quicker
    if (inserted && missing)
        engine::log("java: no %s for static %s.%s%s; the call answers its default from now on", missing,
                    call.className.c_str(), call.method.c_str(), call.signature.c_str());
    return it->second.cls ? &it->second : nullptr;
}

// The arguments must match the signature in number and type: the loop indexes both with the same
// i, and std::get throws if the variant holds another type.
JavaValue JniJavaBridge::invoke(const JavaCall& call, const JavaSignature& signature) {
    JNIEnv* env = this->env();
    if (!env) {
        static std::atomic<bool> logged{false};
        // exchange lets a single thread see false, so the message appears once however many calls
        // arrive without a JVM.
        if (!logged.exchange(true)) engine::log("java: no JVM; Java calls answer their defaults");
        return defaultValue(signature.result);
    }
    const std::string context = call.className + "." + call.method + call.signature;
    jni::clearException(env, "a call before " + context);  // calling with one pending is not allowed
    const Method* m = method(env, call);
    if (!m) return defaultValue(signature.result);

    // The frame frees all local references of the call at once. Three arguments ask for room for
    // 7: one for each string or array, the rest for the result and temporaries.
    if (env->PushLocalFrame(static_cast<jint>(call.arguments.size()) + 4) != 0) {
        jni::clearException(env, context);
        return defaultValue(signature.result);
    }
    // jvalue is a union and JNI reads the member that the Java signature names, so each case has
    // to fill the matching one.
    std::vector<jvalue> args(call.arguments.size());
    bool ready = true;
    for (size_t i = 0; i < call.arguments.size() && ready; ++i) {
        const JavaValue& a = call.arguments[i];
        switch (signature.arguments[i]) {
            case JavaType::Boolean: args[i].z = std::get<bool>(a) ? JNI_TRUE : JNI_FALSE; break;
            case JavaType::Int: args[i].i = std::get<int32_t>(a); break;
            case JavaType::Long: args[i].j = std::get<int64_t>(a); break;
            case JavaType::Float: args[i].f = std::get<float>(a); break;
            case JavaType::Double: args[i].d = std::get<double>(a); break;
            case JavaType::String:
                args[i].l = jni::toJString(env, std::get<std::string>(a));
                // A failed conversion ends the loop and skips the call, so Java never sees a null
                // in place of the text.
                ready = args[i].l != nullptr;
                break;
            case JavaType::StringArray:
                args[i].l = jni::toJStringArray(env, std::get<std::vector<std::string>>(a));
                ready = args[i].l != nullptr;
                break;
            case JavaType::Void: ready = false; break;
        }
    }
    JavaValue result = defaultValue(signature.result);
    if (ready) {
        const jclass cls = m->cls;
        const jmethodID id = m->id;
        const jvalue* a = args.data();
        switch (signature.result) {
            case JavaType::Void: env->CallStaticVoidMethodA(cls, id, a); break;
            case JavaType::Boolean: result = env->CallStaticBooleanMethodA(cls, id, a) != JNI_FALSE; break;
            case JavaType::Int: result = int32_t{env->CallStaticIntMethodA(cls, id, a)}; break;
            case JavaType::Long: result = int64_t{env->CallStaticLongMethodA(cls, id, a)}; break;
            case JavaType::Float: result = env->CallStaticFloatMethodA(cls, id, a); break;
            case JavaType::Double: result = env->CallStaticDoubleMethodA(cls, id, a); break;
            case JavaType::String: {
                jobject o = env->CallStaticObjectMethodA(cls, id, a);
                // With an exception pending the object is meaningless and the conversion's JNI
                // calls are not allowed.
                if (!env->ExceptionCheck()) result = jni::toUtf8(env, static_cast<jstring>(o));
                break;
            }
            case JavaType::StringArray: {
                jobject o = env->CallStaticObjectMethodA(cls, id, a);
                if (!env->ExceptionCheck()) result = jni::toStringVector(env, static_cast<jobjectArray>(o));
                break;
            }
        }
    }
    // After a throw the value of a primitive call is undefined, so the default replaces it.
    if (jni::clearException(env, context)) result = defaultValue(signature.result);
    // Comes after the conversion, since the result object dies with the frame. Null is passed
    // because no reference has to outlive it.
    env->PopLocalFrame(nullptr);
    return result;
}

namespace jni {

// A null string gives an empty one, so callers cannot tell the two apart.
std::string toUtf8(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    // Counts bytes of modified UTF-8, not characters: "é" counts as 2.
    const jsize length = env->GetStringUTFLength(text);
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearException(env, "reading a Java string");
        return {};
    }
    std::string out = modifiedUtf8ToUtf8(std::string_view(chars, static_cast<size_t>(length)));
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

jstring toJString(JNIEnv* env, std::string_view utf8) {
    if (!env) return nullptr;
    const std::string modified = utf8ToModifiedUtf8(utf8);  // never holds a zero byte: U+0000 is C0 80
    // NewStringUTF reads modified UTF-8, in which a character above U+FFFF takes six bytes instead
    // of four. Plain UTF-8 would be misread there.
    jstring s = env->NewStringUTF(modified.c_str());
    if (!s) clearException(env, "making a Java string");
    return s;
}

// Positions are kept: a null element becomes an empty string, so {"a", null, "b"} gives three
// entries. If reading throws, the elements read so far are returned.
std::vector<std::string> toStringVector(JNIEnv* env, jobjectArray array) {
    std::vector<std::string> out;
    if (!env || !array) return out;
    LocalRef stringClass(env, env->FindClass("java/lang/String"));
    if (!stringClass.get()) {
        clearException(env, "finding java.lang.String");
        return out;
    }
    const jsize n = env->GetArrayLength(array);
    out.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        // Released on each pass, so a long array does not fill the local reference table.
        LocalRef element(env, env->GetObjectArrayElement(array, i));
        if (clearException(env, "reading a Java array")) break;
        if (element.get() && env->IsInstanceOf(element.get(), static_cast<jclass>(stringClass.get())))
            out.push_back(toUtf8(env, static_cast<jstring>(element.get())));
        else
            out.emplace_back();
    }
    return out;
}

// Answers a local reference, or null if a single string cannot be converted; a partly filled array
// is never handed out.
jobjectArray toJStringArray(JNIEnv* env, const std::vector<std::string>& strings) {
    if (!env) return nullptr;
    // Checked before the cast to jsize, a signed 32-bit type that would otherwise go negative.
    if (strings.size() > static_cast<size_t>(INT32_MAX)) {
        engine::log("java: %zu strings are too many for a Java array", strings.size());
        return nullptr;
    }
    LocalRef stringClass(env, env->FindClass("java/lang/String"));
    if (!stringClass.get()) {
        clearException(env, "finding java.lang.String");
        return nullptr;
    }
    jobjectArray array =
        env->NewObjectArray(static_cast<jsize>(strings.size()), static_cast<jclass>(stringClass.get()), nullptr);
    if (!array) {
        clearException(env, "making a Java array");
        return nullptr;
    }
    for (size_t i = 0; i < strings.size(); ++i) {
        LocalRef s(env, toJString(env, strings[i]));
        if (!s.get()) {
            env->DeleteLocalRef(array);
            return nullptr;
        }
        // The array now refers to the string itself, so the local reference may go at the end of
        // the pass.
        env->SetObjectArrayElement(array, static_cast<jsize>(i), s.get());
    }
    return array;
}

// Answers whether an exception was pending. Callers use that both to clean up and to decide
// whether a result counts.
bool clearException(JNIEnv* env, std::string_view context) {
    if (!env || !env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Has to precede the calls below, which are not allowed while the exception is pending.
    env->ExceptionClear();
    std::string text = "(unknown)";
    if (thrown) {
        LocalRef cls(env, env->GetObjectClass(thrown));
        jmethodID toString =
            cls.get() ? env->GetMethodID(static_cast<jclass>(cls.get()), "toString", "()Ljava/lang/String;") : nullptr;
        if (toString) {
            // toString is Java code and may throw too; that second exception is dropped and the
            // text stays "(unknown)".
            LocalRef s(env, env->CallObjectMethod(thrown, toString));
            if (env->ExceptionCheck())
                env->ExceptionClear();
            else
                text = toUtf8(env, static_cast<jstring>(s.get()));
        } else {
            env->ExceptionClear();
        }
        env->DeleteLocalRef(thrown);
    }
    // A string_view need not end in a zero byte, so the length is passed along.
    engine::log("java: exception in %.*s: %s", int(context.size()), context.data(), text.c_str());
    return true;
}

}  // namespace jni

}  // namespace platform
