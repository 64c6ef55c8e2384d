// The action base classes and the action manager: stepping, completion, tags, pausing, safety.
#include <gtest/gtest.h>

#include "CoreTestHelpers.h"
#include "TestSupport.h"
#include "engine/core/ActionManager.h"

using namespace engine;
using namespace coretest;

TEST(Action, IntervalEndsExactlyOnTargetWithUpdateOneAsLastStep) {
    struct Case { float duration; size_t steps; };
    for (Case c : {Case{1.0f, 60}, Case{0.5f, 30}, Case{0.1f, 6}, Case{0.0f, 1}, Case{0.26f, 16}}) {
        Scene* scene = runEmptyScene();
        auto* n = Node::create();
        scene->addChild(n);
        n->setPosition(3, 4);
        std::vector<float> steps;
        n->runAction(TestMove::create(c.duration, Vec2(103.7f, -50.1f), &steps));
        tick(static_cast<int>(c.steps) - 1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << c.duration;
        tick(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << c.duration;
        ASSERT_EQ(steps.size(), c.steps) << c.duration;
        EXPECT_EQ(steps.back(), 1.0f);
        for (size_t i = 0; i + 1 < steps.size(); ++i) EXPECT_LT(steps[i], 1.0f);
        EXPECT_EQ(n->getPosition(), Vec2(103.7f, -50.1f));
        tick(2);
        EXPECT_EQ(steps.size(), c.steps);  // nothing after the last step
    }
}

TEST(Action, FirstStepComesOnTheTickAfterRun) {
    Scene* scene = runEmptyScene();
    auto* n = Node::create();
    scene->addChild(n);
    std::vector<float> steps;
    n->runAction(TestMove::create(1.0f, Vec2(60, 0), &steps));
    EXPECT_TRUE(steps.empty());
    tick();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_NEAR(steps[0], 1.0f / 60, 1e-6);
    EXPECT_NEAR(n->getPositionX(), 1.0f, 1e-4);
}

TEST(Action, TagsFindAndStopActions) {
    Scene* scene = runEmptyScene();
    auto* n = Node::create();
    scene->addChild(n);
    auto* a = TestMove::create(1, Vec2(1, 1));
    auto* b = TestMove::create(1, Vec2(1, 1));
    auto* c = TestMove::create(1, Vec2(1, 1));
    a->setTag(7);
    b->setTag(7);
    c->setTag(8);
    n->runAction(a);
    n->runAction(b);
    n->runAction(c);
    EXPECT_EQ(n->getActionByTag(7), a);
    EXPECT_EQ(n->getActionByTag(9), nullptr);
    n->stopActionByTag(7);
    EXPECT_EQ(n->getActionByTag(7), b);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    n->stopAllActionsByTag(7);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    n->stopAction(c);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    n->runAction(TestMove::create(1, Vec2(1, 1)));
    n->runAction(TestMove::create(1, Vec2(1, 1)));
    n->stopAllActions();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    tick();
}

TEST(Action, ActionsOfAPausedTargetHoldTheirTime) {
    Scene* scene = runEmptyScene();
    auto* n = Node::create();
    scene->addChild(n);
    std::vector<float> steps;
    n->runAction(TestMove::create(0.1f, Vec2(6, 0), &steps));
    tick(2);
    n->pause();
    tick(10);
    EXPECT_EQ(steps.size(), 2u);
    n->resume();
    tick(4);
    EXPECT_EQ(steps.size(), 6u);
    EXPECT_EQ(n->getPositionX(), 6.0f);
}

TEST(Action, AnActionMayRemoveItsNodeOrStopItselfMidStep) {
    Scene* scene = runEmptyScene();
    auto* n = Node::create();
    auto* m = Node::create();
    scene->addChild(n);
    scene->addChild(m);
    int after = 0;
    n->runAction(TestCall::create([n] { n->removeFromParent(); }));
    n->runAction(TestCall::create([&] { ++after; }));  // dropped with its node's cleanup
    m->runAction(TestCall::create([m] { m->stopAllActions(); }));
    m->runAction(TestMove::create(1, Vec2(5, 5)));
    tick(2);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(m->getNumberOfRunningActions(), 0u);
}

TEST(Action, ActionRunFromAnActionStartsNextTick) {
    Scene* scene = runEmptyScene();
    auto* n = Node::create();
    scene->addChild(n);
    std::vector<float> steps;
    n->runAction(TestCall::create([&] { n->runAction(TestMove::create(1, Vec2(1, 0), &steps)); }));
    tick();
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    tick();
    EXPECT_EQ(steps.size(), 1u);
}

// Run on a node the tick has not reached yet, and beside an action stopped in the same tick: the new one
// still waits for the next tick, and the others keep their steps and their order.
TEST(Action, AnActionRunOnALaterNodeMidTickAlsoStartsNextTick) {
    Scene* scene = runEmptyScene();
    auto* a = Node::create();
    auto* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    std::vector<float> first, second, late;
    Action* stopped = nullptr;
    a->runAction(TestCall::create([&] {  // `a` is stepped first: it had actions first
        b->runAction(TestMove::create(1, Vec2(1, 1), &late));
        b->stopAction(stopped);
    }));
    stopped = b->runAction(TestMove::create(1, Vec2(1, 0), &first));
    b->runAction(TestMove::create(1, Vec2(0, 1), &second));
    tick();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second.size(), 1u);
    EXPECT_TRUE(late.empty());
    EXPECT_EQ(b->getNumberOfRunningActions(), 2u);
    tick();
    EXPECT_EQ(second.size(), 2u);
    EXPECT_EQ(late.size(), 1u);
}

TEST(Action, BaseClassesWithoutCloneOrReverseSayAndReturnNull) {
    ndtest::LogCapture log;
    auto* call = TestCall::create([] {});
    EXPECT_EQ(call->clone(), nullptr);
    EXPECT_EQ(call->reverse(), nullptr);
    EXPECT_TRUE(log.contains("cannot be cloned"));
    auto* move = TestMove::create(1, Vec2(1, 1));
    Action* copy = move->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(static_cast<TestMove*>(copy)->getDuration(), 1.0f);
}

TEST(Action, RunningTheSameActionTwiceIsMisuse) {
    ndtest::LogCapture log;
    Scene* scene = runEmptyScene();
    auto* n = Node::create();
    scene->addChild(n);
    auto* a = TestMove::create(1, Vec2(1, 1));
    n->runAction(a);
    n->runAction(a);
    EXPECT_TRUE(log.contains("engine misuse"));
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

// Long runs of waiting targets (a scene pushed under another, or built to enter) are passed over without
// being read; a target that an earlier one's step resumes or pauses in the same tick still counts as it
// is reached, however far into such a run it lies, and so do targets after many others went.
TEST(Action, TargetsPausedOrResumedMidTickCountAsReachedAmongLongRunsOfWaitingOnes) {
    Scene* scene = runEmptyScene();
    constexpr int kCount = 300;
    auto* lead = Node::create();
    scene->addChild(lead);
    std::vector<Node*> nodes;
    std::vector<std::vector<float>> steps(kCount);
    for (int i = 0; i < kCount; ++i) {
        nodes.push_back(Node::create());
        scene->addChild(nodes.back());
    }
    lead->runAction(TestCall::create([&] {
        nodes[130]->resume();  // in a run of 64 and more that all wait as the tick starts
        nodes[220]->pause();   // running as the tick starts
        nodes[299]->resume();
    }));
    for (int i = 0; i < kCount; ++i) {
        nodes[static_cast<size_t>(i)]->runAction(TestMove::create(10, Vec2(1, 0), &steps[static_cast<size_t>(i)]));
        if (i != 70 && i != 220) nodes[static_cast<size_t>(i)]->pause();
    }
    tick();
    for (int i = 0; i < kCount; ++i) {
        const bool stepped = i == 70 || i == 130 || i == 299;
        EXPECT_EQ(steps[static_cast<size_t>(i)].size(), stepped ? 1u : 0u) << i;
    }
    // Two thirds go (their entries are swept and the rest close up), then all that are left run.
    for (int i = 0; i < 200; ++i) nodes[static_cast<size_t>(i)]->removeFromParent();
    for (int i = 200; i < kCount; ++i) nodes[static_cast<size_t>(i)]->resume();
    nodes[250]->pause();
    tick();
    for (int i = 200; i < kCount; ++i) {
        const size_t before = i == 299 ? 1u : 0u;
        EXPECT_EQ(steps[static_cast<size_t>(i)].size(), before + (i == 250 ? 0u : 1u)) << i;
    }
}
