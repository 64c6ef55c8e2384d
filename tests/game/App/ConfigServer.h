#pragma once
// The configuration server of the tests: the loopback HTTP server of the engine's network tests
// (tests/engine/network/http_test_server.py) serving the files of a folder, so a test writes what the
// server answers (serve()), points AppConfigAux at it and reads back which paths were asked (requests()).
//
// The fixture also gives every test a fresh install: a store and writable folder of its own, a pack folder
// of its own searched before the game's asset pack, the wall clock fixed, the configuration's memory and
// the picture downloads as at launch.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "TestSupport.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"
#include "engine/network/HttpClient.h"

// The Python server as a child process: its stdin is ours, closing it stops the server.
class ConfigServerProcess {
public:
    explicit ConfigServerProcess(const std::string& root) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        std::string script = std::string(ND_SOURCE_DIR) + "/tests/engine/network/http_test_server.py";
        std::string flag = "--root", folder = root;
        std::vector<char*> argv{const_cast<char*>("python3"), script.data(), flag.data(), folder.data(), nullptr};
        _pid = fork();
        if (_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            execvp("python3", argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        _stdin = in[1];
        if (std::FILE* f = fdopen(out[0], "r")) {
            char line[64] = {0};
            if (std::fgets(line, sizeof line, f)) std::sscanf(line, "PORT %d", &_port);
            std::fclose(f);
        }
    }
    ~ConfigServerProcess() {
        if (_stdin >= 0) close(_stdin);
        if (_pid <= 0) return;
        for (int i = 0; i < 200; ++i) {  // up to 2 s to go by itself
            if (waitpid(_pid, nullptr, WNOHANG) == _pid) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
    int port() const { return _port; }

private:
    pid_t _pid = -1;
    int _stdin = -1;
    int _port = 0;
};

class ConfigServerFixture : public ::testing::Test {
protected:
    static constexpr std::time_t kLaunchTime = 1'700'000'000;
    static constexpr const char* kVersionPath = "/vantoril/projconfig/quorvanels/android/config/1.2.0.ver.json";
    static constexpr const char* kConfigPath = "/vantoril/projconfig/quorvanels/android/config/1.2.0.json";

    void SetUp() override {
        _root = ndtest::testFolder();
        for (const char* d : {"server", "store", "pack/Configs/JSON", "pack/Configs/Images"})
            std::filesystem::create_directories(_root / d);
        _server = std::make_unique<ConfigServerProcess>((_root / "server").string());
        ASSERT_GT(_server->port(), 0) << "the test server did not start";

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
    }

    static AppConfigAux* aux() { return AppConfigAux::getInstance(); }
    static AppConfig* config() { return AppConfig::getInstance(); }
    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(_server->port()); }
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
    std::unique_ptr<ConfigServerProcess> _server;
};
