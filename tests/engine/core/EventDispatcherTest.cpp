#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>
#include <cstdlib>
#include <memory>

#include "CoreTestHelpers.h"
#include "TestSupport.h"
#include "engine/core/Device.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

using namespace engine;
using coretest::Journal;
using coretest::tick;

namespace {

// Two layers in a running scene (below at z 0, above at z 1) and an entered overlay node.
struct EventTest : ::testing::Test {
    void SetUp() override {
        ::setenv("ENGINE_MISUSE_NO_ABORT", "1", 1);
        scene = Scene::create();
        below = Layer::create();
        below->setName("below");
        above = Layer::create();
        above->setName("above");
        scene->addChild(below, 0);
        scene->addChild(above, 1);
        director->runWithScene(scene);
        tick();
        overlay = Node::create();
        overlay->setName("overlay");
        director->setNotificationNode(overlay);
        overlay->onEnter();
        overlay->onEnterTransitionDidFinish();
    }
    void TearDown() override {
        dispatcher->removeAllEventListeners();
        Device::resetToDefaults();
        AutoreleasePool::current().clear();
    }

    /// A one-by-one listener on `node` that writes "<name>.<phase>" and claims when `claim` says so.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            journal.add(name + ".began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { journal.add(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { journal.add(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { journal.add(name + ".cancelled"); };
        if (node)
            dispatcher->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    void down(float x, float y, int id = 0) { dispatcher->handleTouchesBegin({{id, x, 480 - y}}); }
    void move(float x, float y, int id = 0) { dispatcher->handleTouchesMove({{id, x, 480 - y}}); }
    void up(float x, float y, int id = 0) { dispatcher->handleTouchesEnd({{id, x, 480 - y}}); }
    void tap(float x = 10, float y = 10) {
        down(x, y);
        up(x, y);
    }

    Director* director = Director::getInstance();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    Scene* scene = nullptr;
    Layer* below = nullptr;
    Layer* above = nullptr;
    Node* overlay = nullptr;
    Journal journal;
};

}  // namespace

TEST_F(EventTest, ListenersAreServedInReverseDrawOrderOverlayFirstThenFixedPriorities) {
    auto* underBelow = Node::create();  // drawn before its parent
    below->addChild(underBelow, -1);
    auto* late = Node::create();        // same z as `above`, added later: drawn after it
    scene->addChild(late, 1);
    listen(scene, "scene", false, false);
    listen(below, "below", false, false);
    listen(underBelow, "underBelow", false, false);
    listen(above, "above", false, false);
    listen(late, "late", false, false);
    listen(overlay, "overlay", false, false);
    dispatcher->addEventListenerWithFixedPriority(listen(nullptr, "fixed+5", false, false), 5);
    dispatcher->addEventListenerWithFixedPriority(listen(nullptr, "fixed-1", false, false), -1);
    auto* fixedMinus2 = listen(nullptr, "fixed-2", false, false);
    dispatcher->addEventListenerWithFixedPriority(fixedMinus2, 9);
    dispatcher->setPriority(fixedMinus2, -2);
    down(10, 10);
    EXPECT_EQ(journal.joined(),
              "fixed-2.began fixed-1.began overlay.began late.began above.began below.began underBelow.began "
              "scene.began fixed+5.began");

    journal.clear();
    above->setLocalZOrder(-5);  // now drawn before `below`
    down(10, 10, 1);
    EXPECT_EQ(journal.joined(),
              "fixed-2.began fixed-1.began overlay.began late.began below.began underBelow.began scene.began "
              "above.began fixed+5.began");  // below zero: drawn before the scene itself
}

