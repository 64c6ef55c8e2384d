#pragma once
// A fresh install for the game-state tests: a store of the test's own in <test folder>/store/ and the
// asset pack on the search paths, with tables of the test's own (written with table()) found before it.
// The services are process-wide, so every test starts by pointing them at its own folders again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "App/GameDataService.h"
#include "App/GameDayService.h"
#include "TestSupport.h"
#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _root = ndtest::testFolder();
        std::filesystem::create_directories(_root / "pack" / "GameData");
        std::filesystem::create_directories(_root / "store");
        usePack(true);
        engine::FileUtils::getInstance()->setWritablePath((_root / "store").string());
        engine::UserDefault::destroyInstance();
        data()->reloadTables();
        clock()->loadTime();
        // The analytics service needs the Java part; the tests keep the levels to themselves.
        GameDataService::setUserLevelReporter([](int) {});
    }

    void TearDown() override {
        GameDataService::setUserLevelReporter({});
        data()->reloadTables();
    }

    /// The test's own tables first; the asset pack behind them unless `withAssets` is false.
    void usePack(bool withAssets) {
        std::vector<std::string> paths{(_root / "pack").string() + "/"};
        if (withAssets) paths.push_back(std::string(ND_SOURCE_DIR) + "/assets/");
        engine::FileUtils::getInstance()->setSearchPaths(paths);
        data()->reloadTables();
    }

    /// Writes GameData/<name> for this test; the services read it on their next load.
    void table(const std::string& name, const std::string& text) {
        std::ofstream(_root / "pack" / "GameData" / name, std::ios::binary) << text;
        data()->reloadTables();
    }

    /// What a restart would read: the store as flushed to its file.
    std::unique_ptr<engine::UserDefault> flushed() const {
        return engine::UserDefault::openInFolder((_root / "store").string() + "/");
    }

    /// Drops the store without flushing and opens it again, as a restart of the game does.
    void restart() {
        engine::UserDefault::destroyInstance();
        clock()->loadTime();
    }

    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    static GameDataService* data() { return qp::Singleton<GameDataService>::getInstance(); }
    static GameDayService* clock() { return qp::Singleton<GameDayService>::getInstance(); }

    std::filesystem::path _root;
};
