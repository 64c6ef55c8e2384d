/*
 * Wraps one Chipmunk body and keeps the engine's own record of its mass, moment, flags and shapes
 * beside it. Motion setters write straight through to Chipmunk, while mass and moment are summed
 * here and pushed down by applyMassAndMoment, which substitutes usable values where the sums are
 * not. Adding or removing shapes, changing the type and enabling must not happen during a step, so
 * they are queued with whenUnlocked. _world is the world the body belongs to and _spaceOwner the
 * one whose space holds it now, so a disabled body can have the first without the second.
 */
#include "engine/physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>

#include "ChipmunkSupport.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Chipmunk calls this for a body at each velocity update, in place of its default, so gravity and
// damping can differ per body before the default integration runs.
void PhysicsCallbacks::velocity(cpBody* cp, cpVect gravity, cpFloat damping, cpFloat dt) {
    auto* body = static_cast<PhysicsBody*>(cpBodyGetUserData(cp));
    if (body && !body->_gravityEnabled) gravity = cpvzero;
    // Damping is the fraction of velocity kept: a _linearDamping of 0.5 with dt 0.1 keeps 0.95 of
    // it. The clamp matters for large values, as 20 with dt 0.1 would give -1 and reverse the
    // motion.
    if (body && body->_linearDamping > 0) damping *= std::max(0.0, 1.0 - body->_linearDamping * dt);
    cpBodyUpdateVelocity(cp, gravity, damping, dt);
}

namespace {

// Builds a body around one new shape, or returns nullptr without making a body when the shape
// cannot be created. The edge factories below pass false, which makes their bodies non-dynamic.
template <class Shape, class... Args>
PhysicsBody* bodyWith(bool dynamic, Args&&... args) {
    Shape* shape = Shape::create(std::forward<Args>(args)...);
    if (!shape) return nullptr;
    PhysicsBody* body = PhysicsBody::create();
    body->addShape(shape);
    if (!dynamic) body->setDynamic(false);
    return body;
}

}  // namespace

// The mass and moment of 1 are only valid starting values for Chipmunk. The user data is how the
// velocity callback finds this object; it holds no reference.
bool PhysicsBody::init() {
    _cp = cpBodyNew(1.0, 1.0);
    cpBodySetUserData(_cp, this);
    cpBodySetVelocityUpdateFunc(_cp, &PhysicsCallbacks::velocity);
    return true;
}

// Shapes are reference counted and may outlive the body, so their Chipmunk shapes must let go of
// _cp before it is freed. Clearing _body and _massCounted lets another body take them.
PhysicsBody::~PhysicsBody() {
    for (auto& s : _shapes) {
        for (cpShape* cs : s->_shapes) cpShapeSetBody(cs, nullptr);
        s->_body = nullptr;
        s->_massCounted = false;
    }
    if (_cp) cpBodyFree(_cp);
}

PhysicsBody* PhysicsBody::create() { return createObject<PhysicsBody>(); }

// A value the setters reject leaves the default in place, and the body is still returned.
PhysicsBody* PhysicsBody::create(float mass, float moment) {
    PhysicsBody* body = create();
    body->setMass(mass);
    body->setMoment(moment);
    return body;
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    return bodyWith<PhysicsShapeCircle>(true, radius, material, offset);
}
PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    return bodyWith<PhysicsShapeBox>(true, size, material, offset, 0.0f);
}
PhysicsBody* PhysicsBody::createPolygon(const std::vector<Vec2>& points, const PhysicsMaterial& material,
                                        const Vec2& offset) {
    return bodyWith<PhysicsShapePolygon>(true, points, material, offset, 0.0f);
}
PhysicsBody* PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                            float border) {
    return bodyWith<PhysicsShapeEdgeSegment>(false, a, b, material, border);
}
PhysicsBody* PhysicsBody::createEdgeBox(const Size& size, const PhysicsMaterial& material, float border,
                                        const Vec2& offset) {
    return bodyWith<PhysicsShapeEdgeBox>(false, size, material, border, offset);
}
PhysicsBody* PhysicsBody::createEdgePolygon(const std::vector<Vec2>& points, const PhysicsMaterial& material,
                                            float border) {
    return bodyWith<PhysicsShapeEdgePolygon>(false, points, material, border);
}
PhysicsBody* PhysicsBody::createEdgeChain(const std::vector<Vec2>& points, const PhysicsMaterial& material,
                                          float border) {
    return bodyWith<PhysicsShapeEdgeChain>(false, points, material, border);
}

