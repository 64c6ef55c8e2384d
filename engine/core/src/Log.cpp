/*
 * Formats log lines and passes them to an installed sink, or to stderr when there is none; misuse
 * reports take the same path.
 */
#include "engine/core/Log.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {
LogSink& sinkRef() {
    static LogSink sink;
    return sink;
}
}  // namespace

void logString(const std::string& line) {
    if (auto& s = sinkRef()) {
        s(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // The measuring pass uses up its argument list, so it gets a copy and the writing pass the
    // original.
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        // One extra byte for the terminator: "42" measures 2 and needs 3.
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, ap);
        line.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(ap);
    logString(line);
}

LogSink setLogSink(LogSink sink) {
    LogSink old = std::move(sinkRef());
    sinkRef() = std::move(sink);
    return old;
}

void reportMisuse(const char* what, const char* file, int line) {
    log("engine misuse: %s (%s:%d)", what, file, line);
#ifndef NDEBUG
    // Where asserts are compiled out this returns, so callers still have to handle the bad case.
    if (!std::getenv("ENGINE_MISUSE_NO_ABORT")) std::abort();
#endif
}

}  // namespace engine
