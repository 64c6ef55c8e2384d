#pragma once
// The game's local copy of the remote configuration and of the cross-promotion list, and the refresh
// that fetches them from the configuration server.
//
// Configuration: the last good configuration file kept in the user defaults store ("kAppConfigCache",
// with its version under "kAppConfigVersionCache"), else the asset "Configs/JSON/appconfig.json", else
// the defaults of AppConfigData. Cross-promotion list: "kCustomCBCache", else the asset
// "Configs/JSON/ccbconfig.json". The getters always answer from here, so the game never waits for the
// network.
//
// A refresh cycle (launch, return to the foreground) runs when more than 90 s of wall-clock time have
// passed since the last one. It asks for the version file; when that fails, up to two more attempts
// follow, 45 s apart on the engine's scheduler. A server version other than the cached one fetches the
// configuration file and then the list it names; every attempt also fetches the list of the configuration
// in force. Responses arrive on the engine thread; all of this lives there.
#include <cstddef>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "App/AppConfigData.h"
#include "App/CustomCBData.h"
#include "engine/core/Ref.h"

namespace engine::network {
class HttpClient;
class HttpRequest;
class HttpResponse;
}  // namespace engine::network

class AppConfigAux : public engine::Ref {
public:
    static constexpr const char* kAppConfigVersionCacheKey = "kAppConfigVersionCache";
    static constexpr const char* kAppConfigCacheKey = "kAppConfigCache";
    static constexpr const char* kCustomCBCacheKey = "kCustomCBCache";
    static constexpr const char* kAppConfigAsset = "Configs/JSON/appconfig.json";
    static constexpr const char* kCustomCBAsset = "Configs/JSON/ccbconfig.json";
    /// Where the game's configuration server is unless the host sets another address.
    static constexpr const char* kDefaultServerAddress = "https://config.nurseday-games.example";
    /// The store folder of this build on the server.
    static constexpr const char* kStoreFolder = "android";
    static constexpr int kMaxAttempts = 3;
    static constexpr float kRetryDelay = 45.0f;
    static constexpr std::time_t kCycleInterval = 90;
    /// The largest configuration or list text taken from the server (it is also kept in the store).
    static constexpr size_t kMaxConfigTextBytes = 512u << 10;

    using VersionCallback = std::function<void(const std::string& version)>;
    using ConfigCallback = std::function<void(const AppConfigData& data, const std::string& text)>;
    using CustomCBCallback = std::function<void(const std::vector<CustomCBData>& list, const std::string& text)>;

    /// The one instance (never freed).
    static AppConfigAux* getInstance();
    ~AppConfigAux() override;

    /// The configuration server: scheme and host (and port), without a trailing '/'. Default
    /// kDefaultServerAddress (HTTPS, the server's certificate is checked). Empty: the refresh asks
    /// nothing (hosts and tests that run the game offline); the local copy answers as always.
    static void setServerAddress(std::string address);
    static const std::string& getServerAddress();

    virtual std::string getAppVersion() { return _appVersion; }
    virtual void setAppVersion(std::string version) { _appVersion = std::move(version); }
    /// The version of the cached configuration, read from the store while it is empty.
    virtual std::string getLocalAppConfigVersion();
    /// Keeps the version and stores it (flushed).
    virtual void setLocalAppConfigVersion(const std::string& version);
    /// The configuration in force. Until one has been read, each call reads the cached text, or the asset
    /// when no text is cached, and parses it; a text that fails leaves the defaults for now.
    virtual const AppConfigData& getLocalAppConfigData();
    /// Takes every field of `data` and stores `text` as the cached configuration (flushed).
    virtual void setLocalAppConfigData(const AppConfigData& data, const std::string& text);
    /// The cross-promotion list. While it is empty, each call reads the cached text, or the asset when no
    /// text is cached, parses it and reshuffles.
    virtual const std::vector<CustomCBData>& getLocalCustomCBDatas();
    /// Replaces the list, reshuffles and stores `text` as the cached list (flushed).
    virtual void setLocalCustomCBDatas(const std::vector<CustomCBData>& list, const std::string& text);

