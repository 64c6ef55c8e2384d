// The scheduler's rules: order inside a tick, timers with interval/repeat/delay, keys, pausing, dt.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "CoreTestHelpers.h"
#include "TestSupport.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Scheduler.h"

using namespace engine;
using namespace coretest;

namespace {
Scheduler* sched() { return Director::getInstance()->getScheduler(); }

struct Recorder : Node {
    static Recorder* create() {
        auto* r = new Recorder();
        r->init();
        r->autorelease();
        return r;
    }
    void tickA(float dt) { dts.push_back(dt); }
    void update(float dt) override { updates.push_back(dt); }
    std::vector<float> dts, updates;
};
}  // namespace

TEST(Scheduler, UpdatesRunByPriorityThenSchedulingOrderAndBeforeTimers) {
    Journal j;
    int a = 0, b = 0, c = 0, g = 0;
    sched()->scheduleUpdate(&a, 5, false, [&](float) { j.add("a5"); });
    sched()->scheduleUpdate(&b, -1, false, [&](float) { j.add("b-1"); });
    sched()->scheduleUpdate(&c, 5, false, [&](float) { j.add("c5"); });
    sched()->schedule([&](float) { j.add("timer"); }, &g, 0, false, "t");
    sched()->scheduleUpdate(&g, 0, false, [&](float) { j.add("g0"); });
    sched()->scheduleUpdate(&g, -9, false, [&](float) { j.add("dup"); });  // one update per target
    sched()->update(kFrame);
    EXPECT_EQ(j.joined(), "b-1 g0 a5 c5 timer");
}

TEST(Scheduler, RepeatCountGivesOneMoreCallAndIntervalSpacesThem) {
    int target = 0;
    std::vector<int> frames;
    int frame = 0;
    // interval 0.1 s at 60 fps: every 6 frames; repeat 2 -> 3 calls
    sched()->schedule([&](float) { frames.push_back(frame); }, &target, 0.1f, 2, 0, false, "k");
    for (frame = 1; frame <= 40; ++frame) sched()->update(kFrame);
    EXPECT_EQ(frames, (std::vector<int>{6, 12, 18}));
    EXPECT_FALSE(sched()->isScheduled("k", &target));
}

TEST(Scheduler, KeyedCallbackIsUniquePerKeyAndTarget) {
    int t1 = 0, t2 = 0, calls = 0;
    sched()->scheduleOnce([&](float) { ++calls; }, &t1, 0.5f, "once");
    sched()->scheduleOnce([&](float) { calls += 100; }, &t1, 0.1f, "once");  // pending: ignored
    sched()->scheduleOnce([&](float) { calls += 10; }, &t2, 0.5f, "once");   // other target: separate
    EXPECT_TRUE(sched()->isScheduled("once", &t1));
    for (int i = 0; i < 30; ++i) sched()->update(kFrame);
    EXPECT_EQ(calls, 11);
    // After it fired, the key is free again.
    sched()->scheduleOnce([&](float) { calls += 1000; }, &t1, 0, "once");
    sched()->update(kFrame);
    EXPECT_EQ(calls, 1011);
}

TEST(Scheduler, OneShotFiresOnFirstTickAtOrPastDelayWithTheWholeDelayAsDt) {
    struct Case { float delay; int frame; };
    for (Case c : {Case{0.0f, 1}, Case{0.5f, 30}, Case{0.51f, 31}, Case{1.0f, 60}}) {
        int target = 0, firedAt = -1, frame = 0;
        float gotDt = -1;
        sched()->scheduleOnce([&](float dt) { firedAt = frame; gotDt = dt; }, &target, c.delay, "once");
        for (frame = 1; frame <= 70; ++frame) sched()->update(kFrame);
        EXPECT_EQ(firedAt, c.frame) << "delay " << c.delay;
        EXPECT_NEAR(gotDt, c.frame * kFrame, 1e-4) << "delay " << c.delay;
    }
}