// --- shapes

PhysicsShape* PhysicsBody::addShape(PhysicsShape* shape, bool addMassAndMoment) {
    if (!shape) return nullptr;
    // Adding a shape twice to the same body returns it again without counting its mass twice.
    if (shape->_body) {
        if (shape->_body != this) ENGINE_MISUSE("a physics shape already belongs to another body");
        return shape->_body == this ? shape : nullptr;
    }
    if (_world && _world->isLocked()) {
        shape->_body = this;  // claimed now, attached after the step
        RefPtr<PhysicsBody> self(this);
        RefPtr<PhysicsShape> keep(shape);
        // The references keep body and shape alive until the step ends. The claim is cleared
        // first, because otherwise the repeated addShape would take the early return above and
        // attach nothing.
        _world->whenUnlocked([self, keep, addMassAndMoment] {
            keep->_body = nullptr;
            self->addShape(keep.get(), addMassAndMoment);
        });
        return shape;
    }
    shape->_body = this;
    // Chipmunk wants a shape's body set before the shape enters a space, so this comes ahead of
    // addShapeToSpace.
    for (cpShape* s : shape->_shapes) cpShapeSetBody(s, _cp);
    _shapes.emplace_back(shape);
    if (addMassAndMoment) {
        shape->_massCounted = true;
        _mass += shape->_mass;
        _moment += shape->_moment;
        applyMassAndMoment();
    }
    // A disabled body is in no space, so its new shape is not put in one here.
    if (_world && _spaceOwner == _world) _world->addShapeToSpace(shape);
    return shape;
}

void PhysicsBody::removeShape(PhysicsShape* shape, bool reduceMassAndMoment) {
    if (!shape || shape->_body != this) return;
    if (_world && _world->isLocked()) {
        RefPtr<PhysicsBody> self(this);
        RefPtr<PhysicsShape> keep(shape);
        _world->whenUnlocked([self, keep, reduceMassAndMoment] { self->removeShape(keep.get(), reduceMassAndMoment); });
        return;
    }
    auto it = std::find_if(_shapes.begin(), _shapes.end(), [&](const RefPtr<PhysicsShape>& s) { return s.get() == shape; });
    if (it == _shapes.end()) {
        shape->_body = nullptr;  // claimed by a deferred add that never ran
        return;
    }
    // Erasing the entry below drops the body's reference, which may be the last one, while the
    // shape is still being used.
    RefPtr<PhysicsShape> keep(shape);
    // Leaving the space comes first, since Chipmunk does not allow changing the body of a shape
    // that is still in one.
    if (shape->_inSpace && _spaceOwner) _spaceOwner->removeShapeFromSpace(shape);
    for (cpShape* s : shape->_shapes) cpShapeSetBody(s, nullptr);
    shape->_body = nullptr;
    _shapes.erase(it);
    if (shape->_massCounted && reduceMassAndMoment) {
        // The total may have been replaced since the shape was added: with a shape of mass 4 and a
        // later setMass(1), the difference is -3, stored as 0, and Chipmunk is given 1.
        _mass = std::max(0.0f, _mass - shape->_mass);
        _moment = std::max(0.0f, _moment - shape->_moment);
        applyMassAndMoment();
    }
    shape->_massCounted = false;
}

void PhysicsBody::removeShape(int tag, bool reduceMassAndMoment) {
    if (PhysicsShape* s = getShape(tag)) removeShape(s, reduceMassAndMoment);
}

void PhysicsBody::removeAllShapes(bool reduceMassAndMoment) {
    // removeShape erases from _shapes, so the loop walks a copy.
    auto copy = _shapes;
    for (auto& s : copy) removeShape(s.get(), reduceMassAndMoment);
}

PhysicsShape* PhysicsBody::getShape(int tag) const {
    for (auto& s : _shapes)
        if (s->getTag() == tag) return s.get();
    return nullptr;
}

