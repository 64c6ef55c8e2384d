/*
 * Runs physics scenes through the director's real main loop and checks how nodes and bodies stay
 * together. Positions flow both ways in a frame: a node moved by code takes its body along, and a
 * simulated dynamic body moves its node. The director is shared by the tests, so each one first
 * puts its own scene in place and then advances time by whole frames. Many checks need a frame
 * between the change and the look at it, because joining or leaving a world and moving bodies show
 * their effect there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Director.h"
#include "engine/physics/PhysicsNode.h"
#include "engine/physics/PhysicsScene.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Time is passed in and not measured, so 30 frames are half a simulated second on any machine.
void frames(int n) {
    for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(kDt);
}

// Takes over from the scene an earlier test left running, if there is one, since the director
// outlives the tests. One frame runs before returning so that the caller starts with the scene in
// place. Gravity is zero by default, so that bodies move only when a test moves them.
PhysicsScene* runPhysicsScene(Vec2 gravity = Vec2::ZERO) {
    Director::getInstance()->setFrameSize(Size(480, 320));
    PhysicsScene* scene = PhysicsScene::create();
    scene->getPhysicsWorld()->setGravity(gravity);
    Director* d = Director::getInstance();
    if (d->getRunningScene())
        d->replaceScene(scene);
    else
        d->runWithScene(scene);
    frames(1);
    return scene;
}

// The node is returned without a parent; its body has no world until the caller adds the node to a
// scene.
Node* nodeWithBody(const std::string& name, Vec2 at, PhysicsBody* body) {
    Node* n = Node::create();
    n->setName(name);
    n->setPosition(at);
    setPhysicsBody(n, body);
    return n;
}

}  // namespace

TEST(PhysicsScene, BallMovedByCodeIntoAWallReportsBothNodes) {
    PhysicsScene* scene = runPhysicsScene();
    Node* layer = Node::create();
    layer->setPosition(40, 0);  // bodies live in world space, nodes in their parent's
    scene->addChild(layer);

    PhysicsBody* wallBody = PhysicsBody::createBox({20, 200});
    wallBody->setDynamic(false);
    // The masks mirror each other: the wall is category 2 and tests for 1, the ball is category 1
    // and tests for 2. Both directions have to match for a contact to be reported.
    wallBody->setCategoryBitmask(2);
    wallBody->setContactTestBitmask(1);
    layer->addChild(nodeWithBody("bgMaze", {200, 100}, wallBody));

    PhysicsBody* ballBody = PhysicsBody::createCircle(10);
    ballBody->setCategoryBitmask(1);
    ballBody->setContactTestBitmask(2);
    Node* ball = nodeWithBody("moveNode", {100, 100}, ballBody);
    layer->addChild(ball);

    std::vector<std::string> begins;
    auto* listener = PhysicsContactListener::create();
    listener->onContactBegin = [&](PhysicsContact& c) {
        begins.push_back(c.getNodeA()->getName() + "+" + c.getNodeB()->getName());
        return true;
    };
    scene->getPhysicsWorld()->addContactListener(listener, layer);

    frames(1);
    EXPECT_EQ(ballBody->getWorld(), scene->getPhysicsWorld());
    // The layer's 40 is added to the node's own 100.
    EXPECT_EQ(ballBody->getPosition(), Vec2(140, 100));
    // The wall's left side is at 200 + 40 - 10 = 230 in the world, so the ball, of radius 10,
    // touches it at x = 220, 80 past its start. That takes 16 moves of 5, and the limit of 20
    // leaves a few to spare.
    for (int i = 0; i < 20 && begins.empty(); ++i) {
        ball->setPosition(ball->getPosition() + Vec2(5, 0));
        frames(1);
    }
    ASSERT_EQ(begins.size(), 1u);
    // Which of the two is node A is left open, so either order passes.
    EXPECT_TRUE(begins[0] == "moveNode+bgMaze" || begins[0] == "bgMaze+moveNode") << begins[0];
}

TEST(PhysicsScene, NodesFollowSimulatedBodiesAndBodiesFollowMovedNodes) {
    PhysicsScene* scene = runPhysicsScene({0, -100});
    Node* ball = nodeWithBody("ball", {100, 200}, PhysicsBody::createCircle(10));
    scene->addChild(ball);
    frames(30);
    // Half a second at 100 per second squared is a fall of about 12, to roughly 188.
    EXPECT_LT(ball->getPosition().y, 190);  // fell with its body
    EXPECT_EQ(ball->getPosition().x, 100);

    ball->setPosition(300, 250);  // code moves it: the body jumps there
    frames(1);
    PhysicsBody* body = getPhysicsBody(ball);
    EXPECT_NEAR(body->getPosition().x, 300, 0.01f);
    // The tolerance leaves room for the fall within this one frame: even at the 50 per second
    // gained so far, a sixtieth of a second covers less than 1.
    EXPECT_NEAR(body->getPosition().y, 250, 1.0f);
    EXPECT_EQ(ball->getPosition(), body->getPosition());

    // The body's offset separates it from the node.
    body->setPositionOffset({0, 10});
    ball->setPosition(300, 100);
    frames(1);
    // Both go on falling during the frame, so the test looks at the distance between them and not
    // at either position.
    EXPECT_NEAR(body->getPosition().y - ball->getPosition().y, 10, 0.01f);

    // A non-dynamic body never moves its node.
    Node* post = nodeWithBody("post", {50, 50}, PhysicsBody::createBox({10, 10}));
    getPhysicsBody(post)->setDynamic(false);
    scene->addChild(post);
    frames(10);
    EXPECT_EQ(post->getPosition(), Vec2(50, 50));
}

TEST(PhysicsScene, TheWorldStepsAfterTheUpdatesAndBeforeTheTimersAndWaitsWhileTheSceneDoesNotRun) {
    std::vector<std::string> seen;
    Node* ball = nullptr;
    bool watching = false;
    // Looks at the flag before the ball: the early timer can run while the scene is being set up,
    // when the ball is still null.
    auto where = [&](const char* who) {
        if (watching) seen.push_back(who + std::string(ball->getPositionY() < 200 ? " fell" : " up"));
    };
    static int service;  // a timer scheduled before the scene was made
    // Scheduled ahead of the scene on purpose. If the world's step were an ordinary timer in order
    // of registration, this one would run before it and report "up".
    Director::getInstance()->getScheduler()->schedule([&](float) { where("early timer"); }, &service, 0, false, "t");
    PhysicsScene* scene = runPhysicsScene({0, -100});
    ball = nodeWithBody("ball", {100, 200}, PhysicsBody::createCircle(10));
    scene->addChild(ball);
    frames(5);
    ball->setPosition(100, 200);  // back up, moved by code
    watching = true;
    ball->schedule([&](float) { where("timer"); }, 0, "timer");
    scene->scheduleUpdate();  // the scene's own update is its own business
    Director::getInstance()->getScheduler()->scheduleUpdate(ball, 1000, false, [&](float) { where("update"); });
    frames(1);
    // Exactly one frame is watched. The update still sees the ball at 200, where code had put it,
    // and both timers see it below, so the step and the copy back to the node lie between them.
    EXPECT_EQ(seen, (std::vector<std::string>{"update up", "early timer fell", "timer fell"}));
    watching = false;

    // Pushed over, the scene's world waits.
    Director::getInstance()->pushScene(Scene::create());
    // The height is read after this frame, so that the change of scene itself does not count as
    // movement.
    frames(1);
    const float y = ball->getPositionY();
    frames(10);
    EXPECT_EQ(ball->getPositionY(), y);
    Director::getInstance()->popScene();
    frames(2);
    EXPECT_LT(ball->getPositionY(), y);
}

TEST(PhysicsScene, BodiesLeaveWithTheirNodesAndNodeListenersGoWithTheirNode) {
    PhysicsScene* scene = runPhysicsScene();
    PhysicsWorld* world = scene->getPhysicsWorld();
    Node* ball = nodeWithBody("ball", {100, 100}, PhysicsBody::createCircle(10));
    // Holds the node through its removal, so the same node can be added again.
    RefPtr<Node> keep(ball);
    scene->addChild(ball);
    frames(1);
    // The body is held apart from its node, so that it can still be asked about its node and world
    // once the node is gone.
    RefPtr<PhysicsBody> body = getPhysicsBody(ball);
    EXPECT_EQ(body->getWorld(), world);
    ball->removeFromParentAndCleanup(true);
    frames(1);
    EXPECT_EQ(body->getWorld(), nullptr);
    scene->addChild(ball);
    frames(1);
    EXPECT_EQ(body->getWorld(), world);

    Node* owner = Node::create();
    scene->addChild(owner);
    RefPtr<PhysicsContactListener> listener = PhysicsContactListener::create();
    world->addContactListener(listener.get(), owner);
    EXPECT_EQ(listener->getNode(), owner);
    owner->removeFromParentAndCleanup(true);
    frames(1);  // the node is gone
    // The test still holds the listener, but nothing holds the owner; the listener's pointer to it
    // has to be cleared and not left dangling.
    EXPECT_EQ(listener->getNode(), nullptr);

    // The scene still owns the ball here, so it stays valid until the next line takes it out and
    // drops the last reference.
    keep.reset();
    ball->removeFromParentAndCleanup(true);
    frames(1);
    EXPECT_EQ(body->getNode(), nullptr);
    EXPECT_EQ(body->getWorld(), nullptr);
}

TEST(PhysicsScene, DragJointToANodeJustAdded) {
    // A touch adds a node carrying a non-dynamic body and pins the ball to it at once.
    PhysicsScene* scene = runPhysicsScene({0, -100});
    PhysicsBody* ballBody = PhysicsBody::createCircle(10);
    ballBody->setRotationEnable(false);
    Node* ball = nodeWithBody("ball", {100, 100}, ballBody);
    scene->addChild(ball);
    frames(1);

    // Infinite mass and moment and no shape: the anchor can hold the ball but cannot touch
    // anything.
    PhysicsBody* anchor = PhysicsBody::create(kPhysicsInfinity, kPhysicsInfinity);
    anchor->setDynamic(false);
    Node* drag = nodeWithBody("drag", ball->getPosition(), anchor);
    scene->addChild(drag);
    PhysicsJointPin* pin = PhysicsJointPin::create(anchor, ballBody, ball->getPosition());
    // Gravity pulls with 100 * mass, so the pin may use fifty times the ball's weight before it
    // gives way.
    pin->setMaxForce(5000 * ballBody->getMass());
    // No frame has run since the drag node was added, yet a joint is refused unless both its
    // bodies are in the world.
    ASSERT_TRUE(scene->getPhysicsWorld()->addJoint(pin));
    for (int i = 0; i < 30; ++i) {
        drag->setPosition(drag->getPosition() + Vec2(2, 0));
        frames(1);
    }
    // The anchor has moved 60 to the right in half a second; the ball may trail it by no more than
    // 3.
    EXPECT_NEAR(ball->getPosition().x, drag->getPosition().x, 3.0f);
    EXPECT_NEAR(ball->getPosition().y, drag->getPosition().y, 3.0f);
    drag->removeFromParentAndCleanup(true);
    frames(1);
    // Taking out the node takes its body out of the world, and the joint has to go with the body.
    EXPECT_TRUE(scene->getPhysicsWorld()->getAllJoints().empty());
}
