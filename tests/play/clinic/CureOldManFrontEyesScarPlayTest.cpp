// The old man's eye treatment played through the driver, from the hand-over of his face to the curtain:
// the drop gun, the tissue, the laser with the nose-laser game twice, the x-ray with the nose x-ray game,
// the nose sucker with its game; then his eye test. And his whole case from his room on the clinic floor to
// the next task.
#include <string>

#include "App/GameDataService.h"
#include "CaseRoadPlay.h"
#include "GamePlay/NoseLaserScene.h"
#include "GamePlay/NoseSuckerScene.h"
#include "GamePlay/NoseXRayScene.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "WorkPlace/CureFrontEyesTestScene.h"
#include "WorkPlace/CureOldManFrontEyesScarScene.h"
#include "WorkPlace/FrontEyesPatientNode.h"
#include "WorkPlace/PreCureOldManScene.h"

namespace {

using engine::Vec2;

constexpr const char* kOldManTitle = "Fall Down";

class OldManEyesPlay : public CaseRoadPlay {
protected:
    void waitForReturn() { waitForReturnTo(eyes); }
    void shoot(const char* area) {
        ASSERT_TRUE(driver->drag("gun", area, 0.25));
        driver->advance(0.4 + 1.0 + 0.3);  // the slide, the eye waters, the gun goes home
    }
    void doGun() {
        shoot("lieRect2");
        EXPECT_EQ(eyes->getDropGuide(), "lieRect1") << "the second eye first keeps the guide on the first";
        EXPECT_EQ(driver->findIncludingHidden("lieR")->getOpacity(), 255);
        EXPECT_EQ(eyes->getStepCount(), 1);
        shoot("lieRect1");
        EXPECT_EQ(eyes->getDropGuide(), "lieRect2");
        driver->advance(0.7);  // the tissue's unlock pulse
    }
    void doTissue() {
        for (const char* tear : {"tear1", "tear2"}) {
            ASSERT_TRUE(driver->drag("tissue", tear, 0.25));
            driver->advance(2.5);
        }
        driver->advance(0.7);
    }
    NoseLaserScene* openLaser(const char* area) {
        EXPECT_TRUE(driver->drag("jiguang", area, 0.25));
        NoseLaserScene* game = waitFor<NoseLaserScene>();
        driver->advance(1.0);  // the white fade
        return game;
    }
    void winLaser() { winNoseLaser(eyes); }
    void doLaser() {
        ASSERT_NE(openLaser("jiguangRect1"), nullptr);
        winLaser();
        EXPECT_EQ(eyes->getLaserWins(), 1);
        for (int spot = 1; spot <= 3; ++spot)
            EXPECT_FALSE(driver->findIncludingHidden("yjwt_sp_" + std::to_string(spot))->isVisible()) << spot;
        EXPECT_TRUE(driver->findIncludingHidden("yjwt_sp_4")->isVisible());
        EXPECT_EQ(eyes->getLaserGuide(), "jiguangRect2");
        EXPECT_EQ(eyes->getStepCount(), 3);
        driver->advance(0.5);
        ASSERT_NE(openLaser("jiguangRect2"), nullptr);
        winLaser();
        EXPECT_EQ(eyes->getLaserWins(), 2);
        EXPECT_FALSE(driver->findIncludingHidden("yjwt_sp_6")->isVisible());
        driver->advance(0.7);
    }
    void doXRay() {
        ASSERT_TRUE(driver->drag("xray", "XGuangRect", 0.25));
        driver->advance(0.6);
        EXPECT_EQ(top<NoseXRayScene>(), nullptr) << "the x-ray animation plays first";
        EXPECT_GT(driver->findIncludingHidden("xrayFlash")->getOpacity(), 0);
        ASSERT_NE(waitFor<NoseXRayScene>(), nullptr);
        winNoseXRay(eyes);
        EXPECT_FLOAT_EQ(driver->findIncludingHidden("xray")->getScale(), 0.3f);
        driver->advance(0.7);
    }
    void doSucker() {
        ASSERT_TRUE(driver->drag("xichenqi", "xichenqiRect", 0.25));
        ASSERT_NE(waitFor<NoseSuckerScene>(), nullptr);
        winNoseSucker(eyes);
    }
    void expectEyeTest() {
        driver->advance(0.3 + 2.4);  // "next", then the curtain
        auto* test = top<CureFrontEyesTestScene>();
        ASSERT_NE(test, nullptr);
        EXPECT_EQ(test->getTestId(), CureOldManFrontEyesScarScene::kTestId);
    }

    /// The rest of his treatment from the laser on: both laser areas, the x-ray, the sucker, the test.
    void treatFromTheLaser() {
        doLaser();
        doXRay();
        doSucker();
    }
    CureOldManFrontEyesScarScene* eyes = nullptr;
};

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
    void TearDown() override {
        data()->patientType = 0;
        data()->setEnterFromHandBook(false);
        CaseRoadPlay::TearDown();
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
    ASSERT_NE(waitFor<PreCureOldManScene>(), nullptr);

    // The check-in: the nose wiped, the needle pulled, the blood pressure pumped; the curtain to the pliers.
    driver->advance(0.5 + 0.65);
    ASSERT_TRUE(driver->drag("tissue", "nose", 0.25));
    driver->advance(1.7 + 0.7 + 1.1);
    fingerPath({at("niezi"), tweezersAim(at("needle1")), tweezersAim(at("tray"))});
    driver->advance(0.3 + 0.7);
    ASSERT_TRUE(driver->drag("pressure", "bloodPressureRect", 0.25));
    driver->advance(2.0);
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(driver->tap("Button_16"));
        driver->advance(1.2);
    }
    auto* pliers = waitFor<CureFrontEyesScene>();
    ASSERT_NE(pliers, nullptr);
    EXPECT_EQ(data()->patientType, CureOldManFrontEyesScarScene::kPatientType);
    FrontEyesPatientNode* face = pliers->getPatient();
    driver->advance(0.6);
    attachPliers(face);

    // His own treatment, with the face the pliers handed over; then test 1, whose next closes the case.
    eyes = waitFor<CureOldManFrontEyesScarScene>();
    ASSERT_NE(eyes, nullptr);
    EXPECT_EQ(eyes->getPatient(), face);
    driver->advance(0.5 + 0.65);
    doGun();
    doTissue();
    treatFromTheLaser();
    passEyeTestAndGoOn(CureOldManFrontEyesScarScene::kTestId);
    expectTheNextTaskOnANewFloor(GameDataService::RoomOldMan, kOldManTitle, userLevel);
}

}  // namespace