TEST(Scheduler, DtIsTimeSinceLastCallAndScaled) {
    int target = 0;
    std::vector<float> dts;
    sched()->schedule([&](float dt) { dts.push_back(dt); }, &target, 0.02f, false, "roll");
    for (int i = 0; i < 6; ++i) sched()->update(kFrame);
    // 0.02 s at 1/60 s frames: the first call after two frames, then the phase catches up with a call
    // every frame until the sixth frame lands on 0.12 s; each call is handed the time since the last
    ASSERT_EQ(dts.size(), 5u);
    EXPECT_NEAR(dts[0], 2 * kFrame, 1e-5);
    for (size_t i = 1; i < dts.size(); ++i) EXPECT_NEAR(dts[i], kFrame, 1e-5);

    sched()->setTimeScale(2.0f);
    dts.clear();
    sched()->update(kFrame);
    ASSERT_EQ(dts.size(), 1u);
    EXPECT_NEAR(dts[0], 2 * kFrame, 1e-5);
    sched()->setTimeScale(1.0f);
}

TEST(Scheduler, IntervalTimersKeepTheirPhaseAndFireAtMostOnceATick) {
    struct Case { float interval; int calls; };  // calls in one second of 60 frames
    for (Case c : {Case{0.04f, 25}, Case{0.1f, 10}, Case{0.03f, 33}, Case{0.004f, 60}, Case{0, 60}}) {
        int target = 0, calls = 0;
        sched()->schedule([&](float) { ++calls; }, &target, c.interval, false, "beat");
        for (int i = 0; i < 60; ++i) sched()->update(kFrame);
        EXPECT_EQ(calls, c.calls) << "interval " << c.interval;
        sched()->unschedule("beat", &target);
    }
}

TEST(Scheduler, SelectorTimersAndReschedulingKeepsOneEntry) {
    auto* r = Recorder::create();
    r->retain();
    sched()->schedule(scheduleSelector(&Recorder::tickA), r, 0, false);
    sched()->schedule(scheduleSelector(&Recorder::tickA), r, 0, false);
    EXPECT_EQ(sched()->timerCount(), 1u);
    sched()->update(kFrame);
    EXPECT_EQ(r->dts.size(), 1u);
    EXPECT_TRUE(sched()->isScheduled(scheduleSelector(&Recorder::tickA), r));
    sched()->unschedule(scheduleSelector(&Recorder::tickA), r);
    sched()->update(kFrame);
    EXPECT_EQ(r->dts.size(), 1u);
    r->release();
}

