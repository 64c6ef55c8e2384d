/*
 * Checks how posts are delivered by name to registered observers, and what happens when the
 * observers change or die while a post is under way. Listeners append a line to a vector shared
 * through the fixture, so one comparison verifies who was called, in what order and with which
 * object. A listener can also carry a hook that runs inside its callback, which is how tests alter
 * the centre in the middle of a post. The centre is a singleton, so it is destroyed after each
 * test to keep registrations from leaking into the next.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Value.h"

using namespace engine;

namespace {

struct Listener : Ref {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    std::function<void(Ref*)> extra;
    // Logs before running the hook, so a listener's own entry precedes whatever the hook adds.
    // "null" stands for a missing object as well as for one that is not an Integer.
    void onPaid(Ref* object) {
        auto* n = dynamic_cast<Integer*>(object);
        log->push_back(tag + ":paid:" + (n ? std::to_string(n->getValue()) : "null"));
        if (extra) extra(object);
    }
    void onOther(Ref*) { log->push_back(tag + ":other"); }
};

struct NotificationCenterTest : ::testing::Test {
    void TearDown() override {
        // The centre goes before the pool is cleared, so its registrations are gone by the time
        // the pooled listeners are released.
        NotificationCenter::destroyInstance();
        AutoreleasePool::current().clear();
    }
    // The pool takes over the reference from new, so tests neither release these listeners nor
    // keep them past TearDown.
    Listener* make(const std::string& tag) {
        auto* l = new Listener();
        l->log = &calls;
        l->tag = tag;
        l->autorelease();
        return l;
    }
    NotificationCenter* centre = NotificationCenter::getInstance();
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(NotificationCenterTest, PostsReachObserversOfTheNameInOrder) {
    auto* a = make("a");
    auto* b = make("b");
    centre->addObserver(a, &Listener::onPaid, "PAID");
    centre->addObserver(b, &Listener::onPaid, "PAID");
    centre->addObserver(a, &Listener::onOther, "OTHER");
    centre->addObserver(a, &Listener::onPaid, "PAID");  // the same triple is added once
    EXPECT_EQ(centre->getObserverCount(), 3u);
    centre->postNotification("PAID", Integer::create(5));
    centre->postNotification("NOBODY");
    centre->postNotification("OTHER");
    centre->postNotification("PAID");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:paid:5", "b:paid:5", "a:other", "a:paid:null", "b:paid:null"}));

    calls.clear();
    // The result is the number of registrations removed. Only a's "PAID" entry goes here, which
    // leaves "OTHER" for removeAllObservers to count as 1.
    EXPECT_EQ(centre->removeObserver(a, "PAID"), 1u);
    EXPECT_FALSE(centre->hasObserver(a, "PAID"));
    EXPECT_TRUE(centre->hasObserver(a, "OTHER"));
    centre->postNotification("PAID");
    EXPECT_EQ(calls, (std::vector<std::string>{"b:paid:null"}));
    EXPECT_EQ(centre->removeAllObservers(a), 1u);
    EXPECT_EQ(centre->removeAllObservers(a), 0u);

    // Callback observers are removed by their target like the others.
    int heard = 0;
    centre->addObserver(a, "PAID", [&](Ref*) { ++heard; });
    centre->postNotification("PAID");
    EXPECT_EQ(heard, 1);
    centre->removeObserver(a, "PAID");
    centre->postNotification("PAID");
    EXPECT_EQ(heard, 1);
}

TEST_F(NotificationCenterTest, RemovingAndAddingDuringAPostIsSafe) {
    auto* a = make("a");
    auto* b = make("b");
    auto* c = make("c");
    auto* late = make("late");
    // a removes itself and b (which comes after it), and adds late.
    a->extra = [&](Ref*) {
        centre->removeAllObservers(a);
        centre->removeObserver(b, "PAID");
        centre->addObserver(late, &Listener::onPaid, "PAID");
    };
    centre->addObserver(a, &Listener::onPaid, "PAID");
    centre->addObserver(b, &Listener::onPaid, "PAID");
    centre->addObserver(c, &Listener::onPaid, "PAID");
    centre->postNotification("PAID");
    // Removal takes effect within the current post, so b is skipped although it was registered
    // when the post began; an observer added meanwhile waits for the next post.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:paid:null", "c:paid:null"}));
    calls.clear();
    centre->postNotification("PAID");
    EXPECT_EQ(calls, (std::vector<std::string>{"c:paid:null", "late:paid:null"}));
}

TEST_F(NotificationCenterTest, TargetAndObjectLiveThroughTheirCallback) {
    auto* a = new Listener();  // owned here, not autoreleased
    a->log = &calls;
    a->tag = "a";
    auto* payload = Integer::create(9);
    payload->retain();
    AutoreleasePool::current().clear();  // now only our references hold them
    a->extra = [&](Ref* object) {
        centre->removeAllObservers(a);
        // The running lambda is stored in a itself, so if this release destroyed a, the code would
        // lose its own captures midway.
        a->release();  // the owner lets go while the callback runs
        object->release();
        EXPECT_EQ(a->getReferenceCount(), 1u);  // the post still holds the target
        EXPECT_EQ(object->getReferenceCount(), 1u);
        calls.push_back("still alive");
    };
    centre->addObserver(a, &Listener::onPaid, "PAID");
    // Both objects are down to the post's references by the end of the callback, so neither
    // pointer may be used after this call.
    centre->postNotification("PAID", payload);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:paid:9", "still alive"}));
    EXPECT_EQ(centre->getObserverCount(), 0u);
}

TEST_F(NotificationCenterTest, MissingTargetOrSelectorIsMisuse) {
    ::setenv("ENGINE_MISUSE_NO_ABORT", "1", 1);
    ndtest::LogCapture capture;
    // One call lacks both target and selector, the other only its callback. Each is refused with a
    // single log line and registers nothing.
    centre->addObserver(nullptr, NotificationSelector{}, "X");
    centre->addObserver(make("a"), "X", nullptr);
    EXPECT_EQ(centre->getObserverCount(), 0u);
    EXPECT_EQ(capture.lines().size(), 2u);
}