void PhysicsBody::removeFromWorld() {
    if (_world) _world->removeBody(this);
}

// --- kind and mass

void PhysicsBody::applyType() {
    // Non-dynamic bodies are kinematic rather than static, so a velocity can still carry them.
    cpBodyType want = _dynamic ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_KINEMATIC;
    if (cpBodyGetType(_cp) != want) cpBodySetType(_cp, want);
    // Switching to dynamic makes Chipmunk recompute mass and moment from its own shapes, so the
    // values kept here must be set again.
    applyMassAndMoment();
}

void PhysicsBody::applyMassAndMoment() {
    if (!_dynamic) return;  // non-dynamic bodies do not move under forces
    double mass = safeMass(_mass);
    double moment = _moment;
    // The negated test also catches NaN.
    if (!(moment > 0) || !std::isfinite(moment)) {
        // No moment from the shapes or code: treat the body as a disc of radius 1.
        moment = mass * 0.5;
    }
    // An infinite moment has an inverse of zero, so no torque or collision can turn the body.
    // _moment is untouched and applies again once rotation is enabled.
    if (!_rotationEnabled) moment = INFINITY;
    // During a step _dynamic may already be true while the type change is still queued, and
    // Chipmunk refuses a mass on a body that is not dynamic. applyType calls back here afterwards.
    if (cpBodyGetType(_cp) != CP_BODY_TYPE_DYNAMIC) return;
    cpBodySetMass(_cp, mass);
    cpBodySetMoment(_cp, moment);
}

void PhysicsBody::setDynamic(bool dynamic) {
    if (_dynamic == dynamic) return;
    _dynamic = dynamic;
    if (_spaceOwner && _spaceOwner->isLocked()) {
        RefPtr<PhysicsBody> self(this);
        // applyType reads _dynamic when it runs, so several switches within one step end in the
        // last one.
        _spaceOwner->whenUnlocked([self] { self->applyType(); });
        return;
    }
    applyType();
}

void PhysicsBody::setGravityEnable(bool enable) { _gravityEnabled = enable; }

void PhysicsBody::setRotationEnable(bool enable) {
    _rotationEnabled = enable;
    // The infinite moment only resists new torque; a spin already under way would go on without
    // this.
    if (!enable) cpBodySetAngularVelocity(_cp, 0);
    applyMassAndMoment();
}

void PhysicsBody::setEnabled(bool enable) {
    if (_enabled == enable) return;
    _enabled = enable;
    if (!_world) return;
    RefPtr<PhysicsBody> self(this);
    PhysicsWorld* world = _world;
    world->whenUnlocked([self, world] {
        // By the time this runs the body may have left this world or joined another. The flag is
        // also read now, so turning the body off and on within a step changes nothing.
        if (self->_world != world) return;
        if (self->_enabled && !self->_spaceOwner) world->putBodyInSpace(self.get());
        if (!self->_enabled && self->_spaceOwner == world) world->takeBodyOutOfSpace(self.get());
    });
}

void PhysicsBody::setMass(float mass) {
    if (!(mass > 0) || std::isnan(mass)) {
        ENGINE_MISUSE("physics body mass must be positive");
        return;
    }
    // Infinity is stored as the largest float because safeMass replaces a non-finite mass with 1,
    // which would make the heaviest body a light one.
    _mass = std::isfinite(mass) ? mass : kPhysicsInfinity;
    _massSet = true;
    applyMassAndMoment();
}

void PhysicsBody::addMass(float mass) {
    if (std::isnan(mass)) return;
    // Negative amounts are allowed and stop at 0, so adding -5 to a mass of 3 stores 0.
    _mass = std::max(0.0f, std::min(kPhysicsInfinity, _mass + mass));
    applyMassAndMoment();
}

void PhysicsBody::setMoment(float moment) {
    if (!(moment > 0) || std::isnan(moment)) {
        ENGINE_MISUSE("physics body moment must be positive");
        return;
    }
    _moment = std::isfinite(moment) ? moment : kPhysicsInfinity;
    _momentSet = true;
    applyMassAndMoment();
}

