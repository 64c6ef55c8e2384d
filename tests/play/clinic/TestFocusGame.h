#pragma once
// A small game of the frame tests' own, pushed by a tool: won or left by the test.
#include "GamePlay/MiniGameProtocol.h"
#include "engine/core/Scene.h"

class TestFocusGame : public DelegatedMiniGame<EyesFocusSceneDelegate, &EyesFocusSceneDelegate::EyesFocusComplete> {
public:
    ENGINE_CREATE_FUNC(TestFocusGame)
    static engine::Scene* scene() {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(create(), 0, minigame::kGameLayerTag);
        return scene;
    }
    void win() { reportAndPop(); }
};