TEST_F(EventTest, TheClaimantAloneHearsTheRestAndSwallowingStopsLowerListeners) {
    listen(above, "above", true, /*swallow=*/true);
    listen(below, "below", true, false);
    std::vector<std::string> allAtOnce;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>& t, Event*) { allAtOnce.push_back("began " + std::to_string(t.size())); };
    all->onTouchesEnded = [&](const std::vector<Touch*>& t, Event*) { allAtOnce.push_back("ended " + std::to_string(t.size())); };
    dispatcher->addEventListenerWithSceneGraphPriority(all, scene);

    down(10, 10);
    move(20, 20);
    up(20, 20);
    EXPECT_EQ(journal.joined(), "above.began above.moved above.ended");
    EXPECT_TRUE(allAtOnce.empty());  // swallowed touches do not reach all-at-once listeners

    // Without swallowing, lower listeners hear the touch too and each claimant follows it.
    journal.clear();
    dispatcher->removeEventListenersForTarget(above);
    listen(above, "above", true, false);
    auto* refuses = listen(overlay, "overlay", false, true);  // does not claim: swallows nothing
    (void)refuses;
    down(10, 10);
    up(10, 10);
    EXPECT_EQ(journal.joined(), "overlay.began above.began below.began above.ended below.ended");
    EXPECT_EQ(allAtOnce, (std::vector<std::string>{"began 1", "ended 1"}));
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 0u);
}

TEST_F(EventTest, ASwallowingFullWindowNodeInTheOverlayBlocksTheScenesButton) {
    auto* button = Node::create();
    button->setContentSize(Size(100, 40));
    button->setPosition(Vec2(50, 50));
    below->addChild(button);
    int pressed = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [&](Touch* t, Event* e) {
        Node* target = e->getCurrentTarget();
        Vec2 p = target->convertToNodeSpace(t->getLocation());
        return Rect(0, 0, target->getContentSize().width, target->getContentSize().height).containsPoint(p);
    };
    l->onTouchEnded = [&](Touch*, Event*) { ++pressed; };
    dispatcher->addEventListenerWithSceneGraphPriority(l, button);
    tap(60, 60);
    EXPECT_EQ(pressed, 1);
    tap(300, 300);  // outside the button
    EXPECT_EQ(pressed, 1);

    auto* curtain = Layer::create();  // a full-window dialog background
    overlay->addChild(curtain);
    auto* block = listen(curtain, "curtain", true, true);
    tap(60, 60);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(journal.joined(), "curtain.began curtain.ended");

    block->setEnabled(false);
    tap(60, 60);
    EXPECT_EQ(pressed, 2);
    curtain->removeFromParent();  // leaving the overlay: its listener is silent (and goes with the node)
    tap(60, 60);
    EXPECT_EQ(pressed, 3);
}

TEST_F(EventTest, AddingAndRemovingDuringADispatch) {
    EventListenerTouchOneByOne* self = nullptr;
    self = listen(above, "self", false, false);
    auto* victim = listen(below, "victim", false, false);
    self->onTouchBegan = [&](Touch*, Event*) {
        journal.add("self.began");
        dispatcher->removeEventListener(self);    // itself, during its own callback
        dispatcher->removeEventListener(victim);  // and one that would come later in this dispatch
        listen(scene, "newcomer", false, false);  // hears the next touch, not this one
        return false;
    };
    down(10, 10);
    EXPECT_EQ(journal.joined(), "self.began");
    EXPECT_FALSE(self->isRegistered());
    journal.clear();
    down(10, 10, 1);
    EXPECT_EQ(journal.joined(), "newcomer.began");

    // A claimant removed while it holds a touch hears no more of it.
    journal.clear();
    auto* holder = listen(above, "holder", true, true);
    down(10, 10, 2);
    dispatcher->removeEventListener(holder);
    up(10, 10, 2);
    EXPECT_EQ(journal.joined(), "holder.began");
}

TEST_F(EventTest, APushedOverSceneStopsHearingAndHearsAgainAfterThePop) {
    listen(below, "first", true, true);
    auto* second = Scene::create();
    listen(second, "second", true, true);
    director->pushScene(second);
    tick();
    tap();
    EXPECT_EQ(journal.joined(), "second.began second.ended");
    journal.clear();
    director->popScene();
    tick();
    tap();
    EXPECT_EQ(journal.joined(), "first.began first.ended");
}

