/*
 * Builds the collision shapes of a body from circles, boxes, polygons and edges. The init methods
 * check their input, create one or more Chipmunk shapes without a body and hand them to adopt,
 * which takes ownership and applies material and filter. Mass follows from density times area, and
 * moment from mass times the moment of a unit mass, so a material change can be passed on to the
 * body as a difference. Edge shapes have no area and therefore no mass.
 */
#include "engine/physics/PhysicsShape.h"

#include <cmath>

#include "ChipmunkSupport.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// The physics library stops the process on a negative elasticity or friction: such a material is refused.
bool validMaterial(const PhysicsMaterial& m) {
    // Zero is allowed for all three values. The finite checks are needed as well, because infinity
    // would pass the comparisons.
    return std::isfinite(m.density) && m.density >= 0 && std::isfinite(m.restitution) && m.restitution >= 0 &&
           std::isfinite(m.friction) && m.friction >= 0;
}

bool finitePoints(const std::vector<Vec2>& points) {
    for (const Vec2& p : points)
        if (!isFinite(p)) return false;
    return true;
}

std::vector<cpVect> toCpPoints(const std::vector<Vec2>& points) {
    std::vector<cpVect> v;
    v.reserve(points.size());
    for (const Vec2& p : points) v.push_back(toCp(p));
    return v;
}

/// The convex hull of the points (Chipmunk's winding), empty when it has no area.
std::vector<cpVect> hullOf(const std::vector<Vec2>& points) {
    // The hull cannot have more vertices than the input, so a buffer of that size is enough.
    // Points inside the hull or in a dent are lost: a concave outline becomes convex.
    std::vector<cpVect> in = toCpPoints(points);
    std::vector<cpVect> hull(in.size());
    int n = cpConvexHull(static_cast<int>(in.size()), in.data(), hull.data(), nullptr, 0.0);
    hull.resize(static_cast<size_t>(n));
    // Points on one line, such as (0, 0), (1, 0) and (2, 0), leave fewer than three vertices; the
    // area limit also refuses thin slivers.
    if (n < 3 || cpAreaForPoly(n, hull.data(), 0.0) <= 1e-9) hull.clear();
    return hull;
}

template <class T, class... Args>
T* make(Args&&... args) {
    return createObject<T>(std::forward<Args>(args)...);
}

}  // namespace

// The Chipmunk shapes must be out of their space by now, or the space would be left with freed
// pointers.
PhysicsShape::~PhysicsShape() {
    for (cpShape* s : _shapes) {
        if (s) cpShapeFree(s);
    }
}

// Area and moment have to be stored before applyMaterial runs, as it computes the mass from them.
// momentPerMass is the moment for a mass of 1 about the body's origin, with the offset included.
void PhysicsShape::adopt(Type type, std::vector<cpShape*> shapes, const PhysicsMaterial& material,
                         const Vec2& offset, float area, float momentPerMass) {
    _type = type;
    _shapes = std::move(shapes);
    // The user data is how collision callbacks and point queries get from a Chipmunk shape back to
    // this object.
    for (cpShape* s : _shapes) cpShapeSetUserData(s, this);
    _offset = offset;
    _area = area;
    _momentPerMass = momentPerMass;
    _material = material;
    applyMaterial();
    applyFilter();
}

void PhysicsShape::applyFilter() {
    // Chipmunk drops the pairs that can neither collide nor be reported before any callback: shapes of
    // one negative group never collide, and otherwise a pair goes on only when each one's category
    // meets the other's collision or contact-test mask. A positive group collides whatever the masks
    // say, so its shapes let every category through. The begin callback then applies the exact rule.
    // A shape of no category, or with both masks empty, meets nothing; it is left unfiltered here so
    // that point queries (which pass every category) still find it.
    cpShapeFilter filter;
    // The cast keeps equal negative groups equal, and as the result is not zero it cannot be
    // mistaken for CP_NO_GROUP.
    filter.group = _group < 0 ? static_cast<cpGroup>(static_cast<intptr_t>(_group)) : CP_NO_GROUP;
    // Both masks are joined so that a pair that is reported without colliding still reaches the
    // begin callback. A collision mask of 1 and a contact-test mask of 4 give 5.
    const uint32_t mask = _collision | _contactTest;
    const bool open = _group > 0 || _category == 0 || mask == 0;
    filter.categories = open ? CP_ALL_CATEGORIES : static_cast<cpBitmask>(_category);
    filter.mask = open ? CP_ALL_CATEGORIES : static_cast<cpBitmask>(mask);
    for (cpShape* s : _shapes) cpShapeSetFilter(s, filter);
}

