#pragma once
// A scene with a physics world, stepped with the frame: every frame (after actions and before
// the scene's other updates) the bodies of moved nodes follow them, the world steps by the frame's
// dt, and the nodes of dynamic bodies follow their bodies.
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class PhysicsScene : public Scene {
public:
    static PhysicsScene* create();
    bool init() override;

    PhysicsWorld* getPhysicsWorld() const { return _world.get(); }
    /// Off: the world steps only when stepPhysics is called.
    void setAutoStep(bool autoStep) { _autoStep = autoStep; }
    bool isAutoStep() const { return _autoStep; }
    /// One frame of physics: bodies follow moved nodes, the world steps, nodes follow bodies.
    void stepPhysics(float dt);

protected:
    PhysicsScene() = default;
    ~PhysicsScene() override;

private:
    RefPtr<PhysicsWorld> _world;
    bool _autoStep = true;
};

}  // namespace engine
