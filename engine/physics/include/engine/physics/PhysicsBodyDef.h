#pragma once
// Body shapes described in a shape file: a plist whose "bodies" dictionary maps a body name to
//   "anchorpoint"  point string "{x, y}"  -- the body's offset from its node
//   "fixtures"     array of dictionaries:
//       "fixture_type"  "POLYGON" or "CIRCLE" (anything else: no shape, no area)
//       "mass", "elasticity", "friction"            reals
//       "surface_velocity"                          point string
//       "group", "layers", "collision_type"         integers
//       "isSensor"                                  boolean
//       "polygons" (POLYGON)  array of arrays of point strings, convex polygons
//       "circle" (CIRCLE)     dictionary with "radius" (real) and "position" (point string)
// (a top-level "metadata" dictionary is ignored). The file is read with FileUtils'
// getValueMapFromFile; this reads the resulting ValueMap.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Value.h"

namespace engine {

class PhysicsBody;

struct PhysicsPolygonDef {
    std::vector<Vec2> points;
    float area = 0;  ///< signed (counter-clockwise positive)
    float mass = 0;
    float moment = 0;
};

struct PhysicsFixtureDef {
    enum class Type { None = -1, Polygon = 0, Circle = 1 };
    Type type = Type::None;
    float mass = 0;
    float elasticity = 0;
    float friction = 0;
    Vec2 surfaceVelocity;
    int collisionType = 0;
    int group = 0;
    int layers = 0;
    bool isSensor = false;
    Vec2 circleCenter;
    float radius = 0;
    std::vector<PhysicsPolygonDef> polygons;
    float area = 0;
    float moment = 0;
};

struct PhysicsBodyDef {
    Vec2 anchorPoint;
    std::vector<PhysicsFixtureDef> fixtures;
    float mass = 0;    ///< sum of the fixtures' masses
    float moment = 0;  ///< sum of the fixtures' moments about the body's origin
};

/// Reads every body of a shape file into `out` (a body already in `out` is replaced).
/// Polygon vertices are multiplied by `polygonScale`; circles are taken as they are. Each
/// polygon's share of its fixture's mass follows its area; moments are those of uniform
/// shapes about the body's origin. False (with a log line and `error` set) when the data is
/// malformed; `out` is then left as it was.
bool readPhysicsBodyDefs(const ValueMap& file, std::map<std::string, PhysicsBodyDef>& out, float polygonScale = 1.0f,
                         std::string* error = nullptr);

/// A new body from a definition: its mass and moment (when positive), the anchor point as
/// position offset, and for each fixture its circle or one polygon shape per polygon, with
/// density 0, restitution = elasticity, the fixture's friction and group.
PhysicsBody* createPhysicsBody(const PhysicsBodyDef& def);

}  // namespace engine