void PhysicsShape::applyMaterial() {
    for (cpShape* s : _shapes) {
        cpShapeSetElasticity(s, _material.restitution);
        cpShapeSetFriction(s, _material.friction);
    }
    // The old values are kept to work out the change for the body. With an area of 50, raising the
    // density from 1 to 2 takes the mass from 50 to 100, and the body is told to add 50.
    float oldMass = _mass, oldMoment = _moment;
    _mass = _material.density * _area;
    // A large density times a large area can overflow a float; the result is then capped at
    // kPhysicsInfinity, and the moment likewise.
    if (!std::isfinite(_mass)) _mass = kPhysicsInfinity;
    _moment = _mass * _momentPerMass;
    if (!std::isfinite(_moment)) _moment = kPhysicsInfinity;
    // Without _massCounted the body holds no share from this shape yet, so a difference would be
    // wrong.
    if (_body && _massCounted && (oldMass != _mass || oldMoment != _moment)) {
        _body->addMass(_mass - oldMass);
        _body->addMoment(_moment - oldMoment);
    }
}

// A bad value leaves the old material fully in place. Shapes already attached to a body get their
// new mass through applyMaterial.
void PhysicsShape::setMaterial(const PhysicsMaterial& material) {
    if (!validMaterial(material)) {
        ENGINE_MISUSE("physics material with a negative or non-finite value");
        return;
    }
    _material = material;
    applyMaterial();
}

// These setters rebuild the whole material, so one changed value goes through the same check and
// mass update as a full one.
void PhysicsShape::setDensity(float density) { setMaterial({density, _material.restitution, _material.friction}); }
void PhysicsShape::setRestitution(float r) { setMaterial({_material.density, r, _material.friction}); }
void PhysicsShape::setFriction(float f) { setMaterial({_material.density, _material.restitution, f}); }

bool PhysicsShape::containsPoint(const Vec2& worldPoint) const {
    if (!_body || !isFinite(worldPoint)) return false;
    for (cpShape* s : _shapes) {
        if (!_inSpace) cpShapeCacheBB(s);  // shapes in a world are kept up to date by it
        cpPointQueryInfo info;
        // The query returns a signed distance, negative inside the shape, so a point exactly on
        // the surface counts as contained.
        if (cpShapePointQuery(s, toCp(worldPoint), &info) <= 0) return true;
    }
    return false;
}

// The inner radius of 0 makes it a solid disc: mass 2 and radius 3 without offset give 2 * 9 / 2 =
// 9.
float PhysicsShape::momentForCircle(float mass, float radius, const Vec2& offset) {
    return static_cast<float>(cpMomentForCircle(mass, 0, radius, toCp(offset)));
}

// The Chipmunk formula is for a box around the origin, so the parallel axis term is added for the
// offset. Mass 12 and size 3 by 4 give 25, and an offset of (1, 0) adds 12 for a total of 37.
float PhysicsShape::momentForBox(float mass, const Size& size, const Vec2& offset) {
    return static_cast<float>(cpMomentForBox(mass, size.width, size.height) + mass * offset.lengthSquared());
}

float PhysicsShape::areaForPolygon(const std::vector<Vec2>& points) {
    if (points.size() < 3) return 0;
    std::vector<cpVect> v = toCpPoints(points);
    // The signed area depends on the winding, so its absolute value lets callers list the points
    // in either direction.
    return static_cast<float>(std::fabs(cpAreaForPoly(static_cast<int>(v.size()), v.data(), 0)));
}

