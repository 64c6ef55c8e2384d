// Timelines: frame timing of play and loop, end callbacks, frame events, the per-frame callback, pause,
// speed, clone, binding by action tag, several timelines on a node.
#include <gtest/gtest.h>

#include "LayoutFixtures.h"
#include "engine/layout/LayoutInfo.h"

using namespace engine;
using namespace engine::layout;
using namespace layouttest;

namespace {

struct Recorder {
    std::vector<std::string> lines;
    int tickNo = 0;
    void add(const std::string& what, Timeline* tl) {
        lines.push_back(std::to_string(tickNo) + ":" + what + "@" + std::to_string(tl->getCurrentFrame()));
    }
};

void run(Recorder& r, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        ++r.tickNo;
        tick();
    }
}

}  // namespace

TEST_F(LayoutTest, PopEndCallbackAndFrameEventFireOnTheirFrames) {
    Node* root = Loader::createNode("Outer.csb");
    ASSERT_NE(root, nullptr);
    stage(root);
    Timeline* tl = Loader::createTimeline("Outer.csb");
    ASSERT_NE(tl, nullptr);
    EXPECT_NE(tl, Loader::createTimeline("Outer.csb"));  // a new one each call
    root->runAction(tl);
    Node* star = root->getChildByName("star");
    EXPECT_EQ(tl->getBoundNode(kTagStar), star);  // not the inner file's heart with the same tag

    Recorder r;
    tl->play("pop", false);
    tl->setAnimationEndCallFunc("pop", [&] { r.add("pop end", tl); });
    tl->setLastFrameCallFunc([&] { r.add("last", tl); });
    tl->setFrameEventCallFunc([&](const FrameEvent& e) {
        r.add("event " + e.name, tl);
        EXPECT_EQ(e.node, star);
    });
    tl->addFrameEndCallFunc(12, "k", [&] { r.add("frame 12", tl); });
    EXPECT_EQ(star->getPosition(), Vec2(0, 0));  // play shows its first frame at once
    EXPECT_TRUE(tl->isPlaying());

    run(r, 3);  // ticks show 10, 11, 12
    EXPECT_EQ(tl->getCurrentFrame(), 12);
    EXPECT_EQ(star->getPosition(), Vec2(20, 10));  // tweened: 2/10 of the way
    run(r, 8);  // 13 .. 20
    EXPECT_EQ(r.lines, (std::vector<std::string>{"3:frame 12@12", "6:event sparkle@15", "11:pop end@20", "11:last@20"}));
    EXPECT_FALSE(tl->isPlaying());  // once: stops on its last frame
    EXPECT_EQ(tl->getCurrentFrame(), 20);
    EXPECT_EQ(star->getPosition(), Vec2(100, 50));
    run(r, 5);
    EXPECT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(root->getNumberOfRunningActions(), 1u);  // stays on its node
}

TEST_F(LayoutTest, LoopedAnimationFiresEveryPass) {
    Node* root = Loader::createNode("Outer.csb");
    stage(root);
    Timeline* tl = Loader::createTimeline("Outer.csb");
    root->runAction(tl);
    Recorder r;
    tl->setAnimationEndCallFunc("loop", [&] { r.add("end", tl); });
    tl->setLastFrameCallFunc([&] { r.add("last", tl); });
    tl->setFrameEventCallFunc([&](const FrameEvent& e) { r.add(e.name, tl); });
    tl->play("loop", true);  // frames 0..4, an event at 2
    run(r, 10);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"3:tick@2", "5:end@4", "5:last@4", "8:tick@2", "10:end@4", "10:last@4"}));
    EXPECT_TRUE(tl->isPlaying());
    run(r, 1);
    EXPECT_EQ(tl->getCurrentFrame(), 0);  // the tick after the last frame shows the first again
}

TEST_F(LayoutTest, CallbacksChangedWhileRunning) {
    Node* root = Loader::createNode("Outer.csb");
    stage(root);
    Timeline* tl = Loader::createTimeline("Outer.csb");
    root->runAction(tl);
    Recorder r;
    int passes = 0;
    tl->setAnimationEndCallFunc("loop", [&] {
        ++passes;
        r.add("first", tl);
        // replaced from inside itself: the next pass calls the new one
        tl->setAnimationEndCallFunc("loop", [&] {
            r.add("second", tl);
            tl->removeAnimationEndCallFunc("loop");
        });
    });
    tl->play("loop", true);
    run(r, 20);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"5:first@4", "10:second@4"}));

    // an end callback that plays another animation: "pop" starts over from its own first frame
    r.lines.clear();
    tl->setAnimationEndCallFunc("loop", [&] {
        r.add("loop end", tl);
        tl->play("pop", false);
    });
    tl->setAnimationEndCallFunc("pop", [&] { r.add("pop end", tl); });
    tl->setLastFrameCallFunc([&] { r.add("last", tl); });
    tl->play("loop", false);
    run(r, 5 + 11);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"25:loop end@4", "36:pop end@20", "36:last@20"}));
}

