#pragma once
// What the game asks of the device it runs on: the platform, the user's language, the screen
// density and the accelerometer switch. Hosts (and tests) set the values; the defaults are those of
// a typical Android phone with English as its language.
#include <string>

namespace engine {

enum class TargetPlatform { Android, IOS, Linux, Windows, Mac };

enum class Language {
    English, Chinese, French, German, Italian, Spanish, Portuguese, Russian, Japanese, Korean,
    Arabic, Dutch, Turkish, Polish, Swedish, Norwegian, Danish, Finnish, Greek, Hungarian, Czech,
    Romanian, Ukrainian, Thai, Vietnamese, Indonesian, Malay, Hindi, Hebrew, Persian, Other
};

class Device {
public:
    static TargetPlatform getTargetPlatform();
    static void setTargetPlatform(TargetPlatform platform);

    /// The user's language as a two-letter ISO 639-1 code ("en", "fr", ...), lower case.
    static std::string getCurrentLanguageCode();
    static Language getCurrentLanguage();
    /// Hosts hand in the system locale: "fr", "pt_BR", "zh-Hans-CN", "de_DE.UTF-8" all work (only the
    /// language part is kept). Empty or malformed text falls back to "en" with a log line.
    static void setCurrentLanguageCode(const std::string& locale);
    /// The language of an ISO 639-1 code (Other for codes the engine does not name).
    static Language languageFromCode(const std::string& code);

    /// Screen density in dots per inch (default 320).
    static int getDPI();
    static void setDPI(int dpi);

    /// The accelerometer switch and its sampling interval in seconds (default off, 1/60 s).
    static void setAccelerometerEnabled(bool enabled);
    static bool isAccelerometerEnabled();
    /// Intervals that are not positive are refused (misuse).
    static void setAccelerometerInterval(float seconds);
    static float getAccelerometerInterval();

    /// Every setting back to its default.
    static void resetToDefaults();
};

}  // namespace engine
