#pragma once
// Joints between two bodies of the same world.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

struct cpConstraint;
struct cpBody;

namespace engine {

class PhysicsBody;
class PhysicsWorld;

class PhysicsJoint : public Ref {
public:
    PhysicsBody* getBodyA() const { return _a; }
    PhysicsBody* getBodyB() const { return _b; }
    PhysicsWorld* getWorld() const { return _world; }
    /// The largest force the joint may use to hold its bodies (infinite by default).
    void setMaxForce(float force);
    float getMaxForce() const;
    /// Whether the two joined bodies still collide with each other (they do not by default).
    void setCollisionEnable(bool enable);
    bool isCollisionEnabled() const;
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void removeFromWorld();

    ~PhysicsJoint() override;

protected:
    PhysicsJoint() = default;
    /// Takes the Chipmunk constraint; the joint keeps both bodies alive.
    bool adopt(PhysicsBody* a, PhysicsBody* b, cpConstraint* constraint);
    static ::cpBody* chipmunkBody(PhysicsBody* body);

private:
    friend class PhysicsWorld;
    friend class PhysicsBody;
    void detachFromBodies();
    PhysicsBody* _a = nullptr;
    PhysicsBody* _b = nullptr;
    cpConstraint* _cp = nullptr;
    PhysicsWorld* _world = nullptr;
    bool _inSpace = false;
    int _tag = 0;
};

/// Pins two bodies together at a point: each body turns about it, but the point of one stays
/// on the point of the other.
class PhysicsJointPin : public PhysicsJoint {
public:
    /// The pivot is in world coordinates, taken where the bodies are now.
    static PhysicsJointPin* create(PhysicsBody* a, PhysicsBody* b, const Vec2& pivot);
    /// Anchors in each body's own coordinates.
    static PhysicsJointPin* create(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA, const Vec2& anchorB);
    bool init(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA, const Vec2& anchorB);
};

}  // namespace engine
