/*
 * Answers from fields filled on demand out of the user defaults store or the assets, and renews
 * them over HTTP. refreshConfig() limits how often a cycle starts, and doRefreshConfig() runs one
 * attempt of it. Each request is recorded in a table with its callback; the response handler takes
 * the callback back out, checks and parses the body, and passes the result on to be kept and
 * stored. The cross-promotion choice draws on the same list through shuffled weights.
 * setAppVersion() has to come before a refresh, since the configuration addresses contain the
 * version.
 */
#include "App/AppConfigAux.h"

#include <cstdio>
#include <set>

#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/UserDefault.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

namespace {

// Function-local, so setServerAddress() can run before the AppConfigAux instance exists.
std::string& serverAddress() {
    static std::string address = AppConfigAux::kDefaultServerAddress;
    return address;
}

// fmt must hold exactly three %s. The first snprintf only measures, the second writes:
// "%s/%s/%s.json" with a, b and c measures 10, needs 11 bytes with the closing zero, and is cut
// back to 10.
std::string format3(const char* fmt, const std::string& a, const std::string& b, const std::string& c) {
    const int n = std::snprintf(nullptr, 0, fmt, a.c_str(), b.c_str(), c.c_str());
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), fmt, a.c_str(), b.c_str(), c.c_str());
    out.resize(static_cast<size_t>(n));
    return out;
}

// An empty stored text counts as none and leads to the asset; when that is missing too, the result
// is empty. A stored text that is broken is still returned, without a look at the asset.
std::string readCachedOrAsset(const char* key, const char* asset) {
    std::string text = engine::UserDefault::getInstance()->getStringForKey(key, "");
    if (text.empty()) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        if (files->isFileExist(asset)) text = files->getStringFromFile(asset);
    }
    return text;
}

// A text of the server that is too large to keep is treated like no answer.
bool withinCap(const std::string& body, const char* what) {
    if (body.size() <= AppConfigAux::kMaxConfigTextBytes) return true;
    engine::log("AppConfig: the %s is larger than %zu bytes; ignored", what, AppConfigAux::kMaxConfigTextBytes);
    return false;
}

}  // namespace

AppConfigAux* AppConfigAux::getInstance() {
    static AppConfigAux* instance = new AppConfigAux();
    return instance;
}

AppConfigAux::~AppConfigAux() {
    clearTable(_versionRequests);
    clearTable(_configRequests);
    clearTable(_customCBRequests);
}

// The addresses add paths that begin with '/', so trailing slashes are dropped: "host//" becomes
// "host". A text of slashes alone becomes empty, which turns the refresh off.
void AppConfigAux::setServerAddress(std::string address) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    serverAddress() = std::move(address);
}

const std::string& AppConfigAux::getServerAddress() { return serverAddress(); }

// ---- local copy ------------------------------------------------------------------------------------

std::string AppConfigAux::getLocalAppConfigVersion() {
    if (_localAppConfigVersion.empty())
        _localAppConfigVersion = engine::UserDefault::getInstance()->getStringForKey(kAppConfigVersionCacheKey, "");
    return _localAppConfigVersion;
}

void AppConfigAux::setLocalAppConfigVersion(const std::string& version) {
    _localAppConfigVersion = version;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey(kAppConfigVersionCacheKey, version);
    store->flush();
}

const AppConfigData& AppConfigAux::getLocalAppConfigData() {
    if (!_appConfigData.loaded) parseAppConfig(readCachedOrAsset(kAppConfigCacheKey, kAppConfigAsset), _appConfigData);
    return _appConfigData;
}

void AppConfigAux::setLocalAppConfigData(const AppConfigData& data, const std::string& text) {
    _appConfigData = data;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey(kAppConfigCacheKey, text);
    store->flush();
}

const std::vector<CustomCBData>& AppConfigAux::getLocalCustomCBDatas() {
    if (_customCBDatas.empty()) {
        parseCustomCBConfig(readCachedOrAsset(kCustomCBCacheKey, kCustomCBAsset), _customCBDatas);
        randomCustomCBWeight();
    }
    return _customCBDatas;
}