TEST_F(EventTest, NodeListenersHearOnlyWhileTheNodeRunsAndIsNotPaused) {
    auto* loose = Node::create();  // never added to the scene
    loose->retain();
    listen(loose, "loose", false, false);
    auto* child = Node::create();
    below->addChild(child);
    listen(below, "below", false, false);
    listen(child, "child", false, false);

    tap();
    EXPECT_EQ(journal.joined(), "child.began below.began");  // a child is drawn over its parent
    journal.clear();
    below->pause();  // the node alone, not its children
    tap();
    EXPECT_EQ(journal.joined(), "child.began");
    below->resume();
    journal.clear();
    dispatcher->pauseEventListenersForTarget(below, /*recursive=*/true);
    tap();
    EXPECT_EQ(journal.joined(), "");
    dispatcher->resumeEventListenersForTarget(below, true);
    tap();
    EXPECT_EQ(journal.joined(), "child.began below.began");

    // A node added to the running scene hears once it has entered.
    journal.clear();
    above->addChild(loose);
    tap();
    EXPECT_EQ(journal.joined(), "loose.began child.began below.began");

    // Listeners go with their node.
    size_t before = dispatcher->getListenerCount();
    loose->removeFromParent();
    loose->release();
    AutoreleasePool::current().clear();
    EXPECT_EQ(dispatcher->getListenerCount(), before - 1);
    dispatcher->removeEventListenersForTarget(below, true);
    EXPECT_EQ(dispatcher->getListenerCount(), before - 3);
}

TEST_F(EventTest, AClaimedTouchIsLetGoWhenItEndsUnheardOrItsListenerGoes) {
    std::vector<RefPtr<Touch>> seen;
    auto keepTouch = [&](EventListenerTouchOneByOne* l) {
        l->onTouchBegan = [&seen](Touch* t, Event*) {
            seen.emplace_back(t);
            return true;
        };
    };
    // Paused while it holds the touch: the end goes unheard, the claim goes with the touch.
    auto* paused = listen(below, "below", true, false);
    keepTouch(paused);
    down(10, 10);
    below->pause();
    up(10, 10);
    below->resume();
    // Removed while it holds the touch, but kept by someone.
    RefPtr<EventListenerTouchOneByOne> removed = listen(above, "above", true, false);
    keepTouch(removed.get());
    down(10, 10, 1);
    dispatcher->removeEventListener(removed.get());
    up(10, 10, 1);
    AutoreleasePool::current().clear();
    ASSERT_EQ(seen.size(), 3u);  // the second touch began at both listeners
    for (auto& t : seen)  // only ours are left
        EXPECT_EQ(t->getReferenceCount(), static_cast<uint32_t>(std::count(seen.begin(), seen.end(), t)));
}

TEST_F(EventTest, ClonesAndMisuse) {
    auto* original = listen(above, "a", true, true);
    auto* copy = original->clone();
    EXPECT_FALSE(copy->isRegistered());
    EXPECT_TRUE(copy->isSwallowTouches());
    dispatcher->addEventListenerWithSceneGraphPriority(copy, below);
    dispatcher->removeEventListener(original);
    tap();
    EXPECT_EQ(journal.joined(), "a.began a.ended");  // same callbacks, now on `below`

    ndtest::LogCapture capture;
    size_t count = dispatcher->getListenerCount();
    dispatcher->addEventListenerWithSceneGraphPriority(copy, below);                  // already registered
    dispatcher->addEventListenerWithFixedPriority(original->clone(), 0);              // 0 is the scene graph's
    dispatcher->addEventListenerWithFixedPriority(EventListenerTouchOneByOne::create(), 1);  // no onTouchBegan
    dispatcher->addEventListenerWithSceneGraphPriority(original->clone(), nullptr);
    EXPECT_EQ(dispatcher->getListenerCount(), count);
    EXPECT_EQ(capture.lines().size(), 4u);
}

