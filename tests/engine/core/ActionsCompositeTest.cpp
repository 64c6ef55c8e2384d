// Sequence, Spawn, Repeat, RepeatForever and Speed: exact split points and endings, instant parts on
// the right frame, nesting, and parts that remove their own node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestHelpers.h"
#include "TestSupport.h"
#include "engine/core/Actions.h"

using namespace engine;
using namespace coretest;

namespace {

// The number of the frame being stepped, shared by frames(), Recorder and note(). SetUp resets it,
// and a test that wants to count from 1 again sets it to 0 itself. Calling tick() directly would
// leave it behind and put wrong numbers in the journal.
int gFrame = 0;

/// Steps frames, counting them from 1 for the journal.
void frames(int n) {
    for (int i = 0; i < n; ++i) {
        // Counted before the tick, so whatever fires during the first tick is written as frame 1.
        ++gFrame;
        tick();
    }
}

/// Writes "<name>.start@F", "<name>.0@F", "<name>.1@F" and "<name>.stop@F" to a journal.
class Recorder : public ActionInterval {
public:
    static Recorder* create(Journal* j, std::string name, float duration) {
        auto* a = new Recorder();
        a->initWithDuration(duration);
        a->_journal = j;
        a->_name = std::move(name);
        a->autorelease();
        return a;
    }
    Recorder* clone() const override { return create(_journal, _name, _duration); }
    // Only the name changes, with a trailing mark, so the journal tells a reversed part from the
    // original; update() still receives rising times.
    Recorder* reverse() const override { return create(_journal, _name + "'", _duration); }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        say("start");
    }
    void update(float t) override {
        // Exact comparisons on purpose. A 1 is written only if the part is given precisely 1.0 as
        // its end, and a 0 only if it is stepped with no time elapsed, as when it starts on the
        // very frame its predecessor ends. Times in between are kept in last alone.
        if (t == 0.0f) say("0");
        if (t == 1.0f) say("1");
        last = t;
    }
    void stop() override {
        // Written before the base class stops, so the entry keeps its place ahead of the start of
        // the following part.
        say("stop");
        ActionInterval::stop();
    }
    // Stays -1, outside the 0 to 1 range of update(), until the first step.
    float last = -1;

private:
    void say(const char* what) { _journal->add(_name + "." + what + "@" + std::to_string(gFrame)); }
    Journal* _journal = nullptr;
    std::string _name;
};

CallFunc* note(Journal* j, std::string name) {
    // The name is captured by value and outlives the call to note(), while gFrame is read when the
    // action fires, not when it is created.
    return CallFunc::create([j, name] { j->add(name + "@" + std::to_string(gFrame)); });
}

class CompositeTest : public ::testing::Test {
protected:
    void SetUp() override {
        gFrame = 0;
        scene = runEmptyScene();
        node = Node::create();
        scene->addChild(node);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
    Journal j;
};

}  // namespace