TEST(Scheduler, NothingFiresOnANodeBeforeItEntersAndCleanupEndsIt) {
    Scene* scene = runEmptyScene();
    auto* r = Recorder::create();
    r->retain();
    int keyed = 0;
    std::vector<float> moveSteps;
    r->scheduleUpdate();
    r->schedule(scheduleSelector(&Recorder::tickA), 0.0f);
    r->scheduleOnce([&](float) { ++keyed; }, 0.0f, "k");
    r->runAction(TestMove::create(1.0f, Vec2(10, 0), &moveSteps));
    tick(5);
    EXPECT_TRUE(r->updates.empty());
    EXPECT_TRUE(r->dts.empty());
    EXPECT_EQ(keyed, 0);
    EXPECT_TRUE(moveSteps.empty());

    scene->addChild(r);
    tick();
    EXPECT_EQ(r->updates.size(), 1u);
    EXPECT_EQ(r->dts.size(), 1u);
    EXPECT_NEAR(r->dts[0], kFrame, 1e-6);  // paused time does not count
    EXPECT_EQ(keyed, 1);
    EXPECT_EQ(moveSteps.size(), 1u);

    r->removeFromParent();  // with cleanup
    tick(3);
    EXPECT_EQ(r->updates.size(), 1u);
    EXPECT_EQ(r->dts.size(), 1u);
    EXPECT_EQ(r->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(sched()->isUpdateScheduled(r));
    r->release();
}

TEST(Scheduler, AOneShotOnANodeThatHasNotEnteredWaitsForIt) {
    Scene* scene = runEmptyScene();
    RefPtr<Node> n = Node::create();
    int calls = 0;
    sched()->scheduleOnce([&](float) { ++calls; }, n.get(), 0, "soon");
    tick(3);
    EXPECT_EQ(calls, 0);
    scene->addChild(n.get());
    tick();
    EXPECT_EQ(calls, 1);
}

// A node that leaves with nothing scheduled keeps its pause on itself; every way of scheduling on it
// afterwards, and every way of asking or lifting the pause, sees it as paused until it enters again.
TEST(Scheduler, ANodeThatLeftWithNothingScheduledStaysPausedForWhatComesLater) {
    Scene* scene = runEmptyScene();
    struct Case {
        const char* how;
        std::function<void(Node*, int&)> schedule;
    };
    const std::vector<Case> cases = {
        {"keyed, asked unpaused", [](Node* n, int& c) { sched()->schedule([&c](float) { ++c; }, n, 0, false, "k"); }},
        {"one-shot", [](Node* n, int& c) { sched()->scheduleOnce([&c](float) { ++c; }, n, 0, "o"); }},
        {"update, asked unpaused", [](Node* n, int& c) { sched()->scheduleUpdate(n, 0, false, [&c](float) { ++c; }); }},
        {"the node's own", [](Node* n, int& c) { n->schedule([&c](float) { ++c; }, "own"); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        RefPtr<Node> n = Node::create();
        scene->addChild(n.get());
        tick();
        scene->removeChild(n.get(), false);  // leaves without cleanup: paused, nothing scheduled
        EXPECT_TRUE(sched()->isTargetPaused(n.get()));
        EXPECT_TRUE(sched()->isTargetPaused(static_cast<Ref*>(n.get())));
        int calls = 0;
        k.schedule(n.get(), calls);
        tick(3);
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(sched()->isTargetPaused(n.get()));
        scene->addChild(n.get());
        tick(2);
        EXPECT_GE(calls, 1);
        n->removeFromParent();
    }

    // Lifted by hand, by a cleanup or by a change of scheduler, the pause is gone.
    RefPtr<Node> n = Node::create();
    scene->addChild(n.get());
    scene->removeChild(n.get(), false);
    sched()->resumeTarget(n.get());
    EXPECT_FALSE(sched()->isTargetPaused(n.get()));
    n->pause();
    n->cleanup();
    EXPECT_FALSE(sched()->isTargetPaused(n.get()));
    int calls = 0;
    sched()->schedule([&calls](float) { ++calls; }, n.get(), 0, false, "after cleanup");
    tick();
    EXPECT_EQ(calls, 1);
    sched()->unscheduleAllForTarget(n.get());
    n->pause();
    RefPtr<Scheduler> other(new Scheduler());
    other->release();
    n->setScheduler(other.get());
    EXPECT_FALSE(sched()->isTargetPaused(n.get()));
    EXPECT_FALSE(other->isTargetPaused(n.get()));
    n->setScheduler(sched());
}

// A node reaches its own entry without a lookup; these are the ways an entry for it can come about
// otherwise, and pausing and cleaning up the node must reach them all the same.
TEST(Scheduler, ANodesPauseAndCleanupReachItsTimersHoweverTheyWereScheduled) {
    Scene* scene = runEmptyScene();
    auto step = [](Scheduler* s, int frames) {
        for (int i = 0; i < frames; ++i) s->update(1.0f / 60);
    };

    // Scheduled in a scheduler before the node made it its own.
    RefPtr<Scheduler> other(new Scheduler());
    other->release();
    RefPtr<Node> n = Node::create();
    scene->addChild(n.get());
    int calls = 0;
    other->schedule([&calls](float) { ++calls; }, n.get(), 0, false, "k");
    n->setScheduler(other.get());
    n->pause();
    step(other.get(), 3);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(other->isTargetPaused(n.get()));
    n->resume();
    step(other.get(), 2);
    EXPECT_EQ(calls, 2);
    n->cleanup();
    EXPECT_FALSE(other->isScheduled("k", n.get()));
    n->setScheduler(sched());
    n->removeFromParent();

    // Scheduled for the node's address as a plain pointer, beside a node with timers of its own: the
    // node's cleanup ends the plain one (as any unscheduling of everything for that address does), and
    // the other node pauses and resumes as before, while the plain entry is there and after it went.
    RefPtr<Node> a = Node::create(), b = Node::create();
    scene->addChild(a.get());
    scene->addChild(b.get());
    int plain = 0, own = 0;
    b->schedule([&own](float) { ++own; }, "own");
    sched()->schedule([&plain](float) { ++plain; }, static_cast<const void*>(a.get()), 0, false, "plain");
    tick();
    EXPECT_EQ(plain, 1);
    b->pause();
    tick();
    EXPECT_EQ(own, 1);
    b->resume();
    a->cleanup();
    EXPECT_FALSE(sched()->isScheduled("plain", a.get()));
    EXPECT_EQ(plain, 2);
    tick();
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(own, 2);
    b->pause();
    tick();
    EXPECT_EQ(own, 2);
    EXPECT_TRUE(sched()->isTargetPaused(b.get()));
    b->resume();
    tick();
    EXPECT_EQ(own, 3);
    a->removeFromParent();
    b->removeFromParent();
}

TEST(Scheduler, PausedTargetsHoldAndGlobalTargetsKeepTicking) {
    Scene* scene = runEmptyScene();
    auto* n = Node::create();
    scene->addChild(n);
    int global = 0, onNode = 0;
    static int service;  // a non-node target
    sched()->schedule([&](float) { ++global; }, &service, 0, false, "g");
    n->schedule([&](float) { ++onNode; }, "n");
    tick();
    n->pause();
    tick(3);
    EXPECT_EQ(onNode, 1);
    EXPECT_EQ(global, 4);
    EXPECT_TRUE(sched()->isTargetPaused(n));
    n->resume();
    tick();
    EXPECT_EQ(onNode, 2);
    sched()->unscheduleAllForTarget(&service);
    tick();
    EXPECT_EQ(global, 5);
}

TEST(Scheduler, SomethingScheduledDuringATickStartsOnTheNextOne) {
    int target = 0, inner = 0;
    sched()->scheduleOnce(
        [&](float) { sched()->scheduleOnce([&](float) { ++inner; }, &target, 0, "inner"); }, &target, 0, "outer");
    sched()->update(kFrame);
    EXPECT_EQ(inner, 0);
    sched()->update(kFrame);
    EXPECT_EQ(inner, 1);
}

TEST(Scheduler, CallbackMayUnscheduleEverythingOfItsTarget) {
    int target = 0, calls = 0, other = 0;
    sched()->schedule([&](float) { ++calls; sched()->unscheduleAllForTarget(&target); }, &target, 0, false, "a");
    sched()->schedule([&](float) { ++other; }, &target, 0, false, "b");
    sched()->scheduleUpdate(&target, 0, false, [&](float) { ++other; });
    sched()->update(kFrame);  // update runs first, then "a" stops "b" before its turn
    sched()->update(kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other, 1);
}

TEST(Scheduler, FunctionsFromOtherThreadsRunOnTheNextTick) {
    std::atomic<int> ran{0};
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) sched()->performFunctionInEngineThread([&] { ++ran; });
    });
    worker.join();
    EXPECT_EQ(ran.load(), 0);
    sched()->update(kFrame);
    EXPECT_EQ(ran.load(), 100);
}