void PhysicsBody::addMoment(float moment) {
    if (std::isnan(moment)) return;
    _moment = std::max(0.0f, std::min(kPhysicsInfinity, _moment + moment));
    applyMassAndMoment();
}

// --- motion

void PhysicsBody::setPosition(const Vec2& position) {
    if (!isFinite(position)) {
        ENGINE_MISUSE("physics body position must be finite");
        return;
    }
    cpBodySetPosition(_cp, toCp(position));
}

Vec2 PhysicsBody::getPosition() const { return fromCp(cpBodyGetPosition(_cp)); }

void PhysicsBody::setRotation(float degrees) {
    if (!std::isfinite(degrees)) {
        ENGINE_MISUSE("physics body rotation must be finite");
        return;
    }
    // Engine angles are degrees with the opposite sign to Chipmunk's radians, so 90 is stored as
    // about -1.571. getRotation reverses this, and full turns are not wrapped: 450 reads back as
    // about 450.
    cpBodySetAngle(_cp, -degreesToRadians(degrees));
}

float PhysicsBody::getRotation() const { return -radiansToDegrees(static_cast<float>(cpBodyGetAngle(_cp))); }

void PhysicsBody::setVelocity(const Vec2& velocity) {
    if (!isFinite(velocity)) {
        ENGINE_MISUSE("physics body velocity must be finite");
        return;
    }
    cpBodySetVelocity(_cp, toCp(velocity));
}

Vec2 PhysicsBody::getVelocity() const { return fromCp(cpBodyGetVelocity(_cp)); }

void PhysicsBody::setAngularVelocity(float velocity) {
    if (!std::isfinite(velocity)) {
        ENGINE_MISUSE("physics body angular velocity must be finite");
        return;
    }
    // Unlike setRotation, this takes radians per second in Chipmunk's direction with no sign
    // change, so a positive value makes getRotation fall. It is ignored while rotation is
    // disabled.
    if (_rotationEnabled) cpBodySetAngularVelocity(_cp, velocity);
}

float PhysicsBody::getAngularVelocity() const { return static_cast<float>(cpBodyGetAngularVelocity(_cp)); }

void PhysicsBody::applyImpulse(const Vec2& impulse, const Vec2& offset) {
    if (!_dynamic || !isFinite(impulse) || !isFinite(offset)) return;
    // Both vectors are in the body's own coordinates and turn with it: at a rotation of -90, an
    // impulse of (10, 0) pushes along (0, 10) in the world.
    cpBodyApplyImpulseAtLocalPoint(_cp, toCp(impulse), toCp(offset));
}

void PhysicsBody::applyForce(const Vec2& force, const Vec2& offset) {
    if (!_dynamic || !isFinite(force) || !isFinite(offset)) return;
    // Forces add up until the next velocity update, which uses and clears them, so a steady push
    // must be applied again for each step.
    cpBodyApplyForceAtLocalPoint(_cp, toCp(force), toCp(offset));
}

void PhysicsBody::resetForces() {
    cpBodySetForce(_cp, cpvzero);
    cpBodySetTorque(_cp, 0);
}

Vec2 PhysicsBody::world2Local(const Vec2& point) const { return fromCp(cpBodyWorldToLocal(_cp, toCp(point))); }
Vec2 PhysicsBody::local2World(const Vec2& point) const { return fromCp(cpBodyLocalToWorld(_cp, toCp(point))); }

// --- filters

void PhysicsBody::setCategoryBitmask(uint32_t mask) {
    // This overwrites masks set on single shapes. Shapes added later keep their own, because
    // addShape does not copy the body's masks or group.
    _category = mask;
    for (auto& s : _shapes) s->setCategoryBitmask(mask);
}
void PhysicsBody::setContactTestBitmask(uint32_t mask) {
    _contactTest = mask;
    for (auto& s : _shapes) s->setContactTestBitmask(mask);
}
void PhysicsBody::setCollisionBitmask(uint32_t mask) {
    _collision = mask;
    for (auto& s : _shapes) s->setCollisionBitmask(mask);
}
void PhysicsBody::setGroup(int group) {
    _group = group;
    for (auto& s : _shapes) s->setGroup(group);
}

}  // namespace engine
