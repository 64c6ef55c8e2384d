/*
 * Holds process-wide device settings behind one mutex. Setters check or parse their input before
 * they take the lock, and getters hand out copies, so no caller keeps a reference into the shared
 * state. The language is stored as a short code and mapped to the enum when asked for.
 */
#include "engine/core/Device.h"

#include <cctype>
#include <cmath>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The initial values double as the defaults that resetToDefaults puts back.
struct Settings {
    TargetPlatform platform = TargetPlatform::Android;
    std::string language = "en";
    int dpi = 320;
    bool accelerometer = false;
    float accelerometerInterval = 1.0f / 60.0f;
};

std::mutex g_mutex;
// Built on first use, so other static initialisers can call in early. The caller must hold g_mutex
// while using the reference.
Settings& settings() {
    static Settings s;
    return s;
}

struct LanguageCode {
    const char* code;
    Language language;
};

// Some languages have two codes, such as "he" and "iw" for Hebrew, since systems still report the
// older ones.
constexpr LanguageCode kLanguages[] = {
    {"en", Language::English},   {"zh", Language::Chinese},     {"fr", Language::French},
    {"de", Language::German},    {"it", Language::Italian},     {"es", Language::Spanish},
    {"pt", Language::Portuguese}, {"ru", Language::Russian},    {"ja", Language::Japanese},
    {"ko", Language::Korean},    {"ar", Language::Arabic},      {"nl", Language::Dutch},
    {"tr", Language::Turkish},   {"pl", Language::Polish},      {"sv", Language::Swedish},
    {"nb", Language::Norwegian}, {"no", Language::Norwegian},   {"da", Language::Danish},
    {"fi", Language::Finnish},   {"el", Language::Greek},       {"hu", Language::Hungarian},
    {"cs", Language::Czech},     {"ro", Language::Romanian},    {"uk", Language::Ukrainian},
    {"th", Language::Thai},      {"vi", Language::Vietnamese},  {"id", Language::Indonesian},
    {"in", Language::Indonesian}, {"ms", Language::Malay},      {"hi", Language::Hindi},
    {"he", Language::Hebrew},    {"iw", Language::Hebrew},      {"fa", Language::Persian},
};

}  // namespace

TargetPlatform Device::getTargetPlatform() {
    std::lock_guard lock(g_mutex);
    return settings().platform;
}

void Device::setTargetPlatform(TargetPlatform platform) {
    std::lock_guard lock(g_mutex);
    settings().platform = platform;
}

std::string Device::getCurrentLanguageCode() {
    std::lock_guard lock(g_mutex);
    return settings().language;
}

// Takes no lock of its own: the mutex is not recursive and getCurrentLanguageCode locks it.
Language Device::getCurrentLanguage() { return languageFromCode(getCurrentLanguageCode()); }

// Keeps what stands before the first separator, in lower case: "pt_BR.UTF-8" is stored as "pt" and
// "zh-Hans" as "zh".
void Device::setCurrentLanguageCode(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        // The cast matters because tolower is undefined for negative char values other than EOF.
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Two or three letters pass, even if the table lacks them; the locale "C" is too short and
    // becomes "en".
    bool ok = code.size() >= 2 && code.size() <= 3;
    for (char c : code) ok = ok && c >= 'a' && c <= 'z';
    if (!ok) {
        log("Device: locale '%s' has no language code; using English", locale.c_str());
        code = "en";
    }
    std::lock_guard lock(g_mutex);
    settings().language = code;
}

// Matches exactly, so the code must be in lower case; "EN" gives Other.
Language Device::languageFromCode(const std::string& code) {
    for (const auto& entry : kLanguages)
        if (code == entry.code) return entry.language;
    return Language::Other;
}

int Device::getDPI() {
    std::lock_guard lock(g_mutex);
    return settings().dpi;
}

void Device::setDPI(int dpi) {
    if (dpi <= 0) {
        ENGINE_MISUSE("Device::setDPI with a density that is not positive");
        return;
    }
    std::lock_guard lock(g_mutex);
    settings().dpi = dpi;
}

void Device::setAccelerometerEnabled(bool enabled) {
    std::lock_guard lock(g_mutex);
    settings().accelerometer = enabled;
}

bool Device::isAccelerometerEnabled() {
    std::lock_guard lock(g_mutex);
    return settings().accelerometer;
}

void Device::setAccelerometerInterval(float seconds) {
    // The negated test catches NaN, and isfinite refuses infinity, which is above zero.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        ENGINE_MISUSE("Device::setAccelerometerInterval with an interval that is not positive");
        return;
    }
    std::lock_guard lock(g_mutex);
    settings().accelerometerInterval = seconds;
}

float Device::getAccelerometerInterval() {
    std::lock_guard lock(g_mutex);
    return settings().accelerometerInterval;
}

void Device::resetToDefaults() {
    std::lock_guard lock(g_mutex);
    settings() = Settings{};
}

}  // namespace engine
