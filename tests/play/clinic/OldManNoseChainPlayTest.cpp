// The old man's nose case played through the driver: the nose pliers, then his nose treatment (the tissue
// twice, the shaving knife, the injector on three pus spots, the x-ray with its game, the nose sucker with
// its game) and the smell test at its end.
#include <string>

#include "GamePlay/NoseSuckerScene.h"
#include "GamePlay/NoseXRayScene.h"
#include "NoseChainPlay.h"
#include "WorkPlace/CureOldManFrontNoseScene.h"

namespace {

using engine::Vec2;

class OldManNoseChain : public NoseChainPlay {
protected:
    void openTreatment() {
        openPliers(3);
        work = pullTheNose<CureOldManFrontNoseScene>();
        ASSERT_NE(work, nullptr);
        driver->advance(0.5 + 0.7);
    }
    void doTissue() {
        use("tissue", "noseRect", 2.2);
        EXPECT_EQ(work->getBloodIndex(), 2);
        EXPECT_EQ(work->getStepCount(), 1) << "the tissue is needed twice";
        use("tissue", "noseRect", 2.2);
        driver->advance(0.7);
    }
    /// One pick-up of the injector onto pus spot `k`, held until the syringe has flown.
    void inject(int k) {
        fingerPath({at("injector"), at("noseRect"), at("nongRect_" + std::to_string(k))});
        driver->advance(0.3 + 0.5 + 0.9 + 0.3);
    }
    NoseXRayScene* openXRay() {
        use("XRay", "XRayRect", 0.3);
        EXPECT_EQ(top<NoseXRayScene>(), nullptr) << "\"XRayWork\" plays first";
        return waitFor<NoseXRayScene>();
    }
    CureOldManFrontNoseScene* work = nullptr;
};

TEST_F(OldManNoseChain, PlayedFromThePliersToTheSmellTestsResultAndTheFaceIsLetGo) {
    play::CatalogueEntry entry(*driver, "clinic: the old man's nose chain");
    openTreatment();
    EXPECT_EQ(work->getPatient(), face);
    EXPECT_EQ(data()->patientType, 3);
    doTissue();
    EXPECT_FALSE(driver->findIncludingHidden("bloodLayout")->isVisible());
    ASSERT_EQ(work->getStepCount(), 2);

    doKnife();
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(work->isHairPieceLeft(n)) << n;
    ASSERT_EQ(work->getStepCount(), 3);

    for (int k : {2, 1, 3}) inject(k);
    EXPECT_TRUE(work->getPus().allDone());
    EXPECT_EQ(driver->findIncludingHidden("nong_3")->getOpacity(), 0);
    EXPECT_TRUE(driver->findIncludingHidden("injector")->isVisible());
    ASSERT_EQ(work->getStepCount(), 4);
    driver->advance(0.7);

    ASSERT_NE(openXRay(), nullptr);
    winNoseXRay(work);
    EXPECT_TRUE(work->isXRayDone());
    EXPECT_FLOAT_EQ(driver->findIncludingHidden("XRay")->getScale(), 0.3f);
    ASSERT_EQ(work->getStepCount(), 5);
    driver->advance(0.7);

    use("xichenqi", "noseRect", 0.4);
    ASSERT_NE(waitFor<NoseSuckerScene>(), nullptr);
    winNoseSucker(work);
    EXPECT_TRUE(work->isSuckerDone());
    passSmellTest(1);
    expectFaceLetGo();
}

TEST_F(OldManNoseChain, AnInjectionTreatsOneSpotPerPickUpAndTheHintThenWaitsFiveSeconds) {
    openTreatment();
    doTissue();
    doKnife();
    ASSERT_EQ(work->getStepCount(), 3);
    // One pick-up: over spot 1, then on over spot 2 without letting go.
    fingerPath({at("injector"), at("noseRect"), at("nongRect_1"), at("nongRect_2")});
    EXPECT_TRUE(work->getPus().isDone(0));
    EXPECT_FALSE(work->getPus().isDone(1));
    driver->advance(2.0);
    EXPECT_FALSE(guideOn(work, "injector"));
    driver->advance(4.0);
    EXPECT_TRUE(guideOn(work, "injector")) << "5 s after the syringe flies off";
    inject(1);  // done already: nothing happens
    EXPECT_TRUE(driver->findIncludingHidden("injector")->isVisible());
    EXPECT_FALSE(work->getPus().isDone(1));
}

TEST_F(OldManNoseChain, TheXRayLeftWithoutAWinGoesHomeAndOpensAgain) {
    openTreatment();
    doTissue();
    doKnife();
    for (int k = 1; k <= 3; ++k) inject(k);
    driver->advance(0.7);
    ASSERT_EQ(work->getStepCount(), 4);
    NoseXRayScene* game = openXRay();
    ASSERT_NE(game, nullptr);
    driver->advance(0.8);
    ASSERT_TRUE(game->leaveGame());
    leaveGameTo(work);
    driver->advance(0.5);
    EXPECT_FALSE(work->getTool(4)->bLocked);
    EXPECT_EQ(driver->findIncludingHidden("XRay")->getPosition(), work->getTool(4)->getOriginPosition());
    EXPECT_FLOAT_EQ(driver->findIncludingHidden("XRay")->getScale(), 0.3f);
    EXPECT_EQ(work->getStepCount(), 4);
    EXPECT_NE(openXRay(), nullptr);
}

}  // namespace
