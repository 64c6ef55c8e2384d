#pragma once
// A physics world: bodies, joints, gravity, and the contacts reported to listeners.
//
// Bodies, shapes and joints may be added and removed at any time, also from contact listeners:
// while the world is stepping, changes wait until the step ends (a body leaving during a step
// reports no further contacts).
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsShape.h"

struct cpSpace;
struct cpArbiter;
struct cpBody;

namespace engine {

class PhysicsWorld : public Ref {
public:
    static PhysicsWorld* create();
    static constexpr float kDefaultGravityY = -98.0f;

    void setGravity(const Vec2& gravity);
    Vec2 getGravity() const { return _gravity; }
    /// Time scale of the simulation (1 = real time).
    void setSpeed(float speed) { _speed = speed < 0 ? 0 : speed; }
    float getSpeed() const { return _speed; }
    /// Steps per call of step(): each advances dt * speed / substeps.
    void setSubsteps(int substeps) { _substeps = substeps < 1 ? 1 : substeps; }
    int getSubsteps() const { return _substeps; }
    void setIterations(int iterations);

    /// Advances the simulation by dt seconds (times the speed).
    void step(float dt);

    /// Adds a body (retained) that is in no world yet.
    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    void removeBody(int tag);
    void removeAllBodies();
    const std::vector<RefPtr<PhysicsBody>>& getAllBodies() const { return _bodies; }
    PhysicsBody* getBody(int tag) const;

    /// Both bodies must be in this world (a body on a node and in no world yet joins it here).
    /// Returns false when the joint cannot be added.
    bool addJoint(PhysicsJoint* joint);
    void removeJoint(PhysicsJoint* joint);
    void removeAllJoints();
    const std::vector<RefPtr<PhysicsJoint>>& getAllJoints() const { return _joints; }

    /// Calls `func` for each shape containing the point (world coordinates) until it returns false.
    void queryPoint(const std::function<bool(PhysicsWorld&, PhysicsShape&)>& func, const Vec2& point);
    /// Shapes containing the point, in the order they were added to the world.
    std::vector<PhysicsShape*> getShapes(const Vec2& point);
    /// The first of those, or nullptr.
    PhysicsShape* getShape(const Vec2& point);

    void addContactListener(PhysicsContactListener* listener);
    /// A listener bound to a node: heard while the node runs, removed when the node goes away.
    void addContactListener(PhysicsContactListener* listener, Node* node);
    void removeContactListener(PhysicsContactListener* listener);
    void removeAllContactListeners();

    /// True while the world steps (changes are then deferred).
    bool isLocked() const { return _lock > 0; }
    /// Runs `fn` now, or after the current step when the world is locked.
    void whenUnlocked(std::function<void()> fn);

    /// Called before and after each step; the node link keeps bodies and nodes in step here.
    std::function<void()> beforeStep;
    std::function<void()> afterStep;

    ~PhysicsWorld() override;
    bool init();

private:
    friend class PhysicsBody;
    friend class PhysicsShape;
    friend class PhysicsJoint;
    struct Lock;
    void addBodyNow(PhysicsBody* body);
    void removeBodyNow(PhysicsBody* body);
    void addJointNow(PhysicsJoint* joint);
    void removeJointNow(PhysicsJoint* joint);
    void putBodyInSpace(PhysicsBody* body);
    void takeBodyOutOfSpace(PhysicsBody* body);
    void addShapeToSpace(PhysicsShape* shape);
    void removeShapeFromSpace(PhysicsShape* shape);
    void unlock();

    friend struct PhysicsCallbacks;
    bool onBegin(cpArbiter* arb);
    bool onPreSolve(cpArbiter* arb);
    void onPostSolve(cpArbiter* arb);
    void onSeparate(cpArbiter* arb);
    std::vector<RefPtr<PhysicsContactListener>> listenersFor(const PhysicsContact& contact) const;

    cpSpace* _space = nullptr;
    Vec2 _gravity{0, kDefaultGravityY};
    float _speed = 1.0f;
    int _substeps = 1;
    int _lock = 0;
    std::vector<std::function<void()>> _pending;
    std::vector<RefPtr<PhysicsBody>> _bodies;
    std::vector<RefPtr<PhysicsJoint>> _joints;
    std::vector<RefPtr<PhysicsContactListener>> _listeners;
    std::unordered_map<cpArbiter*, std::unique_ptr<PhysicsContact>> _contacts;
};

}  // namespace engine
