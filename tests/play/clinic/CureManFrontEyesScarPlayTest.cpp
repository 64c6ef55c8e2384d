// The man's eye treatment played through the driver, from the hand-over of his face to the curtain: the
// tweezers, the swab, the dropper with the medicine maker, the tissue, the laser with eye focusing.
#include <algorithm>
#include <string>
#include <vector>

#include "App/GameDataService.h"
#include "ManEyesPlay.h"
#include "Extension/HandBookScene.h"
#include "GamePlay/EyesFocusingGameScene.h"
#include "GamePlay/MakeMedicineScene.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/CureFrontEyesTestScene.h"
#include "WorkPlace/CureManFrontEyesScarScene.h"
#include "WorkPlace/FrontEyesPatientNode.h"
#include "WorkPlace/NeedleScarNode.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "platform/analytics/AnalyticsRecord.h"

namespace {

using engine::Vec2;

// Fixture that opens the man's treatment on a face already shown in another scene. Each test
// starts at step 1 with the first tool unlocked. The scene under test is kept in the inherited
// work pointer, which the inherited step helpers share with the tests here.
class CureManEyes : public ManEyesPlay {
protected:
    void SetUp() override {
        data()->patientType = 1;
        data()->setEnterFromHandBook(false);
        start();
        // The plier scene's face, entered there first, then handed over retained and detached.
        face = dynamic_cast<FrontEyesPatientNode*>(scenelayout::load(FrontEyesPatientNode::faceLayout(1)));
        ASSERT_NE(face, nullptr);
        showNode(face);
        // The retain keeps the face alive when removeFromParent drops the parent's reference. The
        // matching release waits until scene() has been given the face; releasing earlier could
        // destroy it before the hand-over.
        face->retain();
        face->removeFromParent();
        engine::Scene* scene = CureManFrontEyesScarScene::scene(face);
        face->release();
        showScene(scene);
        work = top<CureManFrontEyesScarScene>();
        ASSERT_NE(work, nullptr);
        driver->advance(0.5 + 0.65);  // "enter", then the tweezers' unlock pulse
    }
    // Borrowed after SetUp: the fixture has given back its own reference, so the pointer is good
    // only while the scene tree holds the face.
    FrontEyesPatientNode* face = nullptr;
};

// The helpers must run in this order, because each tool belongs to one step: needles 1, swab 2,
// dropper 3, tissue 4, laser 5. The count checked after each helper shows that the step ended
// there and the next tool's turn has come.
TEST_F(CureManEyes, PlayedFromTheHandOverToTheCurtainToHisEyeTest) {
    EXPECT_EQ(work->getPatient(), face);
    EXPECT_EQ(face->getParent(), driver->findIncludingHidden("CharactorPanel"));
    EXPECT_FALSE(driver->findIncludingHidden("scarPanels")->isVisible());
    EXPECT_EQ(data()->patientType, 1);
    ASSERT_EQ(work->getStepCount(), 1);

    doNeedles();
    EXPECT_EQ(work->getNeedleScar()->getUnCompleteCount(), 0);
    EXPECT_FALSE(work->isHoldingNeedle());
    EXPECT_EQ(work->getStepCount(), 2);

    doSwab();
    EXPECT_EQ(work->getStepCount(), 3);
    EXPECT_EQ(driver->findIncludingHidden("yjwt_ys_1")->getOpacity(), 0);

    MakeMedicineScene* maker = openMaker();
    ASSERT_NE(maker, nullptr) << "picking the empty dropper opens the medicine maker";
    makeMedicine(maker);
    ASSERT_EQ(top<CureManFrontEyesScarScene>(), work);
    EXPECT_TRUE(work->isMedicineComplete());
    // Making the medicine does not end the step by itself. The count stays at 3 until doDrops has
    // used the filled dropper, and then becomes 4.
    EXPECT_EQ(work->getStepCount(), 3);
    EXPECT_EQ(work->getTools().size(), 5u) << "nothing is rebuilt on the return";

    doDrops();
    // The drops leave both lie nodes fully opaque; these are what the tissue wipes in the next
    // step, where lieL is checked to be hidden.
    EXPECT_EQ(driver->findIncludingHidden("lieL")->getOpacity(), 255);
    EXPECT_EQ(driver->findIncludingHidden("lieR")->getOpacity(), 255);
    EXPECT_EQ(work->getStepCount(), 4);

    // After the third tool: the face, the treated spots and the tissue box lit up, where the layout has them.
    engine::Image* shot = driver->newScreenshot();
    // The screenshot belongs to the test and is released below. Only EXPECT checks stand between
    // here and that release, so a failed colour check does not skip it.
    ASSERT_NE(shot, nullptr);
    const engine::Color4B skin = pixelAt(shot, at("liziNode") + Vec2(0, -70));
    EXPECT_GT(skin.r, 200);
    EXPECT_GT(skin.g, 150);
    EXPECT_LT(skin.b, 160) << "the man's face";
    // The spot is compared for exact equality with the skin sample, not against a threshold, so
    // both points must lie on the same flat colour. Moving either offset onto a line or a shade
    // would fail the test with no needle there.
    const engine::Color4B needleSpot = pixelAt(shot, at("maoNode") + Vec2(-28, -10));
    EXPECT_EQ(needleSpot, skin) << "no needle left where needle 2 stood";
    const engine::Color4B box = pixelAt(shot, at("tissueBox") + Vec2(-24, -12));
    EXPECT_GT(box.r, 230);
    EXPECT_GT(box.g, 160);
    EXPECT_GT(box.b, 180) << "the tissue box, no longer tinted black";
    // One limit covers the sum of the three channels: 9 + 9 + 9 = 27 still passes as black, 10 +
    // 10 + 10 = 30 does not.
    const engine::Color4B laser = pixelAt(shot, at("laserGun") + Vec2(0, -5));
    EXPECT_LT(laser.r + laser.g + laser.b, 30) << "the laser still waits tinted black";
    shot->release();

    doTissue();
    EXPECT_FALSE(driver->findIncludingHidden("lieL")->isVisible());
    EXPECT_EQ(work->getStepCount(), 5);

    EyesFocusingGameScene* focusing = openFocusing();
    ASSERT_NE(focusing, nullptr);
    winFocusing();
    driver->advance(1.6 + 0.2);
    ASSERT_EQ(top<CureManFrontEyesScarScene>(), work);
    EXPECT_TRUE(work->isFocusComplete());
    driver->advance(0.6);  // "over", then the curtain
    driver->advance(2.4);
    auto* test = top<CureFrontEyesTestScene>();
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->getTestId(), 0);
    // A count of one means the eye test took the treatment's place instead of being stacked on it,
    // so work must not be used from here on.
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u) << "one eye test, no second curtain";
}

