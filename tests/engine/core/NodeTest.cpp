// Nodes: child order, drawing order, transforms and conversions, cascading, removal and misuse.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "CoreTestHelpers.h"
#include "TestSupport.h"
#include "engine/core/Layer.h"

using namespace engine;
using namespace coretest;

namespace {
// Compares per axis with a tolerance, because rotation and scale go through floating-point
// trigonometry and seldom land exactly on the expected value.
void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}
}  // namespace

// Children with a negative z are drawn before their parent and the others after it; equal z keeps
// the order of adding. So b and e (-1) come first, then root, c (0), and a before d (1). An
// invisible node takes its whole subtree out of the drawing.
TEST(Node, VisitDrawsByLocalZStableForEqualZ) {
    Journal j;
    auto* root = LoggingNode::create(&j, "root");
    root->addChild(LoggingNode::create(&j, "a"), 1);
    root->addChild(LoggingNode::create(&j, "b"), -1);
    root->addChild(LoggingNode::create(&j, "c"), 0);
    root->addChild(LoggingNode::create(&j, "d"), 1);
    root->addChild(LoggingNode::create(&j, "e"), -1);
    auto* hidden = LoggingNode::create(&j, "hidden");
    hidden->addChild(LoggingNode::create(&j, "hiddenChild"));
    hidden->setVisible(false);
    root->addChild(hidden, 0);
    root->visit(nullptr, Mat4::identity(), 0);
    EXPECT_EQ(j.joined(), "b.draw e.draw root.draw c.draw a.draw d.draw");

    j.clear();
    root->reorderChild(root->getChildByName("a"), 1);  // goes after its new equals
    // Moving e from -1 to 0 takes it out of the group drawn before root and puts it behind c,
    // which already had z 0.
    root->getChildByName("e")->setLocalZOrder(0);
    root->visit(nullptr, Mat4::identity(), 0);
    EXPECT_EQ(j.joined(), "b.draw root.draw c.draw e.draw d.draw a.draw");
}

namespace {
/// Removes a node the first time it is drawn.
class SiblingRemover : public engine::Node {
public:
    // The victim is kept as a plain pointer with no reference taken, so it must still be alive
    // when this node is first drawn.
    static SiblingRemover* create(Node* victim) {
        auto* n = createObject<SiblingRemover>();
        if (n) n->_victim = victim;
        return n;
    }
    void draw(engine::Renderer*, const engine::Mat4&, uint32_t) override {
        // The pointer is cleared before the removal, which may destroy the victim, so a second
        // draw finds null and does nothing.
        if (_victim) std::exchange(_victim, nullptr)->removeFromParent();
    }

private:
    Node* _victim = nullptr;
};
}  // namespace

// The remover shares z 0 with its siblings and was added first, so it is drawn while "later" is
// still waiting its turn. The visit must cope with its child list shrinking under it and still
// reach "last".
TEST(Node, AChildThatRemovesALaterSiblingWhileDrawnLeavesItUndrawn) {
    Journal j;
    // The RefPtr keeps root alive when the pool is drained below; its children then live through
    // root alone.
    RefPtr<Node> root = LoggingNode::create(&j, "root");
    auto* later = LoggingNode::create(&j, "later");
    later->addChild(LoggingNode::create(&j, "laterChild"));
    root->addChild(SiblingRemover::create(later));
    root->addChild(later);
    root->addChild(LoggingNode::create(&j, "last"));
    ndtest::drainPool();  // the root's reference is the only one "later" has
    root->visit(nullptr, Mat4::identity(), 0);
    // The tree never entered a scene, so the removal makes cleanup calls but no exit calls.
    EXPECT_EQ(j.joined(), "root.draw later.cleanup laterChild.cleanup last.draw");
    EXPECT_EQ(root->getChildrenCount(), 2u);
}

