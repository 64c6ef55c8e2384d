// The hover-board race played through the driver: lanes, stars and pickups, bumps and the crash,
// medals, the best score, the result panel and what leaving it counts.
#include "ParkourPlay.h"
#include "Framework/QPUIHelper.h"
#include "engine/core/Layer.h"
#include "engine/layout/Timeline.h"
#include "engine/tilemap/TMXLayer.h"

namespace {

TEST_F(Race, TheRunStartsWithTheEngineSoundTheRideAndTheFingerHint) {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    engine::AudioCall loop;
    // If several effects matched, the last one would be kept. Its id is what the checks below ask
    // the audio engine about, since a loop can be stopped by id long after the call that began it.
    for (const engine::AudioCall& call : audio->getCalls("playEffect"))
        if (call.file == HeroSprite::kEngineLoop) loop = call;
    EXPECT_TRUE(loop.loop);
    EXPECT_NE(loop.id, 0u);
    EXPECT_FALSE(audio->isEffectPlaying(loop.id));  // the ride stops it
    EXPECT_TRUE(audio->isMusicPaused());
    EXPECT_EQ(hero->getTimeline()->getPlayingAnimation(), "animation_run_1");
    // The hint is still hidden at the start, so the lookup has to include hidden nodes.
    engine::Node* finger = driver->findIncludingHidden("finger");
    ASSERT_NE(finger, nullptr);
    EXPECT_FALSE(finger->isVisible());
    // The resting x is read before the hint moves. At 0.7 s the finger must be left of it, and 3 s
    // later hidden and back on exactly this x.
    const float x = finger->getPositionX();
    driver->advance(0.7);
    EXPECT_TRUE(finger->isVisible());
    EXPECT_LT(finger->getPositionX(), x);
    driver->advance(3.0);
    EXPECT_FALSE(finger->isVisible());
    EXPECT_FLOAT_EQ(finger->getPositionX(), x);
}

TEST_F(Race, SwipesChangeOneLaneAtATimeQueueDuringAChangeAndStopAtTheEdges) {
    holdTheRoad();
    // Later positions are worked out from these two values, so the checks hold for any window
    // width. Lanes are numbered 1 to 3 and the run starts in 2; 96 is three road tiles of 32.
    const float middle = hero->getPositionX(), lane = hero->getMoveDistance();
    EXPECT_EQ(lane, 96);
    swipe(6);  // too short
    driver->advance(0.3);
    EXPECT_EQ(hero->getRoadId(), 2);
    swipe(120);  // long: still one lane
    driver->advance(0.3);
    EXPECT_EQ(hero->getRoadId(), 3);
    EXPECT_FLOAT_EQ(hero->getPositionX(), middle + lane);
    // She is 96 right of the middle, so the track slides 48 the other way.
    EXPECT_EQ(race->getTrackLayer()->getPositionX(), -48);  // the camera takes half the offset
    swipe(40);  // the right edge
    driver->advance(0.3);
    EXPECT_EQ(hero->getRoadId(), 3);
    // No step runs between the two swipes, so the second finds the first change still under way
    // and waits in the queue. The 0.6 s then cover both changes, 3 to 2 and 2 to 1, which ends one
    // lane left of the middle.
    swipe(-40);
    swipe(-40);  // during the first change: queued
    EXPECT_EQ(hero->getQueuedMoves().size(), 1u);
    driver->advance(0.6);
    EXPECT_EQ(hero->getRoadId(), 1);
    EXPECT_FLOAT_EQ(hero->getPositionX(), middle - lane);
    // Changes queued toward the edge are dropped with the rest of the queue at the edge.
    hero->RunHeroAction(HeroMoveRight, HeroStopNone);
    // The move right above starts at once and these three wait. She goes 1 to 2, then back 2 to 1;
    // the second left meets the edge and takes the last right with it. Had that right survived,
    // she would end in lane 2.
    hero->RunHeroAction(HeroMoveLeft, HeroStopNone);
    hero->RunHeroAction(HeroMoveLeft, HeroStopNone);
    hero->RunHeroAction(HeroMoveRight, HeroStopNone);
    driver->advance(0.6);
    EXPECT_EQ(hero->getRoadId(), 1);
    EXPECT_TRUE(hero->getQueuedMoves().empty());
    const std::vector<std::string> played = driver->audio().getPlayedEffects();
    EXPECT_NE(std::find(played.begin(), played.end(), HeroSprite::kTurnLeft), played.end());
    EXPECT_NE(std::find(played.begin(), played.end(), HeroSprite::kTurnRight), played.end());
}

TEST_F(Race, AStarAddsOneAndThePickupsDoWhatTheySay) {
    holdTheRoad();
    for (int i = 1; i <= 3; ++i) {
        auto* star = place(GamePropSprite::create(GamePropStar), heroWorld());
        // Collecting the star takes it off its parent. This extra reference keeps the object
        // alive, so that getParent can still be asked afterwards.
        engine::RefPtr<GamePropSprite> keep(star);
        driver->step(1);
        EXPECT_EQ(race->getGameScore(), i);
        EXPECT_EQ(star->getParent(), nullptr);
        EXPECT_FLOAT_EQ(hero->getStarPitch(), 1.0f + 0.1f * float(i));  // quick stars climb
    }
    EXPECT_EQ(race->getScoreLabel()->getString(), "3");
    // A pause of 0.6 s ends the series, and the pitch drops from 1.3 back to 1.0.
    driver->advance(0.6);
    EXPECT_FLOAT_EQ(hero->getStarPitch(), 1.0f);
    EXPECT_TRUE(race->getRoad()->getProps().empty());

    // The two speed pickups are judged by the service's speed, so it runs for this part and is
    // stopped again before the super car, where stars are placed at measured distances from her.
    SpeedService::getInstance()->restart();
    place(GamePropSprite::create(GamePropSpeedUp), heroWorld());
    driver->step(1);
    // The step before makes the contact; these ten give the speed time to pass 200.
    driver->step(10);
    EXPECT_GT(SpeedService::getInstance()->getSpeed(), 200);
    EXPECT_NE(hero->getActionByTag(HeroSpeedUp), nullptr);  // the forward glide
    driver->advance(1.0);
    place(GamePropSprite::create(GamePropSlowDown), heroWorld());
    driver->step(60);
    EXPECT_EQ(SpeedService::getInstance()->getSpeed(), 150);
    // Slowing down has to replace the forward glide, not run beside it: one tag is present and the
    // other is gone.
    EXPECT_NE(hero->getActionByTag(HeroSlowDown), nullptr);
    EXPECT_EQ(hero->getActionByTag(HeroSpeedUp), nullptr);
    SpeedService::getInstance()->stopAllSpeed();

    // The super car draws the pickups ahead to the rider for four seconds.
    place(GamePropSprite::create(GamePropSuperCar), heroWorld());
    driver->step(1);
    EXPECT_TRUE(hero->getSuperCar());
    // Both stars are placed after the super car is taken. One lies 300 straight ahead, beyond the
    // pull; the other is 60 aside and 120 ahead, about 134 away, and is drawn at the next step.
    auto* far = place(GamePropSprite::create(GamePropStar), heroWorld() + engine::Vec2(0, 300));
    auto* near = place(GamePropSprite::create(GamePropStar), heroWorld() + engine::Vec2(60, 120));
    driver->step(1);
    EXPECT_FALSE(far->isDrawnToHero());
    EXPECT_TRUE(near->isDrawnToHero());
    // The score still holds the three stars from the beginning, so the gain is measured from here.
    // One second brings in the near star and leaves the far one out: plus one, not plus two.
    const int before = race->getGameScore();
    driver->advance(1.0);
    EXPECT_EQ(race->getGameScore(), before + 1);
    // With the second above, this makes over 4.5 s since the pickup, past the four seconds of the
    // super car.
    driver->advance(3.5);
    EXPECT_FALSE(hero->getSuperCar());
}

TEST_F(Race, ASideBumpCostsALifeAndTheThirdEndsTheRun) {
    holdTheRoad();
    for (int bump = 1; bump <= 3; ++bump) {
        // an obstacle in the lane on her left, level with her; she swerves into it
        auto* obstacle = place(ObstacleSprite::create(ObstacleRock), heroWorld());
        // The obstacle was placed on her and is now moved one lane, 96, to the left before any
        // step runs. Left on her, it would count as a head-on hit.
        obstacle->setPosition(obstacle->getPosition() - engine::Vec2(hero->getMoveDistance(), 0));
        const engine::Vec2 lane = hero->getPosition();
        // This step lets the obstacle's side be settled while it is still a lane away; the swerve
        // that follows is then a side bump.
        driver->step(1);
        EXPECT_EQ(obstacle->getSide(), PropHitLeft);
        // Forgetting the earlier sounds makes the last played effect below belong to this bump and
        // not to the round before.
        driver->audio().clearCalls();
        swipe(-40);
        driver->step(12);
        // One life goes per bump: 2, 1, then 0, and at 0 the crash sound and the front crash
        // animation take the place of the side bump's.
        EXPECT_EQ(hero->getBlood(), 3 - bump);
        const std::vector<std::string> played = driver->audio().getPlayedEffects();
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(played.back(), bump < 3 ? HeroSprite::kSideBump : HeroSprite::kCrash);
        if (bump < 3) {
            EXPECT_EQ(hero->getTimeline()->getPlayingAnimation(), "animation_crash_left_1");
            EXPECT_EQ(hero->getPosition(), lane);  // back where the swerve started
            EXPECT_EQ(hero->getRoadId(), 2);
            obstacle->removeFromParent();
            // Removing the node from its parent leaves the road's own list as it is, so the list
            // is emptied too and the next round meets just its own obstacle.
            race->getRoad()->getProps().clear();
            driver->advance(1.0);
            EXPECT_EQ(hero->getTimeline()->getPlayingAnimation(), "animation_run_" + std::to_string(bump + 1));
        } else {
            EXPECT_EQ(hero->getTimeline()->getPlayingAnimation(), "animation_crash_front");
        }
    }
    EXPECT_EQ(race->getState(), ParkourScene::StateCrashed);
    driver->advance(1.1);
    EXPECT_NE(race->getChildByTag(ParkourScene::kResultTag), nullptr);
}

TEST_F(Race, AnObstacleMetAlreadyOverlappingIsHeadOnAndABumpedOneIsHarmlessForATenth) {
    holdTheRoad();
    hero->setBlood(10);  // lives enough to see the obstacle hit twice
    auto* obstacle = place(ObstacleSprite::create(ObstacleCone), heroWorld());
    driver->step(1);
    // 10 less 3 is 7, and the second hit below makes it 4. With the usual three lives the first
    // hit would already end the run.
    EXPECT_EQ(hero->getBlood(), 7);  // head-on: three at once
    EXPECT_FALSE(obstacle->isActive());
    // Three steps stay within the tenth of a second in which the obstacle is inactive; the five
    // after them go past it.
    driver->step(3);
    EXPECT_EQ(hero->getBlood(), 7);
    driver->step(5);  // active again after 0.1 s, and still on her: a second hit
    EXPECT_EQ(hero->getBlood(), 4);
}

TEST_F(Race, AHeadOnCrashEndsTheRunAtOnceWithAnyLives) {
    // The road is not held in this test: the speed has to be above 0 first, or its drop to 0 at
    // the crash would show nothing.
    driver->advance(0.5);
    EXPECT_GT(SpeedService::getInstance()->getSpeed(), 0);
    place(ObstacleSprite::create(ObstacleBarrier), heroWorld());
    driver->step(1);
    EXPECT_LE(hero->getBlood(), 0);
    EXPECT_EQ(SpeedService::getInstance()->getSpeed(), 0);
    EXPECT_EQ(hero->getTimeline()->getPlayingAnimation(), "animation_crash_front");
    // The lives and the speed change in the step of the contact, while the crashed state is
    // checked one step later.
    driver->step(1);
    EXPECT_EQ(race->getState(), ParkourScene::StateCrashed);
    const float y = race->getRoad()->getPositionY();
    driver->advance(1.1);
    EXPECT_EQ(race->getRoad()->getPositionY(), y);
    EXPECT_NE(race->getChildByTag(ParkourScene::kResultTag), nullptr);
}

TEST_F(Race, TheMedalsOfTheTableLightAtTheirScoresAndOnlyThen) {
    holdTheRoad();
    const std::map<int, int>& table = race->getMedalTable();
    ASSERT_GE(table.size(), 4u);
    // The table runs from level to score. It is turned round here, so that each score passed in
    // the loop can be looked up directly.
    std::map<int, int> levelAt;  // score -> level reached there
    for (const auto& [level, score] : table) levelAt[score] = level;
    const int last = table.rbegin()->second;
    // Going five points beyond the last medal shows that the level stays put once the table is
    // used up.
    for (int s = 1; s <= last + 5; ++s) {
        const int before = race->getMedalLevel();
        race->AddGameScore();
        const auto it = levelAt.find(s);
        EXPECT_EQ(race->getMedalLevel(), it == levelAt.end() ? before : it->second) << "score " << s;
        if (it == levelAt.end()) continue;
        const int n = it->second;
        // Levels fill the three slots in groups of three, and k is the picture of the group. Level
        // 1 gives k 1 with one slot lit, level 3 gives k 1 with three, level 4 gives k 2 with one.
        // The slots left over show picture 5, as all three do after a retry.
        const int k = n % 3 == 0 ? n / 3 : n / 3 + 1, lit = n % 3 == 0 ? 3 : n % 3;
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_TRUE(shows(race->getMedalSlot(slot), slot < lit ? k : 5)) << "level " << n << " slot " << slot;
    }
    EXPECT_EQ(race->getScoreLabel()->getString(), std::to_string(last + 5));
}

TEST_F(Race, TheResultShowsTheScoresTheBestOnlyGrowsAndRetryStartsAfresh) {
    holdTheRoad();
    // A best score already stored above 120 would hide the new one, so the test begins from 0.
    driver->userDefaults().setIntegerForKey(ParkourScene::kBestScoreKey, 0);
    // Read before the label is shifted at three digits; the retry has to bring it back to this
    // very place.
    const engine::Vec2 home = race->getScoreLabel()->getPosition();
    for (int i = 0; i < 120; ++i) race->AddGameScore();
    EXPECT_EQ(race->getScoreLabel()->getPositionX(), home.x - 10);  // shifted at 100
    crash();
    driver->advance(0.5);
    EXPECT_EQ(panelText("nowScore"), "120");
    EXPECT_EQ(panelText("bestScore"), "120");
    EXPECT_EQ(driver->userDefaults().getIntegerForKey(ParkourScene::kBestScoreKey, 0), 120);
    ASSERT_TRUE(driver->tap("retry"));
    driver->advance(0.6);
    EXPECT_EQ(race->getChildByTag(ParkourScene::kResultTag), nullptr);
    EXPECT_EQ(race->getState(), ParkourScene::StateRacing);
    EXPECT_EQ(race->getGameScore(), 0);
    EXPECT_EQ(race->getScoreLabel()->getString(), "0");
    EXPECT_EQ(race->getScoreLabel()->getPosition(), home);
    for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(shows(race->getMedalSlot(slot), 5));
    EXPECT_EQ(hero->getBlood(), 3);
    EXPECT_EQ(hero->getRoadId(), 2);
    // The race is running again by now, so a chunk may already have been laid since the restart;
    // hence at most one instead of none.
    EXPECT_LE(race->getChunkCount(), 1);
    EXPECT_EQ(race->getRoad()->getChunkLayers()[0]->getPositionY(), 0);

    holdTheRoad();
    // A run of 3 after one of 120: the panel shows the new score, but neither the shown best nor
    // the stored one may fall.
    for (int i = 0; i < 3; ++i) race->AddGameScore();
    crash();
    driver->advance(0.5);
    EXPECT_EQ(panelText("nowScore"), "3");
    EXPECT_EQ(panelText("bestScore"), "120");
    EXPECT_EQ(driver->userDefaults().getIntegerForKey(ParkourScene::kBestScoreKey, 0), 120);
}

TEST_F(Race, LeavingTheResultCountsTheParkAndTheBookUnlessOpenedFromTheBook) {
    const int no = book()->getDataByTitle(ParkourScene::kHandBookTitle).no;
    // A number above 0 shows that the title was found in the book, which the unlock checks below
    // rest on.
    ASSERT_GT(no, 0);
    for (bool fromBook : {true, false}) {
        // Each round starts with the entry locked and the count at 0, so nothing carries over from
        // the round before.
        book()->setHandBookNodeUnlockAtNo(no, false);
        gameData()->setSubLevel(GameDataService::PRK, 0);
        gameData()->setEnterFromHandBook(fromBook);
        // The first round leaves through the race the fixture opened. The second needs a new one,
        // and race and hero must be fetched again because the old pointers belong to the scene
        // that was left.
        if (!fromBook) {
            engine::Director::getInstance()->pushScene(ParkourScene::scene());
            driver->step(2);
            race = top<ParkourScene>();
            hero = race->getHero();
        }
        EXPECT_TRUE(driver->audio().isMusicPaused());
        holdTheRoad();
        crash();
        driver->advance(0.5);
        ASSERT_TRUE(driver->tap(fromBook ? "closeButton" : "next"));
        // The result of this tap is not checked, as the button may be out of reach by then. If it
        // were counted, the park's count below would be 2 instead of 1.
        driver->tap("next");  // a second tap while it hides changes nothing
        driver->advance(0.6);
        EXPECT_EQ(driver->scene()->getName(), "park");
        EXPECT_TRUE(driver->audio().isMusicPlaying());
        EXPECT_EQ(gameData()->getCurrentSubLevel(GameDataService::PRK), fromBook ? 0 : 1);
        EXPECT_EQ(book()->isHandBookNodeUnlockAtNo(no), !fromBook);
    }
}

}  // namespace
