/*
 * Reads body definitions from an inline shape file and checks the whole path: plist text to a
 * value tree, the tree to definitions keyed by body name, a definition to a live body, and that
 * body in a world. The sample text is parsed afresh on each call, so the tests share no state. The
 * reader scales polygon vertices by the factor it is given, splits a fixture's mass among its
 * polygons and fills in moments. Malformed input has to give an error text and a log line and
 * leave the caller's map alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "engine/core/Plist.h"
#include "engine/physics/PhysicsBodyDef.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// The two polygons differ in area, a 1x1 square and a 3x1 rectangle, so a mass split by count and
// one split by area give different numbers. The ball leaves out elasticity, friction, group and
// the rest, which makes those keys optional.
const char* kShapes = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>bodies</key>
  <dict>
    <key>wall</key>
    <dict>
      <key>anchorpoint</key><string>{0.5, 0.25}</string>
      <key>fixtures</key>
      <array>
        <dict>
          <key>mass</key><real>4</real>
          <key>elasticity</key><real>0.2</real>
          <key>friction</key><real>0.7</real>
          <key>group</key><integer>-2</integer>
          <key>isSensor</key><false/>
          <key>surface_velocity</key><string>{1, 2}</string>
          <key>fixture_type</key><string>POLYGON</string>
          <key>polygons</key>
          <array>
            <array><string>{0, 0}</string><string>{1, 0}</string><string>{1, 1}</string><string>{0, 1}</string></array>
            <array><string>{2, 0}</string><string>{5, 0}</string><string>{5, 1}</string><string>{2, 1}</string></array>
          </array>
        </dict>
      </array>
    </dict>
    <key>ball</key>
    <dict>
      <key>anchorpoint</key><string>{0, 0}</string>
      <key>fixtures</key>
      <array>
        <dict>
          <key>mass</key><real>2</real>
          <key>fixture_type</key><string>CIRCLE</string>
          <key>circle</key><dict><key>radius</key><real>10</real><key>position</key><string>{3, 4}</string></dict>
        </dict>
      </array>
    </dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>1</integer></dict>
</dict>
</plist>)";

// The check here is an EXPECT because gtest's ASSERT macros return from the function without a
// value and so do not compile in one that returns something.
ValueMap shapeFile() {
    Value root;
    EXPECT_TRUE(plist::parse(kShapes, root));
    return root.asValueMap();
}

}  // namespace

TEST(PhysicsBodyDef, ReadsBodiesFixturesAndMoments) {
    std::map<std::string, PhysicsBodyDef> defs;
    ASSERT_TRUE(readPhysicsBodyDefs(shapeFile(), defs, 0.5f));
    // Stops the test here if a body is missing, since at() below would throw.
    ASSERT_EQ(defs.size(), 2u);

    const PhysicsBodyDef& wall = defs.at("wall");
    EXPECT_EQ(wall.anchorPoint, Vec2(0.5f, 0.25f));
    ASSERT_EQ(wall.fixtures.size(), 1u);
    const PhysicsFixtureDef& f = wall.fixtures[0];
    EXPECT_EQ(f.type, PhysicsFixtureDef::Type::Polygon);
    EXPECT_FLOAT_EQ(f.elasticity, 0.2f);
    EXPECT_FLOAT_EQ(f.friction, 0.7f);
    EXPECT_EQ(f.group, -2);
    EXPECT_EQ(f.surfaceVelocity, Vec2(1, 2));
    // Polygons are scaled: the unit square becomes a square of side 0.5.
    ASSERT_EQ(f.polygons.size(), 2u);
    EXPECT_EQ(f.polygons[0].points[2], Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(f.polygons[0].area, 0.25f);
    // The second polygon is 3x1 before scaling, so 1.5 by 0.5 after it.
    EXPECT_FLOAT_EQ(f.polygons[1].area, 0.75f);
    // The fixture's mass is shared by area.
    EXPECT_FLOAT_EQ(f.polygons[0].mass, 1);
    // With areas of 0.25 and 0.75, the fixture's mass of 4 splits into 4 * 0.25 / 1 = 1 and 4 *
    // 0.75 / 1 = 3.
    EXPECT_FLOAT_EQ(f.polygons[1].mass, 3);
    // Moment of a uniform square of mass 1 and side 0.5 about its corner: m * s^2 * 2 / 3.
    EXPECT_NEAR(f.polygons[0].moment, 0.25f * 2 / 3, 1e-6);
    EXPECT_FLOAT_EQ(wall.mass, 4);
    // The wall has a single fixture, so the body's totals equal that fixture's.
    EXPECT_FLOAT_EQ(wall.moment, f.moment);

    // Circles are not scaled; their moment includes the centre's offset.
    const PhysicsBodyDef& ball = defs.at("ball");
    const PhysicsFixtureDef& c = ball.fixtures[0];
    EXPECT_EQ(c.type, PhysicsFixtureDef::Type::Circle);
    EXPECT_FLOAT_EQ(c.radius, 10);
    EXPECT_EQ(c.circleCenter, Vec2(3, 4));
    EXPECT_FLOAT_EQ(c.area, static_cast<float>(M_PI * 100));
    // The 25 is the squared distance of the centre from the origin, 3 * 3 + 4 * 4, and the 100 is
    // the radius squared; times the mass of 2 this makes 250.
    EXPECT_FLOAT_EQ(c.moment, 2 * (100 + 25));
}

TEST(PhysicsBodyDef, BuildsBodiesAndRereadingReplaces) {
    std::map<std::string, PhysicsBodyDef> defs;
    ASSERT_TRUE(readPhysicsBodyDefs(shapeFile(), defs, 1.0f));
    // The second read uses another scale, so the result tells replacing from keeping: the corner
    // (1, 1) has to come out as (0.5, 0.5), and there must still be two bodies, not four.
    ASSERT_TRUE(readPhysicsBodyDefs(shapeFile(), defs, 0.5f));
    EXPECT_EQ(defs.size(), 2u);
    EXPECT_EQ(defs.at("wall").fixtures[0].polygons[0].points[2], Vec2(0.5f, 0.5f));

    PhysicsBody* wall = createPhysicsBody(defs.at("wall"));
    EXPECT_FLOAT_EQ(wall->getMass(), 4);
    EXPECT_EQ(wall->getPositionOffset(), Vec2(0.5f, 0.25f));
    // One fixture with two polygons becomes two shapes, each carrying the fixture's group,
    // elasticity and friction.
    ASSERT_EQ(wall->getShapes().size(), 2u);
    for (auto& s : wall->getShapes()) {
        EXPECT_EQ(s->getGroup(), -2);
        // Density is zero on the shapes, so the body's mass of 4 comes from the definition and not
        // from density times area.
        EXPECT_FLOAT_EQ(s->getDensity(), 0);
        EXPECT_FLOAT_EQ(s->getRestitution(), 0.2f);
        EXPECT_FLOAT_EQ(s->getFriction(), 0.7f);
    }
    PhysicsBody* ball = createPhysicsBody(defs.at("ball"));
    ASSERT_EQ(ball->getShapes().size(), 1u);
    EXPECT_EQ(ball->getFirstShape()->getType(), PhysicsShape::Type::Circle);
    EXPECT_EQ(ball->getFirstShape()->getOffset(), Vec2(3, 4));

    // The built bodies work in a world: the ball's circle is found under its centre.
    auto world = PhysicsWorld::create();
    // The circle's centre lies at (3, 4) in the body, so with the body at (100, 100) it is at
    // (103, 104) in the world. The query runs before the world has made a step.
    ball->setPosition({100, 100});
    world->addBody(ball);
    EXPECT_EQ(world->getShape({103, 104}), ball->getFirstShape());
}

TEST(PhysicsBodyDef, MalformedFilesAreErrors) {
    // Wraps the text as the content of a body named "b", so a row can break a key of the body
    // itself or, by spelling out the array, a key of one fixture.
    auto fixture = [](const std::string& inner) {
        return "<plist version=\"1.0\"><dict><key>bodies</key><dict><key>b</key><dict>" + inner +
               "</dict></dict></dict></plist>";
    };
    struct Case {
        const char* what;
        std::string xml;
        const char* error;
    };
    // Each row has one defect and a piece of the message it must produce. The friction row gives
    // an integer and still expects the complaint about the sign, so integers have to be accepted
    // where the sample file uses reals.
    const Case cases[] = {
        {"no bodies", "<plist version=\"1.0\"><dict/></plist>", "no \"bodies\""},
        {"bad anchor", fixture("<key>anchorpoint</key><string>0.5</string>"), "point"},
        {"fixtures not an array", fixture("<key>fixtures</key><string>x</string>"), "not an array"},
        {"fixture not a dict", fixture("<key>fixtures</key><array><string>x</string></array>"), "dictionary"},
        {"mass as text",
         fixture("<key>fixtures</key><array><dict><key>mass</key><string>heavy</string></dict></array>"), "mass"},
        {"two-point polygon",
         fixture("<key>fixtures</key><array><dict><key>fixture_type</key><string>POLYGON</string><key>polygons</key>"
                 "<array><array><string>{0,0}</string><string>{1,0}</string></array></array></dict></array>"),
         "three points"},
        {"bad vertex",
         fixture("<key>fixtures</key><array><dict><key>fixture_type</key><string>POLYGON</string><key>polygons</key>"
                 "<array><array><string>{0,0}</string><string>{1,x}</string><string>{1,1}</string></array></array>"
                 "</dict></array>"),
         "point"},
        {"negative elasticity",
         fixture("<key>fixtures</key><array><dict><key>elasticity</key><real>-0.5</real></dict></array>"),
         "\"elasticity\" is negative"},
        {"negative friction",
         fixture("<key>fixtures</key><array><dict><key>friction</key><integer>-1</integer></dict></array>"),
         "\"friction\" is negative"},
        {"circle without radius",
         fixture("<key>fixtures</key><array><dict><key>fixture_type</key><string>CIRCLE</string><key>circle</key>"
                 "<dict/></dict></array>"),
         "radius"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value root;
        // The text itself has to be a valid plist, so that the failure below is the reader's and
        // not the parser's.
        ASSERT_TRUE(plist::parse(c.xml, root));
        // Starts with an unrelated entry, to show that a failed read neither clears the map nor
        // adds a half-read body to it.
        std::map<std::string, PhysicsBodyDef> defs{{"kept", PhysicsBodyDef{}}};
        std::string error;
        ndtest::LogCapture log;
        EXPECT_FALSE(readPhysicsBodyDefs(root.asValueMap(), defs, 1.0f, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(log.contains("shape file"));
        EXPECT_EQ(defs.size(), 1u);  // left as it was
    }
}