// Both halves last 30 frames. Frame 30 ends A with nothing left over, so B is started and stepped
// at 0 on that same frame. A frame lost at the split would move B's end from 60 to 61.
TEST_F(CompositeTest, SequenceSplitsExactlyAndStartsTheNextPartOnTheSameFrame) {
    node->runAction(Sequence::create(Recorder::create(&j, "A", 0.5f), Recorder::create(&j, "B", 0.5f), nullptr));
    frames(29);
    EXPECT_EQ(j.joined(), "A.start@1");
    j.clear();
    frames(1);
    EXPECT_EQ(j.joined(), "A.1@30 A.stop@30 B.start@30 B.0@30");
    j.clear();
    frames(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(j.joined(), "B.1@60 B.stop@60");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// One frame is about 0.01667 s. A uses 0.01 and B 0.005, so both end within it and C gets the
// remaining 0.00167, or 0.0033 of its 0.5 s. C therefore has a start entry but no 0 entry.
TEST_F(CompositeTest, OneFrameSpanningSeveralPartsFinishesEachInOrder) {
    auto* c = Recorder::create(&j, "C", 0.5f);
    node->runAction(Sequence::create(Recorder::create(&j, "A", 0.01f), note(&j, "call"),
                                     Recorder::create(&j, "B", 0.005f), c, nullptr));
    frames(1);
    EXPECT_EQ(j.joined(), "A.start@1 A.1@1 A.stop@1 call@1 B.start@1 B.1@1 B.stop@1 C.start@1");
    EXPECT_NEAR(c->last, (1.0f / 60 - 0.015f) / 0.5f, 1e-5);
}

TEST_F(CompositeTest, InstantPartsFireOnTheFrameTheirTurnComes) {
    node->runAction(Sequence::create(note(&j, "first"), DelayTime::create(0.5f), note(&j, "x"),
                                     MoveBy::create(0.25f, Vec2(10, 0)), note(&j, "y"), Hide::create(),
                                     note(&j, "z"), nullptr));
    // The delay ends at 0.5 s, frame 30, and the move at 0.75 s, frame 45. Everything instant
    // after the move fires on that same frame; Hide writes nothing, so its effect is checked on
    // the node.
    frames(45);
    EXPECT_EQ(j.joined(), "first@1 x@30 y@45 z@45");
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, SpawnEndsEachPartOnItsOwnFrame) {
    auto* spawn = Spawn::create(Recorder::create(&j, "A", 0.25f), Recorder::create(&j, "B", 0.5f), note(&j, "call"),
                                nullptr);
    ASSERT_NE(spawn, nullptr);
    // A Spawn lasts as long as its longest part. The shorter A still ends and stops at frame 15
    // instead of being stretched, and the instant fires on the first frame.
    EXPECT_EQ(spawn->getDuration(), 0.5f);
    node->runAction(spawn);
    frames(30);
    EXPECT_EQ(j.joined(), "A.start@1 B.start@1 call@1 A.1@15 A.stop@15 B.1@30 B.stop@30");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, RepeatRunsItsActionExactlyKTimes) {
    node->runAction(Repeat::create(Recorder::create(&j, "A", 0.1f), 3));
    frames(18);
    // Three runs of 6 frames. Each new run starts on the frame the previous one ends, and no
    // fourth start follows the last stop.
    EXPECT_EQ(j.joined(),
              "A.start@1 A.1@6 A.stop@6 A.start@6 A.0@6 A.1@12 A.stop@12 A.start@12 A.0@12 A.1@18 A.stop@18");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Runs shorter than a frame: each one still ends, several per frame.
    j.clear();
    int runs = 0;
    auto* count = CallFunc::create([&] { ++runs; });
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.005f), count, nullptr), 7));
    frames(1);
    // Total time after each frame is about 0.0167, 0.0333 and 0.05 s. Divided into runs of 0.005 s
    // that gives 3, then 6, then 10, cut to the 7 that were asked for.
    EXPECT_EQ(runs, 3);
    frames(1);
    EXPECT_EQ(runs, 6);
    frames(1);
    EXPECT_EQ(runs, 7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // A repeated instant fires k times on its frame; repeated moves add up exactly.
    runs = 0;
    node->setPosition(0, 0);
    node->runAction(Repeat::create(CallFunc::create([&] { ++runs; }), 4));
    node->runAction(Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 3));
    frames(1);
    EXPECT_EQ(runs, 4);
    frames(17);
    // Each repeated MoveBy goes on from where the one before ended, so three moves of 10 reach
    // exactly 30.
    EXPECT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, NestedSequencesAndRepeatsKeepTheirSplitPoints) {
    auto* inner = Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), note(&j, "step"), DelayTime::create(0.25f),
                                   nullptr);
    auto* outer = Sequence::create(Repeat::create(inner, 2),
                                   Spawn::create(note(&j, "spawn"), Sequence::create(DelayTime::create(0.5f),
                                                                                      note(&j, "late"), nullptr),
                                                 nullptr),
                                   note(&j, "done"), nullptr);
    ASSERT_NE(outer, nullptr);
    EXPECT_FLOAT_EQ(outer->getDuration(), 1.5f);
    node->runAction(outer);
    frames(90);
    // The inner sequence lasts 0.5 s with its step halfway, so the steps fall at 0.25 s and 0.75
    // s, frames 15 and 45. The Spawn starts at 1.0 s, frame 60, and its delay ends with the whole
    // action at 1.5 s, frame 90.
    EXPECT_EQ(j.joined(), "step@15 step@45 spawn@60 late@90 done@90");
    EXPECT_EQ(node->getPositionX(), 20);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, RepeatForeverCarriesTheLeftoverTimeIntoTheNextRun) {
    node->runAction(RepeatForever::create(Sequence::create(note(&j, "tick"), DelayTime::create(0.5f), nullptr)));
    frames(91);
    // The first call is at frame 1, yet the delay counts that frame's time too, so the run ends at
    // frame 30 and not 31.
    EXPECT_EQ(j.joined(), "tick@1 tick@30 tick@60 tick@90");
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    // Runs of 0.41 s at 1/60 s per frame: each run ends on the frame its time is reached, counted with
    // the time left over from the run before.
    node->stopAllActions();
    j.clear();
    gFrame = 0;
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.41f), note(&j, "end"), nullptr)));
    frames(100);
    // 0.41 s is 24.6 frames, so the runs end at 24.6, 49.2, 73.8 and 98.4, each rounded up to a
    // whole frame. If the leftover were dropped, every run would take 25 frames and the third
    // would end at 75.
    EXPECT_EQ(j.joined(), "end@25 end@50 end@74 end@99");
}

