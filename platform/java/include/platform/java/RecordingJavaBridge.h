#pragma once
// The Java part as tests and the desktop host see it: every call is recorded, and each method answers
// what the test scripted for it (a fixed value or a function of the call), else its default. Unscripted,
// "getAppVersion" answers the project's version (kAppVersion), as the app's package does.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/java/JavaBridge.h"

namespace platform {

class RecordingJavaBridge : public JavaBridge {
public:
    using Answer = std::function<JavaValue(const JavaCall&)>;
    /// The app's version the stand-in reports.
    static const char* const kAppVersion;

    /// Every call so far, in order.
    std::vector<JavaCall> calls() const;
    /// The calls to `method` (of any class), in order.
    std::vector<JavaCall> callsTo(std::string_view method) const;
    /// How many times `method` (of any class) was called.
    size_t countCalls(std::string_view method) const;
    /// Forgets the recorded calls (the scripted answers stay).
    void clearCalls();

    /// Scripts `method` of `className` (dots or slashes; an empty class name means any class). The value
    /// must have the method's result type; a value of another type is logged and the default answered.
    void answer(std::string_view className, std::string_view method, JavaValue value);
    void answer(std::string_view className, std::string_view method, Answer answer);
    /// Removes every scripted answer.
    void clearAnswers();

protected:
    JavaValue invoke(const JavaCall& call, const JavaSignature& signature) override;

private:
    mutable std::mutex _mutex;
    std::vector<JavaCall> _calls;
    std::map<std::string, Answer, std::less<>> _answers;  // "class#method"
};

}  // namespace platform
