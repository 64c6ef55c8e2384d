// Scene changes and the lifecycle calls they make, tick by tick.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "CoreTestHelpers.h"
#include "TestSupport.h"
#include "engine/core/Transition.h"

using namespace engine;
using namespace coretest;

namespace {

class Stage {
public:
    Journal journal;
    ~Stage() { Director::getInstance()->end(); }  // its scenes write to its journal

    Scene* scene(const std::string& name) {
        auto it = _scenes.find(name);
        if (it != _scenes.end()) return it->second.get();
        Scene* s = LoggingScene::create(&journal, name);
        _scenes[name] = s;
        return s;
    }
    std::string runningName() const {
        Scene* s = Director::getInstance()->getRunningScene();
        if (!s) return "-";
        if (auto* t = dynamic_cast<TransitionScene*>(s)) return "T(" + t->getInScene()->getName() + ")";
        return s->getName();
    }
    /// Runs one command: "run A", "push A", "pop", "popToRoot", "replace A", "replaceT A" (explicit
    /// transition), "pushFade A", "replaceSlideL A", "finish", "end", "ticks N".
    void command(const std::string& cmd) {
        std::istringstream in(cmd);
        std::string op, arg;
        in >> op >> arg;
        Director* d = Director::getInstance();
        if (op == "run") d->runWithScene(scene(arg));
        else if (op == "push") d->pushScene(scene(arg));
        else if (op == "pop") d->popScene();
        else if (op == "popToRoot") d->popToRootScene();
        else if (op == "replace") d->replaceScene(scene(arg));
        else if (op == "replaceT") d->replaceScene(_transition = TransitionScene::create(1.0f, scene(arg)));
        else if (op == "pushT") d->pushScene(_transition = TransitionScene::create(1.0f, scene(arg)));
        else if (op == "pushFade") d->pushScene(TransitionFade::create(TransitionFade::DEFAULT_DURATION, scene(arg), Color3B::WHITE));
        else if (op == "replaceSlideL") d->replaceScene(TransitionSlideInL::create(TransitionSlideIn::DEFAULT_DURATION, scene(arg)));
        else if (op == "finish") _transition->finish();
        else if (op == "end") d->end();
        else if (op == "ticks") tick(std::stoi(arg) - 1);
        else ADD_FAILURE() << "unknown command " << cmd;
    }

private:
    std::map<std::string, RefPtr<Scene>> _scenes;
    TransitionScene* _transition = nullptr;
};

struct Step {
    const char* commands;  // ';'-separated, all inside one tick
    const char* calls;     // lifecycle calls made by the end of that tick
    const char* running;   // the running scene after it
};

void play(const std::vector<Step>& steps) {
    Stage stage;
    for (const Step& step : steps) {
        std::string all = step.commands;
        size_t start = 0;
        while (start <= all.size()) {
            size_t end = all.find(';', start);
            if (end == std::string::npos) end = all.size();
            std::string cmd = all.substr(start, end - start);
            while (!cmd.empty() && cmd.front() == ' ') cmd.erase(0, 1);
            if (!cmd.empty()) stage.command(cmd);
            start = end + 1;
        }
        tick();
        EXPECT_EQ(stage.journal.joined(), step.calls) << "after: " << step.commands;
        EXPECT_EQ(stage.runningName(), step.running) << "after: " << step.commands;
        stage.journal.clear();
    }
}

}  // namespace

TEST(Lifecycle, PushPopReplaceWithoutTransitions) {
    play({
        {"run A", "A.enter A.enterDone", "A"},
        {"push B", "A.exitStart A.exit B.enter B.enterDone", "B"},
        {"pop", "B.exitStart B.exit B.cleanup A.enter A.enterDone", "A"},
        {"replace C", "A.exitStart A.exit A.cleanup C.enter C.enterDone", "C"},
        // B never runs: it is cleaned up when it leaves the stack
        {"push B; push D", "C.exitStart C.exit D.enter D.enterDone", "D"},
        {"popToRoot", "D.exitStart D.exit D.cleanup C.enter C.enterDone B.cleanup", "C"},
        // a pop followed by a replace in one handler replaces the scene below
        {"push E", "C.exitStart C.exit E.enter E.enterDone", "E"},
        {"pop; replace F", "E.exitStart E.exit E.cleanup F.enter F.enterDone C.cleanup", "F"},
        // changes that cancel out within a tick leave the running scene alone
        {"push G; pop", "G.cleanup", "F"},
        {"", "", "F"},
    });
}

TEST(Lifecycle, EndingTakesEverySceneDownAndTheNextRunStartsAfresh) {
    play({
        {"run A", "A.enter A.enterDone", "A"},
        {"push B; push C", "A.exitStart A.exit C.enter C.enterDone", "C"},
        // the running scene exits, then each scene is cleaned up once: the running one, then the stack's
        {"pop; end", "C.exitStart C.exit C.cleanup A.cleanup B.cleanup", "-"},
        {"run D", "D.enter D.enterDone", "D"},
    });
}

