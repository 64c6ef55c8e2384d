// The old woman's eye treatment played through the driver, from the hand-over of her face to the curtain:
// the magnifier with the mouth-laser game, the laser with the nose-laser game twice, the dropper filled by
// the medicine maker, the tissue, the nose sucker with its game; then her eye test. And her whole case from
// her room on the clinic floor to the next task.
#include <string>

#include "CaseRoadPlay.h"
#include "GamePlay/MouthLaserScene.h"
#include "GamePlay/NoseLaserScene.h"
#include "GamePlay/NoseSuckerScene.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "WorkPlace/CureOldWomanFrontEyesScarScene.h"
#include "WorkPlace/PreCureOldWomanScene.h"

namespace {

constexpr const char* kOldWomanTitle = "Injured Honeybee";

class OldWomanEyesPlay : public CaseRoadPlay {
protected:
    void use(const char* tool, const char* target, double seconds) {
        ASSERT_TRUE(driver->drag(tool, target, 0.25));
        driver->advance(seconds);
    }
    engine::Node* insect() const { return driver->findIncludingHidden("chongziNode"); }
    MouthLaserScene* lookForTheInsect() {
        EXPECT_TRUE(driver->drag("fangdajing", "chongziRect", 0.25));
        MouthLaserScene* game = waitFor<MouthLaserScene>();
        driver->advance(1.0);  // the white fade
        return game;
    }
    void doMagnifier() {
        ASSERT_NE(lookForTheInsect(), nullptr);
        winMouthLaser(eyes);
        EXPECT_FALSE(insect()->isVisible()) << "found and gone";
        EXPECT_EQ(insect()->getNumberOfRunningActions(), 0u);
        EXPECT_FLOAT_EQ(driver->findIncludingHidden("fangdajing")->getScale(), 0.65f);
        EXPECT_EQ(eyes->getStepCount(), 2);
        driver->advance(0.7);  // the laser's unlock pulse
    }
    NoseLaserScene* openLaser(const char* area) {
        EXPECT_TRUE(driver->drag("laserGun", area, 0.25));
        NoseLaserScene* game = waitFor<NoseLaserScene>();
        driver->advance(1.0);
        return game;
    }
    void doLaser() {
        NoseLaserScene* game = openLaser("jiguangRect1");
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->getPeopleType(), 1) << "her side of the nose-laser game";
        EXPECT_EQ(game->getDirection(), 1);
        winNoseLaser(eyes);
        EXPECT_EQ(eyes->getLaserWins(), 1);
        for (int spot = 1; spot <= 3; ++spot) EXPECT_FALSE(driver->findIncludingHidden("yjwt_sp_" + std::to_string(spot))->isVisible());
        EXPECT_TRUE(driver->findIncludingHidden("yjwt_sp_4")->isVisible());
        EXPECT_EQ(eyes->getLaserGuide(), "jiguangRect2");
        driver->advance(0.5);
        game = openLaser("jiguangRect2");
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->getDirection(), 2);
        winNoseLaser(eyes);
        EXPECT_EQ(eyes->getLaserWins(), 2);
        EXPECT_FALSE(driver->findIncludingHidden("yjwt_sp_6")->isVisible());
        EXPECT_EQ(eyes->getStepCount(), 3);
        driver->advance(0.7);
    }
    void doDropper() {
        MakeMedicineScene* maker = openMaker();
        ASSERT_NE(maker, nullptr);
        makeMedicine(maker, eyes);
        EXPECT_TRUE(eyes->isMedicineComplete());
        use("medicine_2", "lieRect1", 1.8);
        EXPECT_EQ(eyes->getDropGuide(), "lieRect2");
        use("medicine_2", "lieRect2", 1.8);
        EXPECT_EQ(driver->findIncludingHidden("lieR")->getOpacity(), 255) << "the second eye watered";
        EXPECT_EQ(eyes->getStepCount(), 3);
        driver->advance(1.6 + 0.7);  // the tissue comes 1.5 s after the second drop, then its pulse
    }
    void doTissue() {
        use("tissue", "tear1", 2.5);
        use("tissue", "tear2", 2.5 + 0.7);
        EXPECT_EQ(eyes->getStepCount(), 5);
    }
    void doSucker() {
        ASSERT_TRUE(driver->drag("xichenqi", "xichengqiRect", 0.25));
        auto* game = waitFor<NoseSuckerScene>();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->getPeopleType(), 1);
        winNoseSucker(eyes);
    }
    void expectEyeTest() {
        driver->advance(0.3 + 2.4);  // "next", then the curtain
        auto* test = top<CureFrontEyesTestScene>();
        ASSERT_NE(test, nullptr);
        EXPECT_EQ(test->getTestId(), CureOldWomanFrontEyesScarScene::kTestId);
    }
    CureOldWomanFrontEyesScarScene* eyes = nullptr;
};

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
    void TearDown() override {
        data()->setEnterFromHandBook(false);
        CaseRoadPlay::TearDown();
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
    auto* checkIn = waitFor<PreCureOldWomanScene>();
    ASSERT_NE(checkIn, nullptr);

    // The check-in: comb, stethoscope, ointment on the three spots, the finger rubs it in; her pliers.
    driver->advance(0.5 + 0.65);
    use("comb", "hair", 3.7 + 0.7);
    use("stethoscope", "heart", 0.2 + 1.1 + 0.7);
    ASSERT_EQ(checkIn->getStepCount(), 3);
    const float tip = driver->findIncludingHidden("medicine")->getContentSize().height * 0.4f;
    fingerPath({at("medicine"), at("redPoint1") - Vec2(0, tip), at("redPoint2") - Vec2(0, tip), at("redPoint3") - Vec2(0, tip)});
    driver->advance(1.1);
    fingerPath({at("greenPoint1") + Vec2(-20, 0), at("greenPoint1"), at("greenPoint2"), at("greenPoint3")});
    auto* pliers = waitFor<CureFrontEyesScene>();
    ASSERT_NE(pliers, nullptr);
    EXPECT_EQ(data()->patientType, CureOldWomanFrontEyesScarScene::kPatientType);
    FrontEyesPatientNode* face = pliers->getPatient();
    driver->advance(0.6);
    attachPliers(face);

    // Her own treatment, with the face the pliers handed over.
    eyes = waitFor<CureOldWomanFrontEyesScarScene>();
    ASSERT_NE(eyes, nullptr);
    EXPECT_EQ(eyes->getPatient(), face);
    driver->advance(0.5 + 0.65);
    doMagnifier();
    doLaser();
    doDropper();
    doTissue();
    doSucker();

    // The curtain to her eye test; its next closes the case.
    passEyeTestAndGoOn(CureOldWomanFrontEyesScarScene::kTestId);
    expectTheNextTaskOnANewFloor(GameDataService::RoomOldWoman, kOldWomanTitle, userLevel);
}

}  // namespace
