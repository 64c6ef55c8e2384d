// Actions that need something of their node: Follow (a camera over a world layer), ActionTween (a
// delegate), progress actions (a percentage) and Animate (a node that shows frames).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestHelpers.h"
#include "TestSupport.h"
#include "engine/core/Actions.h"

using namespace engine;
using namespace coretest;

namespace {

// Sets up a world layer under a running scene with a hero inside it. Frame and design size are
// both 480x320 under EXACT_FIT, so one design unit is one screen unit and the screen centre is
// (240, 160). Every expected position below is worked out from that centre.
class FollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->setFrameSize(Size(480, 320));
        Director::getInstance()->setDesignResolutionSize(480, 320, ResolutionPolicy::EXACT_FIT);
        scene = runEmptyScene();
        world = Node::create();
        hero = Node::create();
        scene->addChild(world);
        world->addChild(hero);
    }
    Scene* scene = nullptr;
    Node* world = nullptr;
    Node* hero = nullptr;
};

/// Follows only across: the game's side-scrolling camera.
class FollowAcross : public Follow {
public:
    static FollowAcross* create(Node* followed) {
        auto* a = new FollowAcross();
        // Rect::ZERO stands for no boundary here: the -60 expected in the test below is the plain,
        // unclamped centring result.
        a->initWithTarget(followed, Rect::ZERO);
        a->autorelease();
        return a;
    }
    void step(float) override {
        // Only x is taken from the computed position, so the layer's y stays as the game set it.
        // The elapsed time is ignored because the position depends only on where the followed node
        // is now.
        if (_target) _target->setPositionX(targetPositionFor(_followed->getPosition()).x);
    }
};

// Keeps every value it is handed, so a test can check the latest one with values.back(). The node
// is autoreleased, so it has to be added to a parent that keeps it alive across ticks.
struct TweenNode : Node, ActionTweenDelegate {
    static TweenNode* create() {
        auto* n = new TweenNode();
        n->init();
        n->autorelease();
        return n;
    }
    void updateTweenAction(float value, const std::string& key) override {
        lastKey = key;
        values.push_back(value);
    }
    std::string lastKey;
    std::vector<float> values;
};

struct BarNode : Node, PercentageTarget {
    static BarNode* create() {
        auto* n = new BarNode();
        n->init();
        n->autorelease();
        return n;
    }
    float getPercentage() const override { return percent; }
    void setPercentage(float p) override { percent = p; }
    // Public so that a test can set the starting percentage directly and read back what the action
    // wrote.
    float percent = 0;
};

/// Shows opaque frames and writes "<frame name>@<tick>" each time one is set.
struct FrameNode : Node, AnimationFrameTarget {
    static FrameNode* create(Journal* j, int* tick) {
        auto* n = new FrameNode();
        n->init();
        n->journal = j;
        n->tickCounter = tick;
        n->autorelease();
        return n;
    }
    void setAnimationFrame(Ref* frame) override {
        current = frame;
        // The cast is unchecked and holds because these tests use only plain nodes from namedFrame
        // as frames. A null frame is written as "null" instead of being dereferenced.
        auto* named = static_cast<Node*>(frame);
        journal->add((named ? named->getName() : std::string("null")) + "@" + std::to_string(*tickCounter));
    }
    Ref* getAnimationFrame() const override { return current.get(); }
    // Holds a reference, so the frame on show stays alive even if the animation that supplied it
    // goes away.
    RefPtr<Ref> current;
    Journal* journal = nullptr;
    int* tickCounter = nullptr;
};

// Returns an owning pointer because the node from create() is autoreleased and would otherwise
// depend on whoever uses it next to keep it alive.
RefPtr<Node> namedFrame(const std::string& name) {
    RefPtr<Node> f(Node::create());
    f->setName(name);
    return f;
}

}  // namespace

