#pragma once
// A minimal arcade game for the play tests: it stands in the arcade's frame as every game does (the
// background, its layer, the head-up layer with a 20 s clock, the count-down), counts its clock in
// update steps while it runs, and ends on command with a given score, or when the target is reached or
// the time is over; its game-over panel leads to the result page.
#include <string>

#include "MiniGames/MiniGameBaseLayer.h"
#include "MiniGames/MiniGameCommomBgLayer.h"
#include "MiniGames/MiniGameResult.h"
#include "MiniGames/MiniGameService.h"
#include "MiniGames/MiniGameStartLayers.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/core/Scene.h"

class ArcadeTestGame : public MiniGameBaseLayer, public MiniGameCountDownFinishedDelegate, public MiniGameGameOverDelegate {
public:
    static constexpr int kSeconds = 20;
    /// How many games were made (the scene factory counts them).
    static int& made() {
        static int n = 0;
        return n;
    }

    static engine::Scene* scene() {
        ++made();
        auto* scene = engine::Scene::create();
        if (MiniGameBgLayer* bg = MiniGameBgLayer::layerWithFile(MiniGameUtil::getUICommonPath("gamebg.jpg").c_str()))
            scene->addChild(bg, -2);
        auto* game = new ArcadeTestGame();
        game->init();
        game->autorelease();
        game->setName("testGame");
        scene->addChild(game, 0);
        game->_hud = MiniGameCommomBgLayer::creatUILayer(true, kSeconds);
        scene->addChild(game->_hud, 3);
        scene->addChild(MiniGameCountDownLayer::scene(game), 10);
        return scene;
    }

    bool init() override {
        if (!MiniGameBaseLayer::init()) return false;
        _gameBean = qp::Singleton<MiniGameData>::getInstance()->getMiniGameByID(MiniGameService::getInstance()->getGlobleGameId());
        scheduleUpdate();
        return true;
    }

    void goStart() override { state = 0; }

    void update(float) override {
        if (state != 0) return;
        ++steps;
        const int time = kSeconds - steps / 60;
        _hud->getScoreAndTimer(time, score);
        if (MiniGameService::getInstance()->targetModeAndReachTheGoal(score) || time <= 0) end();
    }

    /// Sets the score; the game ends on the next step when it reaches the target.
    void setScore(int s) { score = s; }
    /// Ends the game now with `s`.
    void endWith(int s) {
        score = s;
        MiniGameService::getInstance()->targetModeAndReachTheGoal(score);
        end();
    }
    void ToResult() override { MiniGameResult::showResult(_gameBean, score); }

    int state = -1;
    int steps = 0;
    int score = 0;

private:
    void end() {
        if (state == 1) return;
        state = 1;
        getParent()->addChild(MiniGameGameOver::scene(this), 10);
    }

    MiniGameCommomBgLayer* _hud = nullptr;
};
