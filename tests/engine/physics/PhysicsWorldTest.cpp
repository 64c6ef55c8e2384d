/*
 * Steps worlds directly, without a director or nodes, and checks contacts, queries, joints and
 * body properties. Most tests build a world, add a ball and a fixed block, set masks and then step
 * by a sixtieth of a second, so that 60 steps make one second. Contacts are decided in stages:
 * groups and masks say whether a pair is reported and whether it collides, and the begin callback
 * may then still let the pair pass. Expected positions follow from free fall, half of gravity
 * times time squared, with margins wide enough for the stepping.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Writes down which pairs began and ended contact, by body name. The callbacks hold a pointer to
// this object, so it must not be copied or moved, and it has to live as long as the world it
// listens to is stepped.
struct Recorder {
    std::vector<std::string> begins, separates;
    RefPtr<PhysicsContactListener> listener;

    // Puts the smaller name first, because the order of the two shapes in a contact is not fixed;
    // ball and wall give "ball+wall" either way.
    static std::string pair(PhysicsContact& c) {
        std::string a = c.getShapeA()->getBody()->getName(), b = c.getShapeB()->getBody()->getName();
        return a < b ? a + "+" + b : b + "+" + a;
    }
    explicit Recorder(PhysicsWorld* world) : listener(PhysicsContactListener::create()) {
        listener->onContactBegin = [this](PhysicsContact& c) {
            begins.push_back(pair(c));
            // Accepts the contact, so recording does not change how the bodies respond.
            return true;
        };
        listener->onContactSeparate = [this](PhysicsContact& c) { separates.push_back(pair(c)); };
        world->addContactListener(listener.get());
    }
};

RefPtr<PhysicsWorld> makeWorld(Vec2 gravity = Vec2::ZERO) {
    RefPtr<PhysicsWorld> w = PhysicsWorld::create();
    w->setGravity(gravity);
    return w;
}

// Density 1 makes the mass equal to the area, about 78.5 for radius 5, and zero elasticity lets
// the ball land without bouncing. The body is already in the world when it is returned; masks and
// groups may be set afterwards, before the next step.
PhysicsBody* ball(PhysicsWorld* world, const std::string& name, Vec2 at, float radius = 5) {
    PhysicsBody* b = PhysicsBody::createCircle(radius, PhysicsMaterial(1, 0, 0.5f));
    b->setName(name);
    b->setPosition(at);
    world->addBody(b);
    return b;
}

// A fixed box centred on the given point: by default its top is 5 above it, so a ball of radius 5
// comes to rest 10 above it.
PhysicsBody* block(PhysicsWorld* world, const std::string& name, Vec2 at, Size size = {100, 10}) {
    PhysicsBody* b = PhysicsBody::createBox(size, PhysicsMaterial(1, 0, 0.5f));
    b->setDynamic(false);
    b->setName(name);
    b->setPosition(at);
    world->addBody(b);
    return b;
}

}  // namespace

TEST(PhysicsContacts, ReportedOnlyWhenBothMasksMeetAndOneBodyIsDynamic) {
    struct Row {
        // A pair is reported when the ball's category shares a bit with the wall's contact mask
        // and the wall's category shares one with the ball's. In the row of overlapping bits, 3 &
        // 1 = 1 and 6 & 6 = 6, so both hold; in the second row 1 & 0 = 0, and one failing side is
        // enough to silence the pair.
        uint32_t ballCategory, ballContact, wallCategory, wallContact;
        bool reported;
    };
    const Row rows[] = {
        {0x1, 0x2, 0x2, 0x1, true},    // each sees the other
        {0x1, 0x2, 0x2, 0x0, false},   // the wall does not test for balls
        {0x1, 0x0, 0x2, 0x1, false},   // the ball does not test for walls
        {0x1, 0x4, 0x2, 0x1, false},   // the ball tests for another category
        {0x3, 0x6, 0x6, 0x1, true},    // overlapping bits are enough
        {0x0, 0xFF, 0x2, 0xFF, false}, // a ball of no category touches nothing
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.ballCategory << "/" << r.ballContact << " vs "
                                        << r.wallCategory << "/" << r.wallContact);
        auto world = makeWorld();
        Recorder rec(world.get());
        // The ball reaches down to 3 and the wall up to 5, so they overlap from the start and one
        // step without gravity is enough to decide.
        PhysicsBody* b = ball(world.get(), "ball", {0, 8});
        PhysicsBody* w = block(world.get(), "wall", {0, 0});
        b->setCategoryBitmask(r.ballCategory);
        b->setContactTestBitmask(r.ballContact);
        w->setCategoryBitmask(r.wallCategory);
        w->setContactTestBitmask(r.wallContact);
        world->step(kDt);
        EXPECT_EQ(rec.begins, r.reported ? std::vector<std::string>{"ball+wall"} : std::vector<std::string>{});
    }
}

TEST(PhysicsContacts, BallMeetsWallAndGoalButWallsNeverMeetEachOther) {
    auto world = makeWorld({0, -200});
    Recorder rec(world.get());
    enum : uint32_t { kBall = 1, kWall = 2, kGoal = 4 };
    PhysicsBody* b = ball(world.get(), "ball", {0, 40});
    b->setCategoryBitmask(kBall);
    b->setContactTestBitmask(kWall | kGoal);
    // Two overlapping walls that test for everything; a goal the ball passes through.
    for (const char* name : {"wallA", "wallB"}) {
        // Both walls cover x from 150 to 250, well away from the ball. Their masks match, as 2 &
        // 0xFFFFFFFF is not zero, so what keeps them from being reported is that neither is
        // dynamic.
        PhysicsBody* w = block(world.get(), name, {200, 0});
        w->setCategoryBitmask(kWall);
        w->setContactTestBitmask(0xFFFFFFFF);
    }
    PhysicsBody* goal = block(world.get(), "goal", {0, 20}, {40, 4});
    goal->setCategoryBitmask(kGoal);
    goal->setContactTestBitmask(kBall);
    // An empty collision mask on one side is enough to let the ball through, while the contact is
    // still reported from the category and contact masks.
    goal->setCollisionBitmask(0);
    PhysicsBody* floor = block(world.get(), "floor", {0, -40});
    floor->setCategoryBitmask(kWall);
    floor->setContactTestBitmask(kBall);

    for (int i = 0; i < 120; ++i) world->step(kDt);
    EXPECT_EQ(rec.begins, (std::vector<std::string>{"ball+goal", "ball+floor"}));
    // The ball leaves the goal behind but is still resting on the floor at the end, so the floor's
    // contact has no separation.
    EXPECT_EQ(rec.separates, std::vector<std::string>{"ball+goal"});
    // The goal let the ball through; the floor stopped it (top at -35, radius 5).
    EXPECT_NEAR(b->getPosition().y, -30, 1.0f);
    EXPECT_NEAR(b->getVelocity().y, 0, 5.0f);
}

TEST(PhysicsContacts, CollisionMasksAndGroupsDecideTheResponse) {
    struct Row {
        const char* what;
        // Colliding needs both directions too, each category against the other's collision mask;
        // the categories keep their defaults here. A group shared by both bodies overrules this:
        // positive makes them collide even with empty masks, negative suppresses both the
        // collision and the report. Groups that differ, such as 3 and 4, leave the decision to the
        // masks.
        uint32_t ballCollision, wallCollision;
        int ballGroup, wallGroup;
        bool stopped, reported;
    };
    const Row rows[] = {
        {"default masks collide", 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, true, true},
        {"wall ignores balls", 0xFFFFFFFF, 0x0, 0, 0, false, true},
        {"ball ignores walls", 0x0, 0xFFFFFFFF, 0, 0, false, true},
        {"shared positive group collides anyway", 0x0, 0x0, 3, 3, true, true},
        {"shared negative group never meets", 0xFFFFFFFF, 0xFFFFFFFF, -3, -3, false, false},
        {"different groups use the masks", 0x0, 0xFFFFFFFF, 3, 4, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto world = makeWorld({0, -200});
        Recorder rec(world.get());
        PhysicsBody* b = ball(world.get(), "ball", {0, 20});
        PhysicsBody* w = block(world.get(), "wall", {0, 0});
        b->setContactTestBitmask(0xFFFFFFFF);
        w->setContactTestBitmask(0xFFFFFFFF);
        b->setCollisionBitmask(r.ballCollision);
        w->setCollisionBitmask(r.wallCollision);
        b->setGroup(r.ballGroup);
        w->setGroup(r.wallGroup);
        for (int i = 0; i < 60; ++i) world->step(kDt);
        // A stopped ball rests at about 10, the block's top plus the radius, while one that passes
        // has fallen about 100 in the second; 5 lies clearly between.
        EXPECT_EQ(b->getPosition().y > 5, r.stopped) << b->getPosition().y;
        EXPECT_EQ(!rec.begins.empty(), r.reported);
    }
}

TEST(PhysicsContacts, BeginFalseLetsTheBodiesPassAndPreSolveSeesEachStep) {
    auto world = makeWorld({0, -200});
    PhysicsBody* b = ball(world.get(), "ball", {0, 20});
    PhysicsBody* w = block(world.get(), "wall", {0, 0});
    // Only the contact masks are set, so the match relies on the default category having bit 1.
    b->setContactTestBitmask(1);
    w->setContactTestBitmask(1);
    int begins = 0, preSolves = 0, separates = 0;
    auto listener = PhysicsContactListener::create();
    listener->onContactBegin = [&](PhysicsContact& c) {
        ++begins;
        EXPECT_EQ(c.getEventCode(), PhysicsContact::EventCode::Begin);
        EXPECT_GE(c.getContactData().count, 1);
        // Refusing here holds for the whole passage: the ball sinks through, pre-solve is not
        // called, and the separation is still reported when the two part.
        return false;
    };
    listener->onContactPreSolve = [&](PhysicsContact&, PhysicsContactPreSolve&) { return ++preSolves, true; };
    listener->onContactSeparate = [&](PhysicsContact&) { ++separates; };
    world->addContactListener(listener);
    for (int i = 0; i < 60; ++i) world->step(kDt);
    EXPECT_LT(b->getPosition().y, -20);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(preSolves, 0);
    EXPECT_EQ(separates, 1);

    // Accepting the contact: the ball rests on the wall and pre-solve runs every step.
    auto world2 = makeWorld({0, -200});
    PhysicsBody* b2 = ball(world2.get(), "ball", {0, 20});
    PhysicsBody* w2 = block(world2.get(), "wall", {0, 0});
    b2->setContactTestBitmask(1);
    w2->setContactTestBitmask(1);
    listener->onContactBegin = [&](PhysicsContact&) { return ++begins, true; };
    // The same listener moves from one world to the other, taken out of the first before it joins
    // the second. Its begin callback has been swapped for one that accepts.
    world->removeContactListener(listener);
    world2->addContactListener(listener);
    begins = preSolves = 0;
    for (int i = 0; i < 60; ++i) world2->step(kDt);
    EXPECT_EQ(begins, 1);
    // The ball needs about 0.32 seconds, some 19 steps, to fall the 10 units to the wall, which
    // leaves around 40 steps of resting contact.
    EXPECT_GT(preSolves, 30);
    EXPECT_GT(b2->getPosition().y, 5);
}

TEST(PhysicsWorld, BodiesMayLeaveFromTheirOwnContactCallbacks) {
    auto world = makeWorld({0, -200});
    PhysicsBody* b = ball(world.get(), "ball", {0, 8});
    PhysicsBody* w = block(world.get(), "wall", {0, 0});
    // The world lets go of the ball during the test, and the ball is used again afterwards, so the
    // test keeps its own reference.
    RefPtr<PhysicsBody> keepBall(b);
    b->setContactTestBitmask(1);
    w->setContactTestBitmask(1);
    int begins = 0, separates = 0;
    auto listener = PhysicsContactListener::create();
    listener->onContactBegin = [&](PhysicsContact& c) {
        ++begins;
        // Removing bodies in the middle of a step has to leave the contact usable: the second
        // shape, its body and the world are all still read after the first removal.
        c.getShapeA()->getBody()->removeFromWorld();
        c.getShapeB()->getBody()->removeFromWorld();
        EXPECT_TRUE(c.getWorld()->isLocked());
        return true;
    };
    listener->onContactSeparate = [&](PhysicsContact&) { ++separates; };
    world->addContactListener(listener);
    world->step(kDt);
    // The second step shows that the removed bodies do not begin or end the contact again.
    world->step(kDt);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(separates, 1);  // leaving ends the contact
    EXPECT_TRUE(world->getAllBodies().empty());
    EXPECT_EQ(b->getWorld(), nullptr);
    // The body can join a world again.
    world->addBody(b);
    world->step(kDt);
    EXPECT_EQ(b->getWorld(), world.get());
}

TEST(PhysicsWorld, PointQueryFindsTheShapesUnderAPoint) {
    auto world = makeWorld();
    PhysicsBody* b = ball(world.get(), "ball", {100, 100}, 10);
    PhysicsBody* w = block(world.get(), "wall", {100, 95}, {50, 10});
    PhysicsBody* edge = PhysicsBody::createEdgeBox({40, 40}, kPhysicsMaterialDefault, 1);
    edge->setPosition({300, 300});
    world->addBody(edge);
    world->step(kDt);  // the query must also work after a step

    // The wall covers y from 90 to 100 and the ball, of radius 10, reaches up to 110, so only the
    // ball is here.
    EXPECT_EQ(world->getShape({100, 105}), b->getFirstShape());
    auto both = world->getShapes({100, 98});
    // Compared as an ordered list: the ball comes first, as it was added first.
    EXPECT_EQ(both, (std::vector<PhysicsShape*>{b->getFirstShape(), w->getFirstShape()}));
    // This is more than 20 from the ball's centre but within the wall, which spans x from 75 to
    // 125.
    EXPECT_EQ(world->getShape({120, 96}), w->getFirstShape());
    EXPECT_EQ(world->getShape({0, 0}), nullptr);
    // An edge box holds the points on its outline, not its inside.
    EXPECT_EQ(world->getShape({320, 300}), edge->getFirstShape());
    EXPECT_EQ(world->getShape({300, 300}), nullptr);
    EXPECT_TRUE(b->getFirstShape()->containsPoint({95, 100}));

    int seen = 0;
    // Two shapes lie under this point, as shown above, and returning false from the callback ends
    // the search.
    world->queryPoint([&](PhysicsWorld&, PhysicsShape&) { return ++seen, false; }, {100, 98});
    EXPECT_EQ(seen, 1);  // stopped after the first
}

TEST(PhysicsWorld, PinJointHoldsUpToItsMaximumForce) {
    // Pins a ball to a fixed anchor at the same spot and returns how far it has dropped after 60
    // steps. Without a joint it would fall about 50.
    auto fallAfterOneSecond = [](float maxForce) {
        auto world = makeWorld({0, -100});
        PhysicsBody* anchor = PhysicsBody::create(kPhysicsInfinity, kPhysicsInfinity);
        anchor->setDynamic(false);
        anchor->setPosition({0, 100});
        world->addBody(anchor);
        PhysicsBody* b = ball(world.get(), "ball", {0, 100});
        PhysicsJointPin* pin = PhysicsJointPin::create(anchor, b, Vec2(0, 100));
        pin->setMaxForce(maxForce);
        EXPECT_TRUE(world->addJoint(pin));
        for (int i = 0; i < 60; ++i) world->step(kDt);
        return 100 - b->getPosition().y;
    };
    // Equals the ball's mass only because the helper makes its balls with density 1 and radius 5
    // by default.
    float mass = PhysicsShape::calculateArea(5);  // density 1
    EXPECT_LT(fallAfterOneSecond(5000 * mass), 1.0f);
    // The pin can carry a tenth of the weight, so the ball still falls at about 90 per second
    // squared, some 45 in the second.
    EXPECT_GT(fallAfterOneSecond(mass * 10), 20.0f);  // weight is 100 * mass
}

TEST(PhysicsWorld, JointsLeaveWithTheirBodies) {
    auto world = makeWorld({0, -100});
    PhysicsBody* anchor = PhysicsBody::create(kPhysicsInfinity, kPhysicsInfinity);
    anchor->setDynamic(false);
    world->addBody(anchor);
    PhysicsBody* b = ball(world.get(), "ball", {0, 0});
    PhysicsJointPin* pin = PhysicsJointPin::create(anchor, b, Vec2::ZERO);
    ASSERT_TRUE(world->addJoint(pin));
    world->step(kDt);
    // The joint refers to both bodies, so it must not stay in the world once one of them has left.
    world->removeBody(anchor);
    EXPECT_TRUE(world->getAllJoints().empty());
    for (int i = 0; i < 60; ++i) world->step(kDt);
    EXPECT_LT(b->getPosition().y, -20);  // falls freely now

    // A joint whose bodies are not both in the world is refused.
    ndtest::LogCapture log;
    PhysicsBody* stray = PhysicsBody::create();
    // The ball is in the world and the stray body is not, so one missing body is enough for a
    // refusal.
    EXPECT_FALSE(world->addJoint(PhysicsJointPin::create(stray, b, Vec2::ZERO)));
}

TEST(PhysicsBody, MassMomentAndSwitches) {
    PhysicsMaterial m(2, 0, 0);
    PhysicsBody* c = PhysicsBody::createCircle(10, m, {3, 4});
    // Mass is density times area, 2 * pi * 10 * 10; the centre's offset changes the moment but not
    // the mass.
    EXPECT_FLOAT_EQ(c->getMass(), 2 * kPi * 100);
    EXPECT_FLOAT_EQ(c->getMoment(), PhysicsShape::momentForCircle(c->getMass(), 10, {3, 4}));
    PhysicsBody* box = PhysicsBody::createBox({4, 6}, m);
    EXPECT_FLOAT_EQ(box->getMass(), 48);
    // For a box about its centre: mass * (width squared + height squared) / 12, here 48 * 52 / 12
    // = 208.
    EXPECT_FLOAT_EQ(box->getMoment(), 48 * (16 + 36) / 12.0f);
    PhysicsBody* tri = PhysicsBody::createPolygon({{0, 0}, {4, 0}, {0, 3}}, m, {10, 0});
    // The triangle's area is 4 * 3 / 2 = 6, doubled by the density.
    EXPECT_FLOAT_EQ(tri->getMass(), 12);
    auto pts = static_cast<PhysicsShapePolygon*>(tri->getFirstShape())->getPoints();
    EXPECT_EQ(pts.size(), 3u);
    for (const Vec2& p : pts) EXPECT_GE(p.x, 10);  // offset applied
    EXPECT_EQ(PhysicsBody::createPolygon({{0, 0}, {1, 1}, {2, 2}}), nullptr);  // no area
    EXPECT_EQ(PhysicsBody::createCircle(-1), nullptr);
    // A negative elasticity or friction is refused (the physics library would stop the process on it).
    EXPECT_EQ(PhysicsBody::createBox({4, 6}, PhysicsMaterial(1, -0.5f, 0.5f)), nullptr);
    EXPECT_EQ(PhysicsBody::createPolygon({{0, 0}, {4, 0}, {0, 3}}, PhysicsMaterial(1, 0, -1)), nullptr);
    EXPECT_FALSE(PhysicsBody::createEdgeSegment({0, 0}, {10, 0})->isDynamic());

    auto world = makeWorld({0, -100});
    // The four balls stand 50 apart with a radius of 5, so none of them disturbs another.
    PhysicsBody* floating = ball(world.get(), "floating", {0, 0});
    floating->setGravityEnable(false);
    PhysicsBody* falling = ball(world.get(), "falling", {50, 0});
    PhysicsBody* fixed = ball(world.get(), "fixed", {100, 0});
    fixed->setDynamic(false);
    PhysicsBody* spinning = ball(world.get(), "spinning", {150, 0});
    spinning->setAngularVelocity(1);
    // Switching rotation off has to cancel the spin already set, and the spin set afterwards must
    // have no effect either; otherwise the angle would not be exactly 0 after the steps.
    spinning->setRotationEnable(false);
    spinning->setAngularVelocity(2);
    for (int i = 0; i < 30; ++i) world->step(kDt);
    EXPECT_EQ(floating->getPosition(), Vec2(0, 0));
    EXPECT_LT(falling->getPosition().y, -5);
    EXPECT_EQ(fixed->getPosition(), Vec2(100, 0));
    EXPECT_EQ(spinning->getRotation(), 0);

    // Velocity moves non-dynamic bodies too, without gravity.
    fixed->setVelocity({60, 0});
    for (int i = 0; i < 60; ++i) world->step(kDt);
    // One second at 60 per second takes it from 100 to 160.
    EXPECT_NEAR(fixed->getPosition().x, 160, 0.01f);
    EXPECT_EQ(fixed->getPosition().y, 0);
    // Dynamic again: it gets its mass back and falls.
    fixed->setDynamic(true);
    // The mass of the original circle, pi * 5 * 5 at density 1, has to survive the time spent as a
    // non-dynamic body.
    EXPECT_FLOAT_EQ(fixed->getMass(), kPi * 25);
    for (int i = 0; i < 30; ++i) world->step(kDt);
    EXPECT_LT(fixed->getPosition().y, -5);
}

TEST(PhysicsBody, BadValuesAreRefused) {
    ndtest::LogCapture log;
    PhysicsBody* b = PhysicsBody::createCircle(5);
    Vec2 before = b->getPosition();
    // A NaN passes ordinary range comparisons unnoticed and would spread through the simulation,
    // so the setter has to reject it and keep the old position.
    b->setPosition({std::nanf(""), 0});
    EXPECT_EQ(b->getPosition(), before);
    b->setMass(-1);
    EXPECT_GT(b->getMass(), 0);
    EXPECT_TRUE(log.contains("misuse"));
    PhysicsShape* s = PhysicsShapeCircle::create(3);
    PhysicsBody* other = PhysicsBody::create();
    ASSERT_EQ(other->addShape(s), s);
    // A shape belongs to one body at a time. A second body gets null back, and the first keeps the
    // shape.
    EXPECT_EQ(b->addShape(s), nullptr);  // already on another body
    EXPECT_EQ(s->getBody(), other);
}