TEST(Lifecycle, TransitionsKeepTheOldSceneUntilTheyFinish) {
    play({
        {"run A", "A.enter A.enterDone", "A"},
        {"replaceT B", "A.exitStart B.enter", "T(B)"},
        {"ticks 30", "", "T(B)"},
        {"finish", "A.exit A.cleanup B.enterDone", "B"},
        // pushed through a transition: the covered scene only exits
        {"pushT C", "B.exitStart C.enter", "T(C)"},
        {"finish", "B.exit C.enterDone", "C"},
        {"pop", "C.exitStart C.exit C.cleanup B.enter B.enterDone", "B"},
    });
}

TEST(Lifecycle, BuiltInTransitionsFinishByThemselves) {
    play({
        {"run A", "A.enter A.enterDone", "A"},
        {"pushFade B", "A.exitStart B.enter", "T(B)"},
        {"ticks 119", "", "T(B)"},  // the fade takes 2.0 s: finish() on its 120th step
        {"", "A.exit B.enterDone", "B"},
        {"pop", "B.exitStart B.exit B.cleanup A.enter A.enterDone", "A"},
        {"replaceSlideL C", "A.exitStart C.enter", "T(C)"},
        {"ticks 14", "", "T(C)"},  // 0.25 s: 15 steps
        {"", "A.exit A.cleanup C.enterDone", "C"},
    });
}

TEST(Lifecycle, ReplacingARunningTransitionTakesBothScenesDown) {
    play({
        {"run A", "A.enter A.enterDone", "A"},
        {"replaceT B", "A.exitStart B.enter", "T(B)"},
        {"replace C", "A.exit B.exitStart B.exit A.cleanup B.cleanup C.enter C.enterDone", "C"},
    });
}

TEST(Lifecycle, OldSceneTicksDuringTransitionAndPushedOverScenePauses) {
    Director* d = Director::getInstance();
    Scene* a = Scene::create();
    int aCalls = 0;
    a->schedule([&](float) { ++aCalls; }, "a");
    d->runWithScene(a);
    tick();
    EXPECT_EQ(aCalls, 0);  // it entered at the end of that tick
    Scene* b = Scene::create();
    d->pushScene(TransitionFade::create(0.5f, b));
    tick(10);
    EXPECT_EQ(aCalls, 10);  // still running under the fade
    tick(21);               // the fade's 30th step, in the 31st tick, finishes it
    EXPECT_EQ(d->getRunningScene(), b);
    EXPECT_EQ(aCalls, 31);
    int frozen = aCalls;
    tick(5);
    EXPECT_EQ(aCalls, frozen);  // pushed over: paused
    d->popScene();
    tick(2);
    EXPECT_EQ(aCalls, frozen + 1);  // revealed at the end of the first tick, ticks from the next
    EXPECT_TRUE(a->isVisible());
}

TEST(Lifecycle, FadeCoversTheOldSceneThenUncoversTheNew) {
    Director* d = Director::getInstance();
    Scene* a = Scene::create();
    d->runWithScene(a);
    tick();
    Scene* b = Scene::create();
    auto* fade = TransitionFade::create(2.0f, b, Color3B::WHITE);
    d->replaceScene(fade);
    tick();
    ASSERT_EQ(fade->getChildrenCount(), 1u);
    Node* cover = fade->getChildren()[0];
    tick(60);  // 60 steps, 1.0 s: fully covered, the new scene shows under the cover
    EXPECT_EQ(cover->getOpacity(), 255);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());
    tick(30);
    EXPECT_NEAR(cover->getOpacity(), 128, 1);
    EXPECT_EQ(cover->getColor(), Color3B::WHITE);
}

TEST(Lifecycle, SlideMovesBothScenesAcrossTheWindow) {
    Director* d = Director::getInstance();
    float w = d->getWinSize().width;
    Scene* a = Scene::create();
    d->runWithScene(a);
    tick();
    Scene* b = Scene::create();
    d->replaceScene(TransitionSlideInR::create(0.25f, b));
    tick();
    EXPECT_FLOAT_EQ(b->getPositionX(), w);  // starts just off the right edge
    tick(8);
    EXPECT_GT(b->getPositionX(), 0);
    EXPECT_LT(b->getPositionX(), w);
    EXPECT_FLOAT_EQ(a->getPositionX(), b->getPositionX() - w);
    tick(7);
    EXPECT_EQ(d->getRunningScene(), b);
    EXPECT_EQ(b->getPositionX(), 0);
}