TEST_F(LayoutTest, GotoPauseResumeSpeedAndClone) {
    Node* root = Loader::createNode("Outer.csb");
    stage(root);
    Node* star = root->getChildByName("star");
    Timeline* tl = Loader::createTimeline("Outer.csb");
    tl->gotoFrameAndPause(15);  // before it runs: shown when it starts
    root->runAction(tl);
    EXPECT_EQ(star->getPosition(), Vec2(50, 25));
    EXPECT_FALSE(tl->isPlaying());
    tick(3);
    EXPECT_EQ(tl->getCurrentFrame(), 15);

    tl->gotoFrameAndPlay(10, 20, false);
    tick(2);
    EXPECT_EQ(tl->getCurrentFrame(), 11);
    tl->pause();
    EXPECT_FALSE(tl->isPlaying());
    tick(5);
    EXPECT_EQ(tl->getCurrentFrame(), 11);
    tl->resume();
    tl->setTimeSpeed(2);
    int events = 0;
    tl->setFrameEventCallFunc([&](const FrameEvent& e) { events += e.name == "sparkle"; });
    tick(2);
    EXPECT_EQ(tl->getCurrentFrame(), 15);
    tick(1);
    EXPECT_EQ(tl->getCurrentFrame(), 17);
    EXPECT_EQ(events, 1);
    tick(10);
    EXPECT_EQ(tl->getCurrentFrame(), 20);  // never past the range's end

    // a frame skipped by a fast timeline still fires its event
    tl->setTimeSpeed(7);
    events = 0;
    tl->gotoFrameAndPlay(10, 20, false);
    tick(3);
    EXPECT_EQ(events, 1);

    Timeline* copy = tl->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTimeSpeed(), 7);
    EXPECT_TRUE(copy->isAnimationInfoExists("pop"));
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_EQ(copy->getDuration(), 30);

    ndtest::LogCapture logs;
    copy->play("nothing", false);
    EXPECT_TRUE(logs.contains("nothing"));
    EXPECT_FALSE(copy->isPlaying());
}

TEST_F(LayoutTest, SeveralTimelinesOnANodeAndOnAnyNode) {
    Node* root = Loader::createNode("Outer.csb");
    stage(root);
    Node* star = root->getChildByName("star");
    Timeline* a = Loader::createTimeline("Outer.csb");
    Timeline* b = Loader::createTimeline("Outer.csb");
    root->runAction(a);
    root->runAction(b);
    int aEvents = 0, bEvents = 0;
    a->setFrameEventCallFunc([&](const FrameEvent&) { ++aEvents; });
    b->setFrameEventCallFunc([&](const FrameEvent&) { ++bEvents; });
    a->play("loop", true);
    b->play("pop", false);
    tick(11);
    EXPECT_EQ(aEvents, 2);  // "tick" at frame 2 of each 5-tick pass: ticks 3 and 8
    EXPECT_EQ(bEvents, 1);
    EXPECT_FALSE(b->isPlaying());
    EXPECT_TRUE(a->isPlaying());

    // the nested file's own timeline on its root (it matches its own file's tags below the root)
    Node* inner = root->getChildByName("panel")->getChildByName("innerFile");
    Node* heart = inner->getChildByName("heart");
    Timeline* beat = Loader::createTimeline("Inner.json");
    inner->runAction(beat);
    EXPECT_EQ(beat->getBoundNode(kTagInnerHeart), heart);
    beat->play("beat", false);
    tick(10);
    EXPECT_EQ(heart->getScaleX(), 2);
    EXPECT_EQ(star->getScaleX(), 1);  // the outer star shares the tag but is not under the nested root

    // on a node that did not come from a layout: a track binds to whatever carries its tag
    Node* plain = Node::create();
    setActionTag(plain, kTagStar);
    root->addChild(plain);
    Timeline* c = Loader::createTimeline("Outer.csb");
    plain->runAction(c);
    c->gotoFrameAndPause(20);
    EXPECT_EQ(plain->getPosition(), Vec2(100, 50));
}
