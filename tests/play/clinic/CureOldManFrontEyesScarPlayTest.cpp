// The old man's eye treatment played through the driver, from the hand-over of his face to the curtain:
// the drop gun, the tissue, the laser with the nose-laser game twice, the x-ray with the nose x-ray game,
// the nose sucker with its game; then his eye test.
#include <algorithm>
#include <string>

#include "App/GameDataService.h"
#include "EyeGamesPlay.h"
#include "GamePlay/NoseLaserScene.h"
#include "GamePlay/NoseSuckerScene.h"
#include "GamePlay/NoseXRayScene.h"
#include "UICommon/CommonInstructionScene.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "WorkPlace/CureFrontEyesTestScene.h"
#include "WorkPlace/CureOldManFrontEyesScarScene.h"
#include "WorkPlace/FrontEyesPatientNode.h"
#include "WorkPlace/PreCureOldManScene.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/core/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace {

using engine::Vec2;

class OldManEyesPlay : public EyeGamesPlay {
protected:
    void waitForReturn() { waitForReturnTo(work); }
    void shoot(const char* area) {
        ASSERT_TRUE(driver->drag("gun", area, 0.25));
        driver->advance(0.4 + 1.0 + 0.3);  // the slide, the eye waters, the gun goes home
    }
    void doGun() {
        shoot("lieRect2");
        EXPECT_EQ(work->getDropGuide(), "lieRect1") << "the second eye first keeps the guide on the first";
        EXPECT_EQ(driver->findIncludingHidden("lieR")->getOpacity(), 255);
        EXPECT_EQ(work->getStepCount(), 1);
        shoot("lieRect1");
        EXPECT_EQ(work->getDropGuide(), "lieRect2");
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
    void winLaser() { winNoseLaser(work); }
    void doLaser() {
        ASSERT_NE(openLaser("jiguangRect1"), nullptr);
        winLaser();
        EXPECT_EQ(work->getLaserWins(), 1);
        for (int spot = 1; spot <= 3; ++spot)
            EXPECT_FALSE(driver->findIncludingHidden("yjwt_sp_" + std::to_string(spot))->isVisible()) << spot;
        EXPECT_TRUE(driver->findIncludingHidden("yjwt_sp_4")->isVisible());
        EXPECT_EQ(work->getLaserGuide(), "jiguangRect2");
        EXPECT_EQ(work->getStepCount(), 3);
        driver->advance(0.5);
        ASSERT_NE(openLaser("jiguangRect2"), nullptr);
        winLaser();
        EXPECT_EQ(work->getLaserWins(), 2);
        EXPECT_FALSE(driver->findIncludingHidden("yjwt_sp_6")->isVisible());
        driver->advance(0.7);
    }
    void doXRay() {
        ASSERT_TRUE(driver->drag("xray", "XGuangRect", 0.25));
        driver->advance(0.6);
        EXPECT_EQ(top<NoseXRayScene>(), nullptr) << "the x-ray animation plays first";
        EXPECT_GT(driver->findIncludingHidden("xrayFlash")->getOpacity(), 0);
        ASSERT_NE(waitFor<NoseXRayScene>(), nullptr);
        driver->advance(0.8);
        for (int i = 1; i <= 5; ++i) {
            driver->drag(at("tool" + std::to_string(i)), at("bone" + std::to_string(i)), 0.3);
            driver->advance(0.7);
        }
        driver->advance(0.6);
        Vec2 finger = at("toolGlue");
        driver->touchDown(finger);
        driver->step();
        for (int j = 1; j <= 5; ++j) {
            finger = at("glue" + std::to_string(j));
            driver->touchMove(finger);
            driver->step();
        }
        driver->advance(1.1);
        driver->touchUp(finger);
        waitForReturn();
        EXPECT_FLOAT_EQ(driver->findIncludingHidden("xray")->getScale(), 0.3f);
        driver->advance(0.7);
    }
    void doSucker() {
        ASSERT_TRUE(driver->drag("xichenqi", "xichenqiRect", 0.25));
        ASSERT_NE(waitFor<NoseSuckerScene>(), nullptr);
        winNoseSucker(work);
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
    static GameDataService* data() { return qp::Singleton<GameDataService>::getInstance(); }
    CureOldManFrontEyesScarScene* work = nullptr;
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
        work = top<CureOldManFrontEyesScarScene>();
        ASSERT_NE(work, nullptr);
        driver->advance(0.5 + 0.65);  // "enter", then the gun's unlock pulse
    }
    void TearDown() override {
        data()->patientType = 0;
        data()->setEnterFromHandBook(false);
        ClinicPlay::TearDown();
    }

    FrontEyesPatientNode* face = nullptr;
};

TEST_F(CureOldManEyes, PlayedFromTheHandOverToTheCurtainToHisEyeTest) {
    EXPECT_EQ(work->getPatient(), face);
    EXPECT_EQ(face->getParent(), driver->findIncludingHidden("CharactorPanel"));
    ASSERT_EQ(work->getStepCount(), 1);
    driver->advance(1.0);
    EXPECT_TRUE(guideOn(work, "lieRect1")) << "the idle guide points the gun at the first eye";

    doGun();
    EXPECT_EQ(work->getStepCount(), 2);
    EXPECT_FALSE(driver->findIncludingHidden("showParticle")->isVisible());
    doTissue();
    EXPECT_FALSE(driver->findIncludingHidden("lieR")->isVisible());
    EXPECT_EQ(work->getStepCount(), 3);
    doLaser();
    EXPECT_EQ(work->getStepCount(), 4);
    doXRay();
    EXPECT_EQ(work->getStepCount(), 5);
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
    EXPECT_EQ(work->getLaserWins(), 0);
    EXPECT_FALSE(work->isLaserAreaDone(1));
    EXPECT_TRUE(driver->findIncludingHidden("yjwt_sp_1")->isVisible());
    EXPECT_EQ(work->getLaserGuide(), "jiguangRect1");
    DragToRectTool* laser = work->getTool(3);
    EXPECT_TRUE(laser->getBEnable());
    EXPECT_FALSE(laser->bLocked);

    // The same area again, then the other: the step and the scene finish.
    doLaser();
    EXPECT_EQ(work->getStepCount(), 4);
    doXRay();
    doSucker();
    expectEyeTest();
}

constexpr GameDataService::SCENE kHospital = GameDataService::WPL;

class OldManCaseRoad : public OldManEyesPlay {
protected:
    void SetUp() override {
        start();
        data()->setEnterFromHandBook(false);
        data()->pendingUnlock = false;
        // The day's hospital with the old man's room next.
        engine::UserDefault& store = driver->userDefaults();
        store.setIntegerForKey("CurrentMainLevel", kHospital);
        store.setIntegerForKey(GameDataService::subLevelKey(kHospital), GameDataService::RoomOldMan);
        store.setBoolForKey(GameDataService::subLevelUnlockKey(kHospital), true);
        store.setBoolForKey(GameDataService::newMiniGameKey(kHospital), false);
        store.setBoolForKey(GameDataService::subLevelDirtyKey(kHospital), false);
        store.flush();
    }
    void TearDown() override {
        data()->patientType = 0;
        ClinicPlay::TearDown();
    }
};

TEST_F(OldManCaseRoad, FromHisRoomOnTheFloorThroughCheckInPliersAndTreatmentToHisEyeTest) {
    showScene(WorkPlaceMapScene::scene());
    auto* floor = top<WorkPlaceMapScene>();
    ASSERT_NE(floor, nullptr);
    driver->advance(3.0);
    engine::ui::Button* room = floor->getRoomButton(GameDataService::RoomOldMan);
    ASSERT_NE(room, nullptr);
    engine::ui::ScrollView* plan = floor->getScrollView();
    plan->stopAutoScroll();
    const float low = plan->getContentSize().height - plan->getInnerContainerSize().height;
    plan->setInnerContainerPosition(Vec2(0, std::clamp(plan->getContentSize().height / 2 - room->getPosition().y, low, 0.0f)));
    driver->step();
    driver->tap(host::Driver::centreOf(room));
    driver->step();
    ASSERT_NE(top<CommonInstructionScene>(), nullptr) << "his room's card";
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("Button_play"));
    ASSERT_NE(waitFor<PreCureOldManScene>(), nullptr);

