// The man's and the old man's check-ins played through the driver, from "enter" to the curtain that
// opens on the eyelid pliers.
#include <algorithm>
#include <string>
#include <vector>

#include "App/GameDataService.h"
#include "ClinicPlay.h"
#include "Extension/HandBookScene.h"
#include "UICommon/GameGuideLayer.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "WorkPlace/NeedleScarNode.h"
#include "WorkPlace/PreCureManScene.h"
#include "WorkPlace/PreCureOldManScene.h"
#include "WorkPlace/PreCureOldWomanScene.h"
#include "WorkPlace/PreCureWomanScene.h"
#include "WorkPlace/RedPointsScarNode.h"
#include "engine/layout/Timeline.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "platform/analytics/AnalyticsRecord.h"

namespace {

using engine::Vec2;

// Plays each patient's check-in with simulated touches, and checks that leaving or restarting
// midway works. A test shows a scene, lets its entry end, then drags one tool after another onto
// its target; a tool is enabled once the step before it is done, so the order of the drags
// matters. The step count is read between drags, and the last one is followed by a wait for the
// pliers scene. The waits are sums of the animation times that have to pass before the next touch
// counts. The patient type in the shared game data is the result the next scene is built on.
class CheckIn : public ClinicPlay {
protected:
    // The patient type, the book flag and the analytics record are shared by the tests, so each
    // starts from type 0, "not from the book" and an empty record.
    void SetUp() override {
        data()->patientType = 0;
        data()->setEnterFromHandBook(false);
        platform::analytics::AnalyticsRecord::instance().clear();
        start();
    }
    /// Waits for the curtain to have opened on a scene with a T on top.
    template <class T>
    T* afterCurtain() {
        // Stops at the first frame that has a T on top and gives up after 400; the result is then
        // null, which is why callers assert it.
        for (int f = 0; f < 400 && !top<T>(); ++f) driver->step();
        return top<T>();
    }
};

TEST_F(CheckIn, TheManIsCombedAndEatsThreeChipsThenTheCurtainOpensOnHisPliers) {
    showScene(PreCureManScene::scene());
    auto* work = top<PreCureManScene>();
    ASSERT_NE(work, nullptr);
    // SetUp left 0 and no time has been advanced yet, so the 1 comes from showing the scene
    // itself.
    EXPECT_EQ(data()->patientType, 1) << "written at once: his eating faces need it";
    EXPECT_EQ(work->getTool(1), nullptr) << "no tool before \"enter\" has ended";
    driver->advance(0.5 + 0.65);
    ASSERT_EQ(work->getStepCount(), 1);
    EXPECT_TRUE(work->getTool(1)->isEnabled());
    EXPECT_FALSE(work->getTool(2)->isEnabled());
    // Black is the look of a tool still locked; the same picture must be white once the comb's
    // step is done.
    EXPECT_EQ(driver->findIncludingHidden("snacks")->getColor(), engine::Color3B::BLACK);
    driver->advance(1.0);
    EXPECT_TRUE(guideOn(work, "comb"));

    ASSERT_TRUE(driver->drag("comb", "hair", 0.25));
    driver->advance(3.7 + 0.7);  // eight strokes, then the chips' unlock pulse
    EXPECT_EQ(driver->findIncludingHidden("hair")->getOpacity(), 0);
    ASSERT_EQ(work->getStepCount(), 2);
    EXPECT_EQ(driver->findIncludingHidden("snacks")->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(driver->findIncludingHidden("comb")->getPosition(), work->getTool(1)->getOriginPosition());

    // A chip let go away from his mouth goes back into the bag, unseen.
    engine::Node* chip = driver->findIncludingHidden("chips");
    // The press alone already puts a chip in the hand, so its picture is checked before any move.
    // The position is asked for again at each touch, so the release uses where the node is then,
    // not where it was picked up.
    driver->touchDown(at("chips"));
    driver->step();
    EXPECT_EQ(pictureOf(chip), "Images/gameplay/game/tools/tools_sp_2.png");
    EXPECT_EQ(chip->getOpacity(), 255);
    driver->touchMove(at("chips") + Vec2(0, 120));
    driver->step();
    driver->touchUp(at("chips"));
    driver->step();
    EXPECT_EQ(pictureOf(chip), PreCureManScene::kChipRest);
    EXPECT_EQ(chip->getOpacity(), 0);
    driver->advance(0.4);

    // The picture number runs one ahead of the count: tools_sp_2, 3 and 4 for k = 1, 2 and 3. The
    // chip dropped above was not eaten, so the first turn shows tools_sp_2 again.
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        driver->touchDown(at("chips"));
        driver->step();
        EXPECT_EQ(pictureOf(chip), "Images/gameplay/game/tools/tools_sp_" + std::to_string(k + 1) + ".png");
        // Released without a move, just to look at the picture; the 0.4 s let the chip get back
        // before the real drag.
        driver->touchUp(at("chips"));
        driver->advance(0.4);
        ASSERT_TRUE(driver->drag("chips", "mouthRect", 0.25));
        EXPECT_EQ(work->getChipsEaten(), k);
        // 2.35 s of eating pass before the next chip can be taken. The third is left out because
        // it leads to the curtain, whose timing is checked after the loop.
        if (k < 3) driver->advance(0.4 + 0.3 + 1.0 + 0.3 + 0.35);
    }
    // 1.9 s after the third chip the curtain must not have opened yet; this catches a next step
    // that comes too early.
    driver->advance(0.4 + 0.3 + 1.0 + 0.2);
    EXPECT_EQ(top<CureFrontEyesScene>(), nullptr) << "the third chip leads on 1.3 s after it has shrunk";
    auto* pliers = afterCurtain<CureFrontEyesScene>();
    ASSERT_NE(pliers, nullptr);
    EXPECT_EQ(data()->patientType, 1);
    EXPECT_NE(driver->findIncludingHidden("FrontFacePatientNode"), nullptr);
    // The record was emptied in SetUp, so an entry here would mean that this finished check-in was
    // reported as failed.
    EXPECT_TRUE(driver->analytics().callsOf("onFailed").empty());
}

TEST_F(CheckIn, TheOldMansNoseNeedleAndBloodPressureLeadToHisPliers) {
    // Set to a value that is not his, so that both a write too early and a missing write at the
    // end would show.
    data()->patientType = 1;
    showScene(PreCureOldManScene::scene());
    auto* work = top<PreCureOldManScene>();
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(data()->patientType, 1) << "his type is written only as he leaves";
    driver->advance(0.5 + 0.65);
    ASSERT_EQ(work->getStepCount(), 1);

    ASSERT_TRUE(driver->drag("tissue", "nose", 0.25));
    driver->advance(1.7 + 0.7);
    EXPECT_FALSE(driver->findIncludingHidden("bloodNose")->isVisible());
    ASSERT_EQ(work->getStepCount(), 2);
    driver->advance(1.1);
    EXPECT_TRUE(guideOn(work, "needle1"));

    // The tweezers' point stands a fifth of their height above their centre.
    const auto aim = [&](const Vec2& p) { return p - Vec2(0, driver->findIncludingHidden("niezi")->getContentSize().height * 0.2f); };
    // The finger holds the tweezers at their centre, so aim() lowers each goal by a fifth of the
    // height: for tweezers 100 high the finger goes 20 below the needle. The last point lies 60
    // left of and 40 below the needle, off the tray.
    fingerPath({at("niezi"), aim(at("needle1")), aim(at("needle1")) + Vec2(-60, -40)});
    driver->advance(0.5);
    EXPECT_FALSE(work->isHoldingNeedle());
    EXPECT_TRUE(driver->findIncludingHidden("needle1")->isVisible()) << "let go outside the tray: the needle goes back";
    EXPECT_EQ(work->getStepCount(), 2);

    // The same grip, ending on the tray: now the needle counts as removed and the next step opens.
    fingerPath({at("niezi"), aim(at("needle1")), aim(at("tray"))});
    driver->advance(0.3 + 0.7);
    EXPECT_EQ(work->getNeedleScar()->getUnCompleteCount(), 0);
    ASSERT_EQ(work->getStepCount(), 3);

    // The button can only be pumped once the cuff is round his arm; the hint then points at it.
    ASSERT_TRUE(driver->drag("pressure", "bloodPressureRect", 0.25));
    driver->advance(0.4);
    EXPECT_TRUE(work->isCuffOnArm());
    EXPECT_TRUE(driver->findIncludingHidden("bloodPressureOnHand")->isVisible());
    // With the 0.4 s above, the hint appears within 2 s of the cuff being let go.
    driver->advance(1.6);
    EXPECT_TRUE(guideOn(work, "pressureClick"));
    // Three pumps are the last input; the 1.2 s between them let one pump end before the next tap.
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(driver->tap("Button_16"));
        driver->advance(1.2);
    }
    auto* pliers = afterCurtain<CureFrontEyesScene>();
    ASSERT_NE(pliers, nullptr);
    EXPECT_EQ(data()->patientType, 3);
}

