#include "MiniGames/MiniGameFrame.h"

#include "MiniGames/MiniGameBaseLayer.h"
#include "MiniGames/MiniGameCommomBgLayer.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/core/Scene.h"

namespace minigame {

engine::Scene* gameScene(engine::Layer* game, int backgroundZ, int gameZ, bool withTimer, int seconds,
                         MiniGameCommomBgLayer** hud) {
    auto* scene = engine::Scene::create();
    if (MiniGameBgLayer* bg = MiniGameBgLayer::layerWithFile(MiniGameUtil::getUICommonPath("gamebg.jpg").c_str()))
        scene->addChild(bg, backgroundZ);
    if (!game) return scene;
    scene->addChild(game, gameZ);
    MiniGameCommomBgLayer* layer = MiniGameCommomBgLayer::creatUILayer(withTimer, seconds);
    if (layer) scene->addChild(layer, 3);
    if (hud) *hud = layer;
    return scene;
}

}  // namespace minigame
