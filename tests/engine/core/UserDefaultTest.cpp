/*
 * Checks a key-value store through its public calls and through the files it leaves on disk. The
 * tests work in the folder given by the test support code, and most follow one path: open a store
 * there, set values, flush, then open a second store on the same folder to see what was really
 * saved. Directory listings show whether anything was left beside the store file. The last test
 * moves the writer into a child process, which reports its finished flushes through a pipe until
 * it is killed.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "TestSupport.h"
#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Ends in a slash because callers append file names straight to the string.
std::string folder() { return ndtest::testFolder().string() + "/"; }

// Binary mode keeps the bytes unchanged for exact comparison; a file that can't be opened reads as
// an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sorted because directory iteration has no fixed order, so a whole listing can be compared with
// an expected one.
std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(UserDefault, TypedValuesWithDefaultsAndPresence) {
    auto store = UserDefault::openInFolder(folder());
    EXPECT_FALSE(store->isKeyPresent("day"));
    EXPECT_EQ(store->getIntegerForKey("day"), 0);
    EXPECT_EQ(store->getIntegerForKey("day", 7), 7);
    EXPECT_EQ(store->getBoolForKey("music", true), true);
    EXPECT_EQ(store->getStringForKey("name", "Ann"), "Ann");
    EXPECT_EQ(store->getFloatForKey("volume", 0.5f), 0.5f);
    EXPECT_EQ(store->getDoubleForKey("best", 2.25), 2.25);

    store->setIntegerForKey("day", 3);
    store->setBoolForKey("music", false);
    store->setFloatForKey("volume", 0.3f);
    store->setDoubleForKey("best", 12.125);
    store->setStringForKey("name", "Mia");
    store->setIntegerForKey("zero", 0);
    EXPECT_TRUE(store->isKeyPresent("day"));
    EXPECT_TRUE(store->isKeyPresent("zero"));  // a stored zero is present, not absent
    EXPECT_EQ(store->getIntegerForKey("zero", 5), 0);
    EXPECT_EQ(store->getIntegerForKey("day", 7), 3);
    EXPECT_EQ(store->getBoolForKey("music", true), false);
    // 0.3f has no exact binary form, so plain equality demands that the very same float comes
    // back.
    EXPECT_EQ(store->getFloatForKey("volume"), 0.3f);
    EXPECT_EQ(store->getDoubleForKey("best"), 12.125);
    EXPECT_EQ(store->getStringForKey("name"), "Mia");
    // Another type reads by the usual conversions.
    EXPECT_EQ(store->getStringForKey("day"), "3");
    store->setStringForKey("level", "12");
    EXPECT_EQ(store->getIntegerForKey("level"), 12);

    store->deleteValueForKey("day");
    EXPECT_FALSE(store->isKeyPresent("day"));
    EXPECT_EQ(store->getIntegerForKey("day", 7), 7);
    store->clear();
    EXPECT_TRUE(store->getValues().empty());
}

TEST(UserDefault, ASecondInstanceReadsWhatWasFlushed) {
    {
        auto store = UserDefault::openInFolder(folder());
        store->setIntegerForKey("day", 4);
        store->setBoolForKey("tutorial", true);
        store->setFloatForKey("volume", 0.1f);
        // Needs 17 significant digits, 1000000000000000.5, so a number written with fewer would
        // lose the half.
        store->setDoubleForKey("money", 1e15 + 0.5);
        // The markup characters must survive being saved, and so must the two trailing spaces.
        store->setStringForKey("name", "<Nurse & \"Co\">  ");
        store->setStringForKey("", "empty key");
        ASSERT_TRUE(store->flush());
        // The store goes out of scope with this change pending; reading 4 below shows that going
        // away doesn't save it.
        store->setIntegerForKey("day", 5);  // never flushed
    }
    EXPECT_EQ(entries(folder()), std::vector<std::string>{UserDefault::kFileName});
    auto again = UserDefault::openInFolder(folder());
    EXPECT_EQ(again->getIntegerForKey("day"), 4);
    EXPECT_TRUE(again->getBoolForKey("tutorial"));
    EXPECT_EQ(again->getFloatForKey("volume"), 0.1f);
    EXPECT_EQ(again->getDoubleForKey("money"), 1e15 + 0.5);
    EXPECT_EQ(again->getStringForKey("name"), "<Nurse & \"Co\">  ");
    EXPECT_EQ(again->getStringForKey(""), "empty key");
}

TEST(UserDefault, TheGameStoreLivesInTheWritableFolder) {
    FileUtils::getInstance()->setWritablePath((ndtest::testFolder() / "writable").string());
    auto* store = UserDefault::getInstance();
    EXPECT_EQ(store->getFilePath(), FileUtils::getInstance()->getWritablePath() + UserDefault::kFileName);
    store->setIntegerForKey("coins", 120);
    ASSERT_TRUE(store->flush());  // creates the folder when needed
    // Drops the instance so that the 120 below has to come from disk, not from memory.
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("coins"), 120);
}

TEST(UserDefault, AnUnreadableStoreIsKeptAsideAndTheGameStartsFromDefaults) {
    const std::string path = folder() + UserDefault::kFileName;
    // Three ways to fail: no markup at all, a root that is an array instead of a dict, and a key
    // without a value.
    const char* broken[] = {"garbage", "<plist version=\"1.0\"><array/></plist>",
                            "<plist version=\"1.0\"><dict><key>day</key></dict></plist>"};
    int n = 0;
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        ++n;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the store opens. It also replaces the good file flushed by the previous pass.
        std::ofstream(path) << text;
        ndtest::LogCapture capture;
        auto store = UserDefault::openInFolder(folder());
        EXPECT_TRUE(store->getValues().empty());
        EXPECT_EQ(store->getIntegerForKey("day", 1), 1);
        // Copies from earlier passes stay in the folder, so the suffix climbs with n: .bad-1,
        // .bad-2, .bad-3.
        const std::string aside = path + ".bad-" + std::to_string(n);
        EXPECT_TRUE(capture.contains("unreadable")) << "no log line";
        EXPECT_TRUE(capture.contains(aside));
        EXPECT_EQ(readAll(aside), text);  // earlier copies are never overwritten
        EXPECT_FALSE(fs::exists(path));
        store->setIntegerForKey("day", 2);
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(UserDefault::openInFolder(folder())->getIntegerForKey("day"), 2);
    }
}

TEST(UserDefault, LeftoversOfAnInterruptedFlushAreIgnored) {
    {
        auto store = UserDefault::openInFolder(folder());
        store->setIntegerForKey("day", 9);
        ASSERT_TRUE(store->flush());
    }
    std::ofstream(folder() + UserDefault::kFileName + ".tmp-123-0") << "<plist version=\"1.0\"><di";
    auto store = UserDefault::openInFolder(folder());
    EXPECT_EQ(store->getIntegerForKey("day"), 9);
    // Opening must also delete the leftover, not just skip it.
    EXPECT_EQ(entries(folder()), std::vector<std::string>{UserDefault::kFileName});
}

// A child process sets and flushes in a loop and is killed at a random moment, again and again. The
// store must always open and hold at least the last flush the child reported as complete.
TEST(UserDefault, SurvivesSigkillDuringFlush) {
    const std::string dir = folder();
    // The fixed seed repeats the delays, though where each kill lands still depends on scheduling.
    std::mt19937 rng(1234);
    int lastSeen = 0;
    int killedMidway = 0;
    int tornWrites = 0;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves this branch only through _exit or the signal, so it never runs the rest
        // of the test.
        if (pid == 0) {
            ::close(fds[0]);
            auto store = UserDefault::openInFolder(dir);
            int counter = store->getIntegerForKey("counter");
            // Twenty such values make each flush write over 80 KB, which gives the kill more time
            // to land inside one.
            std::string padding(4096, 'p');
            for (;;) {
                ++counter;
                store->setIntegerForKey("counter", counter);
                for (int k = 0; k < 20; ++k)
                    store->setStringForKey("pad" + std::to_string(k), padding + std::to_string(counter));
                if (!store->flush()) ::_exit(3);
                // Sent only after flush succeeded. A write this small to a pipe is atomic, so the
                // parent never reads half a counter.
                if (::write(fds[1], &counter, sizeof counter) != sizeof counter) ::_exit(4);
            }
        }
        ::close(fds[1]);
        // Wait for the first report so that each round makes progress, then kill at a random moment.
        int value = 0;
        // With the parent's write end closed, a child that dies before reporting gives end of file
        // here instead of a hang.
        ASSERT_EQ(::read(fds[0], &value, sizeof value), static_cast<ssize_t>(sizeof value));
        int completed = value;
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself, status " << status;
        // Reports still in the pipe outlive the child. Reading to the end keeps the last: after
        // 41, 42, 43, completed is 43 and the store may hold 43 or 44.
        ssize_t r;
        while ((r = ::read(fds[0], &value, sizeof value)) == sizeof value) completed = value;
        ::close(fds[0]);

        // Counted before the store is reopened, because opening clears these files away.
        for (auto& name : entries(dir))
            if (name != UserDefault::kFileName) ++tornWrites;
        ndtest::LogCapture capture;
        auto store = UserDefault::openInFolder(dir);
        EXPECT_FALSE(capture.contains("unreadable"));
        int stored = store->getIntegerForKey("counter");
        EXPECT_GE(stored, completed);
        EXPECT_LE(stored, completed + 1);  // at most the flush that was under way when killed
        // The padding ends in the counter it was set with, so a mix of two flushes would show.
        EXPECT_EQ(store->getStringForKey("pad7"), std::string(4096, 'p') + std::to_string(stored));
        EXPECT_GE(stored, lastSeen);
        if (stored == completed + 1) ++killedMidway;
        lastSeen = stored;
        if (HasFailure()) break;
    }
    EXPECT_EQ(entries(dir), std::vector<std::string>{UserDefault::kFileName});
    // Recorded rather than asserted, since both counts depend on timing.
    RecordProperty("killed_between_rename_and_report", killedMidway);
    RecordProperty("killed_during_write", tornWrites);
}