TEST_F(CheckIn, TheWomanIsCombedAndHerHeartHeardThenTheCurtainOpensOnHerPliers) {
    // Her own type is 0, which SetUp has already written. Without this 1 the check at the end
    // would pass even if the scene wrote nothing.
    data()->patientType = 1;
    showScene(PreCureWomanScene::scene());
    auto* work = top<PreCureWomanScene>();
    ASSERT_NE(work, nullptr);
    driver->advance(0.5 + 0.65);
    // Out of turn on purpose: the gesture is carried out but must not count, and the step count is
    // still just 2 after the comb.
    ASSERT_TRUE(driver->drag("stethoscope", "heart", 0.25));
    EXPECT_FALSE(work->getTool(2)->isEnabled()) << "the stethoscope waits, dark, for the comb";
    ASSERT_TRUE(driver->drag("comb", "hair", 0.25));
    driver->advance(3.7 + 0.7);
    EXPECT_EQ(driver->findIncludingHidden("hair")->getOpacity(), 0);
    ASSERT_EQ(work->getStepCount(), 2);

    // Let go away from her heart: the wave that came up with the pick goes, and the hint is back 1 s later.
    ASSERT_TRUE(driver->dragBy("stethoscope", {-100, 150}, 0.25));
    EXPECT_EQ(work->getTimeline()->getPlayingAnimation(), "backHeartWave");
    // The two waits bracket the hint's delay: absent after 0.9 s, shown after 1.1 s.
    driver->advance(0.9);
    EXPECT_FALSE(guideOn(work, "stethoscope"));
    driver->advance(0.2);
    EXPECT_TRUE(guideOn(work, "stethoscope"));

    ASSERT_TRUE(driver->drag("stethoscope", "heart", 0.25));
    driver->advance(0.3);
    EXPECT_EQ(work->getTimeline()->getPlayingAnimation(), "playHeartWave");
    driver->advance(1.0);
    // 1.3 s have passed since the release, longer than the hint's delay, so a timer started again
    // would have been caught.
    EXPECT_FALSE(work->isHintArmed()) << "the hint stays off once her heart is heard";
    auto* pliers = afterCurtain<CureFrontEyesScene>();
    ASSERT_NE(pliers, nullptr);
    EXPECT_EQ(data()->patientType, 0);
    EXPECT_NE(driver->findIncludingHidden("FrontFacePatientNode"), nullptr);
}

