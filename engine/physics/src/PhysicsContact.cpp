/*
 * Gives contact callbacks a view of the Chipmunk arbiter for the touching pair. Before solving, a
 * listener may change restitution, friction and surface velocity or ignore the pair; after solving
 * it can read the values used and the total impulse.
 */
#include "engine/physics/PhysicsContact.h"

#include "ChipmunkSupport.h"

namespace engine {

float PhysicsContactPreSolve::getRestitution() const { return static_cast<float>(cpArbiterGetRestitution(_arb)); }
void PhysicsContactPreSolve::setRestitution(float r) {
    // A NaN or infinite value is dropped and the arbiter keeps the restitution it had.
    if (std::isfinite(r)) cpArbiterSetRestitution(_arb, r);
}
float PhysicsContactPreSolve::getFriction() const { return static_cast<float>(cpArbiterGetFriction(_arb)); }
void PhysicsContactPreSolve::setFriction(float f) {
    if (std::isfinite(f)) cpArbiterSetFriction(_arb, f);
}
Vec2 PhysicsContactPreSolve::getSurfaceVelocity() const { return fromCp(cpArbiterGetSurfaceVelocity(_arb)); }
void PhysicsContactPreSolve::setSurfaceVelocity(const Vec2& v) {
    if (isFinite(v)) cpArbiterSetSurfaceVelocity(_arb, toCp(v));
}
void PhysicsContactPreSolve::ignore() { cpArbiterIgnore(_arb); }

float PhysicsContactPostSolve::getRestitution() const { return static_cast<float>(cpArbiterGetRestitution(_arb)); }
float PhysicsContactPostSolve::getFriction() const { return static_cast<float>(cpArbiterGetFriction(_arb)); }
Vec2 PhysicsContactPostSolve::getTotalImpulse() const { return fromCp(cpArbiterTotalImpulse(_arb)); }

// The listener comes back autoreleased; registering it with a world stores a RefPtr that keeps it
// alive.
PhysicsContactListener* PhysicsContactListener::create() {
    auto* l = new PhysicsContactListener();
    l->autorelease();
    return l;
}

}  // namespace engine
