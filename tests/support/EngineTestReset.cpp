// Linked into every engine test binary: after each test the director holds no scene, no overlay, no
// listener, no timer and no action, and files are looked up as at the start, so the next test in the same
// process starts from nothing (as it does when each test runs in its own process).
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"

namespace {

struct EngineTestReset : testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        engine::Director* director = engine::Director::getInstance();
        ndtest::resetStage();
        if (engine::Node* overlay = director->getNotificationNode()) {
            engine::RefPtr<engine::Node> keep(overlay);
            director->setNotificationNode(nullptr);
            if (overlay->isRunning()) overlay->onExit();
            overlay->cleanup();
        }
        director->getScheduler()->unscheduleAll();
        director->getActionManager()->removeAllActions();
        director->getEventDispatcher()->removeAllEventListeners();
        engine::AutoreleasePool::current().clear();
        engine::FileUtils::destroyInstance();  // search paths and caps as a new process has them
    }
};

const bool kRegistered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new EngineTestReset);
    return true;
}();

}  // namespace