TEST_F(EventTest, TouchesCarryTheirHistory) {
    std::vector<Touch*> seen;
    Touch* held = nullptr;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        held = t;
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) { seen.push_back(t); };
    dispatcher->addEventListenerWithFixedPriority(l, -1);
    std::vector<size_t> sizes;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesMoved = [&](const std::vector<Touch*>& t, Event*) { sizes.push_back(t.size()); };
    dispatcher->addEventListenerWithFixedPriority(all, 1);

    down(10, 20, 7);
    move(15, 30, 7);
    move(18, 26, 7);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getID(), 7);
    EXPECT_EQ(held->getStartLocation(), Vec2(10, 20));
    EXPECT_EQ(held->getPreviousLocation(), Vec2(15, 30));
    EXPECT_EQ(held->getLocation(), Vec2(18, 26));
    EXPECT_EQ(held->getDelta(), Vec2(3, -4));
    EXPECT_EQ(held->getLocationInView(), Vec2(18, 480 - 26));  // view: origin top left
    EXPECT_EQ(held->getStartLocationInView(), Vec2(10, 460));
    EXPECT_EQ(seen.size(), 2u);

    // Two fingers: the second is not claimed (the listener claims all, without swallowing).
    dispatcher->handleTouchesBegin({{8, 100, 100}});
    dispatcher->handleTouchesMove({{7, 20, 400}, {8, 110, 100}});
    EXPECT_EQ(sizes.back(), 2u);
    dispatcher->handleTouchesBegin({{8, 1, 1}});  // already down: ignored
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 2u);
    dispatcher->handleTouchesCancel({{7, 0, 0}, {8, 0, 0}});
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 0u);
    dispatcher->handleTouchesMove({{7, 0, 0}});  // gone: ignored

    // With a design resolution, view pixels map onto design points.
    director->setFrameSize(Size(640, 960));
    director->setDesignResolutionSize(320, 480, ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(EventDispatcher::convertViewToWorld(Vec2(640, 0)), Vec2(320, 480));
    EXPECT_EQ(EventDispatcher::convertWorldToView(Vec2(160, 120)), Vec2(320, 720));
}

