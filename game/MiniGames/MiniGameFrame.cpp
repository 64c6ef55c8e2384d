#include "MiniGames/MiniGameFrame.h"

#include "MiniGames/MiniGameBaseLayer.h"
#include "MiniGames/MiniGameCommomBgLayer.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/core/Scene.h"

namespace minigame {

engine::Scene* gameScene(engine::Layer* game, int backgroundZ, int gameZ, bool withTimer, int seconds,
                         MiniGameCommomBgLayer** hud) {
    return gameSceneWithBackground(MiniGameUtil::getUICommonPath("gamebg.jpg"), game, backgroundZ, gameZ, withTimer, seconds, hud);
}

engine::Scene* gameSceneWithBackground(const std::string& background, engine::Layer* game, int backgroundZ, int gameZ,
                                       bool withTimer, int seconds, MiniGameCommomBgLayer** hud) {
    auto* scene = engine::Scene::create();
    if (!background.empty())
        if (MiniGameBgLayer* bg = MiniGameBgLayer::layerWithFile(background.c_str())) scene->addChild(bg, backgroundZ);
    if (!game) return scene;
    scene->addChild(game, gameZ);
    MiniGameCommomBgLayer* layer = MiniGameCommomBgLayer::creatUILayer(withTimer, seconds);
    if (layer) scene->addChild(layer, 3);
    if (hud) *hud = layer;
    return scene;
}

}  // namespace minigame
