/*
 * Runs a Chipmunk space and keeps it in step with the bodies, shapes and joints that belong to the
 * world. Membership changes at once in _world and the world's lists, while the change to the space
 * goes through whenUnlocked and may wait, because a space must not be altered while it is
 * stepping. The _spaceOwner and _inSpace fields record what the space really holds. Chipmunk's
 * collision callbacks arrive through static functions, are filtered by group and mask in onBegin,
 * and are passed to listeners as one PhysicsContact that lives from begin to separate.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "ChipmunkSupport.h"
#include "engine/core/Log.h"

namespace engine {

/// Counts nested operations during which Chipmunk may call back; changes made by those callbacks
/// wait until the outermost one ends.
struct PhysicsWorld::Lock {
    explicit Lock(PhysicsWorld* w) : world(w) { ++world->_lock; }
    ~Lock() { world->unlock(); }
    PhysicsWorld* world;
};

PhysicsWorld* PhysicsWorld::create() { return createObject<PhysicsWorld>(); }

bool PhysicsWorld::init() {
    _space = cpSpaceNew();
    cpSpaceSetUserData(_space, this);
    cpSpaceSetGravity(_space, toCp(_gravity));
    // The default handler serves pairs without a handler of their own, and userData leads the
    // static callbacks back to this world.
    cpCollisionHandler* h = cpSpaceAddDefaultCollisionHandler(_space);
    h->beginFunc = &PhysicsCallbacks::begin;
    h->preSolveFunc = &PhysicsCallbacks::preSolve;
    h->postSolveFunc = &PhysicsCallbacks::postSolve;
    h->separateFunc = &PhysicsCallbacks::separate;
    h->userData = this;
    return true;
}

PhysicsWorld::~PhysicsWorld() {
    // Take everything out of the space without telling listeners: the scene that owned them is
    // going away.
    _listeners.clear();
    // Raising the count by hand keeps the Lock in removeShapeFromSpace from reaching zero, so
    // waiting changes are not run on a world being torn down; they are dropped below.
    ++_lock;
    for (auto& j : _joints) {
        if (j->_inSpace) cpSpaceRemoveConstraint(_space, j->_cp);
        j->_inSpace = false;
        // A joint or body may be held elsewhere and outlive the world, so its pointer back has to
        // go.
        j->_world = nullptr;
    }
    for (auto& b : _bodies) {
        if (b->_spaceOwner == this) takeBodyOutOfSpace(b.get());
        b->_world = nullptr;
    }
    _pending.clear();
    _contacts.clear();
    cpSpaceFree(_space);
    _space = nullptr;
}

void PhysicsWorld::unlock() {
    if (--_lock > 0) return;
    // Run what waited; each change may queue more (run in turn, in order).
    while (!_pending.empty() && _lock == 0) {
        // Swapping the queue out lets fn() add to _pending without disturbing the loop over the
        // batch.
        std::vector<std::function<void()>> batch;
        batch.swap(_pending);
        for (auto& fn : batch) {
            Lock lock(this);  // separate callbacks fired by removals queue their changes behind
            fn();
        }
    }
}

// Runs fn now, or queues it while a step or another change is under way. Since time may pass
// before it runs, the functions given here hold strong references and check the state again.
void PhysicsWorld::whenUnlocked(std::function<void()> fn) {
    if (_lock > 0) {
        _pending.push_back(std::move(fn));
        return;
    }
    Lock lock(this);
    fn();
}

void PhysicsWorld::setGravity(const Vec2& gravity) {
    if (!isFinite(gravity)) {
        ENGINE_MISUSE("gravity must be finite");
        return;
    }
    _gravity = gravity;
    cpSpaceSetGravity(_space, toCp(gravity));
}

// The count is held between 1 and 100, so 0 becomes 1 and 500 becomes 100.
void PhysicsWorld::setIterations(int iterations) { cpSpaceSetIterations(_space, std::clamp(iterations, 1, 100)); }

void PhysicsWorld::step(float dt) {
    // The negated comparison also refuses NaN. The lock test turns away a step started from inside
    // a collision callback or a change to the space.
    if (!(dt > 0) || !std::isfinite(dt) || _speed <= 0 || _lock > 0) return;
    RefPtr<PhysicsWorld> keep(this);
    // The beforeStep and afterStep hooks run outside the lock, so the changes they make to the
    // world reach the space at once.
    if (beforeStep) beforeStep();
    {
        Lock lock(this);
        // The scaled time is split evenly: dt 0.1 at speed 2 with 4 substeps makes four steps of
        // 0.05.
        double sub = static_cast<double>(dt) * _speed / _substeps;
        for (int i = 0; i < _substeps; ++i) cpSpaceStep(_space, sub);
    }
    if (afterStep) afterStep();
}

// --- bodies

void PhysicsWorld::addBody(PhysicsBody* body) {
    if (!body) return;
    if (body->_world == this) return;
    // A body removed and added again during one step may still be in this world's space, which is
    // allowed. Both queued functions then see that _world is this world and that _spaceOwner is
    // set, and leave it where it is.
    if (body->_world || (body->_spaceOwner && body->_spaceOwner != this)) {
        ENGINE_MISUSE("a physics body is already in another world");
        return;
    }
    body->_world = this;
    body->_leaving = false;
    _bodies.emplace_back(body);
    RefPtr<PhysicsBody> keep(body);
    whenUnlocked([this, keep] {
        // A body that was removed or disabled while this waited stays out of the space.
        if (keep->_world == this && keep->_enabled && !keep->_spaceOwner) putBodyInSpace(keep.get());
    });
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (!body || body->_world != this) return;
    RefPtr<PhysicsBody> keep(body);
    // A copy, because removing a joint may destroy it, and its destructor erases it from the
    // body's own list.
    auto joints = body->_joints;
    for (PhysicsJoint* j : joints)
        if (j->_world == this) removeJoint(j);
    // The body can remain in the space until the lock ends; this flag makes the contact callbacks
    // and point queries pass over it meanwhile.
    body->_leaving = true;
    body->_world = nullptr;
    // The search must succeed, because a body whose _world is this world is in _bodies.
    _bodies.erase(std::find(_bodies.begin(), _bodies.end(), keep));
    whenUnlocked([this, keep] {
        if (keep->_spaceOwner == this && keep->_world != this) takeBodyOutOfSpace(keep.get());
        if (keep->_world != this) keep->_leaving = false;
    });
}

void PhysicsWorld::removeBody(int tag) {
    if (PhysicsBody* b = getBody(tag)) removeBody(b);
}

void PhysicsWorld::removeAllBodies() {
    // removeBody erases from _bodies, so the loop needs a copy.
    auto copy = _bodies;
    for (auto& b : copy) removeBody(b.get());
}

// Tags need not be unique; the body added first wins.
PhysicsBody* PhysicsWorld::getBody(int tag) const {
    for (auto& b : _bodies)
        if (b->getTag() == tag) return b.get();
    return nullptr;
}

void PhysicsWorld::putBodyInSpace(PhysicsBody* body) {
    body->applyType();
    cpSpaceAddBody(_space, body->_cp);
    body->_spaceOwner = this;
    for (auto& s : body->_shapes) addShapeToSpace(s.get());
    // A constraint needs both its bodies in the space. If the first body enters alone the joint is
    // passed over, and it goes in when the second one arrives.
    for (PhysicsJoint* j : body->_joints) {
        if (j->_world == this && !j->_inSpace && j->_a->_spaceOwner == this && j->_b->_spaceOwner == this) {
            cpSpaceAddConstraint(_space, j->_cp);
            j->_inSpace = true;
        }
    }
}

// Undoes putBodyInSpace in reverse: constraints and shapes refer to the body, so they leave first.
// A joint taken out here keeps its _world and can go back in with the body.
void PhysicsWorld::takeBodyOutOfSpace(PhysicsBody* body) {
    for (PhysicsJoint* j : body->_joints) {
        if (j->_inSpace) {
            cpSpaceRemoveConstraint(_space, j->_cp);
            j->_inSpace = false;
        }
    }
    for (auto& s : body->_shapes) removeShapeFromSpace(s.get());
    cpSpaceRemoveBody(_space, body->_cp);
    body->_spaceOwner = nullptr;
}

void PhysicsWorld::addShapeToSpace(PhysicsShape* shape) {
    if (shape->_inSpace) return;
    for (cpShape* s : shape->_shapes) cpSpaceAddShape(_space, s);
    shape->_inSpace = true;
}

void PhysicsWorld::removeShapeFromSpace(PhysicsShape* shape) {
    if (!shape->_inSpace) return;
    Lock lock(this);  // removal reports separations
    for (cpShape* s : shape->_shapes) cpSpaceRemoveShape(_space, s);
    shape->_inSpace = false;
}

// --- joints

bool PhysicsWorld::addJoint(PhysicsJoint* joint) {
    if (!joint) return false;
    if (joint->_world == this) return true;
    for (PhysicsBody* b : {joint->_a, joint->_b})
        if (b && !b->_world && b->_node) addBody(b);  // a body on a node that joins with the joint
    // Checking _a for null covers _b too, since adopt sets the two together and detachFromBodies
    // clears them together.
    if (joint->_world || !joint->_a || joint->_a->_world != this || joint->_b->_world != this) {
        ENGINE_MISUSE("a joint's bodies must both be in the world it joins");
        return false;
    }
    joint->_world = this;
    _joints.emplace_back(joint);
    RefPtr<PhysicsJoint> keep(joint);
    whenUnlocked([this, keep] {
        // If a body is not in the space, for example because it is disabled, the joint stays
        // listed and putBodyInSpace adds the constraint later.
        if (keep->_world == this && !keep->_inSpace && keep->_a->_spaceOwner == this && keep->_b->_spaceOwner == this) {
            cpSpaceAddConstraint(_space, keep->_cp);
            keep->_inSpace = true;
        }
    });
    return true;
}

void PhysicsWorld::removeJoint(PhysicsJoint* joint) {
    if (!joint || joint->_world != this) return;
    RefPtr<PhysicsJoint> keep(joint);
    joint->_world = nullptr;
    _joints.erase(std::find(_joints.begin(), _joints.end(), keep));
    whenUnlocked([this, keep] {
        // The joint may have been added again while this waited, in which case its constraint
        // stays.
        if (keep->_inSpace && keep->_world != this) {
            cpSpaceRemoveConstraint(_space, keep->_cp);
            keep->_inSpace = false;
        }
    });
}

void PhysicsWorld::removeAllJoints() {
    auto copy = _joints;
    for (auto& j : copy) removeJoint(j.get());
}

// --- queries

std::vector<PhysicsShape*> PhysicsWorld::getShapes(const Vec2& point) {
    std::vector<PhysicsShape*> out;
    if (!isFinite(point)) return out;
    // A shape made of several Chipmunk shapes, such as an edge box hit at a corner, can be found
    // more than once; the set keeps it single.
    std::unordered_set<PhysicsShape*> hit;
    cpSpacePointQuery(
        _space, toCp(point), 0.0, CP_SHAPE_FILTER_ALL,
        [](cpShape* shape, cpVect, cpFloat, cpVect, void* data) {
            if (auto* s = static_cast<PhysicsShape*>(cpShapeGetUserData(shape)))
                static_cast<std::unordered_set<PhysicsShape*>*>(data)->insert(s);
        },
        &hit);
    if (hit.empty()) return out;
    // Walking the bodies gives results in the order bodies and shapes were added, not the order of
    // Chipmunk's search, and getShape relies on that for its first hit.
    for (auto& b : _bodies) {
        if (b->_leaving) continue;
        for (auto& s : b->_shapes)
            if (hit.count(s.get())) out.push_back(s.get());
    }
    return out;
}

PhysicsShape* PhysicsWorld::getShape(const Vec2& point) {
    auto shapes = getShapes(point);
    return shapes.empty() ? nullptr : shapes.front();
}

void PhysicsWorld::queryPoint(const std::function<bool(PhysicsWorld&, PhysicsShape&)>& func, const Vec2& point) {
    if (!func) return;
    // The callback may remove shapes or bodies, so the hits are held until the loop ends.
    // Returning false stops the query.
    std::vector<RefPtr<PhysicsShape>> shapes;
    for (PhysicsShape* s : getShapes(point)) shapes.emplace_back(s);
    RefPtr<PhysicsWorld> keep(this);
    for (auto& s : shapes)
        if (!func(*this, *s)) break;
}

// --- contacts

void PhysicsWorld::addContactListener(PhysicsContactListener* listener) {
    if (!listener) return;
    // A listener added twice would otherwise be called twice for each event.
    for (auto& l : _listeners)
        if (l.get() == listener) return;
    _listeners.emplace_back(listener);
}

void PhysicsWorld::removeContactListener(PhysicsContactListener* listener) {
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(),
                                    [&](const RefPtr<PhysicsContactListener>& l) { return l.get() == listener; }),
                     _listeners.end());
}

void PhysicsWorld::removeAllContactListeners() { _listeners.clear(); }

// Returns strong references in a separate list, so callbacks can add or remove listeners during
// dispatch; a newly added one is first heard on a later event.
std::vector<RefPtr<PhysicsContactListener>> PhysicsWorld::listenersFor(const PhysicsContact& contact) const {
    std::vector<RefPtr<PhysicsContactListener>> out;
    for (auto& l : _listeners)
        if (l->isEnabled() && l->hears(contact)) out.push_back(l);
    return out;
}

cpBool PhysicsCallbacks::begin(cpArbiter* arb, cpSpace*, cpDataPointer data) {
    return static_cast<PhysicsWorld*>(data)->onBegin(arb) ? cpTrue : cpFalse;
}
cpBool PhysicsCallbacks::preSolve(cpArbiter* arb, cpSpace*, cpDataPointer data) {
    return static_cast<PhysicsWorld*>(data)->onPreSolve(arb) ? cpTrue : cpFalse;
}
void PhysicsCallbacks::postSolve(cpArbiter* arb, cpSpace*, cpDataPointer data) {
    static_cast<PhysicsWorld*>(data)->onPostSolve(arb);
}
void PhysicsCallbacks::separate(cpArbiter* arb, cpSpace*, cpDataPointer data) {
    static_cast<PhysicsWorld*>(data)->onSeparate(arb);
}

// Decides whether a new touch collides and whether it is reported, which are separate questions.
// Returning false makes Chipmunk ignore the pair until the shapes part.
bool PhysicsWorld::onBegin(cpArbiter* arb) {
    cpShape *ca, *cb;
    cpArbiterGetShapes(arb, &ca, &cb);
    auto* a = static_cast<PhysicsShape*>(cpShapeGetUserData(ca));
    auto* b = static_cast<PhysicsShape*>(cpShapeGetUserData(cb));
    if (!a || !b || !a->_body || !b->_body) return false;
    PhysicsBody* ba = a->_body;
    PhysicsBody* bb = b->_body;
    if (ba->_leaving || bb->_leaving) return false;

    bool sameGroup = a->_group != 0 && a->_group == b->_group;
    if (sameGroup && a->_group < 0) return false;
    // Both sides must agree unless they share a positive group. Category 1 with mask 2 meets
    // category 2 with mask 1, but if the second mask were 4 they would pass through each other.
    bool collide = sameGroup || ((a->_category & b->_collision) != 0 && (b->_category & a->_collision) != 0);
    bool report = (a->_category & b->_contactTest) != 0 && (b->_category & a->_contactTest) != 0 &&
                  (ba->_dynamic || bb->_dynamic);
    // No contact is stored here, so the later callbacks for this arbiter find nothing and stay
    // silent. A listener added during the touch will not hear of it.
    if (!report || _listeners.empty()) return collide;

    auto contact = std::make_unique<PhysicsContact>();
    contact->_a = a;
    contact->_b = b;
    contact->_world = this;
    cpContactPointSet set = cpArbiterGetContactPointSet(arb);
    contact->_data.count = std::min(set.count, PhysicsContactData::kMaxPoints);
    for (int i = 0; i < contact->_data.count; ++i) contact->_data.points[i] = fromCp(set.points[i].pointA);
    contact->_data.normal = fromCp(set.normal);
    contact->_event = PhysicsContact::EventCode::Begin;
    // Moving the unique_ptr into the map does not move the contact, so this reference stays valid.
    PhysicsContact& c = *contact;
    _contacts[arb] = std::move(contact);

    bool accept = true;
    // The loop goes on after a refusal, so every listener in the list still hears of the touch.
    for (auto& l : listenersFor(c))
        if (l->onContactBegin && !l->onContactBegin(c)) accept = false;
    // A touch that is reported but does not collide stays in _contacts, so its separation is
    // reported as well.
    return collide && accept;
}

bool PhysicsWorld::onPreSolve(cpArbiter* arb) {
    auto it = _contacts.find(arb);
    // No stored contact means nobody was to be told, and the pair is solved as usual.
    if (it == _contacts.end()) return true;
    PhysicsContact& c = *it->second;
    if (c._a->_body && c._a->_body->_leaving) return false;
    if (c._b->_body && c._b->_body->_leaving) return false;
    c._event = PhysicsContact::EventCode::PreSolve;
    PhysicsContactPreSolve solve(arb);
    bool accept = true;
    for (auto& l : listenersFor(c))
        if (l->onContactPreSolve && !l->onContactPreSolve(c, solve)) accept = false;
    // Unlike in onBegin, a refusal here holds for the current step alone.
    return accept;
}

void PhysicsWorld::onPostSolve(cpArbiter* arb) {
    auto it = _contacts.find(arb);
    if (it == _contacts.end()) return;
    PhysicsContact& c = *it->second;
    c._event = PhysicsContact::EventCode::PostSolve;
    PhysicsContactPostSolve solve(arb);
    for (auto& l : listenersFor(c))
        if (l->onContactPostSolve) l->onContactPostSolve(c, solve);
}

void PhysicsWorld::onSeparate(cpArbiter* arb) {
    auto it = _contacts.find(arb);
    if (it == _contacts.end()) return;
    std::unique_ptr<PhysicsContact> contact = std::move(it->second);
    // Chipmunk reuses arbiters, so the entry has to go before its address can stand for another
    // pair. The local pointer keeps the contact alive for the listeners.
    _contacts.erase(it);
    contact->_event = PhysicsContact::EventCode::Separate;
    for (auto& l : listenersFor(*contact))
        if (l->onContactSeparate) l->onContactSeparate(*contact);
}

}  // namespace engine
