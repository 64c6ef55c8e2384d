#pragma once
// Helpers every test suite shares: a fresh writable folder per test, a log capture and the autorelease
// pool drained.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace ndtest {

/// A folder of the current test's own, emptied at construction: <build>/test-tmp/<pid>/<suite>.<test>/
std::filesystem::path testFolder();

/// Captures engine log lines while alive (and still forwards them to stderr).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return _lines; }
    /// True when some captured line contains `text`.
    bool contains(const std::string& text) const;
    void clear() { _lines.clear(); }

private:
    std::vector<std::string> _lines;
    engine::LogSink _previous;
};

/// The stage as a new process has it: no scene (the running one and the stack end, with their timers,
/// actions and listeners), no touch held, the window the director starts with, the clock at normal speed,
/// frames running, the autorelease pool drained. The overlay node, when there is one, stays.
void resetStage();

/// Frees the autoreleased objects now.
inline void drainPool() { engine::AutoreleasePool::current().clear(); }

/// Drains the autorelease pool when it goes out of scope (at the end of a test).
struct DrainPool {
    ~DrainPool() { drainPool(); }
};

}  // namespace ndtest
