#pragma once
// A layer that hears the hardware keys: its init switches key events on. Key releases do nothing here;
// a scene that reacts to the back key overrides onKeyReleased.
#include "engine/core/Layer.h"

class LXKeyPadScence : public engine::Layer {
public:
    bool init() override;
    void onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event* event) override;

protected:
    LXKeyPadScence() = default;
    ~LXKeyPadScence() override = default;
};
