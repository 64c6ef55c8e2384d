#include "App/AppConfigAux.h"

#include <rapidjson/document.h>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"

AppConfigAux* AppConfigAux::getInstance() {
    static AppConfigAux* instance = new AppConfigAux();
    return instance;
}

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
    if (!_appConfigData.loaded) {
        std::string text = engine::UserDefault::getInstance()->getStringForKey(kAppConfigCacheKey, "");
        if (text.empty()) {
            engine::FileUtils* files = engine::FileUtils::getInstance();
            if (files->isFileExist(kAppConfigAsset)) text = files->getStringFromFile(kAppConfigAsset);
        }
        parseAppConfig(text, _appConfigData);
    }
    return _appConfigData;
}

void AppConfigAux::setLocalAppConfigData(const AppConfigData& data, const std::string& text) {
    _appConfigData = data;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey(kAppConfigCacheKey, text);
    store->flush();
}

bool AppConfigAux::parseAppConfig(const std::string& text, AppConfigData& data) {
    if (text.empty()) return false;
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError() || doc.IsNull()) {
        engine::log("AppConfig: the configuration is not JSON");
        return false;
    }
    if (!doc.IsObject()) return false;
    auto ads = doc.FindMember("ads");
    if (ads == doc.MemberEnd() || !ads->value.IsObject()) {
        engine::log("AppConfig: the configuration has no \"ads\" object");
        return false;
    }
    const rapidjson::Value& o = ads->value;
    auto readBool = [&o](const char* key, bool& field) {
        auto m = o.FindMember(key);
        if (m != o.MemberEnd() && m->value.IsBool()) field = m->value.GetBool();
    };
    auto readNumber = [&o](const char* key, float& field) {
        auto m = o.FindMember(key);
        if (m != o.MemberEnd() && m->value.IsNumber()) field = static_cast<float>(m->value.GetDouble());
    };
    readBool("stickee", data.stickee);
    readBool("friendGame", data.friendGame);
    readNumber("friendGameRate", data.friendGameRate);
    readBool("moreGame", data.moreGame);
    readBool("ratingPage", data.ratingPage);
    readNumber("showCBRateMiniGame", data.showCBRateMiniGame);
    readNumber("showCBRateGame", data.showCBRateGame);
    if (auto m = o.FindMember("HBannerShowTime"); m != o.MemberEnd() && (m->value.IsInt64() || m->value.IsUint64()))
        data.HBannerShowTime = static_cast<float>(m->value.GetDouble());
    if (auto m = o.FindMember("ccbVersion"); m != o.MemberEnd() && m->value.IsString())
        data.ccbVersion.assign(m->value.GetString(), m->value.GetStringLength());
    readBool("chargingBoost", data.chargingBoost);
    data.loaded = true;
    return true;
}

// No cross-promotion list is kept yet: there is no entry to show, and nothing to report shown.
CustomCBData AppConfigAux::getShowingCustomCBData() { return CustomCBData(); }

void AppConfigAux::setCurrentCustomCBShowed() {}