    // ---- the server's files ----
    /// <server>/vantoril/projconfig/quorvanels/android/config/<app version>.ver.json
    std::string getAppConfigVersionURL();
    /// <server>/vantoril/projconfig/quorvanels/android/config/<app version>.json
    std::string getAppConfigURL();
    /// <server>/vantoril/ccbconfig/config/android/<list version>.json
    std::string getCustomCBConfigURL(const std::string& listVersion);

    // ---- requests: each GET is recorded with its callback until its response is handled ----
    void requestWebAppConfigVersion(VersionCallback callback);
    void requestWebAppConfig(ConfigCallback callback);
    void requestWebCustomCBConfig(const std::string& listVersion, CustomCBCallback callback);
    /// A list version the list's address may carry: letters, digits, ".", "_" and "-" only.
    static bool isPlainListVersion(const std::string& listVersion);
    void webAppConfigVersionCallback(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    void webAppConfigCallback(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    void webCustomCBConfigCallback(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    /// The body of a 200 answer, else "" (every answer is logged with its status and tag).
    static std::string getResponseResult(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    /// Requests sent and not yet answered, all kinds together.
    size_t pendingRequestCount() const;

    // ---- parsing (no side effects) ----
    /// Reads a configuration file: its "ads" object's members of the right JSON type replace the fields
    /// of `data`, and the loaded flag is set. An empty text, broken JSON, a null root or a root without an
    /// "ads" object fail and leave `data` unchanged. The three texts may start with a UTF-8 byte-order
    /// mark; of a member name given twice in one object the first counts.
    static bool parseAppConfig(const std::string& text, AppConfigData& data);
    /// Reads a cross-promotion list (a JSON array of objects). Members missing or of another JSON type
    /// keep the entry's defaults. With at least one entry, `list` becomes the entries read; otherwise
    /// (empty text, broken JSON, a root that is no array, no object in it) it fails and `list` stays.
    static bool parseCustomCBConfig(const std::string& text, std::vector<CustomCBData>& list);
    /// What a version file says: broken (no text, broken JSON, a null root: the cycle tries again),
    /// no version (a root that is no object, or whose "ver" is missing or no string: the cycle ends),
    /// or the version read into `version`.
    enum class VersionFile { Broken, NoVersion, Read };
    static VersionFile parseAppConfigVersion(const std::string& text, std::string& version);

    // ---- refresh ----
    /// Starts a cycle unless the last one began 90 s ago or less; a pending retry is then dropped.
    void refreshConfig();
    /// One attempt of the cycle (at most three): the version file and, at the same time, the list.
    void doRefreshConfig(float dt = 0);
    bool isRetryPending() const;

    // ---- cross-promotion choice ----
    /// Forgets the shown entries and gives every entry a new weight: a random order of 0 .. n-1.
    void randomCustomCBWeight();
    /// A copy of the available entry with the highest weight; when none is available the list is
    /// reshuffled first; the entry with id -1 when still none is.
    CustomCBData getShowingCustomCBData();
    /// Reports the entry to show now as shown, when it is available.
    void setCurrentCustomCBShowed();

    /// Back to the state of a fresh launch: nothing read, no cycle, no requests, nothing shown (the store
    /// and the downloaded pictures stay). For restarts of the game in tests and tools.
    void reset();

private:
    AppConfigAux() = default;
    // Takes the callback recorded for the response's request out of its table (the request leaves the
    // table whatever its outcome); an empty callback when it was not recorded.
    template <class Callback>
    Callback takePending(std::map<engine::network::HttpRequest*, Callback>& table,
                         engine::network::HttpResponse* response);
    template <class Callback>
    static void clearTable(std::map<engine::network::HttpRequest*, Callback>& table);
    void send(engine::network::HttpRequest* request, const std::string& url, const char* tag,
              void (AppConfigAux::*handler)(engine::network::HttpClient*, engine::network::HttpResponse*));

    std::string _appVersion;
    std::string _localAppConfigVersion;
    AppConfigData _appConfigData;
    std::vector<CustomCBData> _customCBDatas;
    // Requests are retained while they are in a table, so an address cannot come back as another request.
    std::map<engine::network::HttpRequest*, VersionCallback> _versionRequests;
    std::map<engine::network::HttpRequest*, ConfigCallback> _configRequests;
    std::map<engine::network::HttpRequest*, CustomCBCallback> _customCBRequests;
    std::time_t _lastCycleTime = 0;
    int _attempts = 0;
};
