/*
 * Turns a parsed property list of named bodies into definitions, and definitions into live physics
 * bodies. Reading goes down from file to body to fixture to polygon; areas, masses and moments are
 * worked out on the way and summed back up into the body. The first failure stops the whole read
 * and leaves the caller's map as it was. Building a body then uses those sums directly, so its
 * shapes are created without mass of their own.
 */
#include "engine/physics/PhysicsBodyDef.h"

#include <cmath>

#include "ChipmunkSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Plist.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

namespace {

// Each reading method returns false on failure, and callers pass that straight up. The text
// describing the failure stays in error, where the first message wins.
struct Reader {
    std::string error;
    bool fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }

    bool point(const Value& v, Vec2& out, const std::string& where) {
        if (v.getType() != Value::Type::STRING || !plist::parsePoint(v.asString(), out) || !isFinite(out))
            return fail(where + ": not a point string");
        return true;
    }

    bool number(const ValueMap& m, const char* key, float& out, const std::string& where) {
        auto it = m.find(key);
        // A missing key is not an error: out keeps the default the caller's definition had. The
        // other optional fields work the same way.
        if (it == m.end()) return true;
        if (!it->second.isNumber() || !std::isfinite(it->second.asDouble()))
            return fail(where + ": \"" + key + "\" is not a number");
        out = it->second.asFloat();
        return true;
    }

    // A number that may not be below 0 (a shape's elasticity and friction).
    bool unsignedNumber(const ValueMap& m, const char* key, float& out, const std::string& where) {
        if (!number(m, key, out, where)) return false;
        if (out < 0) return fail(where + ": \"" + key + "\" is negative");
        return true;
    }

    bool integer(const ValueMap& m, const char* key, int& out, const std::string& where) {
        auto it = m.find(key);
        if (it == m.end()) return true;
        if (!it->second.isNumber()) return fail(where + ": \"" + key + "\" is not a number");
        out = it->second.asInt();
        return true;
    }

    // Reads the common fields, then the geometry for the fixture's type, then derives the moment,
    // which needs both mass and area. An unknown or missing fixture_type is accepted without
    // geometry, and its mass still counts towards the body.
    bool fixture(const Value& v, float scale, PhysicsFixtureDef& f, const std::string& where) {
        if (v.getType() != Value::Type::MAP) return fail(where + ": a fixture is not a dictionary");
        const ValueMap& m = v.asValueMap();
        if (!number(m, "mass", f.mass, where) || !unsignedNumber(m, "elasticity", f.elasticity, where) ||
            !unsignedNumber(m, "friction", f.friction, where) || !integer(m, "group", f.group, where) ||
            !integer(m, "layers", f.layers, where) || !integer(m, "collision_type", f.collisionType, where))
            return false;
        if (auto it = m.find("surface_velocity"); it != m.end() && !point(it->second, f.surfaceVelocity, where))
            return false;
        if (auto it = m.find("isSensor"); it != m.end()) f.isSensor = it->second.asBool();
        std::string type;
        if (auto it = m.find("fixture_type"); it != m.end()) type = it->second.asString();

        if (type == "POLYGON") {
            f.type = PhysicsFixtureDef::Type::Polygon;
            auto it = m.find("polygons");
            if (it == m.end() || it->second.getType() != Value::Type::VECTOR)
                return fail(where + ": a polygon fixture without \"polygons\"");
            for (const Value& pv : it->second.asValueVector()) {
                if (pv.getType() != Value::Type::VECTOR) return fail(where + ": a polygon is not an array");
                PhysicsPolygonDef poly;
                for (const Value& p : pv.asValueVector()) {
                    Vec2 pt;
                    if (!point(p, pt, where)) return false;
                    // The scale applies to polygon points only; a circle's radius and position are
                    // taken as they stand in the file.
                    poly.points.push_back(pt * scale);
                }
                if (poly.points.size() < 3) return fail(where + ": a polygon needs three points");
                // Sums cross products of neighbouring points, giving twice the signed area. For
                // (0,0), (4,0), (0,3) the terms are 0, 12 and 0, so the area is 6; the same points
                // in clockwise order give -6. Doubles limit the loss when large products cancel.
                double twice = 0;
                for (size_t i = 0; i < poly.points.size(); ++i) {
                    const Vec2& a = poly.points[i];
                    // The remainder joins the last point back to the first, closing the outline.
                    const Vec2& b = poly.points[(i + 1) % poly.points.size()];
                    twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
                }
                poly.area = static_cast<float>(twice / 2);
                f.area += poly.area;
                f.polygons.push_back(std::move(poly));
            }
        } else if (type == "CIRCLE") {
            f.type = PhysicsFixtureDef::Type::Circle;
            auto it = m.find("circle");
            if (it == m.end() || it->second.getType() != Value::Type::MAP)
                return fail(where + ": a circle fixture without \"circle\"");
            const ValueMap& c = it->second.asValueMap();
            if (!number(c, "radius", f.radius, where)) return false;
            // Written as a negation so that NaN fails too.
            if (!(f.radius > 0)) return fail(where + ": a circle needs a positive radius");
            if (auto p = c.find("position"); p != c.end() && !point(p->second, f.circleCenter, where)) return false;
            f.area = static_cast<float>(M_PI * static_cast<double>(f.radius) * f.radius);
        }

        // With no area there is nothing to share the mass over and the division below would be by
        // zero, so the moment keeps its default.
        if (f.area != 0) {
            if (f.type == PhysicsFixtureDef::Type::Circle) {
                f.moment = static_cast<float>(cpMomentForCircle(f.mass, f.radius, f.radius, toCp(f.circleCenter)));
            } else {
                double sum = 0;
                for (auto& poly : f.polygons) {
                    // Each polygon gets mass in proportion to its area: areas 6 and 2 with a mass
                    // of 4 give 3 and 1. Clockwise outlines work too, since the signs cancel when
                    // all of them run the same way.
                    poly.mass = static_cast<float>(static_cast<double>(poly.area) * f.mass / f.area);
                    std::vector<cpVect> verts;
                    for (const Vec2& p : poly.points) verts.push_back(toCp(p));
                    double moment = cpMomentForPoly(poly.mass, static_cast<int>(verts.size()), verts.data(), cpvzero, 0);
                    // One flat polygon among others can have zero area, for which Chipmunk's
                    // formula divides zero by zero. It counts as 0 so that it does not spoil the
                    // sum.
                    poly.moment = std::isfinite(moment) ? static_cast<float>(moment) : 0.0f;
                    sum += poly.moment;
                }
                f.moment = static_cast<float>(sum);
            }
        }
        return true;
    }

