#pragma once
// Physics bodies on nodes.
//
// A node owns the body given to it. While the node runs inside a PhysicsScene, its body is in that
// scene's world; when the node leaves the scene, so does the body. Each frame, before the world
// steps, a body whose node was moved (or turned) by code since the last frame is put where the node
// is (node position in world space + the body's position offset) -- a non-dynamic body is carried
// there during the step, with the velocity that takes it there, so that what it pushes or pulls
// keeps up with it; after the step, the nodes of dynamic bodies are put where their bodies are.
#include "engine/physics/PhysicsBody.h"

namespace engine {

class Node;
class PhysicsScene;
class PhysicsContactListener;
class PhysicsWorld;

/// Gives the node a body (nullptr takes it away). A body belongs to one node.
void setPhysicsBody(Node* node, PhysicsBody* body);
PhysicsBody* getPhysicsBody(const Node* node);

/// Keeps the bodies of a physics scene's nodes and the nodes in step (PhysicsScene calls these).
class PhysicsBodyNodeLink {
public:
    static void beforeStep(PhysicsScene* scene, PhysicsWorld* world, float dt);
    static void afterStep(PhysicsWorld* world);
    static void attachBody(PhysicsBody* body, Node* node);
    static void detachBody(PhysicsBody* body);
    /// Puts a body where its node is now.
    static void moveBodyToNode(PhysicsBody* body);
    /// A listener whose node is destroyed is dropped from its world.
    static void trackListener(PhysicsContactListener* listener, PhysicsWorld* world);
    static void forgetListener(PhysicsContactListener* listener);
};

}  // namespace engine
