#include "MiniGames/MiniGameFrame.h"

#include "MiniGames/MiniGameBaseLayer.h"
#include "MiniGames/MiniGameCommomBgLayer.h"
#include "MiniGames/MiniGameData.h"
#include "MiniGames/MiniGameResult.h"
#include "MiniGames/MiniGameService.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/core/Scene.h"

namespace minigame {

std::string commonBackground() { return MiniGameUtil::getUICommonPath("gamebg.jpg"); }

engine::Scene* gameScene(engine::Layer* game, int backgroundZ, int gameZ, bool withTimer, int seconds,
                         MiniGameCommomBgLayer** hud) {
    return gameSceneWithBackground(commonBackground(), game, backgroundZ, gameZ, withTimer, seconds, hud);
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

// ---- the count-down games ----

CountDownGame::CountDownGame(int gameId) {
    _gameBean = qp::Singleton<MiniGameData>::getInstance()->getMiniGameByID(gameId);
    _bestScore = MiniGameService::getIntegerForKey(_gameBean.getKey(), 0);
}

engine::Scene* CountDownGame::sceneAround(CountDownGame* game, const GameSceneFrame& frame) {
    engine::Scene* scene = gameSceneWithBackground(frame.background, game, frame.backgroundZ, frame.gameZ, frame.withTimer,
                                                   frame.seconds, game ? &game->_hud : nullptr);
    if (!game) return scene;
    game->sceneBuilt(scene);
    game->initCountDownLayer();
    return scene;
}

void CountDownGame::initCountDownLayer() {
    if (getParent()) getParent()->addChild(MiniGameCountDownLayer::scene(this), 10);
    _state = -1;
}

void CountDownGame::showGameOver() {
    if (getParent()) getParent()->addChild(MiniGameGameOver::scene(this), 10);
    _state = 1;
}

void CountDownGame::showClock(int seconds) {
    if (_hud) _hud->getScoreAndTimer(seconds, getScore());
}

bool CountDownGame::targetReached() const { return MiniGameService::getInstance()->targetModeAndReachTheGoal(getScore()); }

void CountDownGame::goStart() {
    _state = 0;
    started();
}

void CountDownGame::ToResult() {
    MiniGameResult::showResult(_gameBean, getScore());
    resultShown();
}

}  // namespace minigame