    // The check-in: the nose wiped, the needle pulled, the blood pressure pumped; the curtain to the pliers.
    driver->advance(0.5 + 0.65);
    ASSERT_TRUE(driver->drag("tissue", "nose", 0.25));
    driver->advance(1.7 + 0.7 + 1.1);
    const auto aim = [&](const Vec2& p) { return p - Vec2(0, driver->findIncludingHidden("niezi")->getContentSize().height * 0.2f); };
    fingerPath({at("niezi"), aim(at("needle1")), aim(at("tray"))});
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
    engine::Node* targets[4] = {face->getPlierOneEndNode(), face->getPlierOneBottom(), face->getPlierTwoTop(), face->getPlierTwoBottom()};
    for (engine::Node* target : targets) {
        driver->drag(at("plier1"), host::Driver::centreOf(target), 0.25);
        driver->advance(0.5 + 0.3 + 0.4);
    }

    // His own treatment, with the face the pliers handed over; then test 1.
    work = waitFor<CureOldManFrontEyesScarScene>();
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->getPatient(), face);
    driver->advance(0.5 + 0.65);
    doGun();
    doTissue();
    treatFromTheLaser();
    expectEyeTest();
    EXPECT_TRUE(driver->analytics().callsOf("onFailed").empty());
}

}  // namespace