void AppConfigAux::setLocalCustomCBDatas(const std::vector<CustomCBData>& list, const std::string& text) {
    _customCBDatas = list;
    randomCustomCBWeight();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey(kCustomCBCacheKey, text);
    store->flush();
}

// ---- addresses -------------------------------------------------------------------------------------

std::string AppConfigAux::getAppConfigVersionURL() {
    return format3("%s/%s/config/%s.ver.json", getServerAddress() + "/vantoril/projconfig/quorvanels", kStoreFolder,
                   getAppVersion());
}

std::string AppConfigAux::getAppConfigURL() {
    return format3("%s/%s/config/%s.json", getServerAddress() + "/vantoril/projconfig/quorvanels", kStoreFolder,
                   getAppVersion());
}

std::string AppConfigAux::getCustomCBConfigURL(const std::string& listVersion) {
    return format3("%s/%s/%s.json", getServerAddress() + "/vantoril/ccbconfig/config", kStoreFolder, listVersion);
}

// ---- requests --------------------------------------------------------------------------------------

void AppConfigAux::send(HttpRequest* request, const std::string& url, const char* tag,
                        void (AppConfigAux::*handler)(HttpClient*, HttpResponse*)) {
    request->setUrl(url);
    request->setTag(tag);
    // The handler is a member pointer bound to this, which stays valid for late responses because
    // the single instance is never freed.
    request->setResponseCallback(
        [this, handler](HttpClient* client, HttpResponse* response) { (this->*handler)(client, response); });
    HttpClient::getInstance()->send(request);
}

void AppConfigAux::requestWebAppConfigVersion(VersionCallback callback) {
    HttpRequest* request = HttpRequest::create();
    request->retain();  // released when it leaves the table
    // Recorded before sending, so the handler finds the callback however soon the response comes.
    _versionRequests[request] = std::move(callback);
    send(request, getAppConfigVersionURL(), "AppConfigVersion", &AppConfigAux::webAppConfigVersionCallback);
}

void AppConfigAux::requestWebAppConfig(ConfigCallback callback) {
    HttpRequest* request = HttpRequest::create();
    request->retain();
    _configRequests[request] = std::move(callback);
    send(request, getAppConfigURL(), "AppConfig", &AppConfigAux::webAppConfigCallback);
}