TEST_F(CheckIn, TheOldWomansStingGetsOintmentThatTheFingerRubsInThenHerPliers) {
    showScene(PreCureOldWomanScene::scene());
    auto* work = top<PreCureOldWomanScene>();
    ASSERT_NE(work, nullptr);
    driver->advance(0.5 + 0.65);
    ASSERT_TRUE(driver->drag("comb", "hair", 0.25));
    driver->advance(3.7 + 0.7);
    ASSERT_TRUE(driver->drag("stethoscope", "heart", 0.25));
    driver->advance(0.2 + 1.1 + 0.7);
    ASSERT_EQ(work->getStepCount(), 3);
    RedPointsScarNode* spots = work->getRedPoints();
    ASSERT_NE(spots, nullptr);

    // The finger does nothing to the spots before they have their ointment.
    fingerPath({at("redPoint1") + Vec2(-20, 0), at("redPoint3") + Vec2(20, 0)});
    EXPECT_EQ(spots->getState(), RedPointsScarNode::kStateOintment);
    EXPECT_EQ(spots->getRemaining(), 3);

    // The tube's tip stands 0.4 of its height above its centre.
    const float tip = driver->findIncludingHidden("medicine")->getContentSize().height * 0.4f;
    driver->touchDown(at("medicine"));
    driver->step();
    EXPECT_EQ(pictureOf(driver->findIncludingHidden("medicine")), PreCureOldWomanScene::kTubeOpen);
    driver->touchUp(at("medicine"));
    driver->advance(0.4);
    // The goals are lowered by the tip's height so that the tip, not the finger, meets the spots.
    // One stroke covers all three, and the state has to change without further waiting.
    fingerPath({at("medicine"), at("redPoint1") - Vec2(0, tip), at("redPoint2") - Vec2(0, tip), at("redPoint3") - Vec2(0, tip)});
    EXPECT_EQ(spots->getState(), RedPointsScarNode::kStateWipe);
    EXPECT_TRUE(work->isRubbing());
    EXPECT_TRUE(work->getTool(3)->bLocked) << "the tube is put away";
    EXPECT_EQ(pictureOf(driver->findIncludingHidden("medicine")), PreCureOldWomanScene::kTubeClosed);
    driver->advance(1.1);
    EXPECT_TRUE(guideOn(work, "greenPoint1"));

    // Starts beside the first spot so that the finger moves onto it; a single stroke rubs all
    // three.
    fingerPath({at("greenPoint1") + Vec2(-20, 0), at("greenPoint1"), at("greenPoint2"), at("greenPoint3")});
    EXPECT_FALSE(guideOn(work, "greenPoint1")) << "a finger move switches the hint off";
    driver->advance(1.1);
    EXPECT_FALSE(work->isRubbing());
    EXPECT_FALSE(driver->findIncludingHidden("redPoints")->isVisible());
    auto* pliers = afterCurtain<CureFrontEyesScene>();
    ASSERT_NE(pliers, nullptr);
    EXPECT_EQ(data()->patientType, 2);
}