TEST(Node, ChildLookupByTagAndName) {
    auto* root = Node::create();
    auto* a = Node::create();
    auto* b = Node::create();
    // The third argument is a tag when it is an integer and a name when it is a string.
    root->addChild(a, 0, 5);
    root->addChild(b, 0, std::string("bee"));
    EXPECT_EQ(root->getChildByTag(5), a);
    EXPECT_EQ(root->getChildByName("bee"), b);
    EXPECT_EQ(root->getChildByName<Node*>("bee"), b);
    EXPECT_EQ(root->getChildByTag(6), nullptr);
    EXPECT_EQ(a->getParent(), root);
    root->removeChildByTag(5);
    root->removeChildByName("bee");
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

// A point goes from node space to the parent's space and then to the world. The parent's scale of
// 2 and position (100, 50) turn (10, 10) into (100 + 2 * 10, 50 + 2 * 10) = (120, 70).
TEST(Node, TransformPlacesAnchorAtPositionAndRoundTrips) {
    auto* parent = Node::create();
    auto* n = Node::create();
    parent->addChild(n);
    parent->setPosition(100, 50);
    parent->setScale(2.0f);
    n->setContentSize(Size(40, 20));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(10, 10);
    // the anchor (20, 10) lands on the position, in the parent, then the parent's transform applies
    expectNear(n->convertToWorldSpace(Vec2(20, 10)), Vec2(120, 70));
    // The AR variants measure from the anchor instead of the lower left corner, so zero here is
    // the same point as (20, 10) above.
    expectNear(n->convertToWorldSpaceAR(Vec2::ZERO), Vec2(120, 70));
    // The box is in the parent's space, so the parent's scale has no part in it: position (10, 10)
    // less the anchor's (20, 10) gives the corner (-10, 0).
    EXPECT_EQ(n->getBoundingBox(), Rect(-10, 0, 40, 20));

    n->setRotation(90);  // clockwise
    // (40, 10) lies 20 to the right of the anchor. A clockwise quarter turn puts it 20 below, at
    // (10, -10) in the parent, which is (100 + 20, 50 - 20) in the world.
    expectNear(n->convertToWorldSpace(Vec2(40, 10)), Vec2(120, 30));
    n->setSkewX(10);
    n->setScale(1.5f, 0.5f);
    // With rotation, skew and uneven scale combined, the inverse has to undo them all; the points
    // include one outside the node's content.
    for (Vec2 p : {Vec2(0, 0), Vec2(3, 7), Vec2(-40, 12)}) {
        expectNear(n->convertToNodeSpace(n->convertToWorldSpace(p)), p);
        expectNear(n->convertToNodeSpaceAR(n->convertToWorldSpaceAR(p)), p);
    }
}

TEST(Node, RotationAboutXIsPartOfNodeToWorld) {
    auto* road = Node::create();
    auto* car = Node::create();
    road->addChild(car);
    road->setRotationX(60);  // cos 60 = 0.5: the road's y axis is foreshortened to half
    car->setPosition(0, 100);
    Mat4 w = car->getNodeToWorldTransform();
    expectNear(w.transformPoint(Vec2::ZERO), Vec2(0, 50));
    expectNear(car->convertToWorldSpace(Vec2(10, 0)), Vec2(10, 50));
    // The way back must find the point of the car's own plane that shows at (10, 50): road y is 50
    // / 0.5 = 100, less the car's 100 gives 0. Simply rotating (10, 50, 0) back would give road y
    // 25 and car y -75.
    expectNear(car->convertToNodeSpace(Vec2(10, 50)), Vec2(10, 0));
    // Setting all three angles also clears the tilt about x, so y is back to its full 100 while x
    // becomes 10 * 0.5 = 5.
    road->setRotation3D(0, 60, 0);  // about y: x foreshortened instead
    expectNear(car->convertToWorldSpace(Vec2(10, 0)), Vec2(5, 100));
}

// When the anchor is ignored for position, the position places the lower left corner, yet scaling
// still pivots on the anchor. The layer's centre therefore stays at position plus half the size at
// any scale.
TEST(Node, LayersAndScenesIgnoreTheAnchorForPosition) {
    auto* layer = Layer::create();
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getContentSize(), Director::getInstance()->getWinSize());
    layer->setPosition(10, 20);
    expectNear(layer->convertToWorldSpace(Vec2::ZERO), Vec2(10, 20));
    layer->setScale(0.5f);  // scales about its centre
    Size s = layer->getContentSize();
    expectNear(layer->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)), Vec2(10 + s.width / 2, 20 + s.height / 2));
    EXPECT_FALSE(Node::create()->isIgnoreAnchorPointForPosition());
}

