/*
 * Assembles a game's scene and carries the game from start to result. The scene gets its
 * background, the game and the head-up layer, whose pointer is stored in the game; then the game's
 * own hooks run and add a start layer. When that layer calls goStart(), the state becomes 0 and
 * play begins. At the end the game-over panel is added to the game's parent, and its OK comes back
 * as ToResult(), which shows the result page.
 */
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
    // Without a game the scene holds at most the background, and *hud is left untouched.
    if (!game) return scene;
    scene->addChild(game, gameZ);
    MiniGameCommomBgLayer* layer = MiniGameCommomBgLayer::creatUILayer(withTimer, seconds);
    if (layer) scene->addChild(layer, 3);
    if (hud) *hud = layer;
    return scene;
}

// ---- the games ----

ArcadeGame::ArcadeGame(int gameId, int state) : _state(state) {
    _gameBean = qp::Singleton<MiniGameData>::getInstance()->getMiniGameByID(gameId);
    _bestScore = MiniGameService::getIntegerForKey(_gameBean.getKey(), 0);
}

engine::Scene* ArcadeGame::sceneAround(ArcadeGame* game, const GameSceneFrame& frame) {
    engine::Scene* scene = gameSceneWithBackground(frame.background, game, frame.backgroundZ, frame.gameZ, frame.withTimer,
                                                   frame.seconds, game ? &game->_hud : nullptr);
    if (!game) return scene;
    // Both hooks run after the game has its parent and its _hud; the start layers are added to
    // getParent(), so an earlier call would add nothing.
    game->sceneBuilt(scene);
    game->addStartLayer();
    return scene;
}

void ArcadeGame::showGameOver(int overState) {
    if (getParent()) getParent()->addChild(MiniGameGameOver::scene(this), 10);
    _state = overState;
}

void ArcadeGame::showClock(int seconds) {
    if (_hud) _hud->getScoreAndTimer(seconds, getScore());
}

bool ArcadeGame::targetReached() const { return MiniGameService::getInstance()->targetModeAndReachTheGoal(getScore()); }

// Counts 60 frames as a second: with limit 1200, frame 90 shows 1110 / 60 = 18. The clock is
// updated before the end is tested, so the final score is shown too. Once this returns true the
// caller must stop calling it, or another panel would be added.
bool ArcadeGame::clockFrame(int frames, int limit) {
    showClock((limit - frames) / 60);
    const bool reached = targetReached();
    if (frames < limit && !reached) return false;
    showGameOver();
    return true;
}

void ArcadeGame::play() {
    _state = 0;
    started();
}

void ArcadeGame::ToResult() {
    MiniGameResult::showResult(_gameBean, getScore());
    resultShown();
}

CountDownGame::CountDownGame(int gameId) : ArcadeGame(gameId, -1) {}

void CountDownGame::initCountDownLayer() {
    if (getParent()) getParent()->addChild(MiniGameCountDownLayer::scene(this), 10);
    _state = -1;
}

void CountDownGame::goStart() { play(); }

TapGame::TapGame(int gameId, bool standsStill) : ArcadeGame(gameId, 0), _standsStill(standsStill) {}

void TapGame::initTapLayer() {
    if (getParent()) getParent()->addChild(MiniGameTapLayer::scene(this), 10);
    // A game that stands still waits in state -1 until the tap leads to play(); the others keep
    // their state.
    if (_standsStill) _state = -1;
}

void TapGame::goStart() { play(); }

}  // namespace minigame