// Compares plain ASCII ranges, so the result depends on no locale and the bytes of multi-byte
// UTF-8 characters fail. "1.0_b-2" passes; "a/b", "a?b" and an empty text do not.
bool AppConfigAux::isPlainListVersion(const std::string& listVersion) {
    if (listVersion.empty()) return false;
    for (char c : listVersion) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

void AppConfigAux::requestWebCustomCBConfig(const std::string& listVersion, CustomCBCallback callback) {
    // The version names a file in the list folder: anything else would steer the request elsewhere.
    if (!isPlainListVersion(listVersion)) {
        engine::log("AppConfig: the cross-promotion list's version \"%s\" is not a plain version; the list kept stays",
                    listVersion.c_str());
        // The callback is dropped unrun and nothing is recorded as pending. An empty ccbVersion
        // ends here as well.
        return;
    }
    HttpRequest* request = HttpRequest::create();
    request->retain();
    _customCBRequests[request] = std::move(callback);
    send(request, getCustomCBConfigURL(listVersion), "CustomCBConfig", &AppConfigAux::webCustomCBConfigCallback);
}

// Looks the request up by address. A response that is null or whose request is not in the table,
// as after reset(), yields an empty callback, which the handlers test before calling.
template <class Callback>
Callback AppConfigAux::takePending(std::map<HttpRequest*, Callback>& table, HttpResponse* response) {
    if (!response) return {};
    auto it = table.find(response->getHttpRequest());
    if (it == table.end()) return {};
    Callback callback = std::move(it->second);
    HttpRequest* request = it->first;
    table.erase(it);
    request->release();  // the response still holds it
    return callback;
}

template <class Callback>
void AppConfigAux::clearTable(std::map<HttpRequest*, Callback>& table) {
    for (auto& [request, callback] : table) request->release();
    table.clear();
}

size_t AppConfigAux::pendingRequestCount() const {
    return _versionRequests.size() + _configRequests.size() + _customCBRequests.size();
}

// A transport failure, a status other than 200 (a 304 or 404, say) and a 200 with no body all give
// the same empty string, so the handlers treat them alike.
std::string AppConfigAux::getResponseResult(HttpClient*, HttpResponse* response) {
    if (!response) return {};
    const HttpRequest* request = response->getHttpRequest();
    engine::log("HTTP Status Code: %ld, tag = %s", response->getResponseCode(),
                request ? request->getTag().c_str() : "");
    if (!response->isSucceed()) {
        engine::log("network data read fail!");
        engine::log("error buffer: %s", response->getErrorBuffer().c_str());
        return {};
    }
    if (response->getResponseCode() != 200) return {};
    return response->getResponseDataString();
}

void AppConfigAux::webAppConfigVersionCallback(HttpClient* client, HttpResponse* response) {
    VersionCallback callback = takePending(_versionRequests, response);
    const std::string body = getResponseResult(client, response);
    std::string version;
    const VersionFile read = body.empty() || !withinCap(body, "version file") ? VersionFile::Broken
                                                                               : parseAppConfigVersion(body, version);
    // When every attempt of a cycle fails, they run at about 0, 45 and 90 s plus the waits for
    // answers; the third failure schedules a fourth call, which doRefreshConfig() turns away
    // because _attempts is already 3.
    if (read == VersionFile::Broken) {
        // No answer or a broken one: the next attempt of the cycle, 45 s from now.
        engine::Director::getInstance()->getScheduler()->schedule(
            engine::scheduleSelector(&AppConfigAux::doRefreshConfig), this, 0, 0, kRetryDelay, false);
        return;
    }
    if (read == VersionFile::NoVersion) return;  // the cycle ends here
    if (callback) callback(version);
}

void AppConfigAux::webAppConfigCallback(HttpClient* client, HttpResponse* response) {
    ConfigCallback callback = takePending(_configRequests, response);
    const std::string body = getResponseResult(client, response);
    // A failure here schedules no retry. The cached version is still the old one, so a later cycle
    // sees the difference and asks for the file again.
    if (body.empty() || !withinCap(body, "configuration")) return;
    // Parsed into a fresh object, so a member absent from the file gets its default and not the
    // value in force.
    AppConfigData data;
    parseAppConfig(body, data);
    if (data.loaded && callback) callback(data, body);
}

void AppConfigAux::webCustomCBConfigCallback(HttpClient* client, HttpResponse* response) {
    CustomCBCallback callback = takePending(_customCBRequests, response);
    const std::string body = getResponseResult(client, response);
    if (body.empty() || !withinCap(body, "cross-promotion list")) return;
    std::vector<CustomCBData> list;
    if (parseCustomCBConfig(body, list) && callback) callback(list, body);
}

// ---- refresh ---------------------------------------------------------------------------------------

void AppConfigAux::refreshConfig() {
    const std::time_t now = engine::Clock::time();
    _attempts = 0;
    // Exactly 90 s is still too soon; 91 starts a cycle. _lastCycleTime begins at 0, so the first
    // call after launch gets through.
    if (now - _lastCycleTime <= kCycleInterval) return;
    // A retry left from the previous cycle would otherwise fire during this one and use up one of
    // its attempts.
    engine::Director::getInstance()->getScheduler()->unschedule(
        engine::scheduleSelector(&AppConfigAux::doRefreshConfig), this);
    doRefreshConfig(0);
}

bool AppConfigAux::isRetryPending() const {
    return engine::Director::getInstance()->getScheduler()->isScheduled(
        engine::scheduleSelector(&AppConfigAux::doRefreshConfig), this);
}

void AppConfigAux::doRefreshConfig(float) {
    if (_attempts >= kMaxAttempts) return;
    ++_attempts;
    // Set by every attempt, so the 90 s count from the latest one: after attempts at 0 and 45 s, a
    // new cycle starts only past 135 s.
    _lastCycleTime = engine::Clock::time();
    if (getServerAddress().empty()) {
        engine::log("AppConfig: no configuration server; the local configuration stays");
        return;
    }

    requestWebAppConfigVersion([this](const std::string& serverVersion) {
        const std::string localVersion = getLocalAppConfigVersion();
        engine::log("线上配置版本: %s, 本地配置版本: %s", serverVersion.c_str(), localVersion.c_str());
        if (serverVersion == localVersion) return;
        // serverVersion is captured by copy because the string behind the reference belongs to the
        // version handler and does not outlive it.
        requestWebAppConfig([this, serverVersion](const AppConfigData& data, const std::string& text) {
            // Reached only with a configuration that parsed, so no version is recorded for a file
            // that failed to arrive.
            setLocalAppConfigVersion(serverVersion);
            setLocalAppConfigData(data, text);
            requestWebCustomCBConfig(data.ccbVersion, [this](const std::vector<CustomCBData>& list,
                                                             const std::string& listText) {
                setLocalCustomCBDatas(list, listText);
            });
        });
    });

    // The list of the configuration in force, without waiting for the version; its missing pictures are
    // fetched ahead of use.
    requestWebCustomCBConfig(getLocalAppConfigData().ccbVersion, [this](const std::vector<CustomCBData>& list,
                                                                         const std::string& text) {
        for (const CustomCBData& entry : list) entry.getLocalImagePath();
        setLocalCustomCBDatas(list, text);
    });
}

// ---- cross-promotion choice ------------------------------------------------------------------------

void AppConfigAux::randomCustomCBWeight() {
    CustomCBData::forgetShown();
    std::vector<int> pool(_customCBDatas.size());
    for (size_t i = 0; i < pool.size(); ++i) pool[i] = static_cast<int>(i);
    engine::Random::srand(static_cast<unsigned>(engine::Clock::time()));
    // Works on the member itself: getLocalCustomCBDatas() calls this method while the list is
    // empty, and the two would call each other without end.
    for (CustomCBData& entry : _customCBDatas) {
        // One number remains per entry still to serve, so the pool is never empty here. With three
        // entries it starts as 0, 1, 2; k = 1 gives the first entry 1 and leaves 0, 2; k = 1 again
        // gives 2, and the last entry gets 0.
        const size_t k = static_cast<size_t>(engine::Random::rand()) % pool.size();
        entry.weight = pool[k];
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

CustomCBData AppConfigAux::getShowingCustomCBData() {
    auto collect = [this] {
        std::set<CustomCBData> available;
        for (const CustomCBData& entry : getLocalCustomCBDatas())
            if (entry.isAvailable()) available.insert(entry);
        return available;
    };
    std::set<CustomCBData> available = collect();
    // Possibly every entry was already shown. The shuffle clears those marks, so a second look may
    // find some; there is no third, and a list with nothing available ends in the default entry.
    if (available.empty()) {
        randomCustomCBWeight();
        available = collect();
    }
    return available.empty() ? CustomCBData() : *available.begin();
}

void AppConfigAux::setCurrentCustomCBShowed() {
    // Makes the choice anew rather than remembering what was handed out; the check below covers
    // the default entry returned when nothing is available.
    const CustomCBData entry = getShowingCustomCBData();
    if (entry.isAvailable()) CustomCBData::markShown(entry.bundleId);
}

// Callbacks of requests still under way are dropped unrun. The zeroed _lastCycleTime lets the next
// refreshConfig() start at once. The server address is kept.
void AppConfigAux::reset() {
    engine::Director::getInstance()->getScheduler()->unschedule(
        engine::scheduleSelector(&AppConfigAux::doRefreshConfig), this);
    clearTable(_versionRequests);
    clearTable(_configRequests);
    clearTable(_customCBRequests);
    _appVersion.clear();
    _localAppConfigVersion.clear();
    _appConfigData = AppConfigData();
    _customCBDatas.clear();
    _lastCycleTime = 0;
    _attempts = 0;
    CustomCBData::forgetShown();
}
