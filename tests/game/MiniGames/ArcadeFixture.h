#pragma once
// What the arcade's tests share: a running scene, the built asset pack first on the search paths (a
// test's own folder before it, for tables of its own), a fresh user defaults store, the shipped game
// table, and the service back at its start at both ends of each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MiniGames/MiniGameData.h"
#include "MiniGames/MiniGameService.h"
#include "SceneSupport.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace arcadetest {

/// The file name of the picture a sprite shows ("" for none).
inline std::string pictureOf(const engine::Sprite* sprite) {
    if (!sprite || !sprite->getTexture()) return "";
    const std::string path = sprite->getTexture()->getPath();
    return path.substr(path.find_last_of('/') + 1);
}

struct ArcadeTest : ndtest::SceneTest {
    void SetUp() override {
        ndtest::SceneTest::SetUp();
        ndtest::useWindow(320, 480);
        auto* files = engine::FileUtils::getInstance();
        savedPaths = files->getSearchPaths();
        folder = ndtest::testFolder();
        files->setWritablePath(folder.string());
        files->setSearchPaths({folder.string() + "/", ND_ASSET_ROOT "/sd/"});
        engine::UserDefault::destroyInstance();
        service()->reset();
        qp::Singleton<MiniGameData>::getInstance()->reset();
        qp::Singleton<MiniGameData>::getInstance()->initGame("GameData/MiniGameInfo.csv", MiniGameSetting{});
    }
    void TearDown() override {
        service()->reset();
        qp::Singleton<MiniGameData>::getInstance()->reset();
        ndtest::SceneTest::TearDown();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        engine::UserDefault::destroyInstance();
        engine::Clock::useSystemClock();
        engine::Clock::useSystemTimeZone();
    }

    static MiniGameService* service() { return MiniGameService::getInstance(); }
    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

    /// Writes a table of this test's own under GameData/, found before the shipped one.
    void writeTable(const char* name, const std::string& text) {
        std::filesystem::create_directories(folder / "GameData");
        std::ofstream(folder / "GameData" / name) << text;
        service()->reset();
    }

    std::filesystem::path folder;
    std::vector<std::string> savedPaths;
};

}  // namespace arcadetest