TEST_F(CureManEyes, ToolsOutOfOrderAreRefusedAndTheGuideNamesTheLowestNeedleLeft) {
    // The swab belongs to step 2 while the scene is still at step 1. Its refusal shows in two
    // ways: it returns to this recorded place, and the spot it would clean stays opaque.
    const Vec2 swabHome = driver->findIncludingHidden("mianhuabang")->getPosition();
    ASSERT_TRUE(driver->drag("mianhuabang", "yanshirect1", 0.25));
    driver->advance(0.5);
    EXPECT_EQ(driver->findIncludingHidden("mianhuabang")->getPosition(), swabHome);
    EXPECT_EQ(driver->findIncludingHidden("yjwt_ys_1")->getOpacity(), 255);

    pullNeedle(1);
    pullNeedle(3);
    EXPECT_EQ(work->getNeedleScar()->getGuideNodeName(), "needle2");
    // The needles land on the tray's places from the fourth down.
    engine::Node* tray = driver->findIncludingHidden("tray");
    // A needle's tag on the tray is 100 plus its number, but its place follows the order of
    // pulling: needle 1, pulled first, takes place 4, and needle 3, pulled second, takes place 3.
    EXPECT_EQ(tray->getChildByTag(101)->getPosition(), tray->getChildByTag(4)->getPosition());
    EXPECT_EQ(tray->getChildByTag(103)->getPosition(), tray->getChildByTag(3)->getPosition());
    driver->advance(1.2);
    EXPECT_TRUE(guideShown("needle2"));

    // Let go while holding a needle: it goes back into the face and can be taken again.
    fingerPath({at("niezi"), tweezersAim(at("needle2"))});
    // The finger path ended at the needle without going on to the tray, so this wait covers the
    // needle's return.
    driver->advance(0.5);
    EXPECT_FALSE(work->isHoldingNeedle());
    EXPECT_TRUE(driver->findIncludingHidden("needle2")->isVisible());
    EXPECT_EQ(work->getStepCount(), 1);
}

