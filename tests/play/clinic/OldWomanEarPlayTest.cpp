// The old woman's ear treatment played through the driver, from the ear pliers to the listening test: the
// glass with the mouth-laser game that sends the bee away, the water gun, the laser on four pustules, the
// injector on three pus spots, the dropper filled by the medicine maker on four spots.
#include <string>

#include "EarChainPlay.h"
#include "GamePlay/MakeMedicineScene.h"
#include "GamePlay/MouthLaserScene.h"
#include "WorkPlace/NRCureOldWomanSideScene.h"
#include "engine/ui/Button.h"

namespace {

using engine::Vec2;

class OldWomanEar : public EarChainPlay {
protected:
    void SetUp() override {
        EarChainPlay::SetUp();
        old = throughThePliers<NRCureOldWomanSideScene>(2, 1, 2);
        ASSERT_NE(old, nullptr);
    }
    /// The laser picked up and its beam held on pustule `k` for `seconds`; still held afterwards.
    void burn(int k, double seconds) {
        engine::Node* laser = driver->find("NRtool5");
        Vec2 finger = ClinicWorkScene::worldPosition(laser);
        driver->touchDown(finger);
        driver->step();
        moveBeamTo(finger, k);
        driver->advance(seconds);
        held = finger;
    }
    /// The held laser's beam onto pustule `k` (the finger follows).
    void moveBeamTo(Vec2& finger, int k) {
        const Vec2 beam = ClinicWorkScene::worldPosition(driver->findIncludingHidden("laser"));
        const Vec2 way = at("rect" + std::to_string(k)) - beam;
        for (int f = 1; f <= 6; ++f) {
            driver->touchMove(finger + way * (f / 6.0f));
            driver->step();
        }
        finger = finger + way;
    }
    void letGo() {
        driver->touchUp(held);
        driver->advance(0.4);
    }
    Vec2 held;
    NRCureOldWomanSideScene* old = nullptr;
};

TEST_F(OldWomanEar, PlayedFromTheHandOverThroughItsFiveToolsToTheListeningTest) {
    play::CatalogueEntry entry(*driver, "clinic: the old woman's ear treatment");
    EXPECT_EQ(data()->patientType, 2);
    EXPECT_EQ(old->listeningId(), 2);
    ASSERT_EQ(old->getStepCount(), 1);
    engine::Node* bee = driver->find("InsectNode");
    ASSERT_NE(bee, nullptr);
    EXPECT_GT(bee->getNumberOfRunningActions(), 0u) << "the bee flies about the ear";

    // 1: the glass opens the mouth-laser game; won, the bee leaves.
    dragTo("glass", "earRect");
    driver->advance(0.95);
    ASSERT_NE(waitFor<MouthLaserScene>(), nullptr);
    winMouthLaser(old);
    EXPECT_TRUE(old->isMouthLaserComplete());
    ASSERT_EQ(old->getStepCount(), 2);
    driver->advance(0.7);

    // 2: the water gun, kept below 0.7 of its height, flushes the dirt away.
    dragTo("NRtool3", "earRect");
    driver->advance(0.55 + 1.05);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(driver->findIncludingHidden("edwt_wt_qx_" + std::to_string(k))->getOpacity(), 0) << k;
    EXPECT_EQ(driver->find("NRtool3")->getParent(), driver->findIncludingHidden("table"));
    ASSERT_EQ(old->getStepCount(), 3);
    driver->advance(0.7);

    // 3: the laser: left at 2.1 s a pustule starts again; held 2.2 s it bursts.
    burn(1, 2.1);
    EXPECT_EQ(old->getLaser().current, 1);
    EXPECT_EQ(played("sound/laserCharingAndFire.mp3"), 1);
    Vec2 finger = held + Vec2(0, -60);
    driver->touchMove(finger);
    driver->step();
    EXPECT_EQ(old->getLaser().current, 0);
    moveBeamTo(finger, 1);
    held = finger;
    driver->advance(2.1);
    EXPECT_EQ(old->getLaser().pustules.size(), 4u) << "a full 2.2 s again";
    driver->advance(0.15);
    EXPECT_EQ(old->getLaser().pustules.size(), 3u);
    EXPECT_FALSE(driver->findIncludingHidden("pustule1")->isVisible());
    for (int k = 2; k <= 4; ++k) {
        moveBeamTo(finger, k);
        held = finger;
        driver->advance(2.3);
    }
    EXPECT_TRUE(old->getLaser().pustules.empty());
    letGo();
    driver->advance(0.2);
    ASSERT_EQ(old->getStepCount(), 4);
    driver->advance(0.7);

    // 4: the injector on the three pus spots.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        dragTo("injector", "nongRect_" + std::to_string(n));
        EXPECT_TRUE(old->getPus().done[static_cast<size_t>(n - 1)]);
        driver->advance(0.3 + 0.55 + 1.0);
    }
    ASSERT_EQ(old->getStepCount(), 5);
    driver->advance(0.7);

    // 5: the medicine maker, then four drops; 1.5 s after the last the listening scene.
    MakeMedicineScene* maker = openMaker("medicine_2");
    ASSERT_NE(maker, nullptr);
    makeMedicine(maker, old);
    for (int n : {2, 4, 1, 3}) {
        SCOPED_TRACE(n);
        dragTo("medicine_2", "spotsRect_" + std::to_string(n), 0.3);
        EXPECT_TRUE(old->getDrops().done[static_cast<size_t>(n - 1)]);
        driver->advance(0.6 + 0.7 + 0.35);
    }
    driver->advance(0.2);
    // The spots fade with the drops (0.3 s after each begins to fall, over 0.9 s).
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(driver->findIncludingHidden("spots_" + std::to_string(n))->getOpacity(), 0) << n;
    driver->advance(1.4);
    passTheListeningTest(2);
}

TEST_F(OldWomanEar, TheNextButtonUnlocksTheNextToolAndASkippedMakerEndsTheSceneAtOnce) {
    ASSERT_TRUE(driver->find("nextButton") != nullptr);
    for (int k = 0; k < 4; ++k) ASSERT_TRUE(driver->tap("nextButton"));
    EXPECT_EQ(old->getStepCount(), 5);
    driver->advance(0.7);
    MakeMedicineScene* maker = openMaker("medicine_2");
    ASSERT_NE(maker, nullptr);
    old->makeMedicineSkip();
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("backButton"));
    for (int f = 0; f < 200 && top<NRCureOldWomanSideScene>() != old; ++f) driver->step();
    driver->advance(0.3);
    EXPECT_EQ(top<NRCureOldWomanSideScene>(), nullptr) << "no drops, the curtain at once";
}

}  // namespace
