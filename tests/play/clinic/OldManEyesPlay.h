#pragma once
// The old man's case played through the driver: his check-in, his pliers, his eye treatment with the drop
// gun, the tissue, the laser, the x-ray and the nose sucker, each game won; his eye test.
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
    /// His case from his check-in's first frame: the nose wiped, the needle pulled, the blood pressure
    /// pumped; his pliers; his own treatment with the face the pliers handed over; the eye test and its next.
    void playTheCaseFromTheCheckIn() {
        ASSERT_NE(waitFor<PreCureOldManScene>(), nullptr);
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
        eyes = throughThePliers<CureOldManFrontEyesScarScene>(CureOldManFrontEyesScarScene::kPatientType);
        ASSERT_NE(eyes, nullptr);
        doGun();
        doTissue();
        treatFromTheLaser();
        passEyeTestAndGoOn(CureOldManFrontEyesScarScene::kTestId);
    }
    CureOldManFrontEyesScarScene* eyes = nullptr;
};
