// The three texts of the configuration server (version file, configuration, cross-promotion list), read
// with RapidJSON. Kept apart from the requests so the
// parsers can be exercised on their own.
#include <rapidjson/document.h>

#include "App/AppConfigAux.h"
#include "engine/core/Codec.h"
#include "engine/core/Log.h"

namespace {

// Gives the three parsers one common entry check: empty text, a syntax error and a document that
// is just null are all refused. Other root types pass, so each caller still has to test for an
// object or an array.
bool parseDocument(const std::string& text, rapidjson::Document& doc) {
    if (text.empty()) return false;
    // Iterative: text from the server nested deep enough would otherwise run the stack out.
    const std::string_view json = engine::codec::withoutUtf8Bom(text);
    // The text is not parsed in place, so it stays unchanged. Only whitespace may follow the root
    // value; anything more counts as a parse error.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    return !doc.HasParseError() && !doc.IsNull();
}

// The object must already be known to be a JSON object, which FindMember requires. A missing key
// or a value of another type leaves the field as it was, which is how defaults survive.
void readString(const rapidjson::Value& object, const char* key, std::string& field) {
    auto m = object.FindMember(key);
    if (m != object.MemberEnd() && m->value.IsString()) field.assign(m->value.GetString(), m->value.GetStringLength());
}

// Accepts only whole numbers that fit 32 bits: 3 is stored, while 3.0, "3" and 3000000000 leave
// the field alone.
void readInt(const rapidjson::Value& object, const char* key, int& field) {
    auto m = object.FindMember(key);
    if (m != object.MemberEnd() && m->value.IsInt()) field = m->value.GetInt();
}

// Only true and false count; 1 or "true" leaves the field alone.
void readBool(const rapidjson::Value& object, const char* key, bool& field) {
    auto m = object.FindMember(key);
    if (m != object.MemberEnd() && m->value.IsBool()) field = m->value.GetBool();
}

// Takes whole and fractional numbers alike, so a rate written as 1 is read as 1.0.
void readNumber(const rapidjson::Value& object, const char* key, float& field) {
    auto m = object.FindMember(key);
    if (m != object.MemberEnd() && m->value.IsNumber()) field = static_cast<float>(m->value.GetDouble());
}

}  // namespace

// Each failure returns before data is touched. After that the fields are written one by one over
// what data already holds, so a missing key means the default only when data is fresh.
bool AppConfigAux::parseAppConfig(const std::string& text, AppConfigData& data) {
    // Leaves without a log line; parseDocument would refuse empty text too, but it would then be
    // logged as not JSON.
    if (text.empty()) return false;
    rapidjson::Document doc;
    if (!parseDocument(text, doc)) {
        engine::log("AppConfig: the configuration is not JSON");
        return false;
    }
    // A root such as [] or 5 is valid JSON but may not be searched with FindMember.
    if (!doc.IsObject()) return false;
    auto ads = doc.FindMember("ads");
    if (ads == doc.MemberEnd() || !ads->value.IsObject()) {
        engine::log("AppConfig: the configuration has no \"ads\" object");
        return false;
    }
    const rapidjson::Value& o = ads->value;
    readBool(o, "stickee", data.stickee);
    readBool(o, "friendGame", data.friendGame);
    readNumber(o, "friendGameRate", data.friendGameRate);
    readBool(o, "moreGame", data.moreGame);
    readBool(o, "ratingPage", data.ratingPage);
    readNumber(o, "showCBRateMiniGame", data.showCBRateMiniGame);
    readNumber(o, "showCBRateGame", data.showCBRateGame);
    // The banner time is written as a whole number of seconds; anything else keeps the default.
    if (auto m = o.FindMember("HBannerShowTime"); m != o.MemberEnd() && (m->value.IsInt64() || m->value.IsUint64()))
        data.HBannerShowTime = static_cast<float>(m->value.GetDouble());
    readString(o, "ccbVersion", data.ccbVersion);
    readBool(o, "chargingBoost", data.chargingBoost);
    // Reached even for {"ads":{}}, which counts as loaded with the other fields unchanged.
    data.loaded = true;
    return true;
}

// Separates unreadable text (Broken) from readable JSON without a usable version: {"ver":12} gives
// NoVersion, {"ver":"1.2"} gives Read. The version argument is written only on Read.
AppConfigAux::VersionFile AppConfigAux::parseAppConfigVersion(const std::string& text, std::string& version) {
    rapidjson::Document doc;
    if (!parseDocument(text, doc)) return VersionFile::Broken;
    if (!doc.IsObject()) return VersionFile::NoVersion;
    auto ver = doc.FindMember("ver");
    if (ver == doc.MemberEnd() || !ver->value.IsString()) return VersionFile::NoVersion;
    version.assign(ver->value.GetString(), ver->value.GetStringLength());
    return VersionFile::Read;
}

// Builds the entries aside and replaces the list only at the end, so a failed parse keeps the
// previous list whole.
bool AppConfigAux::parseCustomCBConfig(const std::string& text, std::vector<CustomCBData>& list) {
    if (text.empty()) return false;
    rapidjson::Document doc;
    if (!parseDocument(text, doc)) {
        engine::log("AppConfig: the cross-promotion list is not JSON");
        return false;
    }
    if (!doc.IsArray()) {
        engine::log("AppConfig: the cross-promotion list is not an array");
        return false;
    }
    std::vector<CustomCBData> entries;
    entries.reserve(doc.Size());
    for (const rapidjson::Value& element : doc.GetArray()) {
        if (!element.IsObject()) continue;
        // Fresh for each element, so a missing key gives the initial value and not the previous
        // element's.
        CustomCBData entry;
        readInt(element, "id", entry.id);
        readString(element, "name", entry.name);
        readString(element, "description", entry.description);
        readInt(element, "weight", entry.weight);
        readString(element, "bundleId", entry.bundleId);
        readString(element, "imageURL", entry.imageURL);
        readString(element, "storeURL", entry.storeURL);
        entries.push_back(std::move(entry));
    }
    // [] and [1, 2] both end here as failures, so an empty answer cannot clear the list.
    if (entries.empty()) return false;
    list = std::move(entries);
    return true;
}