// The layer moves opposite to the hero: its position is the screen centre minus the hero's
// position in the layer. For (100, 50) that is (240 - 100, 160 - 50) = (140, 110), and for (600,
// -20) it is (-360, 180).
TEST_F(FollowTest, KeepsTheFollowedNodeAtTheCentreOfTheScreen) {
    hero->setPosition(100, 50);
    world->runAction(Follow::create(hero));
    tick();
    EXPECT_EQ(world->getPosition(), Vec2(140, 110));
    hero->setPosition(600, -20);
    tick();
    EXPECT_EQ(world->getPosition(), Vec2(-360, 180));
    // The follow ends when the followed node leaves the scene.
    hero->removeFromParent();
    tick();
    EXPECT_EQ(world->getNumberOfRunningActions(), 0u);
}

// With a 1000 wide world, x may run from 480 - 1000 = -520 to 0. A hero at 100 asks for 140 and
// gets 0, one at 600 gets the free -360, and one at 990 asks for -750 and gets -520. The world is
// as high as the screen, so y has no room and stays 0.
TEST_F(FollowTest, ABoundaryKeepsTheWorldCoveringTheScreen) {
    world->runAction(Follow::create(hero, Rect(0, 0, 1000, 320)));
    struct Case { Vec2 hero, world; };
    for (Case c : {Case{{100, 50}, {0, 0}}, Case{{600, 300}, {-360, 0}}, Case{{990, 10}, {-520, 0}}}) {
        hero->setPosition(c.hero);
        tick();
        EXPECT_EQ(world->getPosition(), c.world) << c.hero.x;
    }
    // A world smaller than the screen stays centred.
    world->stopAllActions();
    world->runAction(Follow::create(hero, Rect(0, 0, 200, 100)));
    tick();
    // The hero is still at (990, 10) but no longer matters: the margins are split evenly, (480 -
    // 200) / 2 = 140 and (320 - 100) / 2 = 110.
    EXPECT_EQ(world->getPosition(), Vec2(140, 110));
}

// The hero's y of 300 would move the layer to -140 under a plain Follow; the kept -7 shows that
// only the overriding step ran. The x is 240 - 300 = -60.
TEST_F(FollowTest, AFollowCanOverrideItsStep) {
    world->setPositionY(-7);
    hero->setPosition(300, 300);
    world->runAction(FollowAcross::create(hero));
    tick();
    EXPECT_EQ(world->getPosition(), Vec2(-60, -7));
    EXPECT_NE(FollowAcross::create(hero)->clone(), nullptr);
}

