/*
 * Checks and converts everything that crosses the bridge, whichever implementation is behind it.
 * callStatic parses the signature, coerces the arguments in place to the declared types, hands the
 * call to the virtual invoke, and then holds the answer to the declared result type as well. An
 * implementation therefore sees only arguments that match the signature. The current bridge is one
 * atomic pointer shared by all threads, where null stands for the built-in recording bridge.
 */
#include "platform/java/JavaBridge.h"

#include <atomic>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "platform/java/RecordingJavaBridge.h"

namespace platform {

JavaType typeOf(const JavaValue& value) {
    // The numbers are the positions of the alternatives in JavaValue, so reordering that variant
    // means changing these cases too. Index 0, monostate, falls to the default.
    switch (value.index()) {
        case 1: return JavaType::Boolean;
        case 2: return JavaType::Int;
        case 3: return JavaType::Long;
        case 4: return JavaType::Float;
        case 5: return JavaType::Double;
        case 6: return JavaType::String;
        case 7: return JavaType::StringArray;
        default: return JavaType::Void;
    }
}

JavaValue defaultValue(JavaType type) {
    switch (type) {
        case JavaType::Void: return std::monostate{};
        case JavaType::Boolean: return false;
        // The explicit widths pick the variant alternative: int32_t is read back as Int and
        // int64_t as Long.
        case JavaType::Int: return int32_t{0};
        case JavaType::Long: return int64_t{0};
        case JavaType::Float: return 0.f;
        case JavaType::Double: return 0.0;
        case JavaType::String: return std::string();
        case JavaType::StringArray: return std::vector<std::string>();
    }
    return std::monostate{};
}

const char* javaTypeName(JavaType type) {
    switch (type) {
        case JavaType::Void: return "void";
        case JavaType::Boolean: return "boolean";
        case JavaType::Int: return "int";
        case JavaType::Long: return "long";
        case JavaType::Float: return "float";
        case JavaType::Double: return "double";
        case JavaType::String: return "String";
        case JavaType::StringArray: return "String[]";
    }
    return "?";
}

namespace {

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // A control byte takes four characters plus the terminator, for example \x0a for a
            // newline, so eight bytes are enough.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string slashed(std::string_view className) {
    std::string s(className);
    for (char& c : s)
        if (c == '.') c = '/';
    return s;
}

// Parses one field type at `pos`; advances past it.
std::optional<JavaType> parseType(std::string_view text, size_t& pos, bool allowVoid) {
    // A signature that ends too early stops here, which also keeps pos in range for the substr
    // calls below. On failure pos stays where it was.
    if (pos >= text.size()) return std::nullopt;
    const char c = text[pos];
    switch (c) {
        case 'V':
            if (!allowVoid) return std::nullopt;
            ++pos;
            return JavaType::Void;
        case 'Z': ++pos; return JavaType::Boolean;
        case 'I': ++pos; return JavaType::Int;
        case 'J': ++pos; return JavaType::Long;
        case 'F': ++pos; return JavaType::Float;
        case 'D': ++pos; return JavaType::Double;
        default: break;
    }
    static constexpr std::string_view kString = "Ljava/lang/String;";
    static constexpr std::string_view kStringArray = "[Ljava/lang/String;";
    // substr shortens its count at the end of the text, so a truncated class name simply compares
    // unequal.
    if (text.substr(pos, kString.size()) == kString) {
        pos += kString.size();
        return JavaType::String;
    }
    if (text.substr(pos, kStringArray.size()) == kStringArray) {
        pos += kStringArray.size();
        return JavaType::StringArray;
    }
    return std::nullopt;
}

// Converts `value` to `type` where Java would widen it (or where a literal in C++ is naturally of a
// narrower type); answers false when it cannot.
bool coerce(JavaValue& value, JavaType type) {
    // Works for arguments and results alike. When it answers false the value is untouched, so the
    // caller can still log what was given. Booleans, strings and string arrays are never
    // converted.
    const JavaType have = typeOf(value);
    if (have == type) return true;
    switch (type) {
        case JavaType::Long:
            if (auto* i = std::get_if<int32_t>(&value)) { value = int64_t{*i}; return true; }
            return false;
        case JavaType::Int:
            // A 64-bit integer that fits (e.g. a size_t count) passes as int.
            if (auto* l = std::get_if<int64_t>(&value)) {
                // Checked before the cast so that a count is never silently cut: 3000000000 is
                // above INT32_MAX, 2147483647, and is refused, while 12 passes as an int.
                if (*l < INT32_MIN || *l > INT32_MAX) return false;
                value = static_cast<int32_t>(*l);
                return true;
            }
            return false;
        case JavaType::Float:
            // Lets a plain C++ literal such as 0.5, which is a double, fill a float parameter;
            // digits beyond float precision are lost.
            if (auto* d = std::get_if<double>(&value)) { value = static_cast<float>(*d); return true; }
            if (auto* i = std::get_if<int32_t>(&value)) { value = static_cast<float>(*i); return true; }
            if (auto* l = std::get_if<int64_t>(&value)) { value = static_cast<float>(*l); return true; }
            return false;
        case JavaType::Double:
            if (auto* f = std::get_if<float>(&value)) { value = double{*f}; return true; }
            if (auto* i = std::get_if<int32_t>(&value)) { value = double{static_cast<double>(*i)}; return true; }
            if (auto* l = std::get_if<int64_t>(&value)) { value = static_cast<double>(*l); return true; }
            return false;
        default: return false;
    }
}

RecordingJavaBridge& builtInBridge() {
    // Built on first use, so it is ready even when a call comes during static initialisation.
    static RecordingJavaBridge bridge;
    return bridge;
}

std::atomic<JavaBridge*>& currentSlot() {
    static std::atomic<JavaBridge*> slot{nullptr};
    return slot;
}

}  // namespace

