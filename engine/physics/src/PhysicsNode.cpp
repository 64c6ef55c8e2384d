/*
 * Binds physics bodies and contact listeners to scene nodes and drives the physics step of a
 * scene. A registry maps nodes to bodies, and when a node is destroyed it drops whatever was bound
 * to it. On a step, beforeStep brings bodies in or out of the world and carries node movement over
 * to them, the world simulates, and afterStep writes dynamic bodies back to their nodes. The
 * synced position and rotation kept in the body tell movement made by code from movement made by
 * the simulation, so the three calls must stay in that order.
 */
#include "engine/physics/PhysicsNode.h"

#include <algorithm>
#include <cmath>

#include "ChipmunkSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

/// The bodies given to nodes (in the order given) and the node-bound contact listeners.
struct Registry : NodeTargetObserver {
    // The node pointer is not owning and is valid until nodeDestroyed erases the entry; the RefPtr
    // keeps the body alive meanwhile. setPhysicsBody keeps this to one entry per node.
    std::vector<std::pair<Node*, RefPtr<PhysicsBody>>> bodies;
    std::vector<std::pair<PhysicsContactListener*, PhysicsWorld*>> listeners;

    static Registry& get() {
        // Never destroyed: nodes freed at exit still report here.
        static Registry* r = [] {
            auto* reg = new Registry();
            Node::addTargetObserver(reg);
            return reg;
        }();
        return *r;
    }

    void nodeDestroyed(Node* node) override {
        for (size_t i = 0; i < bodies.size(); ++i) {
            if (bodies[i].first != node) continue;
            // Erasing the entry may drop the last other reference, and the body is still needed
            // for the two calls below.
            RefPtr<PhysicsBody> body = bodies[i].second;
            bodies.erase(bodies.begin() + static_cast<long>(i));
            body->removeFromWorld();
            PhysicsBodyNodeLink::detachBody(body.get());
            break;
        }
        // forgetListener erases from the list, so the loop walks a copy.
        auto copy = listeners;
        for (auto& [listener, world] : copy) {
            if (listener->getNode() != node) continue;
            // Leaving the world may release the listener's last reference. Its node is cleared
            // before that, so the destructor does not come back to the registry.
            RefPtr<PhysicsContactListener> keep(listener);
            PhysicsBodyNodeLink::forgetListener(listener);
            world->removeContactListener(listener);
        }
    }
};

// A node's position is given in its parent's space; without a parent it already is the world
// position.
Vec2 worldPositionOf(const Node* node) {
    Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace

// Passing null takes the current body away, and passing the body the node already has changes
// nothing. A body bound to another node is refused before the old body is touched.
void setPhysicsBody(Node* node, PhysicsBody* body) {
    if (!node) return;
    Registry& reg = Registry::get();
    if (body && body->getNode() && body->getNode() != node) {
        ENGINE_MISUSE("a physics body already belongs to another node");
        return;
    }
    auto it = std::find_if(reg.bodies.begin(), reg.bodies.end(), [&](auto& e) { return e.first == node; });
    if (it != reg.bodies.end()) {
        if (it->second.get() == body) return;
        RefPtr<PhysicsBody> old = it->second;
        reg.bodies.erase(it);
        old->removeFromWorld();
        PhysicsBodyNodeLink::detachBody(old.get());
    }
    if (!body) return;
    reg.bodies.emplace_back(node, body);
    PhysicsBodyNodeLink::attachBody(body, node);
}

PhysicsBody* getPhysicsBody(const Node* node) {
    for (auto& [n, b] : Registry::get().bodies)
        if (n == node) return b.get();
    return nullptr;
}

void PhysicsBodyNodeLink::attachBody(PhysicsBody* body, Node* node) {
    body->_node = node;
    body->_synced = false;
    moveBodyToNode(body);
}

void PhysicsBodyNodeLink::detachBody(PhysicsBody* body) {
    body->_node = nullptr;
    body->_synced = false;
}

// Puts the body where the node is and records what was seen, so the next beforeStep finds no
// change. A node at world position (100, 50) with a body offset of (0, 10) gives a body at (100,
// 60); afterStep subtracts the offset again.
void PhysicsBodyNodeLink::moveBodyToNode(PhysicsBody* body) {
    if (!body || !body->_node) return;
    Node* node = body->_node;
    Vec2 at = worldPositionOf(node);
    body->setPosition(at + body->_positionOffset);
    body->setRotation(node->getRotation());
    body->_syncedWorldPosition = at;
    body->_syncedRotation = node->getRotation();
    body->_synced = true;
}

void PhysicsBodyNodeLink::beforeStep(PhysicsScene* scene, PhysicsWorld* world, float dt) {
    // The world simulates dt times its speed, so drive velocities must be based on that time and
    // not on dt alone.
    float stepTime = dt * world->getSpeed();
    auto entries = Registry::get().bodies;  // snapshot: joining a world may run user code later
    for (auto& [node, body] : entries) {
        bool inScene = node->isRunning() && node->getScene() == scene;
        if (inScene && !body->getWorld()) {
            moveBodyToNode(body.get());
            world->addBody(body.get());
        } else if (!inScene && body->getWorld() == world) {
            world->removeBody(body.get());
        }
        if (body->getWorld() != world) continue;
        Vec2 at = worldPositionOf(node);
        bool moved = at != body->_syncedWorldPosition;
        // A non-dynamic body that was synced before is moved by velocity instead of being placed,
        // so that contacts feel its motion. A move of 10 units with a step time of 0.1 gives a
        // velocity of 100. With no step time, or on the first sync, the body is simply placed.
        if (body->_synced && moved && !body->isDynamic() && stepTime > 0 && !body->_driven) {
            body->_driven = true;
            body->_driveTarget = at + body->_positionOffset;
            body->_velocityBeforeDrive = body->getVelocity();
            body->setVelocity((body->_driveTarget - body->getPosition()) / stepTime);
            body->_syncedWorldPosition = at;
            // Without this the branch below would place the body at its target at once and the
            // drive would be lost.
            moved = false;
        }
        bool turned = node->getRotation() != body->_syncedRotation;
        // A driven body takes the new angle alone, since moveBodyToNode would also change its
        // position.
        if (body->_driven && turned) {
            body->setRotation(node->getRotation());
            body->_syncedRotation = node->getRotation();
        } else if (!body->_synced || moved || turned) {
            moveBodyToNode(body.get());  // moved by code since the last frame
        }
    }
}

void PhysicsBodyNodeLink::afterStep(PhysicsWorld* world) {
    for (auto& [node, body] : Registry::get().bodies) {
        // This comes before the world check, so a body that left the world during the step still
        // gets its target position and its earlier velocity.
        if (body->_driven) {
            body->_driven = false;
            body->setPosition(body->_driveTarget);
            body->setVelocity(body->_velocityBeforeDrive);
        }
        if (body->getWorld() != world || !body->isDynamic()) continue;
        Vec2 at = body->getPosition() - body->_positionOffset;
        Node* parent = node->getParent();
        node->setPosition(parent ? parent->convertToNodeSpace(at) : at);
        // With rotation disabled, the node's angle stays under the control of other code.
        if (body->isRotationEnabled()) node->setRotation(body->getRotation());
        // Read back from the node instead of reusing the body's position, so rounding in the
        // conversion to the parent's space is not taken for a move on the next step.
        body->_syncedWorldPosition = worldPositionOf(node);
        body->_syncedRotation = node->getRotation();
        body->_synced = true;
    }
}

void PhysicsBodyNodeLink::trackListener(PhysicsContactListener* listener, PhysicsWorld* world) {
    if (!listener) return;
    Registry::get().listeners.emplace_back(listener, world);
}

// Clearing _node also keeps the listener's destructor from calling in here a second time.
void PhysicsBodyNodeLink::forgetListener(PhysicsContactListener* listener) {
    auto& l = Registry::get().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [&](auto& e) { return e.first == listener; }), l.end());
    listener->_node = nullptr;
    listener->_enabled = false;
}

