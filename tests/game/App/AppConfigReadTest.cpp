// The local copy of the remote configuration: the cached text, else the asset, else the defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "App/AppConfig.h"
#include "App/AppConfigAux.h"
#include "App/CustomCBData.h"
#include "TestSupport.h"
#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"

namespace {
// Forgets the configuration in force, so the next getter reads the store (or the asset) again.
void forgetConfiguration() { AppConfigAux::getInstance()->setLocalAppConfigData(AppConfigData(), ""); }
}  // namespace

// Each row is parsed into a new AppConfigData. The values 0.7, 2 and "1.0.0" are what such an
// object starts with, so they are expected wherever the text sets nothing usable.
TEST(AppConfigRead, ParseTakesMembersOfTheRightTypeOnly) {
    struct Case {
        const char* what;
        const char* text;
        bool ok;
        bool friendGame, stickee;
        float rate, bannerTime;
        const char* ccbVersion;
    };
    const Case cases[] = {
        {"empty", "", false, false, false, 0.7f, 2.f, "1.0.0"},
        {"broken", "{\"ads\":", false, false, false, 0.7f, 2.f, "1.0.0"},
        {"null root", "null", false, false, false, 0.7f, 2.f, "1.0.0"},
        {"no ads", "{\"x\":{}}", false, false, false, 0.7f, 2.f, "1.0.0"},
        {"ads not an object", "{\"ads\":[]}", false, false, false, 0.7f, 2.f, "1.0.0"},
        {"an array root", "[1]", false, false, false, 0.7f, 2.f, "1.0.0"},
        {"empty ads", "{\"ads\":{}}", true, false, false, 0.7f, 2.f, "1.0.0"},
        {"values", R"({"ads":{"friendGame":true,"stickee":true,"friendGameRate":1,"HBannerShowTime":4,"ccbVersion":"2.1"}})",
         true, true, true, 1.f, 4.f, "2.1"},
        {"wrong types keep defaults", R"({"ads":{"friendGame":1,"stickee":"true","friendGameRate":"1","HBannerShowTime":3.5,"ccbVersion":2}})",
         true, false, false, 0.7f, 2.f, "1.0.0"},
        {"a byte-order mark before the text", "\xEF\xBB\xBF{\"ads\":{\"friendGame\":true}}", true, true, false, 0.7f, 2.f,
         "1.0.0"},
        {"escapes, a surrogate pair and an exponent",
         R"({"ads":{"ccbVersion":"2\u002E1 \ud83d\ude00","friendGameRate":5E-1}})", true, false, false, 0.5f, 2.f,
         "2.1 \xF0\x9F\x98\x80"},
        {"of a name given twice the first counts", R"({"ads":{"friendGame":true,"friendGame":false}})", true, true,
         false, 0.7f, 2.f, "1.0.0"},
        {"a lone surrogate is broken text", R"({"ads":{"ccbVersion":"\ud83d"}})", false, false, false, 0.7f, 2.f,
         "1.0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop, because a value left by an earlier row would pass for a
        // default or hide one that was lost.
        AppConfigData data;
        EXPECT_EQ(AppConfigAux::parseAppConfig(c.text, data), c.ok);
        // The loaded flag has to agree with the return value, so a refused text also leaves the
        // data marked as not loaded.
        EXPECT_EQ(data.loaded, c.ok);
        EXPECT_EQ(data.friendGame, c.friendGame);
        EXPECT_EQ(data.stickee, c.stickee);
        EXPECT_FLOAT_EQ(data.friendGameRate, c.rate);
        EXPECT_FLOAT_EQ(data.HBannerShowTime, c.bannerTime);
        EXPECT_EQ(data.ccbVersion, c.ccbVersion);
    }
}

// A parser that calls itself for each bracket would need 200000 nested frames here. The first text
// closes every bracket and must be accepted; the second never closes one and must be refused.
TEST(AppConfigRead, TextNestedVeryDeepIsReadWithoutRunningTheStackOut) {
    const size_t depth = 200000;
    const std::string deep = "{\"ads\":{\"extra\":" + std::string(depth, '[') + std::string(depth, ']') + "}}";
    AppConfigData data;
    EXPECT_TRUE(AppConfigAux::parseAppConfig(deep, data));  // well formed, with nothing the game reads
    std::vector<CustomCBData> list;
    AppConfigAux::parseCustomCBConfig(std::string(depth, '['), list);  // broken: refused, no crash
    EXPECT_TRUE(list.empty());
}

TEST(AppConfigRead, TheCachedTextComesBeforeTheAsset) {
    const std::string folder = ndtest::testFolder().string() + "/";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(folder);
    std::filesystem::create_directories(folder + "assets/Configs/JSON");
    std::ofstream(folder + "assets/Configs/JSON/appconfig.json") << R"({"ads":{"moreGame":true,"showCBRateGame":0.5}})";
    files->addSearchPath(folder + "assets/");
    // Dropping the instance after the writable path is set makes the next getInstance() open a
    // store in this test's folder.
    engine::UserDefault::destroyInstance();
    forgetConfiguration();
    // The cached text must be in place before the first getter below, since that getter triggers
    // the read. It leaves out moreGame and showCBRateGame, which the asset does set, so mixing the
    // two sources would show.
    engine::UserDefault::getInstance()->setStringForKey("kAppConfigCache", R"({"ads":{"ratingPage":true}})");

    AppConfig* config = AppConfig::getInstance();
    EXPECT_TRUE(config->getIsRatingPage());
    EXPECT_FALSE(config->getIsMoreGame());  // the asset is not read once the cache parsed
    // 1.0 is the default; the asset's 0.5 would mean that it had been read too.
    EXPECT_FLOAT_EQ(config->getShowCBRateGame(), 1.0f);

    AppConfigAux* aux = AppConfigAux::getInstance();
    EXPECT_EQ(aux->getLocalAppConfigVersion(), "");
    aux->setLocalAppConfigVersion("3");
    // The instance is dropped without a flush, so "3" can only come back if
    // setLocalAppConfigVersion wrote it to the file itself.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("kAppConfigVersionCache"), "3");
}

TEST(AppConfigRead, TheAssetWhenNothingIsCached) {
    const std::string folder = ndtest::testFolder().string() + "/";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(folder);
    engine::UserDefault::destroyInstance();
    std::filesystem::create_directories(folder + "assets/Configs/JSON");
    std::ofstream(folder + "assets/Configs/JSON/appconfig.json") << R"({"ads":{"moreGame":true}})";
    files->addSearchPath(folder + "assets/");
    // Nothing was stored under kAppConfigCache in this folder, so the getter below finds no cached
    // text and goes on to the asset.
    forgetConfiguration();
    EXPECT_TRUE(AppConfig::getInstance()->getIsMoreGame());
}

// Between the two getters the configuration is not forgotten. The second one sees the repaired
// text only because a failed parse does not count as loaded.
TEST(AppConfigRead, ABrokenCacheIsReadAgainUntilItParses) {
    engine::FileUtils::getInstance()->setWritablePath(ndtest::testFolder().string() + "/");
    engine::UserDefault::destroyInstance();
    forgetConfiguration();
    engine::UserDefault::getInstance()->setStringForKey("kAppConfigCache", "{broken");
    EXPECT_FALSE(AppConfig::getInstance()->getIsFriendGame());
    engine::UserDefault::getInstance()->setStringForKey("kAppConfigCache", R"({"ads":{"friendGame":true}})");
    EXPECT_TRUE(AppConfig::getInstance()->getIsFriendGame());
}

TEST(AppConfigRead, CrossPromotionEntryPicture) {
    const std::string folder = ndtest::testFolder().string() + "/";
    engine::FileUtils::getInstance()->setWritablePath(folder);
    CustomCBData entry;
    EXPECT_FALSE(entry.isAvailable());  // no id
    entry.id = 4;
    entry.imageURL = "https://cdn.example.org/promo/icon4.png";
    // The picture name is what follows the last slash, or the whole text when there is none.
    EXPECT_EQ(CustomCBData::imageNameOfUrl(entry.imageURL), "icon4.png");
    EXPECT_EQ(CustomCBData::imageNameOfUrl("icon.png"), "icon.png");

    // A downloaded picture is in the pictures folder of the writable folder.
    std::filesystem::create_directories(folder + "CustomCBImages");
    // The three bytes are no real image: an entry counts as available once the file exists,
    // without its content being decoded.
    std::ofstream(folder + "CustomCBImages/icon4.png") << "png";
    EXPECT_EQ(entry.getLocalImagePath(), folder + "CustomCBImages/icon4.png");
    EXPECT_TRUE(entry.isAvailable());
    // An entry is available when it has an id and a local picture and the checker does not report
    // it as installed. This checker reports id 4, so the same entry is now refused.
    CustomCBData::setInstalledChecker([](const CustomCBData& e) { return e.id == 4; });
    EXPECT_FALSE(entry.isAvailable());
    // The checker is shared by all entries in the process; left in place, it would affect later
    // tests.
    CustomCBData::setInstalledChecker(nullptr);

    // The order puts the heavier entry first, so 2 sorts before 1. With equal weights the lower id
    // wins, here 4 before 5.
    CustomCBData heavy = entry, light = entry;
    heavy.weight = 2;
    light.weight = 1;
    EXPECT_TRUE(heavy < light);
    light.weight = 2;
    light.id = 5;
    EXPECT_TRUE(heavy < light);
    // With equal weights one direction has to be false, as std::sort requires of a strict
    // ordering.
    EXPECT_FALSE(light < heavy);
}