// The flag belongs to the parent: it decides whether a node hands its displayed value down to its
// children. A child's displayed value is its own multiplied by what it is handed, over 255.
TEST(Node, OpacityAndColourCascadeOnlyWhereEnabled) {
    auto* a = Node::create();
    auto* b = Node::create();
    auto* c = Node::create();
    a->addChild(b);
    b->addChild(c);
    a->setOpacity(128);
    b->setOpacity(128);
    c->setOpacity(255);
    EXPECT_EQ(c->getDisplayedOpacity(), 255);
    b->setCascadeOpacityEnabled(true);
    EXPECT_EQ(c->getDisplayedOpacity(), 128);
    a->setCascadeOpacityEnabled(true);
    // 128 * 128 / 255 is about 64. Enabling the flag on a reaches c as well, because b already
    // passes its opacity on.
    EXPECT_EQ(b->getDisplayedOpacity(), 64);
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
    a->setColor(Color3B(255, 0, 128));
    a->setCascadeColorEnabled(true);
    EXPECT_EQ(b->getDisplayedColor(), Color3B(255, 0, 128));
    // b shows a's colour but does not cascade colour itself, so c keeps its own white.
    EXPECT_EQ(c->getDisplayedColor(), Color3B::WHITE);
}

// Of the three ticks, the node is in the running scene for the first and the last. The timer fires
// twice, and the move, 60 units in 1 s or one unit a tick, gets to 2.
TEST(Node, ReparentingALiveNodeKeepsItsActionsAndTimers) {
    Scene* scene = runEmptyScene();
    auto* from = Node::create();
    auto* to = Node::create();
    auto* n = Node::create();
    scene->addChild(from);
    scene->addChild(to);
    from->addChild(n);
    int calls = 0;
    n->schedule([&](float) { ++calls; }, "t");
    n->runAction(TestMove::create(1, Vec2(60, 0)));
    tick();
    // Removal drops the parent's reference, so the test holds one of its own until the new parent
    // has taken the node.
    n->retain();
    // Passing false skips the cleanup, which would have thrown away the timer and the action.
    n->removeFromParentAndCleanup(false);
    tick();  // not running: paused
    to->addChild(n);
    n->release();
    tick();
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(n->getPositionX(), 2.0f, 1e-3);
    EXPECT_TRUE(n->isRunning());
}

// Each kind of misuse is refused with its own message and leaves the tree as it was. The log is
// cleared between steps where a message must come from the latest call.
TEST(Node, RemovingTwiceOrAddingTwiceIsLoggedAndHarmless) {
    ndtest::LogCapture log;
    Scene* scene = runEmptyScene();
    auto* n = Node::create();
    auto* other = Node::create();
    scene->addChild(n);
    scene->addChild(n);  // already has a parent
    EXPECT_TRUE(log.contains("already has a parent"));
    n->retain();
    n->removeFromParent();
    log.clear();
    n->removeFromParent();
    EXPECT_TRUE(log.contains("removed twice"));
    log.clear();
    scene->removeChild(n);
    EXPECT_TRUE(log.contains("not a child"));
    other->addChild(n);
    n->addChild(other);  // would make a cycle
    EXPECT_TRUE(log.contains("below itself"));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(n->getReferenceCount(), 3u);  // the pool's, ours and its parent's
    n->release();
    tick();
}

// The count is 1 but that reference belongs to the pool, so a release not matched by a retain is
// refused and the count stays at 1.
TEST(Node, ReleaseBelowZeroIsLoggedAndIgnored) {
    ndtest::LogCapture log;
    auto* n = Node::create();  // the pool's reference only
    n->release();
    EXPECT_TRUE(log.contains("release below zero"));
    EXPECT_EQ(n->getReferenceCount(), 1u);
    n->retain();
    n->release();  // a reference of its own: fine
    EXPECT_EQ(log.lines().size(), 1u);
    tick();  // the pool frees it; under the sanitizer any double free would show here
}

// Children are taken down one after another: a goes through all three calls before b starts. The
// box is already in a running scene, so each child also enters as soon as it is added, without a
// tick.
TEST(Node, RemoveAllChildrenExitsAndCleansThem) {
    Journal j;
    Scene* scene = runEmptyScene();
    auto* box = Node::create();
    scene->addChild(box);
    box->addChild(LoggingNode::create(&j, "a"));
    box->addChild(LoggingNode::create(&j, "b"));
    EXPECT_EQ(j.joined(), "a.enter a.enterDone b.enter b.enterDone");
    j.clear();
    box->removeAllChildren();
    EXPECT_EQ(j.joined(), "a.exitStart a.exit a.cleanup b.exitStart b.exit b.cleanup");
    EXPECT_EQ(box->getChildrenCount(), 0u);
}
