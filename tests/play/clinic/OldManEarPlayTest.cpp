// The old man's ear treatment played through the driver, from the ear pliers to the curtain: the water
// absorber and the spray taking the redness down, the ear puzzle, the dropper filled by the medicine maker
// on four spots in any order, the hearing aid.
#include <string>

#include "EarChainPlay.h"
#include "GamePlay/MakeMedicineScene.h"
#include "WorkPlace/NRCureOldManSideScene.h"

namespace {

using engine::Vec2;

class OldManEar : public EarChainPlay {
protected:
    void SetUp() override {
        EarChainPlay::SetUp();
        old = throughThePliers<NRCureOldManSideScene>(3, 4, 4);
        ASSERT_NE(old, nullptr);
    }
    /// Picks the empty dropper up: the medicine maker opens.
    float redEar() const { return old->getPatient()->getRedEar()->getOpacity() / 255.0f; }
    NRCureOldManSideScene* old = nullptr;
};

TEST_F(OldManEar, PlayedFromTheHandOverThroughItsFiveToolsToTheCurtain) {
    play::CatalogueEntry entry(*driver, "clinic: the old man's ear treatment");
    EXPECT_EQ(data()->patientType, 3);
    EXPECT_EQ(old->getPatient()->getParent(), driver->findIncludingHidden("peoplePanel"));
    EXPECT_EQ(old->listeningId(), 1);
    ASSERT_EQ(old->getStepCount(), 1);
    driver->advance(1.1);
    EXPECT_TRUE(guideOn(old, "NRtool1"));

    // 1: the water absorber; its timeline's cures take the red ear to half.
    dragTo("NRtool1", "waterPanel");
    driver->advance(0.45 + 1.1 + 0.5);
    EXPECT_NEAR(redEar(), 0.5f, 0.01f);
    EXPECT_GE(played("sound/sucking.mp3"), 4);
    ASSERT_EQ(old->getStepCount(), 2);
    driver->advance(0.7);

    // 2: the ear puzzle, won.
    pushPuzzleBox("NRtool2");
    winEarPuzzle(old);
    EXPECT_TRUE(old->isPuzzleComplete());
    ASSERT_EQ(old->getStepCount(), 3);
    driver->advance(0.7);

    // 3: the spray: the redness goes, each puff stops the one before.
    dragTo("NRtool3", "waterPanel");
    driver->advance(0.45 + 1.1 + 0.5);
    EXPECT_NEAR(redEar(), 0.0f, 0.01f);
    EXPECT_EQ(played("sound/spray.mp3"), 4);
    EXPECT_EQ(old->getSprayId(), 0u) << "the last event stopped the last puff";
    ASSERT_EQ(old->getStepCount(), 4);
    driver->advance(0.6);
    EXPECT_TRUE(guideOn(old, "spotsRect_1")) << "with the dropper current, the hint names the first spot";

    // 4: the medicine maker fills the dropper, which then drops on the four spots in any order.
    MakeMedicineScene* maker = openMaker("NRtool4");
    ASSERT_NE(maker, nullptr);
    makeMedicine(maker, old);
    EXPECT_TRUE(old->isMedicineComplete());
    for (int n : {3, 1, 4, 2}) {
        SCOPED_TRACE(n);
        dragTo("NRtool4", "spotsRect_" + std::to_string(n), 0.3);
        EXPECT_TRUE(old->getDrops().done[static_cast<size_t>(n - 1)]);
        driver->advance(0.6 + 0.7 + 0.35);
        EXPECT_EQ(driver->findIncludingHidden("spots_" + std::to_string(n))->getOpacity(), 0);
        EXPECT_EQ(pictureOf(driver->find("NRtool4")), "Images/gameplay/game/tools/tools_tj_1.png");
    }
    EXPECT_EQ(old->getDrops().guide, "spotsRect_2") << "the hint named the lowest spot still open";
    ASSERT_EQ(old->getStepCount(), 5);
    driver->advance(0.7);

    // 5: the hearing aid ends the scene 1.5 s after it is fitted.
    dragTo("NRtool5", "earRect");
    driver->advance(0.6 + 0.5);
    EXPECT_EQ(top<NRCureOldManSideScene>(), old);
    driver->advance(1.5);
    passTheListeningTest(1);
}

TEST_F(OldManEar, ASkippedMakerLeavesTheDropsOutAndAFilledDropperLetGoIsEmptyAgain) {
    for (int k = 0; k < 3; ++k) old->unlockNextTool();
    driver->advance(0.7);
    MakeMedicineScene* maker = openMaker("NRtool4");
    ASSERT_NE(maker, nullptr);
    old->makeMedicineSkip();
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("backButton"));
    waitForReturnTo(old);
    EXPECT_EQ(old->getStepCount(), 5) << "the hearing aid at once";
    EXPECT_FALSE(old->getTool(4)->getBEnable());
    EXPECT_FALSE(old->getDrops().done[0]);
}

}  // namespace
