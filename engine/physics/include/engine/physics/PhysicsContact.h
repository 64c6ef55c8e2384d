#pragma once
// Contacts between two shapes, as listeners receive them.
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsShape.h"

struct cpArbiter;

namespace engine {

class Node;
class PhysicsWorld;

struct PhysicsContactData {
    static constexpr int kMaxPoints = 2;
    Vec2 points[kMaxPoints];
    int count = 0;
    Vec2 normal;  ///< from shape A towards shape B
};

class PhysicsContact {
public:
    enum class EventCode { None, Begin, PreSolve, PostSolve, Separate };

    PhysicsShape* getShapeA() const { return _a.get(); }
    PhysicsShape* getShapeB() const { return _b.get(); }
    /// The contact points when the contact began.
    const PhysicsContactData& getContactData() const { return _data; }
    EventCode getEventCode() const { return _event; }
    PhysicsWorld* getWorld() const { return _world; }
    /// The nodes of the two bodies (nullptr for a body on no node).
    Node* getNodeA() const;
    Node* getNodeB() const;

private:
    friend class PhysicsWorld;
    RefPtr<PhysicsShape> _a, _b;
    PhysicsContactData _data;
    EventCode _event = EventCode::None;
    PhysicsWorld* _world = nullptr;
};

/// Handed to pre-solve listeners: changes how this step resolves the contact.
class PhysicsContactPreSolve {
public:
    float getRestitution() const;
    void setRestitution(float restitution);
    float getFriction() const;
    void setFriction(float friction);
    Vec2 getSurfaceVelocity() const;
    void setSurfaceVelocity(const Vec2& velocity);
    /// Ignores the contact until the shapes separate.
    void ignore();

private:
    friend class PhysicsWorld;
    explicit PhysicsContactPreSolve(cpArbiter* arb) : _arb(arb) {}
    cpArbiter* _arb;
};

class PhysicsContactPostSolve {
public:
    float getRestitution() const;
    float getFriction() const;
    Vec2 getTotalImpulse() const;

private:
    friend class PhysicsWorld;
    explicit PhysicsContactPostSolve(cpArbiter* arb) : _arb(arb) {}
    cpArbiter* _arb;
};

/// Callbacks for contacts of a world. Begin and pre-solve return whether the shapes collide:
/// false from any listener lets them pass through (begin: until they separate; pre-solve: for
/// this step). Separate is called for every contact whose begin was reported.
class PhysicsContactListener : public Ref {
public:
    static PhysicsContactListener* create();
    std::function<bool(PhysicsContact&)> onContactBegin;
    std::function<bool(PhysicsContact&, PhysicsContactPreSolve&)> onContactPreSolve;
    std::function<void(PhysicsContact&, const PhysicsContactPostSolve&)> onContactPostSolve;
    std::function<void(PhysicsContact&)> onContactSeparate;

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    /// The node the listener was added with (PhysicsWorld::addContactListener(listener, node)):
    /// it then hears contacts only while that node is running, and goes away with the node.
    Node* getNode() const { return _node; }
    /// Whether the listener hears this contact; subclasses may narrow it.
    virtual bool hears(const PhysicsContact&) const;

    ~PhysicsContactListener() override;

protected:
    PhysicsContactListener() = default;
    bool _enabled = true;

private:
    friend class PhysicsWorld;
    friend class PhysicsBodyNodeLink;
    Node* _node = nullptr;
};

}  // namespace engine
