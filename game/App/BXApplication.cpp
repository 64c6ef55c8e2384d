/*
 * Answers device and app queries and turns remote notifications into engine notifications. The
 * queries go straight to bxjni, except that cachePath asks the engine and boundsOfTexts first
 * converts its limits to integers. In the other direction, didReceiveRemoteNotification wraps its
 * strings in a dictionary for the observers.
 */
#include "App/BXApplication.h"

#include <cmath>
#include <climits>

#include "App/BXJniCalls.h"
#include "engine/core/FileUtils.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Value.h"

namespace {
// Truncates toward zero; NaN gives 0 and anything beyond the int range its nearest end.
int truncatedInt(float v) {
    // NaN would fail both comparisons below and reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    // As a float INT_MAX rounds up to 2147483648, so the test must be >=; the next float down,
    // 2147483520, still fits an int.
    if (v >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}
}  // namespace

std::string BXApplication::getCountryCode() { return bxjni::getCountryCode(); }
std::string BXApplication::getLanguageCode() { return bxjni::getLanguageCode(); }
std::string BXApplication::getDeviceID() { return bxjni::getDeviceID(); }
std::string BXApplication::getDeviceMac() { return bxjni::getDeviceMac(); }
std::string BXApplication::getDeviceName() { return bxjni::getDeviceName(); }
std::string BXApplication::getAppID() { return bxjni::getAppID(); }
std::string BXApplication::getAppVersion() { return bxjni::getAppVersion(); }
void BXApplication::openURL(const char* url, bool) { bxjni::openURL(url); }

int64_t BXApplication::boundsOfTexts(const char* text, const char* font, float size, float width, float height) {
    return bxjni::measureTextBounds(text, font, size, truncatedInt(width), truncatedInt(height));
}

std::string BXApplication::cachePath() { return engine::FileUtils::getInstance()->getWritablePath(); }

void BXApplication::didReceiveRemoteNotification(const char* content, const char* key) {
    if (!content) return;
    engine::Dictionary* dict = engine::Dictionary::create();
    dict->setObject(engine::String::create(content), kNotificationContentKey);
    // Without a key the entry is absent, so observers must allow for that.
    if (key) dict->setObject(engine::String::create(key), kNotificationKeyKey);
    engine::NotificationCenter::getInstance()->postNotification(kNotificationName, dict);
}
