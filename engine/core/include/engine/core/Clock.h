#pragma once
// The wall clock of the game (days, daily rewards, timestamps), behind one seam: by default it is
// the system clock; tests and the driver set it to a fixed moment and move it by hand.
#include <cstdint>
#include <ctime>

namespace engine {

/// A moment on the local calendar.
struct LocalDate {
    int year = 1970;
    int month = 1;    ///< 1..12
    int day = 1;      ///< 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;  ///< 0 = Sunday
    int yearDay = 0;  ///< 0..365
};

class Clock {
public:
    /// Seconds since 1970-01-01 UTC, like time(nullptr).
    static std::time_t time();
    /// Microseconds since 1970-01-01 UTC, like gettimeofday.
    static int64_t nowMicroseconds();
    /// The local calendar date of now, or of a given moment.
    static LocalDate localDate();
    static LocalDate localDate(std::time_t moment);

    /// Fixes the clock at a moment; it stays there until moved or released.
    static void setTime(std::time_t seconds);
    static void setTimeMicroseconds(int64_t microseconds);
    /// Moves a fixed clock forward (or back, with a negative value); ignored on the system clock.
    static void advance(double seconds);
    /// Back to the system clock.
    static void useSystemClock();
    static bool isFixed();

    /// Local dates computed as UTC plus this offset (seconds east of UTC) instead of the system
    /// time zone; tests use it so that dates do not depend on the machine.
    static void setTimeZoneOffset(int secondsEastOfUtc);
    static void useSystemTimeZone();
};

}  // namespace engine