// The tween lasts 30 ticks, so tick 15 is halfway between 100 and 200. The end values are compared
// exactly, because the last step of each part must land on its target without rounding.
TEST(ActionTween, ReportsTheKeyedValueToItsNode) {
    Scene* scene = runEmptyScene();
    auto* n = TweenNode::create();
    scene->addChild(n);
    auto* tween = ActionTween::create(0.5f, "width", 100, 200);
    n->runAction(Sequence::create(tween, tween->reverse(), nullptr));
    tick(15);
    EXPECT_EQ(n->lastKey, "width");
    EXPECT_NEAR(n->values.back(), 150, 1e-3);
    tick(15);
    EXPECT_EQ(n->values.back(), 200);
    tick(30);
    // The reversed tween keeps the key and runs from 200 back to 100, ending on tick 60.
    EXPECT_EQ(n->values.back(), 100);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    ndtest::LogCapture log;
    auto* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(ActionTween::create(0.1f, "width", 0, 1));
    // The action still runs out its 6 ticks on a node that is no delegate, so a sequence around it
    // would not hang.
    tick(6);
    EXPECT_TRUE(log.contains("ActionTweenDelegate"));
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

TEST(ActionProgress, RunsThePercentageOfItsNode) {
    Scene* scene = runEmptyScene();
    auto* bar = BarNode::create();
    scene->addChild(bar);
    bar->percent = 20;
    bar->runAction(ProgressTo::create(1, 80));
    tick(30);
    // ProgressTo starts from the percentage the node has when it runs: halfway from 20 to 80 is
    // 50.
    EXPECT_NEAR(bar->percent, 50, 1e-3);
    tick(30);
    EXPECT_EQ(bar->percent, 80);

    auto* fromTo = ProgressFromTo::create(0.5f, 30, 60);
    bar->runAction(Sequence::create(fromTo, fromTo->reverse(), nullptr));
    tick(30);
    EXPECT_EQ(bar->percent, 60);
    tick(30);
    EXPECT_EQ(bar->percent, 30);

    // A repeated fill starts over from 0 each time (the next run starts on the frame the last one ends).
    bar->percent = 0;
    bar->runAction(RepeatForever::create(ProgressTo::create(0.5f, 100)));
    tick(29);
    // 29 of 30 ticks give 100 * 29 / 30 = 96.667.
    EXPECT_NEAR(bar->percent, 96.667f, 1e-2);
    tick(16);
    // Tick 45 is 15 ticks into the second run, hence 50. Had that run begun from the 100 reached
    // by the first, the bar would read 100 here.
    EXPECT_NEAR(bar->percent, 50, 1e-3);

    ndtest::LogCapture log;
    auto* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(ProgressTo::create(0.1f, 50));
    // Checked before any tick: the complaint comes as the action is run on the node, not at its
    // first step.
    EXPECT_TRUE(log.contains("percentage"));
    // ProgressTo knows only its end value, so it has nothing to run back to; ProgressFromTo above
    // is given both ends.
    EXPECT_EQ(ProgressTo::create(1, 5)->reverse(), nullptr);
}

TEST(Animate, ShowsEachFrameOnItsTickLoopsAndRestoresTheOriginalFrame) {
    Scene* scene = runEmptyScene();
    Journal j;
    int t = 0;
    auto* n = FrameNode::create(&j, &t);
    scene->addChild(n);
    RefPtr<Node> original = namedFrame("orig"), f0 = namedFrame("f0"), f1 = namedFrame("f1"), f2 = namedFrame("f2");
    // Set directly, not through setAnimationFrame, so the starting frame leaves no entry in the
    // journal.
    n->current = original.get();
    Animation* anim = Animation::create({f0.get(), f1.get(), f2.get()}, 0.1f, 2);
    ASSERT_NE(anim, nullptr);
    anim->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.3f);
    auto* animate = Animate::create(anim);
    ASSERT_NE(animate, nullptr);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    n->runAction(Sequence::create(animate, CallFunc::create([&] { j.add("after@" + std::to_string(t)); }), nullptr));
    // t is the loop variable and also the counter that the node and the callback read, so it
    // already holds the number of the tick in progress. Each frame lasts 0.1 s or 6 ticks, two
    // loops of three frames make 36, and the original frame is back before the next part of the
    // sequence is called.
    for (t = 1; t <= 36; ++t) tick();
    EXPECT_EQ(j.joined(), "f0@1 f1@6 f2@12 f0@18 f1@24 f2@30 orig@36 after@36");
    EXPECT_EQ(n->current.get(), original.get());

    // Frames with their own delay units; without restoring, the last frame stays. Reversed, the frames
    // come in the other order.
    j.clear();
    Animation* units = Animation::create();
    units->addFrame(f0.get(), 1);
    units->addFrame(f1.get(), 3);
    units->setDelayPerUnit(0.05f);
    n->runAction(Sequence::create(Animate::create(units), Animate::create(units)->reverse(), nullptr));
    for (t = 1; t <= 24; ++t) tick();
    // At 0.05 s per unit f0 lasts 3 ticks and f1 lasts 9, so one pass takes 12. The reversed pass
    // sets f1 again at 12, though it is already showing, and f0 follows 9 ticks later at 21.
    EXPECT_EQ(j.joined(), "f0@1 f1@3 f1@12 f0@21");
    EXPECT_EQ(n->current.get(), f0.get());
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST(Animate, BadAnimationsAndNodesWithoutFramesAreRefused) {
    ndtest::LogCapture log;
    RefPtr<Node> f = namedFrame("f");
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_EQ(Animate::create(Animation::create()), nullptr);
    EXPECT_EQ(Animation::create({f.get(), nullptr}, 0.1f), nullptr);
    EXPECT_EQ(Animation::create({f.get()}, -1), nullptr);
    EXPECT_EQ(Animation::create({f.get()}, 0.1f, 0), nullptr);
    // Each of the five refusals writes exactly one line, so a new refused case above must raise
    // this count.
    EXPECT_EQ(log.lines().size(), 5u);

    Scene* scene = runEmptyScene();
    auto* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(Animate::create(Animation::create({f.get()}, 0.1f)));
    EXPECT_TRUE(log.contains("animation frames"));
    tick(7);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}