TEST_F(EventTest, TheBackKeyReachesKeyboardListenersInOrder) {
    auto* onLayer = EventListenerKeyboard::create();
    onLayer->onKeyReleased = [&](EventKeyboard::KeyCode key, Event* e) {
        journal.add(key == EventKeyboard::KeyCode::KEY_BACK ? "layer.back" : "layer.other");
        e->stopPropagation();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(onLayer, above);
    auto* fallback = EventListenerKeyboard::create();
    fallback->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { journal.add("fallback.pressed"); };
    fallback->onKeyReleased = [&](EventKeyboard::KeyCode, Event*) { journal.add("fallback.released"); };
    dispatcher->addEventListenerWithFixedPriority(fallback, 1);
    dispatcher->dispatchKeyEvent(EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher->dispatchKeyEvent(EventKeyboard::KeyCode::KEY_BACK, false);  // stopped by the layer
    EXPECT_EQ(journal.joined(), "fallback.pressed layer.back");
}

TEST_F(EventTest, AccelerationArrivesWhenEnabledAtItsInterval) {
    std::vector<double> heard;
    dispatcher->addEventListenerWithSceneGraphPriority(
        EventListenerAcceleration::create([&](Acceleration* a, Event*) { heard.push_back(a->timestamp); }), above);
    dispatcher->handleAccelerationSample({0.1, 0.2, -1, 0.0});
    EXPECT_TRUE(heard.empty());  // the accelerometer is off
    Device::setAccelerometerEnabled(true);
    Device::setAccelerometerInterval(0.1f);
    for (int i = 0; i <= 30; ++i) dispatcher->handleAccelerationSample({0.1, 0.2, -1, i / 60.0});
    EXPECT_EQ(heard, (std::vector<double>{0.0, 6 / 60.0, 12 / 60.0, 18 / 60.0, 24 / 60.0, 30 / 60.0}));
    // The sensor started again: its clock starts again too, and the first sample is heard.
    heard.clear();
    for (int i = 0; i <= 6; ++i) dispatcher->handleAccelerationSample({0.1, 0.2, -1, 0.01 + i / 60.0});
    EXPECT_EQ(heard, (std::vector<double>{0.01, 0.01 + 6 / 60.0}));
}

TEST_F(EventTest, CustomEventsByNameWithPayloadAndNesting) {
    std::vector<std::string> got;
    int payload = 42;
    dispatcher->addCustomEventListener("coins", [&](EventCustom* e) {
        got.push_back("coins " + std::to_string(*static_cast<int*>(e->getUserData())));
        dispatcher->dispatchCustomEvent("refresh");  // nested
        got.push_back("coins done");
    });
    dispatcher->addCustomEventListener("refresh", [&](EventCustom*) { got.push_back("refresh"); });
    auto* onNode = EventListenerCustom::create("refresh", [&](EventCustom* e) {
        got.push_back("node refresh " + e->getValue().asString());
    });
    dispatcher->addEventListenerWithSceneGraphPriority(onNode, above);
    dispatcher->dispatchCustomEvent("coins", &payload);
    EXPECT_EQ(got, (std::vector<std::string>{"coins 42", "node refresh ", "refresh", "coins done"}));

    got.clear();
    EventCustom event("refresh");
    event.setValue(Value("now"));
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(got, (std::vector<std::string>{"node refresh now", "refresh"}));

    got.clear();
    dispatcher->removeCustomEventListeners("refresh");
    EXPECT_FALSE(dispatcher->hasEventListener(EventListener::Type::CUSTOM, "refresh"));
    dispatcher->dispatchCustomEvent("coins", &payload);
    EXPECT_EQ(got, (std::vector<std::string>{"coins 42", "coins done"}));
    dispatcher->setEnabled(false);
    dispatcher->dispatchCustomEvent("coins", &payload);
    EXPECT_EQ(got.size(), 2u);
    dispatcher->setEnabled(true);
}

TEST_F(EventTest, ARemovedListenerAddedAgainIsHeardOnceAndOnlyWithItsNewNode) {
    RefPtr<EventListenerTouchOneByOne> l = listen(below, "l", false, false);
    listen(above, "above", false, false);
    size_t count = dispatcher->getListenerCount();
    dispatcher->removeEventListener(l.get());
    EXPECT_EQ(dispatcher->getListenerCount(), count - 1);
    dispatcher->addEventListenerWithSceneGraphPriority(l.get(), overlay);  // before any dispatch
    EXPECT_EQ(dispatcher->getListenerCount(), count);
    tap();
    EXPECT_EQ(journal.joined(), "l.began above.began");
    journal.clear();
    below->pause();  // its old node: nothing of it is bound there any more
    tap();
    EXPECT_EQ(journal.joined(), "l.began above.began");
    below->resume();
    journal.clear();
    dispatcher->pauseEventListenersForTarget(overlay);
    tap();
    EXPECT_EQ(journal.joined(), "above.began");
    dispatcher->resumeEventListenersForTarget(overlay);
}

TEST_F(EventTest, TheListenersOfDestroyedNodesGoEvenWhenNothingIsDispatched) {
    auto token = std::make_shared<int>(0);
    {
        RefPtr<Node> holder(Node::create());
        for (int i = 0; i < 20; ++i) {
            auto* n = Node::create();
            holder->addChild(n);
            auto* l = EventListenerTouchOneByOne::create();
            l->onTouchBegan = [token](Touch*, Event*) { return false; };
            dispatcher->addEventListenerWithSceneGraphPriority(l, n);
        }
        AutoreleasePool::current().clear();
        EXPECT_EQ(token.use_count(), 21);
    }
    // No touch, key or count read the lists since: the retired listeners were let go all the same.
    EXPECT_EQ(token.use_count(), 1);
}

namespace {

// The order a touch should reach the listeners in, worked out from the trees as they are: the running
// scene's nodes and then the overlay's in draw order (children below zero, the node, the other children,
// children by local z and then by arrival), taken backwards; a node's listeners in the order added;
// only running nodes whose listeners are not paused.
void drawOrder(Node* node, std::vector<Node*>& out) {
    std::vector<Node*> children = node->getChildren();
    std::stable_sort(children.begin(), children.end(), [](Node* a, Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) drawOrder(children[i], out);
    out.push_back(node);
    for (; i < children.size(); ++i) drawOrder(children[i], out);
}

bool isBelow(Node* node, Node* top) {
    for (Node* n = node; n; n = n->getParent())
        if (n == top) return true;
    return false;
}

}  // namespace

// A long run of random changes to the trees (nodes added, removed, destroyed, moved between parents and
// reordered, listeners added and removed, nodes paused, fixed priorities changed, some of it from inside
// a dispatch), each followed by a touch and a key: both are heard exactly in the order worked out afresh.
TEST_F(EventTest, TheOrderStaysExactThroughEveryKindOfTreeChange) {
    std::mt19937 rng(20261227);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    std::vector<Node*> live{scene, below, above, overlay};  // every node that may be touched
    std::vector<RefPtr<Node>> loose;                          // nodes out of every tree, kept for later
    std::map<Node*, std::vector<std::string>> names, keys;    // each node's touch and key listeners, in order
    struct Fixed {
        int priority;
        int added;
        std::string name;
    };
    std::vector<Fixed> fixed;  // by priority, then in the order added
    std::map<std::string, RefPtr<EventListener>> byName;
    std::vector<std::function<void()>> duringDispatch;
    int serial = 0;

    auto addListener = [&](Node* n) {
        std::string name = "l" + std::to_string(++serial);
        auto* l = listen(n, name, false, false);
        l->onTouchBegan = [this, name, &duringDispatch](Touch*, Event*) {
            journal.add(name);
            for (auto& change : std::exchange(duringDispatch, {})) change();
            return false;
        };
        names[n].push_back(name);
        byName[name] = l;
        if (pick(2)) {
            auto* key = EventListenerKeyboard::create();
            key->onKeyReleased = [this, name](EventKeyboard::KeyCode, Event*) { journal.add("k" + name); };
            dispatcher->addEventListenerWithSceneGraphPriority(key, n);
            keys[n].push_back("k" + name);
            byName["k" + name] = key;
        }
    };
    auto addNode = [&](Node* parent, int listeners) {
        Node* n = Node::create();
        n->setName("n" + std::to_string(++serial));
        parent->addChild(n, static_cast<int>(pick(5)) - 2);
        live.push_back(n);
        for (int i = 0; i < listeners; ++i) addListener(n);
        return n;
    };
    auto forget = [&](Node* top) {  // `top` and everything below it is about to go
        std::erase_if(live, [&](Node* n) {
            if (!isBelow(n, top)) return false;
            names.erase(n);
            keys.erase(n);
            return true;
        });
    };
    auto expected = [&](std::map<Node*, std::vector<std::string>>& heard, bool withFixed) {
        std::vector<Node*> nodes;
        drawOrder(scene, nodes);
        drawOrder(overlay, nodes);
        std::vector<std::string> out;
        for (auto& f : fixed)
            if (withFixed && f.priority < 0) out.push_back(f.name);
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            if (!(*it)->isRunning()) continue;
            for (const std::string& name : heard[*it])
                if (!byName[name]->isPaused()) out.push_back(name);
        }
        for (auto& f : fixed)
            if (withFixed && f.priority > 0) out.push_back(f.name);
        std::string joined;
        for (auto& s : out) joined += (joined.empty() ? "" : " ") + s;
        return joined;
    };
    // A node that may take `child` (not below it).
    auto parentFor = [&](Node* child) -> Node* {
        for (int tries = 0; tries < 20; ++tries) {
            Node* p = live[pick(live.size())];
            if (!isBelow(p, child)) return p;
        }
        return nullptr;
    };

    for (int i = 0; i < 30; ++i) addNode(live[pick(live.size())], static_cast<int>(pick(3)));
    for (int i = 0; i < 4; ++i) {
        std::string name = "f" + std::to_string(++serial);
        auto* l = listen(nullptr, name, false, false);
        l->onTouchBegan = [this, name](Touch*, Event*) {
            journal.add(name);
            return false;
        };
        int priority = i % 2 ? 1 + static_cast<int>(pick(3)) : -1 - static_cast<int>(pick(3));
        dispatcher->addEventListenerWithFixedPriority(l, priority);
        fixed.push_back({priority, i, name});
        byName[name] = l;
    }
    auto sortFixed = [&]() {
        std::sort(fixed.begin(), fixed.end(), [](const Fixed& a, const Fixed& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.added < b.added;
        });
    };
    sortFixed();

    for (int step = 0; step < 400; ++step) {
        if (live.size() < 8) addNode(scene, 1);
        const size_t op = pick(11);
        Node* n = live[4 + pick(live.size() - 4)];  // never the scene, the layers or the overlay
        auto change = [&, op, n]() {
            switch (op) {
                case 0: n->setLocalZOrder(static_cast<int>(pick(5)) - 2); break;
                case 1: {  // moved to another parent, or out of the trees for a while
                    if (!n->getParent()) break;
                    RefPtr<Node> keep(n);
                    n->removeFromParentAndCleanup(false);
                    if (Node* p = pick(3) ? parentFor(n) : nullptr) p->addChild(n, static_cast<int>(pick(5)) - 2);
                    else loose.emplace_back(n);
                    break;
                }
                case 2: addNode(n, static_cast<int>(pick(3))); break;
                case 3:  // destroyed with everything below it
                    if (!n->getParent()) break;
                    forget(n);
                    n->removeFromParent();
                    break;
                case 4: n->pause(); break;
                case 5: n->resume(); break;
                case 6: addListener(n); break;
                case 7:
                    if (names[n].empty()) break;
                    dispatcher->removeEventListener(byName[names[n].front()].get());
                    names[n].erase(names[n].begin());
                    break;
                case 8: n->setGlobalZOrder(static_cast<float>(pick(100))); break;  // drawing only
                case 9:
                    if (!loose.empty()) {
                        RefPtr<Node> back = loose.back();
                        loose.pop_back();
                        if (Node* p = parentFor(back.get())) p->addChild(back.get());
                        else loose.push_back(back);
                    }
                    break;
                case 10: {  // a whole group at once
                    Node* group = addNode(n, 1);
                    for (int k = 0; k < 80; ++k) addNode(group, 1);
                    break;
                }
            }
        };
        if (step % 5 == 4) duringDispatch.push_back(change);  // made by the first listener to hear
        else change();
        if (step % 7 == 3) {  // a fixed listener changes priority
            Fixed& f = fixed[pick(fixed.size())];
            f.priority = f.priority < 0 ? -1 - static_cast<int>(pick(3)) : 1 + static_cast<int>(pick(3));
            dispatcher->setPriority(byName[f.name].get(), f.priority);
            sortFixed();
        }
        // The first touch after the change (unless it made the change), then one more, then a key.
        const bool deferred = !duringDispatch.empty();
        std::string want = expected(names, true);
        tap();
        if (!deferred) {
            ASSERT_EQ(journal.joined(), want) << "step " << step << ", first touch";
        }
        journal.clear();
        duringDispatch.clear();
        want = expected(names, true);
        tap();
        ASSERT_EQ(journal.joined(), want) << "step " << step;
        journal.clear();
        want = expected(keys, false);
        dispatcher->dispatchKeyEvent(EventKeyboard::KeyCode::KEY_BACK, false);
        ASSERT_EQ(journal.joined(), want) << "step " << step << ", key";
        journal.clear();
    }
}
