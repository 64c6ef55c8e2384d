#include "MiniGames/MiniGameMainPage.h"

#include "UICommon/SceneLayout.h"
#include "engine/core/Director.h"

engine::Scene* MiniGameMainPage::scene() { return scenelayout::sceneWith(MiniGameMainPage::create()); }

bool MiniGameMainPage::init() {
    if (!engine::Layer::init()) return false;
    setKeypadEnabled(true);
    return true;
}

void MiniGameMainPage::onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event*) {
    if (key == engine::EventKeyboard::KeyCode::KEY_BACK) engine::Director::getInstance()->popScene();
}