// --- PhysicsScene

PhysicsScene* PhysicsScene::create() { return createObject<PhysicsScene>(); }

// The update starts paused unless the scene is already running; onEnter resumes it. Its callback
// holds a plain pointer to the scene, so it has to be unscheduled before the scene is gone.
bool PhysicsScene::init() {
    if (!Scene::init()) return false;
    _world = PhysicsWorld::create();
    // The world is the step's own target, so the scene's subclasses keep their own update.
    getScheduler()->scheduleUpdate(_world.get(), STEP_PRIORITY, !isRunning(), [this](float dt) {
        if (_autoStep) stepPhysics(dt);
    });
    return true;
}

void PhysicsScene::onEnter() {
    Scene::onEnter();
    getScheduler()->resumeTarget(_world.get());
}

void PhysicsScene::onExit() {
    getScheduler()->pauseTarget(_world.get());
    Scene::onExit();
}

void PhysicsScene::cleanup() {
    getScheduler()->unscheduleUpdate(_world.get());
    Scene::cleanup();
}

// Covers a scene destroyed without cleanup; _world is null if Scene::init failed.
PhysicsScene::~PhysicsScene() {
    if (_world) getScheduler()->unscheduleUpdate(_world.get());
}

void PhysicsScene::stepPhysics(float dt) {
    // Callbacks during the step may let go of the scene, so the world is held until afterStep is
    // done.
    RefPtr<PhysicsWorld> world = _world;
    PhysicsBodyNodeLink::beforeStep(this, world.get(), dt);
    world->step(dt);
    PhysicsBodyNodeLink::afterStep(world.get());
}

// --- contacts on nodes

Node* PhysicsContact::getNodeA() const { return _a && _a->getBody() ? _a->getBody()->getNode() : nullptr; }
Node* PhysicsContact::getNodeB() const { return _b && _b->getBody() ? _b->getBody()->getNode() : nullptr; }

// A listener bound to a node is silent while that node is not running; an unbound one hears every
// contact.
bool PhysicsContactListener::hears(const PhysicsContact&) const {
    return !_node || _node->isRunning();
}

PhysicsContactListener::~PhysicsContactListener() {
    if (_node) PhysicsBodyNodeLink::forgetListener(this);
}

void PhysicsWorld::addContactListener(PhysicsContactListener* listener, Node* node) {
    if (!listener || !node) return;
    if (listener->_node && listener->_node != node) {
        ENGINE_MISUSE("a contact listener is already bound to another node");
        return;
    }
    // Tested before _node is set, so binding again to the same node adds no second registry entry.
    if (!listener->_node) PhysicsBodyNodeLink::trackListener(listener, this);
    listener->_node = node;
    addContactListener(listener);
}

}  // namespace engine
