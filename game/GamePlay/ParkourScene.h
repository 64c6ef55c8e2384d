#pragma once
// The hover-board race: pushed over the park's race room or the collection book; it pops itself when
// it is left (here: the back key).
#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

class ParkourScene : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(ParkourScene)
    /// A new scene with a new race layer.
    static engine::Scene* scene();
    bool init() override;
    void onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event* event) override;

protected:
    ParkourScene() = default;
};
