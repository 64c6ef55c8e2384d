// One frame of the director: actions, updates, timers, scene change, pool drain, draw.
#include <gtest/gtest.h>

#include "CoreTestHelpers.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Scheduler.h"

using namespace engine;
using namespace coretest;

namespace {
// Notes when the frame is drawn and with which nodes. It borrows the journal, which must outlive
// it.
struct RecordingSurface : FrameSurface {
    Journal* journal;
    Node* lastScene = nullptr;
    Node* lastOverlay = nullptr;
    explicit RecordingSurface(Journal* j) : journal(j) {}
    void drawFrame(Node* scene, Node* overlay) override {
        journal->add("draw");
        lastScene = scene;
        lastOverlay = overlay;
    }
};

// Reports its own destruction through the caller's flag, which must outlive the object. After
// create the autorelease pool holds the only reference, so the flag turns true when the pool
// drains.
struct Tracked : Ref {
    static Tracked* create(bool* flag) {
        auto* t = new Tracked();
        t->flag = flag;
        t->autorelease();
        return t;
    }
    ~Tracked() override { *flag = true; }
    bool* flag = nullptr;
};
}  // namespace

TEST(Frame, OrderIsActionsUpdatesTimersSceneChangePoolDraw) {
    Journal j;
    RecordingSurface surface(&j);
    Director* d = Director::getInstance();
    d->setFrameSurface(&surface);
    Scene* first = runEmptyScene();
    auto* n = Node::create();
    first->addChild(n);
    // Only its address matters: it is the key for scheduling and unscheduling the update.
    static int service;
    bool freed = false;
    n->schedule([&](float) { j.add("timer"); }, "t");
    d->getScheduler()->scheduleUpdate(&service, 0, false, [&](float) { j.add("update"); });
    n->runAction(TestCall::create([&] {
        j.add("action");
        // Created in the middle of the frame and read after tick, so it shows that the pool
        // drained within that same frame.
        Tracked::create(&freed);
        auto* next = LoggingScene::create(&j, "next");
        d->replaceScene(next);
        // replaceScene only queues the change; the old scene keeps running until the updates and
        // timers of this frame are done.
        j.add(d->getRunningScene() == first ? "stillFirst" : "switched");
    }));
    j.clear();
    tick();
    EXPECT_EQ(j.joined(), "action stillFirst update timer next.enter next.enterDone draw");
    EXPECT_TRUE(freed);
    EXPECT_EQ(surface.lastScene, d->getRunningScene());
    EXPECT_NE(d->getRunningScene(), first);
    d->getScheduler()->unscheduleUpdate(&service);
    d->end();  // "next" writes to this test's journal
    // The surface is a local variable and the director outlives the test, so it has to be
    // detached.
    d->setFrameSurface(nullptr);
}

TEST(Frame, StoppedAnimationTicksNothingAndPauseStillDraws) {
    Journal j;
    RecordingSurface surface(&j);
    Director* d = Director::getInstance();
    d->setFrameSurface(&surface);
    Scene* s = runEmptyScene();
    int calls = 0;
    s->schedule([&](float) { ++calls; }, "t");
    d->stopAnimation();
    j.clear();
    // Stopped means no timers and no drawing, whereas the paused ticks below still draw once each.
    tick(3);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(j.lines.empty());
    d->startAnimation();
    d->pause();
    tick(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(j.joined(), "draw draw");
    d->resume();
    tick();
    // One tick after resuming gives one call; the paused ticks are not made up for.
    EXPECT_EQ(calls, 1);
    d->setFrameSurface(nullptr);
}
