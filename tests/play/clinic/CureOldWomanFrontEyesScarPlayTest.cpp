// The old woman's eye treatment played through the driver, from the hand-over of her face to the curtain:
// the magnifier with the mouth-laser game, the laser with the nose-laser game twice, the dropper filled by
// the medicine maker, the tissue, the nose sucker with its game; then her eye test. And her whole case from
// her room on the clinic floor to the next task.
#include "OldWomanEyesPlay.h"

namespace {

constexpr const char* kOldWomanTitle = "Injured Honeybee";

class CureOldWomanEyes : public OldWomanEyesPlay {
protected:
    void SetUp() override {
        data()->patientType = CureOldWomanFrontEyesScarScene::kPatientType;
        data()->setEnterFromHandBook(false);
        start();
        // The plier scene's face, entered there first, then handed over retained and detached.
        face = dynamic_cast<FrontEyesPatientNode*>(scenelayout::load(FrontEyesPatientNode::faceLayout(2)));
        ASSERT_NE(face, nullptr);
        showNode(face);
        face->retain();
        face->removeFromParent();
        engine::Scene* scene = CureOldWomanFrontEyesScarScene::scene(face);
        face->release();
        showScene(scene);
        eyes = top<CureOldWomanFrontEyesScarScene>();
        ASSERT_NE(eyes, nullptr);
        driver->advance(0.5 + 0.65);  // "enter", then the magnifier's unlock pulse
    }
    FrontEyesPatientNode* face = nullptr;
};

TEST_F(CureOldWomanEyes, PlayedFromTheHandOverToTheCurtainToHerEyeTest) {
    EXPECT_EQ(eyes->getPatient(), face);
    EXPECT_EQ(face->getParent(), driver->findIncludingHidden("CharactorPanel"));
    EXPECT_EQ(data()->patientType, CureOldWomanFrontEyesScarScene::kPatientType);
    EXPECT_TRUE(insect()->isVisible()) << "the insect flies by her eye";
    EXPECT_GT(insect()->getNumberOfRunningActions(), 0u);
    ASSERT_EQ(eyes->getStepCount(), 1);
    driver->advance(1.0);
    EXPECT_TRUE(guideOn(eyes, "fangdajing"));

    doMagnifier();
    doLaser();
    driver->advance(1.0);
    EXPECT_TRUE(guideOn(eyes, "medicine_2")) << "the dropper is empty: the hint taps it";
    doDropper();
    doTissue();
    EXPECT_FALSE(driver->findIncludingHidden("lieL")->isVisible());
    doSucker();
    expectEyeTest();
}

TEST_F(CureOldWomanEyes, GamesLeftWithoutAWinAreOpenedAgainAndASkippedMakerGoesStraightToTheTissue) {
    // The mouth laser left: the insect keeps flying, the magnifier opens the game again on its next look.
    MouthLaserScene* mouth = lookForTheInsect();
    ASSERT_NE(mouth, nullptr);
    ASSERT_TRUE(mouth->leaveGame());
    waitForReturnTo(eyes);
    driver->advance(0.5);
    EXPECT_EQ(eyes->getStepCount(), 1);
    EXPECT_TRUE(insect()->isVisible());
    EXPECT_GT(insect()->getNumberOfRunningActions(), 0u);
    DragToRectTool* magnifier = eyes->getTool(1);
    EXPECT_TRUE(magnifier->getBEnable());
    EXPECT_FALSE(magnifier->bLocked);
    doMagnifier();

    // The nose laser left: that area stays to do, and doing it again finishes the step.
    NoseLaserScene* laser = openLaser("jiguangRect1");
    ASSERT_NE(laser, nullptr);
    ASSERT_TRUE(laser->leaveGame());
    waitForReturnTo(eyes);
    driver->advance(0.5);
    EXPECT_EQ(eyes->getLaserWins(), 0);
    EXPECT_FALSE(eyes->isLaserAreaDone(1));
    EXPECT_TRUE(driver->findIncludingHidden("yjwt_sp_1")->isVisible());
    EXPECT_EQ(eyes->getLaserGuide(), "jiguangRect1");
    EXPECT_FALSE(eyes->getTool(2)->bLocked);
    doLaser();

    // A skipped maker: the tissue comes at once, and no drop has fallen.
    MakeMedicineScene* maker = openMaker();
    ASSERT_NE(maker, nullptr);
    eyes->makeMedicineSkip();
    driver->advance(0.8);
    ASSERT_TRUE(maker->leaveGame());
    waitForReturnTo(eyes);
    EXPECT_EQ(eyes->getStepCount(), 4);
    EXPECT_FALSE(eyes->getTool(3)->getBEnable());
    EXPECT_EQ(driver->findIncludingHidden("lieL")->getOpacity(), 0);
    driver->advance(0.7);
    doTissue();
    doSucker();
    expectEyeTest();
}

class OldWomanCaseRoad : public OldWomanEyesPlay {
protected:
    // The day's hospital after the man's case and the task before the old woman's room.
    void SetUp() override { openFloorAt(GameDataService::RoomOldWoman, kOldWomanTitle); }
};

TEST_F(OldWomanCaseRoad, FromTheFloorThroughHerWholeCaseToTheNextTask) {
    const int userLevel = data()->getUserLevel();
    playRoomFromTheFloor(GameDataService::RoomOldWoman, kOldWomanTitle);
    // The check-in, her pliers, her own treatment, the eye test; its next closes the case.
    playTheCaseFromTheCheckIn();
    expectTheNextTaskOnANewFloor(GameDataService::RoomOldWoman, kOldWomanTitle, userLevel);
}

}  // namespace
