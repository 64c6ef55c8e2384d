#pragma once
// The old woman's case played through the driver: her check-in, her pliers, her eye treatment with the
// magnifier, the laser, the dropper, the tissue and the nose sucker, each with its game; her eye test.
#include <string>

#include "CaseRoadPlay.h"
#include "GamePlay/MouthLaserScene.h"
#include "GamePlay/NoseLaserScene.h"
#include "GamePlay/NoseSuckerScene.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "WorkPlace/CureOldWomanFrontEyesScarScene.h"
#include "WorkPlace/PreCureOldWomanScene.h"


class OldWomanEyesPlay : public CaseRoadPlay {
protected:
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
    /// Her case from her check-in's first frame: comb, stethoscope, ointment on the three spots that the
    /// finger rubs in; her pliers; her own treatment with the face the pliers handed over; the eye test and
    /// its next.
    void playTheCaseFromTheCheckIn() {
        auto* checkIn = waitFor<PreCureOldWomanScene>();
        ASSERT_NE(checkIn, nullptr);
        driver->advance(0.5 + 0.65);
        use("comb", "hair", 3.7 + 0.7);
        use("stethoscope", "heart", 0.2 + 1.1 + 0.7);
        ASSERT_EQ(checkIn->getStepCount(), 3);
        const float tip = driver->findIncludingHidden("medicine")->getContentSize().height * 0.4f;
        fingerPath({at("medicine"), at("redPoint1") - Vec2(0, tip), at("redPoint2") - Vec2(0, tip), at("redPoint3") - Vec2(0, tip)});
        driver->advance(1.1);
        fingerPath({at("greenPoint1") + Vec2(-20, 0), at("greenPoint1"), at("greenPoint2"), at("greenPoint3")});
        eyes = throughThePliers<CureOldWomanFrontEyesScarScene>(CureOldWomanFrontEyesScarScene::kPatientType);
        ASSERT_NE(eyes, nullptr);
        doMagnifier();
        doLaser();
        doDropper();
        doTissue();
        doSucker();
        passEyeTestAndGoOn(CureOldWomanFrontEyesScarScene::kTestId);
    }
    CureOldWomanFrontEyesScarScene* eyes = nullptr;
};
