/*
 * Switches key events on once the base layer's init succeeds, and ignores releases by default.
 */
#include "UICommon/LXKeyPadScence.h"

bool LXKeyPadScence::init() {
    if (!engine::Layer::init()) return false;
    setKeypadEnabled(true);
    return true;
}

void LXKeyPadScence::onKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) {}
