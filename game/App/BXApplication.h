#pragma once
// Device and app queries, links and remote notifications.
#include <cstdint>
#include <string>

class BXApplication {
public:
    static constexpr const char* kNotificationName = "BXAPPLICATION_NOTIFICATION";
    static constexpr const char* kNotificationContentKey = "BXAPPLICATION_NOTIFICATION_CONTENT";
    static constexpr const char* kNotificationKeyKey = "BXAPPLICATION_NOTIFICATION_KEY";

    static std::string getCountryCode();
    static std::string getLanguageCode();
    static std::string getDeviceID();
    static std::string getDeviceMac();
    static std::string getDeviceName();
    static std::string getAppID();
    static std::string getAppVersion();
    /// Opens the address (the flag is not passed on).
    static void openURL(const char* url, bool inApp);
    /// The text's bounds as the Java part measures them, packed into 64 bits; width and height are passed
    /// truncated to integers (clamped to the int range).
    static int64_t boundsOfTexts(const char* text, const char* font, float size, float width, float height);
    /// The engine's writable folder.
    static std::string cachePath();

    /// With a content, posts "BXAPPLICATION_NOTIFICATION" on the notification centre with a dictionary of
    /// the content (and the key, when there is one); a null content posts nothing.
    static void didReceiveRemoteNotification(const char* content, const char* key);
    static void didRegisterForRemoteNotificationsWithDeviceToken(std::string) {}
    static void setLocalNotification(const std::string&, int, double, int) {}
    static void cancelLocalNotification(int) {}
};
