#pragma once
// The arcade's main page, pushed over the running scene (the start scene, the common bar, the diamond
// alert); leaving it pops it (here: the back key).
#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

class MiniGameMainPage : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(MiniGameMainPage)
    /// A new scene with the page.
    static engine::Scene* scene();
    bool init() override;
    void onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event* event) override;

protected:
    MiniGameMainPage() = default;
};
