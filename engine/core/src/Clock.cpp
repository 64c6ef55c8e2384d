/*
 * Tells the time from the system or from a value set by hand, and splits moments into local date
 * fields. Readings of the present go through nowMicroseconds, so fixing the clock changes time and
 * localDate alike. The time zone has its own switch, independent of the fixed time.
 */
#include "engine/core/Clock.h"

#include <sys/time.h>

#include <atomic>
#include <cmath>

namespace engine {

namespace {
std::atomic<bool> g_fixed{false};
std::atomic<int64_t> g_fixedMicros{0};
std::atomic<bool> g_fixedZone{false};
std::atomic<int> g_zoneOffset{0};

// Rounds down where C++ division rounds toward zero: -1 microsecond falls in second -1, not in
// second 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

int64_t Clock::nowMicroseconds() {
    if (g_fixed) return g_fixedMicros;
    struct timeval tv {};
    ::gettimeofday(&tv, nullptr);
    return static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

std::time_t Clock::time() { return static_cast<std::time_t>(floorDiv(nowMicroseconds(), 1000000)); }

LocalDate Clock::localDate() { return localDate(time()); }

LocalDate Clock::localDate(std::time_t moment) {
    struct tm t {};
    if (g_fixedZone) {
        // The shifted moment read as UTC gives the zone's wall time: an offset of 3600 turns 00:00
        // into 01:00.
        std::time_t shifted = moment + g_zoneOffset;
        ::gmtime_r(&shifted, &t);
    } else {
        ::localtime_r(&moment, &t);
    }
    LocalDate d;
    d.year = t.tm_year + 1900;
    d.month = t.tm_mon + 1;
    d.day = t.tm_mday;
    d.hour = t.tm_hour;
    d.minute = t.tm_min;
    d.second = t.tm_sec;
    d.weekday = t.tm_wday;
    d.yearDay = t.tm_yday;
    return d;
}

void Clock::setTime(std::time_t seconds) { setTimeMicroseconds(static_cast<int64_t>(seconds) * 1000000); }

void Clock::setTimeMicroseconds(int64_t microseconds) {
    // Stored before the flag, so a thread that sees the flag also finds the value.
    g_fixedMicros = microseconds;
    g_fixed = true;
}

void Clock::advance(double seconds) {
    if (!g_fixed) return;
    g_fixedMicros += static_cast<int64_t>(std::llround(seconds * 1e6));
}

void Clock::useSystemClock() { g_fixed = false; }
bool Clock::isFixed() { return g_fixed; }

void Clock::setTimeZoneOffset(int secondsEastOfUtc) {
    g_zoneOffset = secondsEastOfUtc;
    g_fixedZone = true;
}

void Clock::useSystemTimeZone() { g_fixedZone = false; }

}  // namespace engine
