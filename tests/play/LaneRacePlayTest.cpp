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
    /// The road stands still and empty.
    void holdTheRoad() {
        MiniSpeedService::getInstance()->stopAllSpeed();
        clearTheRoad();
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
    driver->advance(2.0);
    MiniGameResult* page = nullptr;
    for (engine::Node* child : running()->getChildren())
        for (engine::Node* inner : child->getChildren())
            if (auto* p = dynamic_cast<MiniGameResult*>(inner)) page = p;
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isReached());
    EXPECT_EQ(page->getPayout(), 0) << "the race pays no coins";
    EXPECT_EQ(driver->userDefaults().getIntegerForKey(MiniGameParkourScene::kHighScoreKey, -1), 1);
    ASSERT_TRUE(driver->tap("quitButton"));
    driver->step(2);
    EXPECT_EQ(running(), opener) << "quit leaves the race";
}

TEST_F(LaneRace, SwipesOfTenPointsChangeOneLaneAndTurnsQueueUntilTheEdgeDropsThem) {
    countDown();
    holdTheRoad();
    const float middle = hero->getPositionX();
    swipe(9.5f);  // short of 10 points
    driver->advance(0.3);
    EXPECT_EQ(hero->getRoadId(), 2);
    swipe(10);
    driver->advance(0.3);
    EXPECT_EQ(hero->getRoadId(), 3);
    EXPECT_FLOAT_EQ(hero->getPositionX(), middle + lane);

    // right in lane 3: no turn, but the move point is set and the touch stays armed, so the same finger
    // turns left once it is 10 points left of where it came down
    const engine::Vec2 from(160, 300);
    driver->touchDown(from);
    driver->step(1);
    driver->touchMove(from + engine::Vec2(20, 0));
    driver->step(1);
    EXPECT_EQ(hero->getMovePoint(), engine::Vec2(lane, 0));
    EXPECT_EQ(hero->getRoadId(), 3);
    driver->touchMove(from + engine::Vec2(-10, 0));
    driver->step(1);
    driver->touchUp(from + engine::Vec2(-10, 0));
    driver->advance(0.3);
    EXPECT_EQ(hero->getRoadId(), 2);
    EXPECT_FLOAT_EQ(hero->getPositionX(), middle);

    // from lane 3 three swipes left, the second and third during the first turn: two turns run, the
    // third meets the edge and goes with the queue; the car turns freely afterwards
    swipe(30);
    driver->advance(0.3);
    ASSERT_EQ(hero->getRoadId(), 3);
    swipe(-30);
    swipe(-30);
    swipe(-30);
    EXPECT_EQ(hero->getQueuedMoves().size(), 2u);
    driver->advance(0.8);
    EXPECT_EQ(hero->getRoadId(), 1);
    EXPECT_FLOAT_EQ(hero->getPositionX(), middle - lane);
    EXPECT_TRUE(hero->canMove());
    EXPECT_TRUE(hero->getQueuedMoves().empty());
    swipe(30);
    driver->advance(0.3);
    EXPECT_EQ(hero->getRoadId(), 2);
}

TEST_F(LaneRace, SideBumpsWearTheCarDownAndTheThirdEndsTheRace) {
    countDown();
    holdTheRoad();
    const char* const runsAfter[] = {"Animation_run_2", "Animation_run_3"};
    for (int bump = 1; bump <= 3; ++bump) {
        // a rock in the lane on the car's right, level with it; the car turns into it
        auto* rock = place(MiniObstacleSprite::create(ObstacleRock), inFront(0) + engine::Vec2(lane, 0));
        const engine::Vec2 start = hero->getPosition();
        driver->step(1);
        EXPECT_EQ(rock->getSide(), PropHitRight);
        swipe(30);
        driver->step(12);
        EXPECT_EQ(hero->getBlood(), 3 - bump);
        const std::vector<std::string> played = effectsPlayed();
        EXPECT_EQ(played.back(), bump < 3 ? MiniHeroSprite::kSideBump : MiniHeroSprite::kCrash);
        if (bump < 3) {
            EXPECT_EQ(currentAnimation(), "Animation_crash_right_" + std::to_string(bump));
            EXPECT_EQ(hero->getPosition(), start) << "back where the turn began";
            EXPECT_EQ(hero->getRoadId(), 2);
            clearTheRoad();
            driver->advance(1.0);
            EXPECT_EQ(currentAnimation(), runsAfter[bump - 1]);
        }
    }
    EXPECT_NE(driver->findIncludingHidden(MiniHeroSprite::kExhaustName), nullptr);
    driver->step(1);
    EXPECT_EQ(race->getState(), MiniGameParkourScene::StateCrashed);
    driver->advance(3.1);
    EXPECT_NE(driver->find("gameOverPanel"), nullptr);
}

