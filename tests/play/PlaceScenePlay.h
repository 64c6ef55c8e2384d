#pragma once
// Play tests of the town's places (park, shop, their rooms): each starts from an empty scene with the arcade's
// table read, no unlock pending and not opened from the collection book, and leaves the arcade as it found it.
#include "App/GameDataService.h"
#include "Framework/Singleton.h"
#include "MiniGames/MiniGameData.h"
#include "MiniGames/MiniGameService.h"
#include "ScenePlay.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

class PlaceScenePlay : public ScenePlay {
protected:
    using SCENE = GameDataService::SCENE;
    static GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }

    void SetUp() override {
        MiniGameService::getInstance()->reset();
        gameData()->pendingUnlock = false;
        gameData()->setEnterFromHandBook(false);
        launch([] {
            qp::Singleton<MiniGameData>::getInstance()->reset();
            qp::Singleton<MiniGameData>::getInstance()->initGame("GameData/MiniGameInfo.csv", MiniGameSetting{});
            return engine::Scene::create();
        });
    }
    void TearDown() override {
        if (driver) {
            engine::Director::getInstance()->popToRootScene();
            driver->step(2);
        }
        gameData()->pendingUnlock = false;
        MiniGameService::getInstance()->reset();
        qp::Singleton<MiniGameData>::getInstance()->reset();
    }
};