TEST_F(CompositeTest, SpeedScalesTheTimeOfItsAction) {
    auto* speed = Speed::create(MoveBy::create(1, Vec2(60, 0)), 2);
    node->runAction(speed);
    frames(15);
    // 15 frames are 0.25 s, doubled to 0.5 s of the move: half of 60.
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4);
    speed->setSpeed(0.5f);
    frames(30);
    // The new speed applies from here on and leaves the time already played alone: 0.5 s at half
    // speed adds 0.25 s, making 0.75 of the move. The last quarter then takes another 30 frames.
    EXPECT_NEAR(node->getPositionX(), 45, 1e-4);
    frames(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->getPositionX(), 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, PartsRemovingTheirOwnNodeMidSequenceAreSafe) {
    bool gone = false;
    // Reports through a flag whether a node was really destroyed, not merely taken out of the
    // scene. It compares addresses only, because every destroyed node is passed to it.
    struct Watch : NodeTargetObserver {
        Node* watched = nullptr;
        bool* gone = nullptr;
        void nodeDestroyed(Node* n) override {
            if (n == watched) *gone = true;
        }
    } watch;
    watch.watched = node;
    watch.gone = &gone;
    Node::addTargetObserver(&watch);

    node->runAction(Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), RemoveSelf::create(), note(&j, "after"),
                                     MoveBy::create(1, Vec2(10, 0)), note(&j, "never"), nullptr));
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), note(&j, "other"), nullptr), 10));
    frames(15);
    // Removal happens at frame 15, when the move ends. The instant right behind it still fires on
    // that frame, but the one-second move never finishes, and the parallel Repeat loses its entry
    // due at frame 18.
    EXPECT_EQ(j.joined(), "other@6 other@12 after@15");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    frames(60);
    // From here on the fixture's node pointer refers to a destroyed node, so the rest of the test
    // works with m instead.
    EXPECT_TRUE(gone);
    EXPECT_EQ(j.joined(), "other@6 other@12 after@15");

    // CallFuncN removing its node from inside a Spawn inside a RepeatForever.
    auto* m = Node::create();
    scene->addChild(m);
    watch.watched = m;
    gone = false;
    m->runAction(RepeatForever::create(Spawn::create(
        Sequence::create(DelayTime::create(0.2f), CallFuncN::create([](Node* n) { n->removeFromParent(); }), nullptr),
        MoveBy::create(0.3f, Vec2(5, 5)), nullptr)));
    // The removal comes at frame 12, while the Spawn's 0.3 s move is still under way and the
    // RepeatForever would go on, so all three levels must cope with losing their node in mid-step.
    frames(20);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_TRUE(gone);
    // The observer is a local variable, so it must be unregistered before it goes out of scope.
    Node::removeTargetObserver(&watch);
}

TEST_F(CompositeTest, StoppingByTagMidSequenceEndsItThere) {
    auto* seq = Sequence::create(DelayTime::create(0.1f), note(&j, "a"), DelayTime::create(0.1f), note(&j, "b"), nullptr);
    seq->setTag(42);
    node->runAction(seq);
    EXPECT_EQ(node->getActionByTag(42), seq);
    frames(8);
    node->stopActionByTag(42);
    frames(10);
    // The second note was due at frame 12, and the sequence is stopped after frame 8.
    EXPECT_EQ(j.joined(), "a@6");
    EXPECT_EQ(node->getActionByTag(42), nullptr);
}

