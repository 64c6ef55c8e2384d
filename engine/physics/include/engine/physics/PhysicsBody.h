#pragma once
// A rigid body: its shapes, mass and moment, and how it moves.
//
// A dynamic body is moved by the world (gravity, forces, collisions); a non-dynamic one moves
// only where code puts it (or by its velocity) and pushes dynamic bodies out of its way. The
// body's mass and moment are the sums of its shapes' (density * area) unless set explicitly; a
// dynamic body without any gets mass 1.
//
// Positions are world coordinates; rotation is in degrees, clockwise, as nodes take it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsShape.h"

struct cpBody;

namespace engine {

class Node;
class PhysicsWorld;
class PhysicsJoint;

class PhysicsBody : public Ref {
public:
    /// A body without shapes (mass and moment from the shapes added later).
    static PhysicsBody* create();
    /// A body of the given mass and moment (kPhysicsInfinity allowed for either).
    static PhysicsBody* create(float mass, float moment);
    static PhysicsBody* createCircle(float radius, const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                     const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createBox(const Size& size, const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                  const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createPolygon(const std::vector<Vec2>& points,
                                      const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                      const Vec2& offset = Vec2::ZERO);
    /// Edge bodies are not dynamic.
    static PhysicsBody* createEdgeSegment(const Vec2& a, const Vec2& b,
                                          const PhysicsMaterial& material = kPhysicsMaterialDefault, float border = 1);
    static PhysicsBody* createEdgeBox(const Size& size, const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                      float border = 1, const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createEdgePolygon(const std::vector<Vec2>& points,
                                          const PhysicsMaterial& material = kPhysicsMaterialDefault, float border = 1);
    static PhysicsBody* createEdgeChain(const std::vector<Vec2>& points,
                                        const PhysicsMaterial& material = kPhysicsMaterialDefault, float border = 1);

    /// Adds a shape (a shape belongs to one body). With `addMassAndMoment` its mass and moment
    /// join the body's. Returns the shape, or nullptr when it cannot be added.
    PhysicsShape* addShape(PhysicsShape* shape, bool addMassAndMoment = true);
    void removeShape(PhysicsShape* shape, bool reduceMassAndMoment = true);
    void removeShape(int tag, bool reduceMassAndMoment = true);
    void removeAllShapes(bool reduceMassAndMoment = true);
    const std::vector<RefPtr<PhysicsShape>>& getShapes() const { return _shapes; }
    PhysicsShape* getShape(int tag) const;
    PhysicsShape* getFirstShape() const { return _shapes.empty() ? nullptr : _shapes.front().get(); }

    PhysicsWorld* getWorld() const { return _world; }
    /// The node this body is attached to, or nullptr.
    Node* getNode() const { return _node; }
    const std::vector<PhysicsJoint*>& getJoints() const { return _joints; }
    /// Leaves its world (with its joints); safe to call from contact callbacks.
    void removeFromWorld();

    void setDynamic(bool dynamic);
    bool isDynamic() const { return _dynamic; }
    void setGravityEnable(bool enable);
    bool isGravityEnabled() const { return _gravityEnabled; }
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return _rotationEnabled; }
    /// A disabled body stays out of its world's simulation until enabled again.
    void setEnabled(bool enable);
    bool isEnabled() const { return _enabled; }

    void setMass(float mass);
    float getMass() const { return _mass; }
    void addMass(float mass);
    void setMoment(float moment);
    float getMoment() const { return _moment; }
    void addMoment(float moment);

    void setPosition(const Vec2& position);
    Vec2 getPosition() const;
    /// Degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const;
    /// Offset between the node's position and the body's: body = node + offset.
    void setPositionOffset(const Vec2& offset) { _positionOffset = offset; }
    Vec2 getPositionOffset() const { return _positionOffset; }

    void setVelocity(const Vec2& velocity);
    Vec2 getVelocity() const;
    /// Radians per second, counter-clockwise.
    void setAngularVelocity(float velocity);
    float getAngularVelocity() const;
    void setLinearDamping(float damping) { _linearDamping = damping; }
    float getLinearDamping() const { return _linearDamping; }
    void applyImpulse(const Vec2& impulse, const Vec2& offset = Vec2::ZERO);
    void applyForce(const Vec2& force, const Vec2& offset = Vec2::ZERO);
    void resetForces();

    Vec2 world2Local(const Vec2& point) const;
    Vec2 local2World(const Vec2& point) const;

    /// Every shape's masks and group at once (later shapes keep their own).
    void setCategoryBitmask(uint32_t mask);
    uint32_t getCategoryBitmask() const { return _category; }
    void setContactTestBitmask(uint32_t mask);
    uint32_t getContactTestBitmask() const { return _contactTest; }
    void setCollisionBitmask(uint32_t mask);
    uint32_t getCollisionBitmask() const { return _collision; }
    void setGroup(int group);
    int getGroup() const { return _group; }

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }

    ~PhysicsBody() override;
    bool init();

private:
    friend class PhysicsWorld;
    friend class PhysicsJoint;
    friend class PhysicsBodyNodeLink;
    friend struct PhysicsCallbacks;
    friend struct ObjectFactory;
    PhysicsBody() = default;
    void applyMassAndMoment();
    void applyType();

    cpBody* _cp = nullptr;
    PhysicsWorld* _world = nullptr;
    Node* _node = nullptr;
    std::vector<RefPtr<PhysicsShape>> _shapes;
    std::vector<PhysicsJoint*> _joints;
    bool _dynamic = true;
    bool _gravityEnabled = true;
    bool _rotationEnabled = true;
    bool _enabled = true;
    bool _massSet = false;     // mass given by code, not by the shapes
    bool _momentSet = false;
    PhysicsWorld* _spaceOwner = nullptr;  // the world whose space holds the body
    bool _leaving = false;     // removal from the world is pending
    float _mass = 0;
    float _moment = 0;
    float _linearDamping = 0;
    Vec2 _positionOffset;
    Vec2 _syncedWorldPosition;  // where the node was (world space) when last in step with the body
    float _syncedRotation = 0;
    bool _synced = false;
    bool _driven = false;  // a non-dynamic body carried to its moved node during this step
    Vec2 _driveTarget;
    Vec2 _velocityBeforeDrive;
    uint32_t _category = 0xFFFFFFFFu;
    uint32_t _contactTest = 0;
    uint32_t _collision = 0xFFFFFFFFu;
    int _group = 0;
    int _tag = 0;
    std::string _name;
};

}  // namespace engine