float PhysicsShape::momentForPolygon(float mass, const std::vector<Vec2>& points, const Vec2& offset) {
    if (points.size() < 3) return 0;
    std::vector<cpVect> v = toCpPoints(points);
    return static_cast<float>(std::fabs(cpMomentForPoly(mass, static_cast<int>(v.size()), v.data(), toCp(offset), 0)));
}

// --- circle

PhysicsShapeCircle* PhysicsShapeCircle::create(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    return make<PhysicsShapeCircle>(radius, material, offset);
}

bool PhysicsShapeCircle::init(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(radius > 0) || !std::isfinite(radius) || !isFinite(offset) || !validMaterial(material)) {
        log("physics: a circle needs a positive radius and finite values");
        return false;
    }
    _radius = radius;
    // The moment is asked for a mass of 1, which is what adopt expects as moment per mass.
    adopt(Type::Circle, {cpCircleShapeNew(nullptr, radius, toCp(offset))}, material, offset,
          calculateArea(radius), momentForCircle(1, radius, offset));
    return true;
}

// --- box

PhysicsShapeBox* PhysicsShapeBox::create(const Size& size, const PhysicsMaterial& material, const Vec2& offset,
                                         float radius) {
    return make<PhysicsShapeBox>(size, material, offset, radius);
}

bool PhysicsShapeBox::init(const Size& size, const PhysicsMaterial& material, const Vec2& offset, float radius) {
    if (!(size.width > 0) || !(size.height > 0) || !std::isfinite(size.width) || !std::isfinite(size.height) ||
        !isFinite(offset) || !(radius >= 0) || !validMaterial(material)) {
        log("physics: a box needs a positive size and finite values");
        return false;
    }
    _size = size;
    // The box is given by its edges in body space: size 4 by 2 at offset (1, 0) runs from (-1, -1)
    // to (3, 1). The corner radius is passed to Chipmunk but does not count in the area or the
    // moment.
    cpBB bb = cpBBNew(offset.x - size.width / 2, offset.y - size.height / 2, offset.x + size.width / 2,
                      offset.y + size.height / 2);
    adopt(Type::Box, {cpBoxShapeNew2(nullptr, bb, radius)}, material, offset, size.width * size.height,
          momentForBox(1, size, offset));
    return true;
}

// --- polygon

PhysicsShapePolygon* PhysicsShapePolygon::create(const std::vector<Vec2>& points, const PhysicsMaterial& material,
                                                 const Vec2& offset, float radius) {
    return make<PhysicsShapePolygon>(points, material, offset, radius);
}

bool PhysicsShapePolygon::init(const std::vector<Vec2>& points, const PhysicsMaterial& material, const Vec2& offset,
                               float radius) {
    if (points.size() < 3 || points.size() > 4096 || !finitePoints(points) || !isFinite(offset) ||
        !(radius >= 0) || !validMaterial(material)) {
        log("physics: a polygon needs 3 to 4096 finite points");
        return false;
    }
    std::vector<cpVect> hull = hullOf(points);
    if (hull.empty()) {
        log("physics: a polygon without area");
        return false;
    }
    // From here on the hull is used and not the given points, so area and moment match the outline
    // that collides.
    int n = static_cast<int>(hull.size());
    // The offset goes in as a transform and the hull itself stays unmoved. That is why the moment
    // below needs the offset again, while the area does not depend on it.
    cpShape* shape = cpPolyShapeNew(nullptr, n, hull.data(), cpTransformTranslate(toCp(offset)), radius);
    float area = static_cast<float>(cpAreaForPoly(n, hull.data(), 0));
    float moment = static_cast<float>(cpMomentForPoly(1, n, hull.data(), toCp(offset), 0));
    adopt(Type::Polygon, {shape}, material, offset, area, moment);
    return true;
}

// Returns the vertices Chipmunk holds: the hull with the offset applied. Their number and order
// can differ from the points passed to create.
std::vector<Vec2> PhysicsShapePolygon::getPoints() const {
    std::vector<Vec2> out;
    cpShape* s = chipmunkShapes().front();
    int n = cpPolyShapeGetCount(s);
    for (int i = 0; i < n; ++i) out.push_back(fromCp(cpPolyShapeGetVert(s, i)));
    return out;
}