TEST_F(CompositeTest, ReverseAndCloneOfComposites) {
    node->setPosition(0, 0);
    auto* seq = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.25f, Vec2(0, 20)), nullptr);
    auto* back = seq->reverse();
    ASSERT_NE(back, nullptr);
    node->runAction(Sequence::create(seq, back, nullptr));
    frames(45);
    // After 45 frames both moves are complete. The reverse then undoes y in 15 frames and x in 30.
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
    frames(15);  // the vertical part comes back first
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-4);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-4);

    // A reversed Spawn undoes its shorter parts at the end, where they acted.
    node->setPosition(0, 0);
    auto* spawn = Spawn::create(MoveBy::create(1, Vec2(60, 0)), MoveBy::create(0.5f, Vec2(0, 30)), nullptr);
    auto* spawnBack = spawn->reverse();
    ASSERT_NE(spawnBack, nullptr);
    // The reverse keeps the full second: the y move acted in the first half, so it is undone in
    // the last. At frame 90 x is halfway back at 30 while y has not moved yet, and by frame 120
    // both are back.
    EXPECT_EQ(spawnBack->getDuration(), 1.0f);
    node->runAction(Sequence::create(spawn, spawnBack, nullptr));
    frames(90);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 30, 1e-3);
    frames(30);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);

    // Repeat and Speed reverse their action; clones start fresh.
    auto* rep = Repeat::create(Recorder::create(&j, "R", 0.1f), 2);
    auto* repBack = rep->reverse();
    ASSERT_NE(repBack, nullptr);
    auto* repCopy = rep->clone();
    ASSERT_NE(repCopy, nullptr);
    EXPECT_EQ(repCopy->getTimes(), 2u);
    j.clear();
    gFrame = 0;
    node->runAction(Sequence::create(repBack, repCopy, nullptr));
    frames(24);
    // The mark on R' shows that the reversed Repeat runs reversed copies. The clone takes over on
    // frame 12 and plays both its runs.
    EXPECT_EQ(j.joined(),
              "R'.start@1 R'.1@6 R'.stop@6 R'.start@6 R'.0@6 R'.1@12 R'.stop@12 "
              "R.start@12 R.0@12 R.1@18 R.stop@18 R.start@18 R.0@18 R.1@24 R.stop@24");
    EXPECT_NE(Speed::create(MoveBy::create(1, Vec2(1, 1)), 2)->reverse(), nullptr);
    EXPECT_NE(RepeatForever::create(MoveBy::create(1, Vec2(1, 1)))->reverse(), nullptr);
}

TEST_F(CompositeTest, BadPartListsAreRefused) {
    ndtest::LogCapture log;
    auto* move = MoveBy::create(1, Vec2(1, 1));
    // A null with a further part behind it is refused as a whole, and not taken as the end of the
    // list.
    EXPECT_EQ(Sequence::create(move, nullptr, MoveBy::create(1, Vec2())), nullptr);
    EXPECT_TRUE(log.contains("null action"));
    // A RepeatForever never ends, so it has no length from which a Sequence, Spawn or Repeat could
    // work out its own.
    EXPECT_EQ(Sequence::create(move, RepeatForever::create(DelayTime::create(1))), nullptr);
    EXPECT_EQ(Spawn::create(RepeatForever::create(DelayTime::create(1)), nullptr), nullptr);
    EXPECT_EQ(Repeat::create(RepeatForever::create(DelayTime::create(1)), 2), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(Speed::create(move, -1), nullptr);
    // MoveTo cannot be reversed, and one such part makes the reverse of the whole sequence null.
    EXPECT_EQ(Sequence::create(move, MoveTo::create(1, Vec2()), nullptr)->reverse(), nullptr);
    EXPECT_TRUE(log.contains("no reverse"));
    // A trailing nullptr is accepted, and an empty list is an action that does nothing.
    auto* one = Sequence::create(move, nullptr);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getActionCount(), 1u);
    auto* empty = Sequence::create(std::vector<FiniteTimeAction*>{});
    ASSERT_NE(empty, nullptr);
    node->runAction(empty);
    frames(1);
    // With no parts there is nothing to wait for, so the empty sequence is finished after a single
    // frame.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}
