#pragma once
// The engine's log. Every diagnostic of the engine and the game goes through `log`, so tests can
// capture it and hosts can send it where they like (stderr by default).
#include <functional>
#include <string>

namespace engine {

/// printf-style log line; a trailing newline is added by the sink.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logString(const std::string& line);

using LogSink = std::function<void(const std::string& line)>;
/// Replaces where log lines go; an empty sink restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

/// Misuse of the engine: always logged; in debug builds it also stops the program.
void reportMisuse(const char* what, const char* file, int line);

}  // namespace engine

/// Logs misuse with where it happened; reportMisuse decides whether a debug build stops.
#define ENGINE_MISUSE(what) ::engine::reportMisuse((what), __FILE__, __LINE__)
