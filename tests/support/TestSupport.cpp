#include "TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"

namespace ndtest {

namespace {
// Counts the tests started in this process, so a test run again (--gtest_repeat) is told from its first run.
int runs = 0;
struct RunCounter : ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ++runs; }
};
const bool kCounting = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunCounter);
    return true;
}();
int testRun() { return runs; }

// Each process has its folders under <build>/test-tmp/<pid>/, so two runs of one binary at the same time
// (ctest beside a whole run, or two whole runs) never empty each other's folders. The root is fixed at
// first use, so a forked child keeps its parent's. A run that passed takes its root away at the end; the
// roots of processes no longer alive (a run that failed or was killed) go at the next run's start.
std::filesystem::path processRoot() {
    static const std::filesystem::path root = [] {
        const std::filesystem::path all = std::filesystem::path(ND_BINARY_DIR) / "test-tmp";
        std::error_code ec;
        for (std::filesystem::directory_iterator it(all, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            char* rest = nullptr;
            const long pid = std::strtol(name.c_str(), &rest, 10);
            if (name.empty() || *rest != '\0' || pid <= 0) continue;
            if (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH) {
                std::error_code ignored;
                std::filesystem::remove_all(it->path(), ignored);
            }
        }
        return all / std::to_string(::getpid());
    }();
    return root;
}

struct RootCleaner : ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
        if (!unit.Passed()) return;  // kept for a look at what the failing tests wrote
        std::error_code ec;
        std::filesystem::remove_all(processRoot(), ec);
    }
};
const bool kCleaning = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RootCleaner);
    return true;
}();
}  // namespace

std::filesystem::path testFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "no-test";
    for (char& c : name)
        if (c == '/') c = '_';
    std::filesystem::path dir = processRoot() / name;
    // Emptied on the first call of each run of a test (a repeated test gets an empty folder again).
    static const ::testing::TestInfo* preparedFor = nullptr;
    static int preparedRun = -1;
    static std::filesystem::path prepared;
    if (prepared != dir || preparedFor != info || preparedRun != testRun()) {
        preparedFor = info;
        preparedRun = testRun();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::filesystem::create_directories(dir);
        prepared = dir;
    }
    return dir;
}

void resetStage() {
    engine::Director* director = engine::Director::getInstance();
    director->end();
    director->getEventDispatcher()->cancelAllTouches();
    director->getScheduler()->setTimeScale(1);
    director->setFrameSize(engine::Size(320, 480));
    director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::EXACT_FIT);
    director->setContentScaleFactor(1);
    director->resume();
    director->startAnimation();
    engine::AutoreleasePool::current().clear();
}

LogCapture::LogCapture() {
    _previous = engine::setLogSink([this](const std::string& line) {
        _lines.push_back(line);
        std::fprintf(stderr, "%s\n", line.c_str());
    });
}

LogCapture::~LogCapture() { engine::setLogSink(std::move(_previous)); }

bool LogCapture::contains(const std::string& text) const {
    for (auto& l : _lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace ndtest
