// The old woman's nose case played through the driver: the nose pliers, then her nose treatment (the
// tweezers on two insects, the pepper, the injector on three pus spots, the laser on four bumps, the
// magnifier with the mouth laser) and the smell test at its end.
#include <string>

#include "GamePlay/MouthLaserScene.h"
#include "NoseChainPlay.h"
#include "WorkPlace/CureOldWomanFrontNoseScene.h"
#include "WorkPlace/NeedleScarNode.h"
#include "engine/layout/Timeline.h"

namespace {

using engine::Vec2;

class OldWomanNoseChain : public NoseChainPlay {
protected:
    void openTreatment() {
        openPliers(2);
        work = pullTheNose<CureOldWomanFrontNoseScene>(2, 3);
        ASSERT_NE(work, nullptr);
        driver->advance(0.5 + 0.7);
    }
    /// The tweezers' point stands half their height above their centre.
    Vec2 tipAim(const Vec2& target) const {
        engine::Node* tweezers = driver->findIncludingHidden("niezi");
        return target - Vec2(0, tweezers->getContentSize().height / 2);
    }
    void pullInsect(int k) {
        const Vec2 insect = tipAim(at("needle" + std::to_string(k)));
        fingerPath({at("niezi"), Vec2(insect.x, at("niezi").y), insect, tipAim(at("tray"))});
        driver->advance(0.5);
    }
    /// Along the table to below the spot, then straight up to it.
    void inject(int k) {
        const Vec2 spot = at("nongRect_" + std::to_string(k));
        fingerPath({at("injector"), Vec2(spot.x, at("injector").y), spot});
        driver->advance(0.3 + 0.5 + 0.9 + 0.3);
    }
    /// The laser gun held with its beam on each bump in turn for `seconds`.
    void burn(const std::vector<int>& bumps, double seconds) {
        Vec2 finger = at("NRtool5");
        driver->touchDown(finger);
        driver->step();
        for (int k : bumps) {
            for (int f = 0; f < 3; ++f) {  // the beam shows its point once the gun is held
                const Vec2 beam = ClinicWorkScene::worldPosition(driver->findIncludingHidden("laser"));
                finger = finger + (at("rect" + std::to_string(k)) - beam);
                driver->touchMove(finger);
                driver->step();
            }
            driver->advance(seconds);
        }
        driver->touchUp(finger);
        driver->advance(0.2);
    }
    void upToTheLaser() {
        pullInsect(1);
        pullInsect(2);
        driver->advance(0.7);
        ASSERT_EQ(work->getStepCount(), 2);
        use("pepper", "pepperRect", 1.0 + 0.7 + 0.4 + 0.7 + 0.7);
        ASSERT_EQ(work->getStepCount(), 3);
        for (int k = 1; k <= 3; ++k) inject(k);
        driver->advance(0.7);
        ASSERT_EQ(work->getStepCount(), 4);
    }
    CureOldWomanFrontNoseScene* work = nullptr;
};

TEST_F(OldWomanNoseChain, PlayedFromThePliersToTheSmellTestsResultAndTheFaceIsLetGo) {
    play::CatalogueEntry entry(*driver, "clinic: the old woman's nose chain");
    openTreatment();
    EXPECT_EQ(work->getPatient(), face);
    EXPECT_EQ(data()->patientType, 2);
    // The bar's next button shows and does nothing.
    ASSERT_NE(driver->find("nextButton"), nullptr);
    EXPECT_TRUE(driver->tap("nextButton"));
    driver->step(2);
    EXPECT_EQ(top<CureOldWomanFrontNoseScene>(), work);

    pullInsect(1);
    engine::Node* tray = driver->findIncludingHidden("tray");
    EXPECT_EQ(tray->getChildByTag(11)->getPosition(), tray->getChildByTag(2)->getPosition()) << "the first insect, place 2";
    EXPECT_EQ(work->getStepCount(), 1) << "only the second insect brings the pepper";
    pullInsect(2);
    EXPECT_EQ(tray->getChildByTag(12)->getPosition(), tray->getChildByTag(1)->getPosition());
    driver->advance(0.7);
    ASSERT_EQ(work->getStepCount(), 2);

    use("pepper", "pepperRect", 1.0 + 0.7);
    EXPECT_TRUE(driver->findIncludingHidden("bitishui")->isVisible());
    EXPECT_EQ(face->getTimeline()->getPlayingAnimation(), "sneeze");
    driver->advance(0.4 + 0.7 + 0.7);
    ASSERT_EQ(work->getStepCount(), 3);

    for (int k : {3, 1, 2}) inject(k);
    EXPECT_TRUE(work->getPus().allDone());
    driver->advance(0.7);
    ASSERT_EQ(work->getStepCount(), 4);

    burn({1, 2, 3, 4}, 2.3);
    EXPECT_EQ(work->getDotsLeft(), 0);
    driver->advance(0.5 + 1.0 + 0.7);
    ASSERT_EQ(work->getStepCount(), 5);

    use("magnifier", "fangdajingRect", 0.2);
    ASSERT_NE(waitFor<MouthLaserScene>(), nullptr);
    winMouthLaser(work);
    EXPECT_TRUE(work->isMouthLaserDone());
    passSmellTest(2);
    expectFaceLetGo();
}

TEST_F(OldWomanNoseChain, AnInsectLetGoGoesBackAndTheBeamOffABumpStartsItsTimeAfresh) {
    openTreatment();
    const Vec2 insect = tipAim(at("needle2"));
    fingerPath({at("niezi"), Vec2(insect.x, at("niezi").y), insect});
    driver->advance(0.5);
    EXPECT_FALSE(work->isHoldingInsect());
    EXPECT_FALSE(work->getWorms()->isTaken(2));
    EXPECT_TRUE(driver->findIncludingHidden("needle2")->isVisible());
    EXPECT_EQ(work->getWorms()->getGuideNodeName(), "needle1");
    driver->advance(1.1);
    EXPECT_TRUE(guideOn(work, "needle1"));

    pullInsect(2);
    pullInsect(1);
    driver->advance(0.7);
    use("pepper", "pepperRect", 1.0 + 0.7 + 0.4 + 0.7 + 0.7);
    for (int k = 1; k <= 3; ++k) inject(k);
    driver->advance(0.7);
    ASSERT_EQ(work->getStepCount(), 4);

    burn({2}, 1.5);  // let go before its time: the bump stays
    EXPECT_EQ(work->getDotsLeft(), 4);
    EXPECT_EQ(work->getCurrentDot(), 0);
    EXPECT_FALSE(driver->findIncludingHidden("bumpFlash2")->isVisible());
    burn({2}, 1.5);  // its time begins again
    EXPECT_EQ(work->getDotsLeft(), 4);
    burn({2}, 2.3);
    EXPECT_EQ(work->getDotsLeft(), 3);
    EXPECT_FALSE(driver->findIncludingHidden("bump2")->isVisible());
}

TEST_F(OldWomanNoseChain, TheMouthLaserLeftWithoutAWinGivesTheMagnifierBack) {
    openTreatment();
    upToTheLaser();
    burn({4, 3, 2, 1}, 2.3);
    driver->advance(0.5 + 1.0 + 0.7);
    ASSERT_EQ(work->getStepCount(), 5);
    use("magnifier", "fangdajingRect", 0.2);
    leaveUnwon<MouthLaserScene>(work);
    driver->advance(0.5);
    EXPECT_FALSE(work->getTool(5)->bLocked);
    EXPECT_EQ(driver->findIncludingHidden("magnifier")->getPosition(), work->getTool(5)->getOriginPosition());
    EXPECT_EQ(top<CureNoseSmellTestScene>(), nullptr);
    use("magnifier", "fangdajingRect", 0.2);
    EXPECT_NE(waitFor<MouthLaserScene>(), nullptr) << "the mouth laser opens again";
}

}  // namespace
