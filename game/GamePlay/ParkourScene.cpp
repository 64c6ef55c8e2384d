#include "GamePlay/ParkourScene.h"

#include "UICommon/SceneLayout.h"
#include "engine/core/Director.h"

engine::Scene* ParkourScene::scene() { return scenelayout::sceneWith(ParkourScene::create()); }

bool ParkourScene::init() {
    if (!engine::Layer::init()) return false;
    setKeypadEnabled(true);
    return true;
}

void ParkourScene::onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event*) {
    if (key == engine::EventKeyboard::KeyCode::KEY_BACK) engine::Director::getInstance()->popScene();
}
