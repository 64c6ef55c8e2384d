#pragma once
// A scene with a physics world, stepped with the frame: every frame, after the actions and every
// per-frame update and before the timers, the bodies of moved nodes follow them, the world steps by
// the frame's dt, and the nodes of dynamic bodies follow their bodies. Like the scene's own timers,
// the step waits while the scene is not running.
#include <climits>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class PhysicsScene : public Scene {
public:
    static PhysicsScene* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    /// The step's place among the per-frame updates: after all others.
    static constexpr int STEP_PRIORITY = INT_MAX;

    PhysicsWorld* getPhysicsWorld() const { return _world.get(); }
    /// Off: the world steps only when stepPhysics is called.
    void setAutoStep(bool autoStep) { _autoStep = autoStep; }
    bool isAutoStep() const { return _autoStep; }
    /// One frame of physics: bodies follow moved nodes, the world steps, nodes follow bodies.
    void stepPhysics(float dt);

protected:
    friend struct ObjectFactory;
    PhysicsScene() = default;
    ~PhysicsScene() override;

private:
    RefPtr<PhysicsWorld> _world;
    bool _autoStep = true;
};

}  // namespace engine
