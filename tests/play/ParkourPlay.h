#pragma once
// The hover-board race played through the driver: a race pushed over a park, swipes, props put on the
// road, the run ended and its result panel.
#include <string>
#include <vector>

#include "App/GameDataService.h"
#include "Extension/HandBookService.h"
#include "GamePlay/HeroSprite.h"
#include "GamePlay/MapNode.h"
#include "GamePlay/ParkourScene.h"
#include "GamePlay/PropSprite.h"
#include "GamePlay/SpeedService.h"
#include "ScenePlay.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Random.h"
#include "engine/core/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Text.h"

class Race : public ScenePlay {
protected:
    static GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }
    static HandBookService* book() { return qp::Singleton<HandBookService>::getInstance(); }
    /// The driver on an empty scene, the road's random numbers the same every run.
    void launchForARace() {
        engine::Random::srand48(7);
        gameData()->setEnterFromHandBook(false);
        launch([] { return engine::Scene::create(); });
    }
    void SetUp() override {
        launchForARace();
        // the park under the race, whatever an earlier test in this process left running
        engine::Director* director = engine::Director::getInstance();
        auto* park = engine::Scene::create();
        park->setName("park");
        director->popToRootScene();
        director->replaceScene(park);
        driver->step(1);
        engine::AudioEngine::getInstance()->playMusic("sound/game.mp3");
        director->pushScene(ParkourScene::scene());
        driver->step(2);  // the scene enters; the first frame starts the ride
        race = top<ParkourScene>();
        ASSERT_NE(race, nullptr);
        hero = race->getHero();
        ASSERT_EQ(race->getState(), ParkourScene::StateRacing);
    }
    void TearDown() override {
        engine::Director::getInstance()->popToRootScene();
        driver->step(1);
        gameData()->setEnterFromHandBook(false);
        SpeedService::getInstance()->stopAllSpeed();
        SpeedService::getInstance()->restart();
    }
    /// The road stands still and empty: what a test puts on it is all there is.
    void holdTheRoad() {
        SpeedService::getInstance()->stopAllSpeed();
        for (PropSprite* prop : race->getRoad()->getProps()) prop->removeFromParent();
        race->getRoad()->getProps().clear();
    }
    /// A prop on the road with its centre at a world point.
    template <class P>
    P* place(P* prop, const engine::Vec2& world) {
        engine::Node* batch = race->getRoad()->getPropLayers()[0]->getChildByTag(MapNode::kBatchTag);
        batch->addChild(prop);
        const engine::Vec2 origin = batch->convertToNodeSpace(world);
        prop->setPosition(origin);
        race->getRoad()->getProps().push_back(prop);
        return prop;
    }
    engine::Vec2 heroWorld() const { return hero->convertToWorldSpace(engine::Vec2(hero->getContentSize().width / 2, 30)); }
    void swipe(float dx) {
        const engine::Vec2 from(160, 200);
        driver->touchDown(from);
        driver->step(1);
        driver->touchMove(from + engine::Vec2(dx / 2, 0));
        driver->touchMove(from + engine::Vec2(dx, 0));
        driver->step(1);
        driver->touchUp(from + engine::Vec2(dx, 0));
        driver->step(1);
    }
    /// Ends the run with a head-on crash and waits for the panel.
    void crash() {
        place(ObstacleSprite::create(ObstacleCrate), heroWorld());
        driver->step(2);
        ASSERT_EQ(race->getState(), ParkourScene::StateCrashed);
        driver->advance(1.5);
        ASSERT_NE(race->getChildByTag(ParkourScene::kResultTag), nullptr);
    }
    /// The race on the screen ridden as it comes, without a swipe, until the run ends; then the result panel.
    void rideUntilTheRunEnds(double limit = 120) {
        race = top<ParkourScene>();
        ASSERT_NE(race, nullptr);
        hero = race->getHero();
        for (double t = 0; t < limit && race->getState() == ParkourScene::StateRacing; t += 0.5) driver->advance(0.5);
        ASSERT_NE(race->getState(), ParkourScene::StateRacing) << "the run ended within " << limit << " s";
        driver->advance(1.5);
        ASSERT_NE(race->getChildByTag(ParkourScene::kResultTag), nullptr) << "the result panel";
    }
    std::string panelText(const std::string& name) const {
        auto* text = dynamic_cast<engine::ui::Text*>(driver->find(name));
        return text ? text->getString() : "<none>";
    }
    static bool shows(engine::Sprite* sprite, int k) {
        const std::string path = k == 5 ? ParkourScene::kEmptySlot
                                        : "Images/gameplay/Parkour/parkourUI/ui_jb_" + std::to_string(k) + ".png";
        return sprite && sprite->getTexture() == engine::TextureCache::getInstance()->addImage(path);
    }
    ParkourScene* race = nullptr;
    HeroSprite* hero = nullptr;
};
