/*
 * Answers Java calls without a JVM and keeps a list of them, so that callers can be run and then
 * examined. invoke records the call, looks for a registered answer and otherwise gives the default
 * of the result type, or the app version for getAppVersion. A mutex guards the calls and the
 * answers.
 */
#include "platform/java/RecordingJavaBridge.h"

#include "engine/core/Log.h"

namespace platform {

const char* const RecordingJavaBridge::kAppVersion = ND_APP_VERSION;

namespace {
// Dots become slashes, so "a.B" and "a/B" find the same answer. The signature is left out, so
// overloads share one.
std::string key(std::string_view className, std::string_view method) {
    std::string k;
    k.reserve(className.size() + method.size() + 1);
    for (char c : className) k += c == '.' ? '/' : c;
    k += '#';
    k.append(method);
    return k;
}
}  // namespace

std::vector<JavaCall> RecordingJavaBridge::calls() const {
    std::lock_guard lock(_mutex);
    return _calls;
}

std::vector<JavaCall> RecordingJavaBridge::callsTo(std::string_view method) const {
    std::lock_guard lock(_mutex);
    std::vector<JavaCall> out;
    for (const auto& c : _calls)
        if (c.method == method) out.push_back(c);
    return out;
}

size_t RecordingJavaBridge::countCalls(std::string_view method) const {
    std::lock_guard lock(_mutex);
    size_t n = 0;
    for (const auto& c : _calls) n += c.method == method;
    return n;
}

void RecordingJavaBridge::clearCalls() {
    std::lock_guard lock(_mutex);
    _calls.clear();
}

void RecordingJavaBridge::answer(std::string_view className, std::string_view method, JavaValue value) {
    answer(className, method, [value = std::move(value)](const JavaCall&) { return value; });
}

void RecordingJavaBridge::answer(std::string_view className, std::string_view method, Answer answer) {
    std::lock_guard lock(_mutex);
    _answers[key(className, method)] = std::move(answer);
}

void RecordingJavaBridge::clearAnswers() {
    std::lock_guard lock(_mutex);
    _answers.clear();
}

JavaValue RecordingJavaBridge::invoke(const JavaCall& call, const JavaSignature& signature) {
    Answer answer;
    {
        std::lock_guard lock(_mutex);
        // Recorded before the answer runs, so an answer that reads calls() finds its own call
        // there.
        _calls.push_back(call);
        auto it = _answers.find(key(call.className, call.method));
        // Tried second, so an answer for the call's own class wins.
        if (it == _answers.end()) it = _answers.find(key("", call.method));
        // Copied, so the running answer survives being replaced or cleared meanwhile.
        if (it != _answers.end()) answer = it->second;
    }
    // The answer runs unlocked: it may call the bridge itself.
    if (!answer) {
        if (call.method == "getAppVersion" && signature.result == JavaType::String) return std::string(kAppVersion);
        return defaultValue(signature.result);
    }
    return answer(call);
}

}  // namespace platform