TEST_F(CureManEyes, LeavingTheMakerWithoutAWinBringsTheStepBack) {
    doNeedles();
    doSwab();
    MakeMedicineScene* maker = openMaker();
    ASSERT_NE(maker, nullptr);
    driver->advance(0.8);
    ASSERT_TRUE(maker->leaveGame());
    // Steps until the treatment is on top again, but at most 120 times, so a return that does not
    // come cannot hang the test.
    for (int f = 0; f < 120 && top<CureManFrontEyesScarScene>() != work; ++f) driver->step();
    driver->advance(0.3);
    EXPECT_FALSE(work->isMedicineComplete());
    EXPECT_TRUE(work->getTool(3)->getBEnable());
    // The empty dropper drops nothing: picking it again opens the maker again.
    EXPECT_NE(openMaker(), nullptr);
}

TEST_F(CureManEyes, LeavingEyeFocusingWithoutAWinMakesTheLaserUsableAgain) {
    // Plays the four earlier steps, since the laser's turn comes only at step 5.
    treatUpToTheLaser();
    ASSERT_EQ(work->getStepCount(), 5);
    EyesFocusingGameScene* focusing = openFocusing();
    ASSERT_NE(focusing, nullptr);
    driver->advance(0.5);
    ASSERT_TRUE(focusing->leaveGame());
    for (int f = 0; f < 120 && top<CureManFrontEyesScarScene>() != work; ++f) driver->step();
    driver->advance(0.6);
    DragToRectTool* laser = work->getTool(5);
    EXPECT_FALSE(laser->bLocked);
    EXPECT_TRUE(laser->getBEnable());
    EXPECT_FALSE(work->isFocusComplete());
    // Being unlocked is not enough: the laser must also be back at its origin, where the next drag
    // picks it up.
    EXPECT_EQ(driver->findIncludingHidden("laserGun")->getPosition(), laser->getOriginPosition());
    EXPECT_NE(openFocusing(), nullptr) << "the laser opens the game again";
    EXPECT_EQ(top<CureFrontEyesTestScene>(), nullptr);
}

TEST_F(CureManEyes, BackReportsQuitAndGoesToTheFloorOrTheBook) {
    // The floor pass comes first because it uses the scene and the cleared book flag from SetUp.
    // The book pass sets the flag before building a new scene, and points work at that one since
    // the first has been left.
    for (bool fromBook : {false, true}) {
        SCOPED_TRACE(fromBook ? "from the book" : "from the floor");
        if (fromBook) {
            data()->setEnterFromHandBook(true);
            showScene(CureManFrontEyesScarScene::scene());  // made without a face: it brings its own
            work = top<CureManFrontEyesScarScene>();
            ASSERT_NE(work, nullptr);
            driver->advance(0.6);
            ASSERT_NE(work->getPatient(), nullptr);
            EXPECT_EQ(work->getPatient()->getParent(), driver->findIncludingHidden("CharactorPanel"));
        }
        backReportsQuit(fromBook);
    }
}

}  // namespace