TEST_F(LaneRace, PickupsChangeTheArcadesSpeedAndTheSuperCarDrawsThePickupsAhead) {
    countDown();
    holdTheRoad();
    const float parkSpeed = SpeedService::getInstance()->getSpeed();
    MiniSpeedService::getInstance()->restart();
    place(MiniGamePropSprite::create(GamePropSpeedUp), inFront(0));
    driver->step(30);
    EXPECT_EQ(MiniSpeedService::getInstance()->getSpeed(), 250);
    EXPECT_NE(hero->getActionByTag(HeroSpeedUp), nullptr);  // the glide forward
    place(MiniGamePropSprite::create(GamePropSlowDown), inFront(0));
    driver->step(60);
    EXPECT_EQ(MiniSpeedService::getInstance()->getSpeed(), 150);
    EXPECT_EQ(SpeedService::getInstance()->getSpeed(), parkSpeed) << "the park race's speed is its own";
    MiniSpeedService::getInstance()->stopAllSpeed();

    // the super car: a pickup ahead within 200 points is drawn in by a fifth of its gap each frame
    place(MiniGamePropSprite::create(GamePropSuperCar), inFront(0));
    driver->step(1);
    ASSERT_TRUE(hero->getSuperCar());
    auto* star = place(MiniGamePropSprite::create(GamePropStar), inFront(150) + engine::Vec2(lane, 0));
    driver->step(1);
    ASSERT_TRUE(star->isDrawnToHero());
    for (int frame = 0; frame < 3; ++frame) {
        const engine::Vec2 from = star->getPosition();
        driver->step(1);
        const engine::Vec2 target = star->getParent()->convertToNodeSpace(hero->getPosition());
        EXPECT_NEAR((target - star->getPosition()).x, 0.8f * (target - from).x, 0.01f);
        EXPECT_NEAR((target - star->getPosition()).y, 0.8f * (target - from).y, 0.01f);
    }
    const int before = race->getGameScore();
    driver->advance(1.0);
    EXPECT_EQ(race->getGameScore(), before + 1);
}

TEST_F(LaneRace, TheHeadUpLayerCountsTheSceneryChunksAsTheLevel) {
    countDown();
    clearTheRoad();
    EXPECT_EQ(shownLevel(), "1");
    std::vector<int> levels;
    for (int frame = 0; frame < 60 * 30 && race->getChunkCount() < 4; ++frame) {
        const int chunks = race->getChunkCount();
        driver->step(1);
        clearTheRoad();
        if (race->getChunkCount() != chunks) {
            driver->step(1);
            levels.push_back(std::stoi(shownLevel()));
        }
    }
    // city (scenery 1), bridge 2, beach (scenery 2), bridge 3
    EXPECT_EQ(levels, (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(race->getMapNode()->getChunkLayers()[2]->isVisible(), true) << "the beach after the city";
}

TEST_F(LaneRace, RestartPutsTheCarAndTheRoadBackAndWaitsKeepingTheScore) {
    countDown();
    swipe(-30);
    driver->advance(6.0);  // past the first scenery chunk
    race->AddGameScore();
    const int score = race->getGameScore();
    ASSERT_GT(race->getChunkCount(), 0);
    race->restart(nullptr);
    EXPECT_EQ(race->getState(), MiniGameParkourScene::StateWaiting);
    EXPECT_EQ(race->getLevel(), 0);
    EXPECT_EQ(race->getChunkCount(), 0);
    EXPECT_EQ(race->getGameScore(), score);
    EXPECT_EQ(hero->getBlood(), 3);
    EXPECT_EQ(hero->getRoadId(), 2);
    EXPECT_EQ(currentAnimation(), "Animation_wait");
    EXPECT_EQ(race->getMapNode()->getMapsHeight(), race->getMapNode()->getChunkLayers()[0]->getContentSize().height);
    driver->advance(1.0);
    EXPECT_EQ(race->getMapNode()->getPositionY(), 0) << "nothing starts the race again";
}

}  // namespace