TEST(Scheduler, HandlerRemovingItsOwnNodeIsSafe) {
    Scene* scene = runEmptyScene();
    auto* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->schedule([&](float) {
        ++calls;
        n->removeFromParent();  // the last reference but the scheduler's own hold
        EXPECT_EQ(n->getParent(), nullptr);  // still alive for the rest of the call
    }, "bye");
    n->scheduleUpdate();
    tick(3);
    EXPECT_EQ(calls, 1);
}

TEST(Scheduler, MisuseIsLoggedNotFatal) {
    ndtest::LogCapture log;
    int target = 0;
    sched()->schedule(Scheduler::Callback{}, &target, 0, false, "x");
    sched()->schedule([](float) {}, &target, 0, false, "");
    EXPECT_TRUE(log.contains("engine misuse"));
    EXPECT_EQ(sched()->timerCount(), 0u);
}

TEST(Scheduler, UnschedulingLetsGoOfWhatTheCallbacksHoldAndKeepsTheRestInOrder) {
    auto token = std::make_shared<int>(0);
    std::vector<int> targets(40);
    Journal j;
    for (int i = 0; i < 40; ++i) {
        sched()->schedule([token](float) {}, &targets[i], 0, false, "held");
        sched()->scheduleUpdate(&targets[i], 0, false, [token, &j, i](float) {
            if (i % 10 == 9) j.add("u" + std::to_string(i));
        });
    }
    EXPECT_EQ(token.use_count(), 81);
    for (int i = 0; i < 40; ++i) {
        if (i % 10 == 9) {
            sched()->unschedule("held", &targets[i]);  // its update stays
        } else {
            sched()->unscheduleAllForTarget(&targets[i]);
        }
    }
    EXPECT_EQ(token.use_count(), 5);  // the four updates left
    sched()->update(kFrame);
    EXPECT_EQ(j.joined(), "u9 u19 u29 u39");
    for (int i = 9; i < 40; i += 10) sched()->unscheduleAllForTarget(&targets[i]);
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_FALSE(sched()->isTargetPaused(&targets[0]));
}