// --- edges

PhysicsShapeEdgeSegment* PhysicsShapeEdgeSegment::create(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                                         float border) {
    return make<PhysicsShapeEdgeSegment>(a, b, material, border);
}

bool PhysicsShapeEdgeSegment::init(const Vec2& a, const Vec2& b, const PhysicsMaterial& material, float border) {
    if (!isFinite(a) || !isFinite(b) || !(border >= 0) || !std::isfinite(border) || !validMaterial(material)) {
        log("physics: an edge needs finite points and border");
        return false;
    }
    // The offset is the middle of the segment, (5, 2) for an edge from (0, 0) to (10, 4). Zero
    // area and moment make the mass 0 whatever the density is.
    adopt(Type::EdgeSegment, {cpSegmentShapeNew(nullptr, toCp(a), toCp(b), border)}, material, (a + b) * 0.5f, 0, 0);
    return true;
}

PhysicsShapeEdgeBox* PhysicsShapeEdgeBox::create(const Size& size, const PhysicsMaterial& material, float border,
                                                 const Vec2& offset) {
    return make<PhysicsShapeEdgeBox>(size, material, border, offset);
}

bool PhysicsShapeEdgeBox::init(const Size& size, const PhysicsMaterial& material, float border, const Vec2& offset) {
    if (!(size.width > 0) || !(size.height > 0) || !std::isfinite(size.width) || !std::isfinite(size.height) ||
        !isFinite(offset) || !(border >= 0) || !std::isfinite(border) || !validMaterial(material)) {
        log("physics: an edge box needs a positive size and finite values");
        return false;
    }
    float l = offset.x - size.width / 2, r = offset.x + size.width / 2;
    float b = offset.y - size.height / 2, t = offset.y + size.height / 2;
    // Corners run from the bottom left, counterclockwise with y pointing up, and the modulo below
    // joins the last one to the first.
    Vec2 c[4] = {{l, b}, {r, b}, {r, t}, {l, t}};
    std::vector<cpShape*> shapes;
    for (int i = 0; i < 4; ++i) shapes.push_back(cpSegmentShapeNew(nullptr, toCp(c[i]), toCp(c[(i + 1) % 4]), border));
    adopt(Type::EdgeBox, std::move(shapes), material, offset, 0, 0);
    return true;
}

PhysicsShapeEdgePolygon* PhysicsShapeEdgePolygon::create(const std::vector<Vec2>& points,
                                                         const PhysicsMaterial& material, float border) {
    return make<PhysicsShapeEdgePolygon>(points, material, border, true);
}

// Serves open and closed outlines; the closed flag decides the number of segments and the reported
// type.
bool PhysicsShapeEdgePolygon::init(const std::vector<Vec2>& points, const PhysicsMaterial& material, float border,
                                   bool closed) {
    if (points.size() < 2 || points.size() > 65536 || !finitePoints(points) || !(border >= 0) ||
        !std::isfinite(border) || !validMaterial(material)) {
        log("physics: an edge outline needs 2 to 65536 finite points");
        return false;
    }
    std::vector<cpShape*> shapes;
    size_t n = points.size();
    // Four points give four segments when closed and three when open. Two points give one segment
    // either way, as closing them would lay a second one over the first.
    size_t segments = closed && n > 2 ? n : n - 1;
    Vec2 sum;
    for (const Vec2& p : points) sum += p;
    for (size_t i = 0; i < segments; ++i)
        shapes.push_back(cpSegmentShapeNew(nullptr, toCp(points[i]), toCp(points[(i + 1) % n]), border));
    // The offset is the average of the points; the segments themselves use the points as given.
    adopt(closed ? Type::EdgePolygon : Type::EdgeChain, std::move(shapes), material, sum / static_cast<float>(n), 0, 0);
    return true;
}

// Passing false leaves the last point unconnected to the first.
PhysicsShapeEdgeChain* PhysicsShapeEdgeChain::create(const std::vector<Vec2>& points, const PhysicsMaterial& material,
                                                     float border) {
    return make<PhysicsShapeEdgeChain>(points, material, border, false);
}

}  // namespace engine
