// The arcade's lane race created directly (no page opens it) and played through the driver with a seeded
// road: the count-down, swipes from lane to lane, stars and pickups, bumps and the crash that ends the race,
// the game-over panel and the result page of free play.
#include <algorithm>
#include <string>
#include <vector>

#include "ArcadePlay.h"
#include "MiniGames/LaneRace/MiniGameParkourScene.h"
#include "MiniGames/LaneRace/MiniHeroSprite.h"
#include "MiniGames/LaneRace/MiniLaneRoad.h"
#include "MiniGames/MiniGameCommomBgLayer.h"
#include "MiniGames/MiniGameResult.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Layer.h"
#include "engine/core/Random.h"
#include "engine/skeleton/SkeletonNode.h"

namespace {

class LaneRace : public ArcadePlay {
protected:
    static constexpr long kSeed = 46;

    void SetUp() override {
        ArcadePlay::SetUp();
        engine::Random::srand48(kSeed);
        MiniGameService::getInstance()->setGlobleGameId(12);
        engine::Director::getInstance()->pushScene(MiniGameParkourScene::scene());
        driver->step(2);
        race = top<MiniGameParkourScene>();
        ASSERT_NE(race, nullptr);
        hero = race->getHero();
        lane = 3 * race->getMapNode()->getTileSize().width;
    }
    void TearDown() override {
        MiniSpeedService::getInstance()->stopAllSpeed();
        MiniSpeedService::getInstance()->restart();
        ArcadePlay::TearDown();
    }
    /// The count-down runs out and the next frame starts the race.
    void countDown() {
        driver->advance(4.1);
        ASSERT_EQ(race->getState(), MiniGameParkourScene::StateRacing);
    }
    /// The road keeps moving but carries nothing: what a test puts on it is all there is.
    void clearTheRoad() {
        for (PropSprite* prop : race->getMapNode()->getProps()) prop->removeFromParent();
        race->getMapNode()->getProps().clear();
    }
    /// A road object with its centre at a world point, in the container of the chunk under the car.
    template <class P>
    P* place(P* prop, const engine::Vec2& world) {
        engine::Node* batch = race->getMapNode()->getPropLayers()[0]->getChildByTag(MapNode::kBatchTag);
        batch->addChild(prop);
        prop->setPosition(batch->convertToNodeSpace(world));
        race->getMapNode()->getProps().push_back(prop);
        return prop;
    }
    /// A world point `ahead` points in front of the car's centre.
    engine::Vec2 inFront(float ahead) const {
        const engine::Size size = hero->getContentSize();
        return hero->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2 + ahead));
    }
    void swipe(float dx) {
        const engine::Vec2 from(160, 300);
        driver->touchDown(from);
        driver->step(1);
        driver->touchMove(from + engine::Vec2(dx, 0));
        driver->step(1);
        driver->touchUp(from + engine::Vec2(dx, 0));
        driver->step(1);
    }
    std::string currentAnimation() const {
        engine::skeleton::TrackEntry* entry = hero->getSkeleton()->getCurrent(0);
        return entry ? entry->getAnimationName() : "(none)";
    }
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> files;
        for (const engine::AudioCall& call : engine::AudioEngine::getInstance()->getCalls("playEffect"))
            files.push_back(call.file);
        return files;
    }
    std::string shownLevel() const { return race->getHeadUpLayer()->getTimeLable()->getText(); }

    MiniGameParkourScene* race = nullptr;
    MiniHeroSprite* hero = nullptr;
    float lane = 0;
};

TEST_F(LaneRace, ARaceFromTheCountDownThroughLanesAStarAndACrashToTheResultPage) {
    EXPECT_EQ(race->getState(), MiniGameParkourScene::StateWaiting);
    EXPECT_EQ(currentAnimation(), "Animation_wait");
    EXPECT_FALSE(race->getHeadUpLayer()->getClock()->isVisible());
    EXPECT_TRUE(race->getHeadUpLayer()->getLevel()->isVisible());
    countDown();
    EXPECT_EQ(shownLevel(), "1");

    // lane changes: left, then right twice (the second waits for the first)
    const float middle = hero->getPositionX();
    swipe(-30);
    driver->advance(0.3);
    EXPECT_EQ(hero->getRoadId(), 1);
    EXPECT_FLOAT_EQ(hero->getPositionX(), middle - lane);
    swipe(30);
    swipe(30);
    driver->advance(0.5);
    EXPECT_EQ(hero->getRoadId(), 3);
    EXPECT_FLOAT_EQ(hero->getPositionX(), middle + lane);
    const std::vector<std::string> turns = effectsPlayed();
    EXPECT_EQ(std::count(turns.begin(), turns.end(), MiniHeroSprite::kTurnRight), 2);

    // a star met on the road
    clearTheRoad();
    place(MiniGamePropSprite::create(GamePropStar), inFront(80));
    driver->advance(0.8);
    EXPECT_EQ(race->getGameScore(), 1);
    EXPECT_TRUE(race->getMapNode()->getProps().empty());

    // a barrier head-on ends the race
    place(MiniObstacleSprite::create(ObstacleBarrier), inFront(80));
    driver->advance(0.8);
    EXPECT_EQ(hero->getBlood(), 0);
    EXPECT_EQ(MiniSpeedService::getInstance()->getSpeed(), 0);
    EXPECT_EQ(race->getState(), MiniGameParkourScene::StateCrashed);
    EXPECT_NE(driver->findIncludingHidden(MiniHeroSprite::kExhaustName), nullptr);
    driver->advance(2.0);
    EXPECT_EQ(driver->find("gameOverPanel"), nullptr) << "the panel waits 3 s";
    driver->advance(3.5);
    ASSERT_TRUE(driver->tap("okButton"));
    driver->advance(1.0);
    MiniGameResult* page = nullptr;
    for (engine::Node* child : running()->getChildren())
        for (engine::Node* inner : child->getChildren())
            if (auto* p = dynamic_cast<MiniGameResult*>(inner)) page = p;
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isReached());
    EXPECT_EQ(page->getPayout(), 0) << "the race pays no coins";
    EXPECT_EQ(driver->userDefaults().getIntegerForKey(MiniGameParkourScene::kHighScoreKey, -1), 1);
}

}  // namespace