TEST_F(CheckIn, BackDuringTheHeartWaveLeavesAndTheNextStepNeverRuns) {
    showScene(PreCureWomanScene::scene());
    driver->advance(0.5 + 0.65);
    ASSERT_TRUE(driver->drag("comb", "hair", 0.25));
    driver->advance(3.7 + 0.7);
    ASSERT_TRUE(driver->drag("stethoscope", "heart", 0.25));
    // Half a second after the release "playHeartWave" is running and the next step is still to
    // come. The 3 s after leaving give a leftover callback time to fire and wrongly put the pliers
    // scene on top.
    driver->advance(0.5);
    backReportsQuit(false);
    driver->advance(3.0);
    EXPECT_NE(top<WorkPlaceMapScene>(), nullptr);
    EXPECT_EQ(top<CureFrontEyesScene>(), nullptr);
}

TEST_F(CheckIn, BackReportsQuitAndRestartBuildsTheSameCheckIn) {
    for (bool fromBook : {false, true}) {
        SCOPED_TRACE(fromBook ? "from the book" : "from the floor");
        // Set before the scene is shown, and the same value is expected in the quit report.
        data()->setEnterFromHandBook(fromBook);
        showScene(PreCureManScene::scene());
        driver->advance(0.6);
        backReportsQuit(fromBook);
    }
    data()->setEnterFromHandBook(false);
    showScene(PreCureOldManScene::scene());
    auto* first = top<PreCureOldManScene>();
    driver->advance(0.6);
    first->retryCallback(nullptr);
    driver->step(2);
    auto* again = top<PreCureOldManScene>();
    ASSERT_NE(again, nullptr);
    // The first scene may be gone by now, so its pointer is just compared and not used to reach
    // the object.
    EXPECT_NE(again, first);
}

}  // namespace
