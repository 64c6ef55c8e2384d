/*
 * Ties two bodies together with a Chipmunk constraint that the joint owns and frees. Creation
 * passes through init, which checks the bodies and anchors, and then adopt, which links joint,
 * bodies and constraint. Moving the constraint into or out of a space is left to PhysicsWorld,
 * since both bodies have to be in the space first.
 */
#include "engine/physics/PhysicsJoint.h"

#include <algorithm>
#include <cmath>

#include "ChipmunkSupport.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// The joint retains its bodies while their lists point back at it without owning it, so
// detachFromBodies must run before the joint is gone.
bool PhysicsJoint::adopt(PhysicsBody* a, PhysicsBody* b, cpConstraint* constraint) {
    _a = a;
    _b = b;
    _a->retain();
    _b->retain();
    _a->_joints.push_back(this);
    _b->_joints.push_back(this);
    _cp = constraint;
    cpConstraintSetUserData(_cp, this);
    cpConstraintSetCollideBodies(_cp, cpFalse);
    return true;
}

cpBody* PhysicsJoint::chipmunkBody(PhysicsBody* body) { return body->_cp; }

void PhysicsJoint::detachFromBodies() {
    for (PhysicsBody* body : {_a, _b}) {
        if (!body) continue;
        auto& list = body->_joints;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    // The members are cleared before the releases, because release() may destroy a body.
    PhysicsBody* a = _a;
    PhysicsBody* b = _b;
    _a = _b = nullptr;
    if (a) a->release();
    if (b) b->release();
}

PhysicsJoint::~PhysicsJoint() {
    if (_cp) cpConstraintFree(_cp);
    detachFromBodies();
}

void PhysicsJoint::setMaxForce(float force) {
    if (std::isnan(force) || force < 0) {
        ENGINE_MISUSE("joint force must be positive");
        return;
    }
    // Infinity passes the check above and means that the force has no limit.
    cpConstraintSetMaxForce(_cp, std::isfinite(force) ? force : INFINITY);
}

float PhysicsJoint::getMaxForce() const {
    double f = cpConstraintGetMaxForce(_cp);
    return std::isfinite(f) ? static_cast<float>(f) : INFINITY;
}

void PhysicsJoint::setCollisionEnable(bool enable) { cpConstraintSetCollideBodies(_cp, enable ? cpTrue : cpFalse); }
bool PhysicsJoint::isCollisionEnabled() const { return cpConstraintGetCollideBodies(_cp); }

void PhysicsJoint::removeFromWorld() {
    if (_world) _world->removeJoint(this);
}

// One world point becomes a local anchor on each body, so the bodies are pinned as they stand now.
PhysicsJointPin* PhysicsJointPin::create(PhysicsBody* a, PhysicsBody* b, const Vec2& pivot) {
    if (!a || !b) {
        ENGINE_MISUSE("a pin joint needs two bodies");
        return nullptr;
    }
    return createObject<PhysicsJointPin>(a, b, a->world2Local(pivot), b->world2Local(pivot));
}

PhysicsJointPin* PhysicsJointPin::create(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA, const Vec2& anchorB) {
    return createObject<PhysicsJointPin>(a, b, anchorA, anchorB);
}

bool PhysicsJointPin::init(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA, const Vec2& anchorB) {
    if (!a || !b || a == b) {
        ENGINE_MISUSE("a pin joint needs two different bodies");
        return false;
    }
    if (!isFinite(anchorA) || !isFinite(anchorB)) {
        log("physics: a pin joint needs finite anchors");
        return false;
    }
    return adopt(a, b, cpPivotJointNew2(chipmunkBody(a), chipmunkBody(b), toCp(anchorA), toCp(anchorB)));
}

}  // namespace engine