    bool body(const Value& v, float scale, PhysicsBodyDef& def, const std::string& where) {
        if (v.getType() != Value::Type::MAP) return fail(where + " is not a dictionary");
        const ValueMap& m = v.asValueMap();
        if (auto it = m.find("anchorpoint"); it != m.end() && !point(it->second, def.anchorPoint, where)) return false;
        auto it = m.find("fixtures");
        // A body without fixtures is valid and keeps its default mass and moment.
        if (it == m.end()) return true;
        if (it->second.getType() != Value::Type::VECTOR) return fail(where + ": \"fixtures\" is not an array");
        for (const Value& fv : it->second.asValueVector()) {
            PhysicsFixtureDef f;
            if (!fixture(fv, scale, f, where)) return false;
            def.mass += f.mass;
            // The fixture moments can simply be added because they are all taken about the body's
            // origin.
            def.moment += f.moment;
            def.fixtures.push_back(std::move(f));
        }
        return true;
    }
};

}  // namespace

// Adds the file's bodies to out and returns true, or returns false with the reason logged and, if
// error is given, copied there.
bool readPhysicsBodyDefs(const ValueMap& file, std::map<std::string, PhysicsBodyDef>& out, float polygonScale,
                         std::string* error) {
    Reader r;
    // Results collect here first, so a bad body late in the file does not leave out half filled.
    std::map<std::string, PhysicsBodyDef> read;
    auto it = file.find("bodies");
    bool ok = true;
    if (!std::isfinite(polygonScale)) {
        ok = r.fail("the polygon scale is not finite");
    } else if (it == file.end() || it->second.getType() != Value::Type::MAP) {
        ok = r.fail("no \"bodies\" dictionary");
    } else {
        for (const auto& [name, value] : it->second.asValueMap()) {
            PhysicsBodyDef def;
            if (!r.body(value, polygonScale, def, "body '" + name + "'")) {
                ok = false;
                break;
            }
            read[name] = std::move(def);
        }
    }
    if (!ok) {
        log("shape file: %s", r.error.c_str());
        if (error) *error = r.error;
        return false;
    }
    // A body with a name already in out replaces the old definition; other entries stay, so
    // several files can be read into one map.
    for (auto& [name, def] : read) out[name] = std::move(def);
    if (error) error->clear();
    return true;
}

PhysicsBody* createPhysicsBody(const PhysicsBodyDef& def) {
    PhysicsBody* body = PhysicsBody::create();
    // setMass and setMoment report values that are not positive as misuse, so a definition without
    // mass or moment skips them and the body keeps its defaults.
    if (def.mass > 0) body->setMass(def.mass);
    if (def.moment > 0) body->setMoment(def.moment);
    body->setPositionOffset(def.anchorPoint);
    for (const PhysicsFixtureDef& f : def.fixtures) {
        // Mass is area times density, so a density of 0 gives shapes of no mass. addShape then
        // adds nothing to the totals set above, which already include every fixture.
        PhysicsMaterial material(0, f.elasticity, f.friction);
        std::vector<PhysicsShape*> shapes;
        if (f.type == PhysicsFixtureDef::Type::Circle) {
            shapes.push_back(PhysicsShapeCircle::create(f.radius, material, f.circleCenter));
        } else if (f.type == PhysicsFixtureDef::Type::Polygon) {
            // Each polygon becomes a shape of its own, so a concave outline keeps its form when
            // the file splits it into convex pieces; a single concave one would become its hull.
            for (const PhysicsPolygonDef& p : f.polygons) shapes.push_back(PhysicsShapePolygon::create(p.points, material));
        }
        for (PhysicsShape* s : shapes) {
            if (!s) continue;  // a degenerate polygon (logged) adds no shape
            // The group is set per shape because fixtures of one body may differ, and the body's
            // setGroup would give them all the same.
            s->setGroup(f.group);
            body->addShape(s);
        }
    }
    return body;
}

}  // namespace engine
