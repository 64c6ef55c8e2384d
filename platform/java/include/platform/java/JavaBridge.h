#pragma once
// The seam between the game and the Java part of the Android app.
//
// The game calls static methods of the Java part's classes (package org.nurseday.app) by class, method
// name and JNI signature, e.g.
//
//     bool watched = platform::JavaBridge::current().call<bool>(
//         "org/nurseday/app/AppBridge", "isVideoReady", "(Ljava/lang/String;)Z", placement);
//
// Two implementations stand behind it: JniJavaBridge (the real JVM, on the phone and in the JVM harness)
// and RecordingJavaBridge (tests and the desktop host: every call recorded, answers scripted).
//
// Supported argument types: boolean (Z), int (I), long (J), float (F), double (D), String and String[].
// Supported results: those and void. A call that cannot be made (bad signature, wrong arguments, missing
// method, Java exception) logs and answers the default of its result type: false, 0, "" or {}.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace platform {

enum class JavaType { Void, Boolean, Int, Long, Float, Double, String, StringArray };

/// A value crossing the bridge. std::monostate is "no value" (the result of a void method).
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string,
                               std::vector<std::string>>;

/// The type a JavaValue holds (Void for monostate).
JavaType typeOf(const JavaValue& value);
/// false, 0, 0L, 0.f, 0.0, "" or {} for the type; monostate for Void.
JavaValue defaultValue(JavaType type);
/// "boolean", "int", ..., "String[]"; for log lines.
const char* javaTypeName(JavaType type);
/// A short readable rendering of a value for log lines and test failures.
std::string describe(const JavaValue& value);

/// A parsed JNI method signature such as "(ILjava/lang/String;)Z".
struct JavaSignature {
    std::vector<JavaType> arguments;
    JavaType result = JavaType::Void;

    /// Empty when the text is not a signature, or uses a type the bridge does not carry.
    static std::optional<JavaSignature> parse(std::string_view text);
};

/// One static call as the bridge saw it. `className` uses slashes (org/nurseday/app/AppBridge).
struct JavaCall {
    std::string className;
    std::string method;
    std::string signature;
    std::vector<JavaValue> arguments;
};

class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    /// Calls a static method. Class names may use dots or slashes. Arguments are checked against the
    /// signature; numbers widen where Java would (int to long, float to double, ...).
    JavaValue callStatic(std::string_view className, std::string_view method, std::string_view signature,
                         std::vector<JavaValue> arguments);

    /// Typed form: R is void, bool, int32_t, int64_t, float, double, std::string or std::vector<std::string>.
    template <class R = void, class... Args>
    R call(std::string_view className, std::string_view method, std::string_view signature, Args&&... args) {
        std::vector<JavaValue> values;
        values.reserve(sizeof...(Args));
        (values.push_back(toJavaValue(std::forward<Args>(args))), ...);
        JavaValue result = callStatic(className, method, signature, std::move(values));
        if constexpr (!std::is_void_v<R>) {
            if (auto* v = std::get_if<R>(&result)) return std::move(*v);
            reportResultMismatch(method, signature);
            return R{};
        }
    }

    /// The bridge the game talks to: the one installed with setCurrent, else a process-wide recording
    /// bridge (so a desktop run without a JVM answers every call with its default).
    static JavaBridge& current();
    /// Installs `bridge` (not owned; null restores the built-in recording bridge). Returns the previous one.
    static JavaBridge* setCurrent(JavaBridge* bridge);

protected:
    /// Performs a call whose arguments already match `signature` exactly. Must answer a value of
    /// `signature.result`'s type (anything else is logged and replaced by the default).
    virtual JavaValue invoke(const JavaCall& call, const JavaSignature& signature) = 0;

private:
    static void reportResultMismatch(std::string_view method, std::string_view signature);
    static JavaValue toJavaValue(bool v) { return v; }
    static JavaValue toJavaValue(float v) { return v; }
    static JavaValue toJavaValue(double v) { return v; }
    static JavaValue toJavaValue(const char* v) { return std::string(v ? v : ""); }
    static JavaValue toJavaValue(std::string_view v) { return std::string(v); }
    static JavaValue toJavaValue(const std::string& v) { return v; }
    static JavaValue toJavaValue(std::string&& v) { return std::move(v); }
    static JavaValue toJavaValue(const std::vector<std::string>& v) { return v; }
    static JavaValue toJavaValue(std::vector<std::string>&& v) { return std::move(v); }
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    static JavaValue toJavaValue(T v) {
        if constexpr (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>))
            return static_cast<int32_t>(v);
        else
            return static_cast<int64_t>(v);
    }
};

}  // namespace platform
