// The woman's ear treatment played through the driver, from the ear pliers to the listening test: the
// water absorber, the laser on four pustules, the water gun, the tweezers with three needles, the cotton
// swab with the bowel maze, then "tabkeOut" and the curtain.
#include <string>

#include "../MazePaths.h"
#include "EarChainPlay.h"
#include "GamePlay/MazeGames.h"
#include "WorkPlace/NRCureWomanSideScene.h"
#include "WorkPlace/NeedleScarNode.h"

namespace {

using engine::Vec2;

class WomanEar : public EarChainPlay {
protected:
    void SetUp() override {
        EarChainPlay::SetUp();
        woman = throughThePliers<NRCureWomanSideScene>(0, 2, 3);
        ASSERT_NE(woman, nullptr);
    }
    /// The laser's beam held on each pustule in turn, long enough to burst it; then let go.
    void burnAll() {
        Vec2 finger = ClinicWorkScene::worldPosition(driver->find("NRtool5"));
        driver->touchDown(finger);
        driver->step();
        for (int k = 1; k <= 4; ++k) {
            const Vec2 beam = ClinicWorkScene::worldPosition(driver->findIncludingHidden("laser"));
            const Vec2 way = at("rect" + std::to_string(k)) - beam;
            for (int f = 1; f <= 6; ++f) {
                driver->touchMove(finger + way * (f / 6.0f));
                driver->step();
            }
            finger = finger + way;
            driver->advance(2.2);
        }
        driver->touchUp(finger);
        driver->step();
    }
    /// The tweezers' tip onto needle `k`, then over the tray.
    void needleOut(int k) {
        engine::Node* tweezers = driver->find("NRtool4");
        const Vec2 tip(0, tweezers->getContentSize().height / 2);
        fingerPath({ClinicWorkScene::worldPosition(tweezers), at("needle" + std::to_string(k)) - tip, at("tuopan") - tip});
        driver->advance(0.6);
    }
    /// The swab onto the dirt: it rubs, then the bowel maze opens.
    BowelMazeGameScene* openMaze() {
        dragTo("NRtool2", "niGouPanel");
        driver->advance(0.9);
        BowelMazeGameScene* maze = waitFor<BowelMazeGameScene>();
        driver->advance(1.0);
        return maze;
    }
    NRCureWomanSideScene* woman = nullptr;
};

TEST_F(WomanEar, PlayedFromTheHandOverThroughItsFiveToolsToTheListeningTest) {
    play::CatalogueEntry entry(*driver, "clinic: the woman's ear treatment");
    EXPECT_EQ(data()->patientType, 0);
    EXPECT_EQ(woman->getPatient()->getParent(), driver->findIncludingHidden("peoplePanel"));
    ASSERT_EQ(woman->getStepCount(), 1);

    // 1: the water absorber.
    dragTo("NRtool1", "waterPanel");
    driver->advance(0.45 + 1.25);
    EXPECT_EQ(played("sound/sucking.mp3"), 5);
    ASSERT_EQ(woman->getStepCount(), 2);
    driver->advance(1.1);
    EXPECT_TRUE(guideOn(woman, "pustule1")) << "the hint points at the first pustule";

    // 2: four pustules of 2.1 s each; 1.5 s after the last, with every sound stopped, the water gun.
    burnAll();
    EXPECT_TRUE(woman->getLaser().pustules.empty());
    driver->advance(0.5 + 0.8);  // the last burst a little before the end of its 2.2 s
    EXPECT_EQ(woman->getStepCount(), 2);
    driver->advance(0.3);
    ASSERT_EQ(woman->getStepCount(), 3);
    EXPECT_TRUE(woman->getTool(2)->bLocked);
    driver->advance(0.7);

    // 3: the water gun.
    dragTo("NRtool3", "waterPanel");
    driver->advance(0.55 + 1.05);
    EXPECT_GE(played("sound/shower.mp3"), 1);
    ASSERT_EQ(woman->getStepCount(), 4);
    driver->advance(0.7);

    // 4: three needles onto the tray's places 3, 2, 1.
    for (int k : {3, 1, 2}) needleOut(k);
    EXPECT_EQ(woman->getNeedleScar()->getUnCompleteCount(), 0);
    ASSERT_EQ(woman->getStepCount(), 5);
    EXPECT_FALSE(woman->getTool(4)->bLocked) << "the tweezers stay usable, finding nothing more";
    driver->advance(0.7);

    // 5: the swab and the maze; left, the swab comes back unseen; won, "tabkeOut" and the curtain.
    ASSERT_NE(openMaze(), nullptr);
    ASSERT_TRUE(driver->tap("backButton"));
    for (int f = 0; f < 200 && top<NRCureWomanSideScene>() != woman; ++f) driver->step();
    driver->advance(0.7);
    EXPECT_TRUE(driver->findIncludingHidden("nigou")->isVisible());
    EXPECT_EQ(driver->find("NRtool2")->getOpacity(), 0);
    ASSERT_NE(openMaze(), nullptr);
    mazepaths::dragAlong(*driver, mazepaths::kBowelPath);
    driver->touchUp(mazepaths::kBowelPath.back());
    for (int f = 0; f < 300 && top<NRCureWomanSideScene>() != woman; ++f) driver->step();
    ASSERT_EQ(top<NRCureWomanSideScene>(), woman);
    EXPECT_TRUE(woman->isMazeDone());
    driver->advance(0.2);
    EXPECT_FALSE(driver->findIncludingHidden("nigou")->isVisible());
    driver->advance(1.0 + 0.55);
    passTheListeningTest(3);
}

}  // namespace
