// The old man's runny nose in one scene, played through the driver: the tissue, the stethoscope, the
// ointment dabbed on and rubbed in by the finger, the laser with the nose-laser game (left once, then won),
// the pincer with the nose-maze game, and the result layer at the end.
#include <string>

#include "GamePlay/NoseLaserScene.h"
#include "SingleCasePlay.h"
#include "WorkPlace/CureNoseScene.h"
#include "WorkPlace/RedPointsScarNode.h"
#include "WorkPlace/SitPatientNodes.h"

namespace {

using engine::Vec2;

class CureNosePlay : public SingleCasePlay {
protected:
    void SetUp() override {
        SingleCasePlay::SetUp();
        book()->setHandBookNodeUnlockAtNo(book()->getDataByTitle(CureNoseScene::kBookTitle).no, false);
    }
    void toStep(int step) {
        if (step > 1) {
            useTool("tissue", "nose", 2.2);
            EXPECT_EQ(work->getStepCount(), 2);
        }
        if (step > 2) {
            useTool("stethoscope", "heart", 0.3 + 1.0 + 0.7);
            EXPECT_EQ(work->getStepCount(), 3);
        }
        if (step > 3) {
            dabAndRub();
            EXPECT_EQ(work->getStepCount(), 4);
        }
        if (step > 4) {
            useTool("laser", "nose", 0.6);
            ASSERT_NE(gameOnTop<NoseLaserScene>(), nullptr);
            winNoseLaser(work);
            driver->advance(0.7);
            EXPECT_EQ(work->getStepCount(), 5);
        }
    }
    void dabAndRub() {
        fingerPath({at("medicine"), at("redPoint1"), at("redPoint2"), at("redPoint3")});
        driver->advance(0.6);
        EXPECT_TRUE(work->isRubbingRedPoints());
        fingerPath({at("greenPoint1") - Vec2(20, 0), at("greenPoint1"), at("greenPoint2"), at("greenPoint3")});
        driver->advance(1.8);
    }
    CureNoseScene* work = nullptr;
};

TEST_F(CureNosePlay, FromTheTissueToTheMazeAndTheResultLayer) {
    play::CatalogueEntry entry(*driver, "clinic: the old man's runny nose");
    work = openCase<CureNoseScene>();
    ASSERT_NE(work, nullptr);
    auto* patient = dynamic_cast<SitPatientOldManNode*>(driver->findIncludingHidden("patientNode")->getChildByName("patient"));
    ASSERT_NE(patient, nullptr) << "the scene seats its own old man";
    EXPECT_EQ(work->getPatient(), patient);
    EXPECT_EQ(work->getStepCount(), 1);

    // The tissue: the runny nose is wiped, and the tissue goes back to its box.
    driver->touchDown(at("tissue"));
    driver->step();
    EXPECT_TRUE(driver->findIncludingHidden("tissue_0")->isVisible());
    EXPECT_EQ(pictureOf(driver->find("tissue")), "Images/gameplay/game/tools/tools_zj_2.png");
    driver->touchUp(at("tissue"));
    driver->advance(0.5);
    EXPECT_FALSE(driver->findIncludingHidden("tissue_0")->isVisible()) << "put back, its picture too";
    EXPECT_EQ(pictureOf(driver->find("tissue")), "Images/gameplay/game/tools/tools_zj_1.png");
    toStep(2);
    EXPECT_FALSE(driver->findIncludingHidden("snot")->isVisible());
    EXPECT_FALSE(driver->findIncludingHidden("tissue_0")->isVisible());
    toStep(3);

    // The ointment: a finger on the spots before the ointment rubs nothing in.
    RedPointsScarNode* spots = work->getRedPoints();
    ASSERT_NE(spots, nullptr);
    fingerPath({at("redPoint1") - Vec2(20, 0), at("redPoint1"), at("redPoint2")});
    EXPECT_EQ(spots->getState(), RedPointsScarNode::kStateOintment);
    fingerPath({at("medicine"), at("redPoint1"), at("redPoint2"), at("redPoint3")});
    driver->advance(0.6);
    EXPECT_EQ(spots->getState(), RedPointsScarNode::kStateWipe);
    EXPECT_TRUE(work->getTool(3)->bLocked) << "the tube is put away; the finger rubs";
    EXPECT_EQ(work->getStepCount(), 3);
    driver->advance(1.1);
    EXPECT_TRUE(guideOn(work, spots->getGuideNodeName())) << "the hint shows the finger's rub";
    fingerPath({at("greenPoint1") - Vec2(20, 0), at("greenPoint1"), at("greenPoint2"), at("greenPoint3")});
    driver->advance(1.8);
    EXPECT_EQ(spots->getState(), RedPointsScarNode::kStateDone);
    EXPECT_FALSE(driver->findIncludingHidden("redPoints")->isVisible());
    EXPECT_EQ(work->getStepCount(), 4);

    // The laser: left unwon, it can be used again; won, the pincer comes.
    useTool("laser", "nose", 0.6);
    leaveUnwon<NoseLaserScene>(work);
    EXPECT_EQ(work->getStepCount(), 4);
    driver->advance(0.5);
    useTool("laser", "nose", 0.6);
    ASSERT_NE(gameOnTop<NoseLaserScene>(), nullptr);
    winNoseLaser(work);
    driver->advance(0.7);
    EXPECT_EQ(work->getStepCount(), 5);

    // The pincer and the maze; half a second later the case ends on its result layer.
    useTool("pincer", "nose", 0.6);
    winNoseMaze(work);
    EXPECT_FALSE(resultShown());
    driver->advance(0.5);
    EXPECT_TRUE(resultShown());
    EXPECT_FALSE(driver->findIncludingHidden("CommonUILayer")->isVisible());
    EXPECT_TRUE(book()->isHandBookNodeUnlockAtNo(book()->getDataByTitle(CureNoseScene::kBookTitle).no));
    EXPECT_TRUE(driver->analytics().callsOf("onFailed").empty());

    // Its restart begins the case again; its next leaves as back does, reporting nothing.
    driver->advance(kResultLock);
    ASSERT_TRUE(driver->tap("Button_restart"));
    driver->step(2);
    CureNoseScene* again = top<CureNoseScene>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, work);
}

TEST_F(CureNosePlay, ASkippedMazeEndsTheCaseAndTheResultLayersNextGoesBack) {
    work = openCase<CureNoseScene>();
    toStep(5);
    useTool("pincer", "nose", 0.6);
    ASSERT_NE(gameOnTop<NoseMazeGameScene>(), nullptr);
    work->noseMazeSkip();
    top<NoseMazeGameScene>()->leaveGame();
    waitForReturnTo(work);
    driver->advance(0.5);
    EXPECT_TRUE(resultShown());
    resultNextGoesBack();
}

TEST_F(CureNosePlay, BackLeavesForTheBookOrTheFloorReportingNothing) {
    backReportsNothing<CureNoseScene>();
}

}  // namespace
