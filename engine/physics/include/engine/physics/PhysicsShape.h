#pragma once
// Collision shapes of a physics body. A shape's coordinates are relative to its body's position
// (the offset moves it away from that point); edges are hollow outlines with no mass.
//
// Bitmasks (32 bits each, as on every shape of a body):
//  - category: what the shape is;
//  - collision: the categories it bounces off -- two shapes collide when each one's category
//    meets the other's collision mask;
//  - contact test: the categories it reports contacts with -- a contact is reported when each
//    one's category meets the other's contact-test mask, and never between two bodies that are
//    both non-dynamic.
// Groups override the masks: shapes sharing a positive group always collide, shapes sharing a
// negative group never collide nor report contacts.
#include <cfloat>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

struct cpShape;

namespace engine {

class PhysicsBody;

/// Mass or moment that no force can move ("infinite", but finite for the solver).
constexpr float kPhysicsInfinity = FLT_MAX;

struct PhysicsMaterial {
    float density = 0.1f;
    float restitution = 0.5f;
    float friction = 0.5f;
    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float d, float r, float f) : density(d), restitution(r), friction(f) {}
};
inline constexpr PhysicsMaterial kPhysicsMaterialDefault{0.1f, 0.5f, 0.5f};

class PhysicsShape : public Ref {
public:
    enum class Type { Circle, Box, Polygon, EdgeSegment, EdgeBox, EdgePolygon, EdgeChain };

    Type getType() const { return _type; }
    PhysicsBody* getBody() const { return _body; }

    const PhysicsMaterial& getMaterial() const { return _material; }
    void setMaterial(const PhysicsMaterial& material);
    /// Changes the mass with the density (area * density); a body that counted this shape's mass
    /// is updated.
    void setDensity(float density);
    float getDensity() const { return _material.density; }
    void setRestitution(float restitution);
    float getRestitution() const { return _material.restitution; }
    void setFriction(float friction);
    float getFriction() const { return _material.friction; }

    float getArea() const { return _area; }
    float getMass() const { return _mass; }
    /// Moment of inertia about the body's position, for the shape's mass.
    float getMoment() const { return _moment; }
    Vec2 getOffset() const { return _offset; }

    uint32_t getCategoryBitmask() const { return _category; }
    void setCategoryBitmask(uint32_t mask) { _category = mask; applyFilter(); }
    uint32_t getContactTestBitmask() const { return _contactTest; }
    void setContactTestBitmask(uint32_t mask) { _contactTest = mask; applyFilter(); }
    uint32_t getCollisionBitmask() const { return _collision; }
    void setCollisionBitmask(uint32_t mask) { _collision = mask; applyFilter(); }
    int getGroup() const { return _group; }
    void setGroup(int group) { _group = group; applyFilter(); }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    /// True when the point (world coordinates) lies inside the shape; edges contain the points
    /// on their outline (within their border).
    bool containsPoint(const Vec2& worldPoint) const;

    /// Mass and area helpers (offsets relative to the axis of rotation).
    static float calculateArea(float radius) { return kPi * radius * radius; }
    static float momentForCircle(float mass, float radius, const Vec2& offset = Vec2::ZERO);
    static float momentForBox(float mass, const Size& size, const Vec2& offset = Vec2::ZERO);
    static float areaForPolygon(const std::vector<Vec2>& points);
    static float momentForPolygon(float mass, const std::vector<Vec2>& points, const Vec2& offset = Vec2::ZERO);

    ~PhysicsShape() override;

protected:
    PhysicsShape() = default;
    /// Takes ownership of the Chipmunk shapes (created without a body) and sets the material.
    void adopt(Type type, std::vector<cpShape*> shapes, const PhysicsMaterial& material, const Vec2& offset,
               float area, float momentPerMass);
    const std::vector<cpShape*>& chipmunkShapes() const { return _shapes; }

private:
    friend class PhysicsBody;
    friend class PhysicsWorld;
    void applyMaterial();
    void applyFilter();

    Type _type = Type::Circle;
    PhysicsBody* _body = nullptr;
    std::vector<cpShape*> _shapes;
    PhysicsMaterial _material;
    Vec2 _offset;
    float _area = 0, _mass = 0, _moment = 0;
    float _momentPerMass = 0;  // moment = mass * this
    uint32_t _category = 0xFFFFFFFFu;
    uint32_t _contactTest = 0;
    uint32_t _collision = 0xFFFFFFFFu;
    int _group = 0;
    int _tag = 0;
    bool _massCounted = false;  // the body's mass includes this shape's
    bool _inSpace = false;
};

class PhysicsShapeCircle : public PhysicsShape {
public:
    static PhysicsShapeCircle* create(float radius, const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                      const Vec2& offset = Vec2::ZERO);
    float getRadius() const { return _radius; }
    bool init(float radius, const PhysicsMaterial& material, const Vec2& offset);
private:
    float _radius = 0;
};

class PhysicsShapeBox : public PhysicsShape {
public:
    /// A box centred on the offset; `radius` rounds its corners.
    static PhysicsShapeBox* create(const Size& size, const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                   const Vec2& offset = Vec2::ZERO, float radius = 0);
    Size getSize() const { return _size; }
    bool init(const Size& size, const PhysicsMaterial& material, const Vec2& offset, float radius);
private:
    Size _size;
};

class PhysicsShapePolygon : public PhysicsShape {
public:
    /// A convex polygon (a concave outline is replaced by its convex hull) moved by the offset.
    static PhysicsShapePolygon* create(const std::vector<Vec2>& points,
                                       const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                       const Vec2& offset = Vec2::ZERO, float radius = 0);
    /// The polygon's vertices relative to the body, offset included.
    std::vector<Vec2> getPoints() const;
    bool init(const std::vector<Vec2>& points, const PhysicsMaterial& material, const Vec2& offset, float radius);
};

class PhysicsShapeEdgeSegment : public PhysicsShape {
public:
    static PhysicsShapeEdgeSegment* create(const Vec2& a, const Vec2& b,
                                           const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                           float border = 1);
    bool init(const Vec2& a, const Vec2& b, const PhysicsMaterial& material, float border);
};

class PhysicsShapeEdgeBox : public PhysicsShape {
public:
    static PhysicsShapeEdgeBox* create(const Size& size, const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                       float border = 1, const Vec2& offset = Vec2::ZERO);
    bool init(const Size& size, const PhysicsMaterial& material, float border, const Vec2& offset);
};

class PhysicsShapeEdgePolygon : public PhysicsShape {
public:
    /// A closed outline through the points.
    static PhysicsShapeEdgePolygon* create(const std::vector<Vec2>& points,
                                           const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                           float border = 1);
    bool init(const std::vector<Vec2>& points, const PhysicsMaterial& material, float border, bool closed);
};

class PhysicsShapeEdgeChain : public PhysicsShapeEdgePolygon {
public:
    /// An open line through the points.
    static PhysicsShapeEdgeChain* create(const std::vector<Vec2>& points,
                                         const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                         float border = 1);
};

}  // namespace engine