std::string describe(const JavaValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "void"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(int64_t l) const { return std::to_string(l) + "L"; }
        std::string operator()(float f) const {
            char buf[32];
            // %g keeps six significant digits, so 1234567.0f reads 1.23457e+06f; the text suits
            // messages, not reading the value back.
            std::snprintf(buf, sizeof buf, "%gf", static_cast<double>(f));
            return buf;
        }
        std::string operator()(double d) const {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", d);
            return buf;
        }
        std::string operator()(const std::string& s) const { return quoted(s); }
        std::string operator()(const std::vector<std::string>& v) const {
            std::string out = "[";
            for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + quoted(v[i]);
            return out + "]";
        }
    };
    return std::visit(Visitor{}, value);
}

std::optional<JavaSignature> JavaSignature::parse(std::string_view text) {
    if (text.empty() || text[0] != '(') return std::nullopt;
    JavaSignature sig;
    size_t pos = 1;
    while (pos < text.size() && text[pos] != ')') {
        auto t = parseType(text, pos, false);
        if (!t) return std::nullopt;
        sig.arguments.push_back(*t);
    }
    if (pos >= text.size()) return std::nullopt;
    ++pos;  // ')'
    auto r = parseType(text, pos, true);
    // The result is required and must end the text, so both "(I)" and "()ZZ" are refused.
    if (!r || pos != text.size()) return std::nullopt;
    sig.result = *r;
    return sig;
}

JavaValue JavaBridge::callStatic(std::string_view className, std::string_view method,
                                 std::string_view signature, std::vector<JavaValue> arguments) {
    auto sig = JavaSignature::parse(signature);
    if (!sig) {
        // The views need not end in a zero byte, so each is printed with its length, which
        // printf-style formats take as an int.
        engine::log("java: cannot call %.*s.%.*s: unsupported signature \"%.*s\"", int(className.size()),
                    className.data(), int(method.size()), method.data(), int(signature.size()), signature.data());
        ENGINE_MISUSE("JavaBridge call with an unsupported signature");
        // With no parsed signature there is no result type to choose a default for. A non-void
        // call<R> finds no R in this value, reports a mismatch and answers R{}.
        return std::monostate{};
    }
    JavaCall call{slashed(className), std::string(method), std::string(signature), std::move(arguments)};
    bool argumentsFit = call.arguments.size() == sig->arguments.size();
    // A wrong count skips the loop, so the signature is never indexed past its end; otherwise the
    // first argument that does not fit ends it.
    for (size_t i = 0; argumentsFit && i < call.arguments.size(); ++i) {
        if (!coerce(call.arguments[i], sig->arguments[i])) {
            engine::log("java: %s.%s%s: argument %zu is %s %s, the signature wants %s", call.className.c_str(),
                        call.method.c_str(), call.signature.c_str(), i + 1, javaTypeName(typeOf(call.arguments[i])),
                        describe(call.arguments[i]).c_str(), javaTypeName(sig->arguments[i]));
            argumentsFit = false;
        }
    }
    if (!argumentsFit) {
        // Only a wrong count is logged here, since a wrong type was already logged in the loop.
        if (call.arguments.size() != sig->arguments.size())
            engine::log("java: %s.%s%s: %zu arguments given, the signature wants %zu", call.className.c_str(),
                        call.method.c_str(), call.signature.c_str(), call.arguments.size(), sig->arguments.size());
        ENGINE_MISUSE("JavaBridge call whose arguments do not fit the signature");
        return defaultValue(sig->result);
    }
    JavaValue result = invoke(call, *sig);
    // A near match is converted rather than dropped: an int 7 answered for a method declared J
    // becomes 7L. A string answered for Z cannot be converted and gives false.
    if (typeOf(result) != sig->result && !coerce(result, sig->result)) {
        engine::log("java: %s.%s%s answered %s %s; answering the default", call.className.c_str(),
                    call.method.c_str(), call.signature.c_str(), javaTypeName(typeOf(result)),
                    describe(result).c_str());
        return defaultValue(sig->result);
    }
    return result;
}

void JavaBridge::reportResultMismatch(std::string_view method, std::string_view signature) {
    // Reached from the call template when the value is not an R, for example call<bool> on "()I",
    // which then answers false.
    engine::log("java: %.*s%.*s: the result type asked for does not match the signature", int(method.size()),
                method.data(), int(signature.size()), signature.data());
    ENGINE_MISUSE("JavaBridge::call result type does not match the signature");
}

JavaBridge& JavaBridge::current() {
    // Acquire pairs with the exchange in setCurrent, so a thread that sees a new bridge also sees
    // the writes made before it was installed.
    JavaBridge* b = currentSlot().load(std::memory_order_acquire);
    return b ? *b : builtInBridge();
}

JavaBridge* JavaBridge::setCurrent(JavaBridge* bridge) {
    JavaBridge* previous = currentSlot().exchange(bridge, std::memory_order_acq_rel);
    // Never null, so a caller can pass the result back to setCurrent to restore the earlier
    // bridge. The slot owns nothing: an installed bridge must outlive its time as current.
    return previous ? previous : &builtInBridge();
}

}  // namespace platform
