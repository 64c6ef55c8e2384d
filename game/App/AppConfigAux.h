#pragma once
// The game's local copy of the remote configuration: the last good configuration file kept in the user
// defaults store ("kAppConfigCache", with its version under "kAppConfigVersionCache"), else the asset
// "Configs/JSON/appconfig.json", else the defaults of AppConfigData. AppConfig reads through it.
#include <string>

#include "App/AppConfigData.h"
#include "App/CustomCBData.h"
#include "engine/core/Ref.h"

class AppConfigAux : public engine::Ref {
public:
    static constexpr const char* kAppConfigVersionCacheKey = "kAppConfigVersionCache";
    static constexpr const char* kAppConfigCacheKey = "kAppConfigCache";
    static constexpr const char* kAppConfigAsset = "Configs/JSON/appconfig.json";

    /// The one instance (never freed).
    static AppConfigAux* getInstance();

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

    /// Reads a configuration file: its "ads" object's members of the right JSON type replace the fields
    /// of `data`, and the loaded flag is set. An empty text, broken JSON, a null root or a root without an
    /// "ads" object fail and leave `data` unchanged.
    static bool parseAppConfig(const std::string& text, AppConfigData& data);

    /// The cross-promotion entry to show now; the entry with id -1 while no list is kept.
    CustomCBData getShowingCustomCBData();
    /// Reports the entry to show now as shown.
    void setCurrentCustomCBShowed();

private:
    AppConfigAux() = default;
    std::string _appVersion;
    std::string _localAppConfigVersion;
    AppConfigData _appConfigData;
};
