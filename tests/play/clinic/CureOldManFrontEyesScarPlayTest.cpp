// The old man's eye treatment played through the driver, from the hand-over of his face to the curtain:
// the drop gun, the tissue, the laser with the nose-laser game twice, the x-ray with the nose x-ray game,
// the nose sucker with its game; then his eye test. And his whole case from his room on the clinic floor to
// the next task.
#include "OldManEyesPlay.h"

namespace {

using engine::Vec2;

constexpr const char* kOldManTitle = "Fall Down";

class CureOldManEyes : public OldManEyesPlay {
protected:
    void SetUp() override {
        data()->patientType = CureOldManFrontEyesScarScene::kPatientType;
        data()->setEnterFromHandBook(false);
        start();
        // The plier scene's face, entered there first, then handed over retained and detached.
        face = dynamic_cast<FrontEyesPatientNode*>(scenelayout::load(FrontEyesPatientNode::faceLayout(3)));
        ASSERT_NE(face, nullptr);
        showNode(face);
        face->retain();
        face->removeFromParent();
        engine::Scene* scene = CureOldManFrontEyesScarScene::scene(face);
        face->release();
        showScene(scene);
        eyes = top<CureOldManFrontEyesScarScene>();
        ASSERT_NE(eyes, nullptr);
        driver->advance(0.5 + 0.65);  // "enter", then the gun's unlock pulse
    }

    FrontEyesPatientNode* face = nullptr;
};

TEST_F(CureOldManEyes, PlayedFromTheHandOverToTheCurtainToHisEyeTest) {
    EXPECT_EQ(eyes->getPatient(), face);
    EXPECT_EQ(face->getParent(), driver->findIncludingHidden("CharactorPanel"));
    ASSERT_EQ(eyes->getStepCount(), 1);
    driver->advance(1.0);
    EXPECT_TRUE(guideOn(eyes, "lieRect1")) << "the idle guide points the gun at the first eye";

    doGun();
    EXPECT_EQ(eyes->getStepCount(), 2);
    EXPECT_FALSE(driver->findIncludingHidden("showParticle")->isVisible());
    doTissue();
    EXPECT_FALSE(driver->findIncludingHidden("lieR")->isVisible());
    EXPECT_EQ(eyes->getStepCount(), 3);
    doLaser();
    EXPECT_EQ(eyes->getStepCount(), 4);
    doXRay();
    EXPECT_EQ(eyes->getStepCount(), 5);
    doSucker();
    expectEyeTest();
}

TEST_F(CureOldManEyes, LeavingTheNoseLaserWithoutAWinLeavesThatAreaToDoAgain) {
    doGun();
    doTissue();
    NoseLaserScene* game = openLaser("jiguangRect1");
    ASSERT_NE(game, nullptr);
    driver->advance(0.5);
    ASSERT_TRUE(game->leaveGame());
    waitForReturn();
    driver->advance(0.5);
    EXPECT_EQ(eyes->getLaserWins(), 0);
    EXPECT_FALSE(eyes->isLaserAreaDone(1));
    EXPECT_TRUE(driver->findIncludingHidden("yjwt_sp_1")->isVisible());
    EXPECT_EQ(eyes->getLaserGuide(), "jiguangRect1");
    DragToRectTool* laser = eyes->getTool(3);
    EXPECT_TRUE(laser->getBEnable());
    EXPECT_FALSE(laser->bLocked);

    // The same area again, then the other: the step and the scene finish.
    doLaser();
    EXPECT_EQ(eyes->getStepCount(), 4);
    doXRay();
    doSucker();
    expectEyeTest();
}

class OldManCaseRoad : public OldManEyesPlay {
protected:
    // The day's hospital after the old woman's case and the task before the old man's room.
    void SetUp() override { openFloorAt(GameDataService::RoomOldMan, kOldManTitle); }
};

TEST_F(OldManCaseRoad, FromHisRoomOnTheFloorThroughCheckInPliersAndTreatmentToTheNextTask) {
    const int userLevel = data()->getUserLevel();
    playRoomFromTheFloor(GameDataService::RoomOldMan, kOldManTitle);
    // The check-in, his pliers, his own treatment, test 1; its next closes the case.
    playTheCaseFromTheCheckIn();
    expectTheNextTaskOnANewFloor(GameDataService::RoomOldMan, kOldManTitle, userLevel);
}

}  // namespace
