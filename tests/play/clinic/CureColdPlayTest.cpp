// The man's cold in one scene, played through the driver: the quilt pulled first, then the throat game,
// the cuff pumped three times, the spatula with the mouth-laser game, the towel over his sweat and the
// medicine made in the maker and fed on its spoon; then he blinks and the scene stays.
#include <string>

#include "GamePlay/JoinTheEndsGames.h"
#include "GamePlay/MouthLaserScene.h"
#include "SingleCasePlay.h"
#include "WorkPlace/CureColdScene.h"
#include "WorkPlace/LiePatientNodes.h"
#include "engine/layout/Timeline.h"

namespace {

using engine::Vec2;

class CureColdPlay : public SingleCasePlay {
protected:
    void openCovered() {
        work = openCase<CureColdScene>();
        ASSERT_NE(work, nullptr);
        EXPECT_EQ(work->getTool(1), nullptr) << "nothing is to hand before the quilt";
        ASSERT_TRUE(driver->tap("quilt"));
        driver->advance(0.5 + 0.5 + 0.7);
        ASSERT_EQ(work->getStepCount(), 1);
    }
    void winThroat() {
        ASSERT_NE(gameOnTop<CureThroatScene>(), nullptr);
        for (const char* line : {"1", "2"}) {
            driver->drag(at(std::string("brokenLine") + line + "_1"), at(std::string("brokenLine") + line + "_2"), 0.3);
            driver->advance(0.35);
        }
        ASSERT_TRUE(driver->tap("Button_1"));
        driver->advance(0.5);
        ASSERT_TRUE(driver->tap("Button_2"));
        waitForReturnTo(work);
    }
    /// The cuff dragged onto its place on the arm (the cuff there shows only once it is on).
    void putOnCuff() {
        driver->drag(at("bloodPressure"), at("pressure"), 0.25);
        driver->advance(0.4);
    }
    /// Tapping the medicine opens the maker.
    MakeMedicineScene* tapMedicine() {
        driver->tap(at("medicine"));
        return gameOnTop<MakeMedicineScene>();
    }
    void toMedicine() {
        openCovered();
        useTool("throat", "mouth", 0.6);
        winThroat();
        driver->advance(0.7);
        putOnCuff();
        driver->advance(1.2);  // the cuff's pop, during which its pump is deaf
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(driver->tap("Button_16"));
            driver->advance(1.2);
        }
        driver->advance(0.7);
        useTool("spatula", "mouth", 0.8);
        ASSERT_NE(gameOnTop<MouthLaserScene>(), nullptr);
        winMouthLaser(work);
        driver->advance(0.7);
        wipeSweat();
        ASSERT_EQ(work->getStepCount(), 5);
    }
    CureColdScene* work = nullptr;
};

TEST_F(CureColdPlay, FromTheQuiltToTheMedicineAndTheSceneStays) {
    play::CatalogueEntry entry(*driver, "clinic: the man's cold (one scene)");
    openCovered();
    auto* patient = work->getPatient();
    ASSERT_NE(patient, nullptr);

    // The throat: left unwon the tool waits for another try; won, the cuff comes.
    useTool("throat", "mouth", 0.6);
    leaveUnwon<CureThroatScene>(work);
    EXPECT_EQ(work->getStepCount(), 1);
    driver->advance(0.5);
    useTool("throat", "mouth", 0.6);
    winThroat();
    driver->advance(0.7);
    EXPECT_EQ(work->getStepCount(), 2);

    // The cuff round the arm, then three pumps.
    putOnCuff();
    EXPECT_TRUE(driver->findIncludingHidden("bloodPressureOnScene")->isVisible());
    EXPECT_FALSE(driver->findIncludingHidden("bloodPressure")->isVisible());
    driver->advance(1.2);
    EXPECT_TRUE(guideOn(work, "pressureClick"));
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(driver->tap("Button_16"));
        driver->advance(1.2);
    }
    driver->advance(0.7);
    EXPECT_EQ(work->getStepCount(), 3);
    EXPECT_TRUE(driver->findIncludingHidden("bloodPressure")->isVisible());

    // The spatula and the mouth laser.
    useTool("spatula", "mouth", 0.8);
    ASSERT_NE(gameOnTop<MouthLaserScene>(), nullptr);
    winMouthLaser(work);
    driver->advance(0.7);
    EXPECT_EQ(work->getStepCount(), 4);
    EXPECT_FALSE(driver->findIncludingHidden("spatula_0")->isVisible());

    // The towel; the step ends on the frame after the move that finds the drops gone.
    wipeSweat();
    EXPECT_EQ(work->getStepCount(), 5);
    EXPECT_FALSE(driver->findIncludingHidden("sweat")->isVisible());

    // The medicine: a tap opens the maker; made, it is carried to the mouth.
    driver->advance(1.2);
    EXPECT_TRUE(guideOn(work, "medicineClick"));
    MakeMedicineScene* maker = tapMedicine();
    ASSERT_NE(maker, nullptr);
    makeMedicine(maker, work);
    EXPECT_TRUE(work->isMedicineMade());
    // Let go short of the mouth: sad, the spoon put away.
    fingerPath({at("medicine"), Vec2(200, 250)});
    EXPECT_EQ(patient->getTimeline()->getPlayingAnimation(), "sad");
    driver->advance(0.5);
    EXPECT_FALSE(driver->findIncludingHidden("spoon")->isVisible());
    useTool("medicine", "mouth", 0.3);
    EXPECT_EQ(patient->getTimeline()->getPlayingAnimation(), "drink");
    driver->advance(3.0 + 0.9);
    EXPECT_EQ(patient->getTimeline()->getPlayingAnimation(), "blink");
    EXPECT_FALSE(resultShown()) << "the case has no end screen";
    EXPECT_TRUE(driver->findIncludingHidden("CommonUILayer")->isVisible());
    backLeaves(false, false);
}

TEST_F(CureColdPlay, ASkippedMakerLeavesTheMedicineToBeMadeAgain) {
    toMedicine();
    ASSERT_NE(tapMedicine(), nullptr);
    skip<MakeMedicineScene>(work, &CureColdScene::makeMedicineSkip);
    EXPECT_FALSE(work->isMedicineMade());
    EXPECT_FALSE(work->getTool(5)->getMovable());
    driver->advance(0.5);
    MakeMedicineScene* maker = tapMedicine();
    ASSERT_NE(maker, nullptr) << "the maker opens again";
    makeMedicine(maker, work);
    EXPECT_TRUE(work->getTool(5)->getMovable()) << "made the second time, the medicine can be carried";
}

TEST_F(CureColdPlay, BackLeavesForTheBookOrTheFloorReportingNothing) { backReportsNothing<CureColdScene>(); }

}  // namespace
