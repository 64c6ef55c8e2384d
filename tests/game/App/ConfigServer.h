#pragma once
// The configuration server of the tests: the loopback HTTP server of the engine's network tests
// (tests/engine/network/http_test_server.py) serving the files of a folder, so a test writes what the
// server answers (serve()), points AppConfigAux at it and reads back which paths were asked (requests()).
// Each test has a server of its own on a new port, stopped at its end; one server process serves the
// tests of a program one after another.
//
// The fixture also gives every test a fresh install: a store and writable folder of its own, a pack folder
// of its own searched before the game's asset pack, the wall clock fixed, the configuration's memory and
// the picture downloads as at launch.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "App/AppConfig.h"
#include "App/AppConfigAux.h"
#include "App/CustomCBData.h"
#include "App/CustomCBImageDownload.h"
#include "HttpTestServer.h"
#include "TestSupport.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"
#include "engine/network/HttpClient.h"

class ConfigServerFixture : public ::testing::Test {
protected:
    static constexpr std::time_t kLaunchTime = 1'700'000'000;
    static constexpr const char* kVersionPath = "/vantoril/projconfig/quorvanels/android/config/1.2.0.ver.json";
    static constexpr const char* kConfigPath = "/vantoril/projconfig/quorvanels/android/config/1.2.0.json";

    void SetUp() override {
        _root = ndtest::testFolder();
        for (const char* d : {"server", "store", "pack/Configs/JSON", "pack/Configs/Images"})
            std::filesystem::create_directories(_root / d);
        _port = ndtest::HttpTestServer::folders().serve((_root / "server").string());
        ASSERT_GT(_port, 0) << "the test server did not start";

        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath((_root / "store").string());
        files->setSearchPaths({(_root / "pack").string() + "/", std::string(ND_SOURCE_DIR) + "/assets/"});
        engine::UserDefault::destroyInstance();
        engine::Clock::setTime(kLaunchTime);

        engine::network::HttpClient* client = engine::network::HttpClient::getInstance();
        client->setTimeoutForConnect(std::chrono::milliseconds(2000));
        client->setTimeoutForRead(std::chrono::milliseconds(3000));

        aux()->reset();
        CustomCBImageDownload::getInstance()->reset();
        CustomCBData::setInstalledChecker(nullptr);
        AppConfigAux::setServerAddress(base());
    }

    void TearDown() override {
        engine::network::HttpClient::destroyInstance();
        aux()->reset();
        CustomCBImageDownload::getInstance()->reset();
        CustomCBData::setInstalledChecker(nullptr);
        AppConfigAux::setServerAddress(AppConfigAux::kDefaultServerAddress);
        engine::Clock::useSystemClock();
        EXPECT_TRUE(ndtest::HttpTestServer::folders().stop()) << "the test server did not stop";
    }

    static AppConfigAux* aux() { return AppConfigAux::getInstance(); }
    static AppConfig* config() { return AppConfig::getInstance(); }
    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(_port); }
    static std::string listPath(const std::string& version) {
        return "/vantoril/ccbconfig/config/android/" + version + ".json";
    }

    /// What the server answers for `path` from now on (status 200 unless given).
    void serve(const std::string& path, const std::string& body, int status = 200) {
        const std::filesystem::path file = _root / "server" / path.substr(1);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << body;
        const std::filesystem::path statusFile = file.string() + ".status";
        if (status == 200) std::filesystem::remove(statusFile);
        else std::ofstream(statusFile) << status;
    }
    /// A file of the test's own pack (found before the game's asset pack).
    void packFile(const std::string& name, const std::string& body) {
        std::ofstream(_root / "pack" / name, std::ios::binary) << body;
    }

    /// Every path the server was asked for, in order.
    std::vector<std::string> requests() const {
        std::vector<std::string> out;
        std::ifstream in(_root / "server" / "requests.log");
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    int count(const std::string& path) const {
        int n = 0;
        for (const std::string& r : requests()) n += r == path;
        return n;
    }

    /// Runs engine frames that move no scheduler time until `done` holds (at most 5 s of real time).
    bool pumpUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine::Director::getInstance()->mainLoop(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    /// Until every request of the configuration and every picture download has been answered.
    bool settle() {
        return pumpUntil([] {
            return aux()->pendingRequestCount() == 0 && CustomCBImageDownload::getInstance()->pendingCount() == 0;
        });
    }
    /// Scheduler time passes (the retries run on it); the wall clock stays.
    static void advanceScheduler(float seconds) { engine::Director::getInstance()->mainLoop(seconds); }

    std::filesystem::path _root;
    int _port = 0;
};