TEST(Lifecycle, PoppingTheLastSceneIsLoggedAndChangesNothing) {
    ndtest::LogCapture log;
    Director* d = Director::getInstance();
    d->popScene();  // nothing at all
    Scene* a = Scene::create();
    d->runWithScene(a);
    tick();
    d->popScene();
    d->runWithScene(Scene::create());  // already running one
    tick();
    EXPECT_TRUE(log.contains("last scene cannot be popped"));
    EXPECT_TRUE(log.contains("already running"));
    EXPECT_EQ(d->getRunningScene(), a);
    EXPECT_EQ(d->getSceneCount(), 1u);
    EXPECT_TRUE(a->isRunning());
}

TEST(Lifecycle, ChildAddedToARunningSceneEntersAtOnce) {
    Journal j;
    Scene* s = runEmptyScene();
    auto* parent = LoggingNode::create(&j, "p");
    parent->addChild(LoggingNode::create(&j, "c"));
    s->addChild(parent);
    EXPECT_EQ(j.joined(), "p.enter c.enter p.enterDone c.enterDone");
    j.clear();
    auto* late = LoggingNode::create(&j, "late");
    parent->addChild(late);
    EXPECT_EQ(j.joined(), "late.enter late.enterDone");
    j.clear();
    parent->removeFromParent();
    EXPECT_EQ(j.joined(), "p.exitStart c.exitStart late.exitStart p.exit c.exit late.exit p.cleanup c.cleanup late.cleanup");
}

namespace {
// A node that changes the tree from its own enter and exit, as a game's node that rebuilds part of its
// scene does.
class Rebuilder : public Node {
public:
    static Rebuilder* create(std::function<void()> onEnter, std::function<void()> onExit) {
        auto* n = createObject<Rebuilder>();
        n->_enter = std::move(onEnter);
        n->_exit = std::move(onExit);
        return n;
    }
    void onEnter() override {
        Node::onEnter();
        _enter();
    }
    void onExit() override {
        _exit();
        Node::onExit();
    }

private:
    std::function<void()> _enter, _exit;
};
}  // namespace

TEST(Lifecycle, ACallbackMayRemakeTheGroupsStillToComeWhileItsSceneEntersAndExits) {
    Journal j;
    runEmptyScene();
    Scene* scene = Scene::create();
    Node* first = LoggingNode::create(&j, "A");
    Node* next = LoggingNode::create(&j, "B");
    Node* last = LoggingNode::create(&j, "C");
    std::vector<Node*> later;  // B's children
    for (int i = 0; i < 20; ++i) {
        later.push_back(LoggingNode::create(&j, "b" + std::to_string(i)));
        next->addChild(later.back());
    }
    last->addChild(LoggingNode::create(&j, "c"));
    first->addChild(LoggingNode::create(&j, "a"));
    // Entering, it lets half of the next group go (they were not running: no calls, and nothing else
    // holds them) and gives that group a new child and the last group's child a new sibling; exiting,
    // it takes five of the next group's children out while they still run.
    first->addChild(Rebuilder::create(
        [&] {
            for (int i = 0; i < 10; ++i) next->removeChild(later[static_cast<size_t>(i)]);
            next->addChild(LoggingNode::create(&j, "new"));
            last->addChild(LoggingNode::create(&j, "c2"));
        },
        [&] {
            for (int i = 10; i < 15; ++i) next->removeChild(later[static_cast<size_t>(i)]);
        }));
    scene->addChild(first);
    scene->addChild(next);
    scene->addChild(last);
    Director::getInstance()->replaceScene(scene);
    tick();

    // " b<i>.<event>" for each i in [from, to) and each of the events.
    auto each = [](int from, int to, const std::string& events) {
        std::string out;
        for (int i = from; i < to; ++i) {
            std::istringstream in(events);
            for (std::string event; in >> event;) out += " b" + std::to_string(i) + "." + event;
        }
        return out;
    };
    // The ten let go are cleaned up as they go and never enter; the rest and the new one enter in order.
    EXPECT_EQ(j.joined(), "A.enter a.enter" + each(0, 10, "cleanup") + " B.enter" + each(10, 20, "enter") +
                              " new.enter C.enter c.enter c2.enter A.enterDone a.enterDone B.enterDone" +
                              each(10, 20, "enterDone") + " new.enterDone C.enterDone c.enterDone c2.enterDone");
    EXPECT_EQ(next->getChildrenCount(), 11u);
    j.clear();

    // The five taken out in A's exit leave at once (exit transition, exit, cleanup); B exits what is left.
    runEmptyScene();
    const std::string left = "A.exitStart a.exitStart B.exitStart" + each(10, 20, "exitStart") +
                             " new.exitStart C.exitStart c.exitStart c2.exitStart A.exit a.exit" +
                             each(10, 15, "exitStart exit cleanup") + " B.exit" + each(15, 20, "exit") +
                             " new.exit C.exit c.exit c2.exit A.cleanup a.cleanup B.cleanup" +
                             each(15, 20, "cleanup") + " new.cleanup C.cleanup c.cleanup c2.cleanup";
    EXPECT_EQ(j.joined(), left);
}
