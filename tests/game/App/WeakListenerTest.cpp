/*
 * Runs the counted shortcut check of WeakListener against a recording Java bridge and the stored
 * count. The first test calls the check directly: a stored count and the bridge's answer go in,
 * and a new count and custom events come out through the director's dispatcher. The second goes
 * through the scheduler and counts bridge calls frame by frame. Bridge, writable folder and
 * dispatcher are shared by the whole process, so each test sets up what it uses and takes its
 * bridge out again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/WeakListener.h"
#include "Framework/Utilities.h"
#include "TestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"
#include "platform/java/RecordingJavaBridge.h"

namespace {

struct Case {
    const char* what;
    const char* stored;  // nullptr: nothing stored yet
    bool shortcutThere;
    const char* storedAfter;
    std::vector<std::string> events;
};

}  // namespace

TEST(WeakListener, CountsTheShortcutChecksAndTellsTheScenes) {
    // The offer comes at counts 3, 13 and 23, with ADD ahead of SHOW. A shortcut already there
    // gives HIDE alone, even at count 3, and from a stored 30 on neither count nor events change.
    const std::vector<Case> cases = {
        {"the first check ever", nullptr, false, "1", {"SHOW"}},
        {"the first check, shortcut there", nullptr, true, "1", {"HIDE"}},
        {"the second check", "1", false, "2", {"SHOW"}},
        {"the third check offers the shortcut", "2", false, "3", {"ADD", "SHOW"}},
        {"the third check with the shortcut there", "2", true, "3", {"HIDE"}},
        {"the fourth check", "3", false, "4", {"SHOW"}},
        {"the thirteenth check", "12", false, "13", {"ADD", "SHOW"}},
        {"the twenty-third check", "22", false, "23", {"ADD", "SHOW"}},
        {"the thirtieth check", "29", false, "30", {"SHOW"}},
        {"after thirty checks nothing", "30", false, "30", {}},
        {"a larger count, nothing either", "99999999999", false, "99999999999", {}},
        {"text that is no number counts as none", "many", false, "1", {"SHOW"}},
        {"an empty text counts as none", "", false, "1", {"SHOW"}},
    };
    engine::FileUtils::getInstance()->setWritablePath(ndtest::testFolder().string());
    engine::UserDefault::destroyInstance();  // reopened in this test's folder
    platform::RecordingJavaBridge java;
    platform::JavaBridge::setCurrent(&java);
    std::vector<std::string> heard;
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // The lambdas hold a reference to the local list, so they must be gone from the dispatcher
    // before this test returns.
    for (const char* suffix : {"ADD", "SHOW", "HIDE"})
        dispatcher->addCustomEventListener(std::string("INSTALL_SHORTCUT_") + suffix + "_TO_SCREEN",
                                           [&heard, suffix](engine::EventCustom*) { heard.emplace_back(suffix); });
    engine::RefPtr<WeakListener> listener(WeakListener::create());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing first makes a null row mean a missing key, which is a different case from the
        // row that stores an empty text.
        engine::UserDefault::getInstance()->clear();
        if (c.stored) qp::Utilities::localStorageSetItem(WeakListener::kCheckCountKey, c.stored);
        java.answer("", "didAddToScreen", platform::JavaValue(c.shortcutThere));
        heard.clear();
        listener->doCheckAndShowAddToShortcut(0.3f);
        EXPECT_EQ(qp::Utilities::localStorageGetItem(WeakListener::kCheckCountKey), c.storedAfter);
        EXPECT_EQ(heard, c.events);
        // The count is on disk at once.
        auto reopened = engine::UserDefault::openInFolder(ndtest::testFolder().string());
        // A second instance reads the file itself, so a count held only in memory would fail here.
        EXPECT_EQ(reopened->getStringForKey(WeakListener::kCheckCountKey), c.storedAfter);
    }
    for (const char* suffix : {"ADD", "SHOW", "HIDE"})
        dispatcher->removeCustomEventListeners(std::string("INSTALL_SHORTCUT_") + suffix + "_TO_SCREEN");
    // The bridge lives on this stack frame, so the global pointer must let go of it first.
    platform::JavaBridge::setCurrent(nullptr);
}

TEST(WeakListener, RunsTheCheckOnceThreeTenthsOfASecondLater) {
    platform::RecordingJavaBridge java;
    platform::JavaBridge::setCurrent(&java);
    engine::FileUtils::getInstance()->setWritablePath(ndtest::testFolder().string());
    engine::UserDefault::destroyInstance();  // reopened in this test's folder
    engine::RefPtr<WeakListener> listener(WeakListener::create());
    listener->checkAndShowAddToShortcut();
    engine::Director* director = engine::Director::getInstance();
    // 17 frames of 1/60 s make about 0.283 s, still short of the delay; the 18th reaches 0.3 s.
    for (int i = 0; i < 17; ++i) director->mainLoop(1.0f / 60);
    EXPECT_EQ(java.countCalls("didAddToScreen"), 0u);
    director->mainLoop(1.0f / 60);  // 0.3 s
    EXPECT_EQ(java.countCalls("didAddToScreen"), 1u);
    // Another full second would fit three more delays, so a repeating timer would show up in the
    // count.
    for (int i = 0; i < 60; ++i) director->mainLoop(1.0f / 60);
    EXPECT_EQ(java.countCalls("didAddToScreen"), 1u);  // once
    platform::JavaBridge::setCurrent(nullptr);
}
