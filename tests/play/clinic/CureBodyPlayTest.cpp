// The woman's fever in one scene, played through the driver: the quilt pulled first, then the tweezers with
// three needles, the ice pack, the towel over her sweat, the x-ray with its game and the pincer with the
// nose maze; a second later the result layer, and her book entry open.
#include <string>

#include "SingleCasePlay.h"
#include "WorkPlace/CureBodyScene.h"
#include "WorkPlace/LiePatientNodes.h"
#include "WorkPlace/NeedleScarNode.h"
#include "WorkPlace/SweatScarNode.h"
#include "engine/layout/Timeline.h"

namespace {

using engine::Vec2;

class CureBodyPlay : public SingleCasePlay {
protected:
    void SetUp() override {
        SingleCasePlay::SetUp();
        book()->setHandBookNodeUnlockAtNo(bookEntry(), false);
    }
    int bookEntry() { return book()->getDataByTitle(CureBodyScene::kBookTitle).no; }
    /// The scene, its quilt pulled, past "enter" and the first tool's pulse.
    void openCovered() {
        work = openCase<CureBodyScene>();
        ASSERT_NE(work, nullptr);
        ASSERT_TRUE(driver->tap("quilt"));
        driver->advance(0.5 + 0.5 + 0.7);
        ASSERT_EQ(work->getStepCount(), 1);
    }
    /// Tweezers' tip: half their height above them.
    float tip() { return driver->findIncludingHidden("niezi")->getContentSize().height * 0.5f; }
    void toPincer() {
        openCovered();
        pullNeedles(work, tip());
        useTool("ice", "head", 0.5 + 3.0 + 0.7);
        wipeSweat();
        useTool("xray", "xrayRect", 0.5);
        winXRay(work);
        driver->advance(0.7);
        ASSERT_EQ(work->getStepCount(), 5);
    }
    CureBodyScene* work = nullptr;
};

TEST_F(CureBodyPlay, FromTheQuiltToTheMazeAndTheResultLayer) {
    play::CatalogueEntry entry(*driver, "clinic: the woman's fever");
    work = openCase<CureBodyScene>();
    ASSERT_NE(work, nullptr);
    auto* patient = dynamic_cast<LiePatientWomanNode*>(driver->findIncludingHidden("patientNode")->getChildByName("patient"));
    ASSERT_NE(patient, nullptr);
    EXPECT_EQ(patient->getDelegate(), static_cast<PatientDelegate*>(work));

    // Nothing is to hand before the quilt; the hint shows the quilt's pull.
    EXPECT_EQ(work->getTool(1), nullptr);
    EXPECT_TRUE(guideOn(work, ""));
    ASSERT_TRUE(driver->tap("quilt"));
    EXPECT_FALSE(guideOn(work, "")) << "the quilt's touch hides it";
    driver->advance(0.5);
    EXPECT_TRUE(work->isPatientCovered());
    EXPECT_EQ(work->getTool(1), nullptr) << "the tools come at the end of \"enter\"";
    driver->advance(0.5 + 0.7);
    EXPECT_EQ(work->getStepCount(), 1);

    // The tweezers: a needle let go before the tray goes back; three in the tray end the step.
    NeedleScarNode* needles = work->getNeedleScar();
    ASSERT_NE(needles, nullptr);
    const Vec2 raise(0, tip());
    fingerPath({at("niezi"), at("needle1") - raise, Vec2(60, 300)});
    driver->advance(0.8);
    EXPECT_FALSE(needles->isTaken(1));
    EXPECT_FALSE(work->isHoldingNeedle());
    pullNeedles(work, tip());
    EXPECT_EQ(needles->getUnCompleteCount(), 0);
    EXPECT_EQ(work->getStepCount(), 2);

    // The ice: three seconds of cooling after its glide, whatever the player does.
    useTool("ice", "head", 0.5 + 2.9);
    EXPECT_EQ(work->getStepCount(), 2);
    driver->advance(0.1 + 0.7);
    EXPECT_EQ(work->getStepCount(), 3);

    // The towel: one drop a move; the step ends on a move once the last drop's fade is over.
    wipeSweat();
    EXPECT_EQ(work->getStepCount(), 4);
    EXPECT_FALSE(driver->findIncludingHidden("sweat")->isVisible());
    EXPECT_TRUE(work->getTool(3)->bLocked) << "let go, the towel is put away";

    // The x-ray: left unwon, it can be tried again; won, the pincer comes.
    useTool("xray", "xrayRect", 0.5);
    leaveUnwon<XRayScene>(work);
    EXPECT_EQ(work->getStepCount(), 4);
    driver->advance(0.5);
    useTool("xray", "xrayRect", 0.5);
    winXRay(work);
    driver->advance(0.7);
    EXPECT_EQ(work->getStepCount(), 5);

    // The pincer and the maze; a second later she blinks and the result layer shows.
    useTool("pincer", "nose", 0.6);
    winNoseMaze(work);
    EXPECT_FALSE(resultShown());
    driver->advance(1.0);
    EXPECT_TRUE(resultShown());
    EXPECT_EQ(patient->getTimeline()->getPlayingAnimation(), "blink");
    EXPECT_FALSE(driver->findIncludingHidden("CommonUILayer")->isVisible());
    EXPECT_FALSE(driver->findIncludingHidden("BottomButtonPanel")->isVisible());
    EXPECT_TRUE(book()->isHandBookNodeUnlockAtNo(bookEntry()));
    EXPECT_TRUE(driver->analytics().callsOf("onCompleted").empty());

    driver->advance(kResultLock);
    ASSERT_TRUE(driver->tap("Button_restart"));
    driver->step(2);
    ASSERT_NE(top<CureBodyScene>(), nullptr);
    EXPECT_NE(top<CureBodyScene>(), work);
}

TEST_F(CureBodyPlay, ASkippedGameEndsTheCaseWithThePatientSad) {
    // A skipped x-ray.
    openCovered();
    pullNeedles(work, tip());
    useTool("ice", "head", 0.5 + 3.0 + 0.7);
    wipeSweat();
    useTool("xray", "xrayRect", 0.5);
    skip<XRayScene>(work, &CureBodyScene::XRaySkip);
    driver->advance(1.0);
    EXPECT_TRUE(resultShown());
    EXPECT_EQ(work->getPatient()->getTimeline()->getPlayingAnimation(), "sad");
    EXPECT_TRUE(book()->isHandBookNodeUnlockAtNo(bookEntry()));

    // A skipped maze; the result layer's next leaves as back does.
    book()->setHandBookNodeUnlockAtNo(bookEntry(), false);
    toPincer();
    useTool("pincer", "nose", 0.6);
    skip<NoseMazeGameScene>(work, &CureBodyScene::noseMazeSkip);
    driver->advance(1.0);
    EXPECT_TRUE(resultShown());
    EXPECT_EQ(work->getPatient()->getTimeline()->getPlayingAnimation(), "sad");
    resultNextGoesBack();
}

TEST_F(CureBodyPlay, BackLeavesForTheBookOrTheFloorReportingNothing) {
    backReportsNothing<CureBodyScene>();
}

}  // namespace
