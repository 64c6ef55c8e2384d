// The ear cases played through the driver: the ear pliers (mask, two pliers, the pull) for each patient,
// and the man's ear treatment from the hand-over to the curtain.
#include <string>

#include "EarChainPlay.h"
#include "GamePlay/JoinTheEndsGames.h"
#include "GamePlay/PuzzleGames.h"
#include "WorkPlace/NRCureManSideScene.h"
#include "WorkPlace/NeedleScarNode.h"
#include "engine/render/Sprite.h"

namespace {

using engine::Vec2;

// Adds nothing to the base fixture: these tests open the pliers themselves, where ManEar starts
// past them.
class EarPliers : public EarChainPlay {};

// Follows one patient node from the pliers into the treatment. The pull count, the step and the
// pictures on the patient are checked between short waits, so changing a wait can move a check
// into another phase.
TEST_F(EarPliers, TheMaskThenTwoPliersPullTheEarAndTheManGoesOnAliveToHisTreatment) {
    start();
    play::CatalogueEntry entry(*driver, "clinic: the ear pliers (the man)");
    CureSideFaceScene* pliers = openPliers(1);
    ASSERT_NE(pliers, nullptr);
    SideFacePatientNode* patient = pliers->getPatient();
    // Baseline for the last part of the test: once the treatment owns the patient, its reference
    // count must be back at this number, neither leaked nor released too early.
    const unsigned heldInPliers = patient->getReferenceCount();
    ASSERT_NE(patient, nullptr);
    EXPECT_EQ(patient->getTimeline()->getPlayingAnimation(), "blink");
    ASSERT_NE(pliers->toolByNo(1), nullptr);
    // The tool numbers of the pliers are 9 plus the number in the node's name: "plier1" is tool
    // 10, "plier3" is tool 12.
    for (int no = 10; no <= 13; ++no) {
        ASSERT_NE(pliers->toolByNo(no), nullptr) << no;
        EXPECT_EQ(pliers->toolByNo(no)->getNo(), no);
        EXPECT_TRUE(pliers->toolByNo(no)->isEnabled()) << "every tool answers from the start";
    }
    EXPECT_FALSE(guideOn(pliers, "showOxygentGuide"));
    // openPliers has already let 0.55 s pass for "enter", so the 2 s are counted from about here.
    driver->advance(2.1);
    EXPECT_TRUE(guideOn(pliers, "showOxygentGuide")) << "2 s after \"enter\"";

    // The mask cannot be lifted above the mouth line; on the mouth it stays, and the eyes close.
    engine::Node* mask = driver->find("oxygen_mask");
    // Height of the anchor above the picture's lower edge. A 200 high mask with its anchor at 0.5
    // would stop at y 100. The 400 push below is meant to go well past this limit.
    const float top = mask->getContentSize().height * mask->getAnchorPoint().y;
    driver->touchDown(ClinicWorkScene::worldPosition(mask));
    driver->step();
    driver->touchMove(ClinicWorkScene::worldPosition(mask) + Vec2(0, 400));
    driver->step();
    EXPECT_FLOAT_EQ(mask->getPositionY(), top);
    EXPECT_FALSE(guideOn(pliers, "showOxygentGuide"));
    driver->touchUp(ClinicWorkScene::worldPosition(mask));
    driver->advance(0.5);
    dragTo("oxygen_mask", "oxygen_maskEndNode");
    driver->advance(0.6);
    EXPECT_FALSE(mask->isVisible());
    EXPECT_EQ(patient->getTimeline()->getPlayingAnimation(), "closeEyes");
    // The closed eyes come first and the step follows later: 0.6 s after the drop it is still 0,
    // and it becomes 1 during the next 2.5 s.
    EXPECT_EQ(pliers->getStep(), 0);
    driver->advance(2.5);
    EXPECT_EQ(pliers->getStep(), 1);
    EXPECT_EQ(pliers->getTimeline()->getPlayingAnimation(), "changePlat");
    driver->advance(1.6);
    EXPECT_TRUE(guideOn(pliers, "showPlierGuideOne"));

    // Plier 3 on the top of the ear: its pictures go onto the patient's first plier.
    dragTo("plier3", "plierOneEndNode");
    EXPECT_TRUE(pliers->isBusy());
    // A second plier dropped on the ear while the first travels is ignored.
    dragTo("plier4", "plierOneEndNode", 0.1);
    EXPECT_EQ(pliers->getPullCount(), 0);
    driver->advance(0.5);
    EXPECT_EQ(pictureOf(patient->getPlierOne()), "Images/gameplay/game/tools/tools_jz3_1.png");
    EXPECT_EQ(pictureOf(patient->getPlierOneCorner()), "Images/gameplay/game/tools/tools_jz3_2.png");
    EXPECT_TRUE(patient->getPlierOne()->isVisible()) << "\"JazzOne\"";
    EXPECT_FALSE(driver->findIncludingHidden("plier3")->isVisible());
    driver->advance(0.35);
    EXPECT_EQ(pliers->getPullCount(), 1);
    EXPECT_EQ(pliers->getStep(), 2);
    // The tool is shown again after lending its pictures to the patient, so the same plier can
    // serve for the second pull too.
    EXPECT_TRUE(driver->find("plier3")->isVisible());
    // Used again it aims at the bottom of the ear; the others still at the top.
    EXPECT_EQ(pliers->toolByNo(12)->getEndRect(), DragToRectTool::getWorldBoundingBox(patient->getPlierTwoEndNode()));
    EXPECT_EQ(pliers->toolByNo(10)->getEndRect(), DragToRectTool::getWorldBoundingBox(patient->getPlierOneEndNode()));
    driver->advance(3.1);
    EXPECT_TRUE(guideOn(pliers, "showOxygentGuideTwo")) << "3 s after the first plier";

    // Plier 1, dropped on the top, goes on to the bottom; the ear is pulled and the patient handed over.
    dragTo("plier1", "plierOneEndNode");
    // The second drop is counted at once, whereas the first was still at 0 after its drop and
    // counted about 0.85 s later.
    EXPECT_EQ(pliers->getPullCount(), 2);
    driver->advance(0.55);
    EXPECT_EQ(pliers->getStep(), 3);
    EXPECT_EQ(pictureOf(patient->getPlierTwo()), "Images/gameplay/game/tools/tools_jz1_1.png");
    EXPECT_TRUE(patient->getPlierTwo()->isVisible()) << "\"JazzTwo\"";
    driver->advance(0.55);
    EXPECT_EQ(pliers->getTimeline()->getPlayingAnimation(), "PullEar");
    // The pictures are also kept in the game data: plier 3 was used first and plier 1 second,
    // whatever their numbers.
    EXPECT_EQ(data()->getPlierState().plier1First, "Images/gameplay/game/tools/tools_jz3_1.png");
    EXPECT_EQ(data()->getPlierState().plier2Second, "Images/gameplay/game/tools/tools_jz1_2.png");
    NRCureManSideScene* man = waitFor<NRCureManSideScene>(200);
    ASSERT_NE(man, nullptr);
    driver->step(2);
    // The very same node must arrive, not a rebuilt patient, now placed under the treatment's own
    // panel.
    EXPECT_EQ(man->getPatient(), patient);
    EXPECT_EQ(patient->getParent(), driver->findIncludingHidden("CharactorPanel"));
    // Gives the hand-over time to drop its temporary reference; counted too soon, the number could
    // still include it.
    driver->advance(1.0);
    EXPECT_EQ(patient->getReferenceCount(), heldInPliers) << "held by the treatment as it was by the pliers: the hand-over's hold is gone";
    EXPECT_EQ(pictureOf(patient->getPlierOne()), "Images/gameplay/game/tools/tools_jz3_1.png") << "the pliers stay on";
}

TEST_F(EarPliers, EachPatientHasHisPliersAndAnUnknownTypeAnEmptyScene) {
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        CureSideFaceScene* pliers = openPliers(type);
        ASSERT_NE(pliers, nullptr);
        EXPECT_NE(pliers->getPatient(), nullptr);
        EXPECT_NE(pliers->getTimeline(), nullptr);
        EXPECT_EQ(pliers->getTools().size(), 5u);
    }
    // The type is set before scene() is called, as openPliers does. With 7, outside the 0 to 3
    // tried above, no pliers scene comes up.
    data()->patientType = 7;
    showScene(CureSideFaceScene::scene());
    EXPECT_EQ(top<CureSideFaceScene>(), nullptr);
}

TEST_F(EarPliers, BackLeavesWithoutAReportAndRestartBuildsTheScenesAgain) {
    for (bool fromBook : {false, true}) {
        // Set before the pliers open, so each round is played wholly from the clinic or wholly
        // from the book.
        data()->setEnterFromHandBook(fromBook);
        openPliers(2);
        backLeaves(fromBook, false);
    }
    data()->setEnterFromHandBook(false);
    CureSideFaceScene* pliers = openPliers(2);
    ASSERT_TRUE(pliers->getPatient());
    pliers->retryCallback(nullptr);
    driver->step(2);
    EXPECT_NE(top<CureSideFaceScene>(), nullptr);
    // The old pointer is compared and not dereferenced, since the restart may have released that
    // scene.
    EXPECT_NE(top<CureSideFaceScene>(), pliers);
}

// ---- the man ---------------------------------------------------------------------------------------

class ManEar : public EarChainPlay {
protected:
    // The base SetUp comes first because it resets the flags the chain starts from. A failed
    // ASSERT here makes the test framework skip the test body, so the tests use `man` without
    // checking it again.
    void SetUp() override {
        EarChainPlay::SetUp();
        man = throughThePliers<NRCureManSideScene>(1);
        ASSERT_NE(man, nullptr);
    }
    /// The tweezers' tip onto needle `k`, then over the tray.
    void needleOut(int k, bool toTray = true) {
        engine::Node* tweezers = driver->find("niezi");
        // The tip lies half the height above the point that the finger holds, so each target is
        // lowered by that much. With tweezers 200 high and a needle at y 500, the finger goes to y
        // 400 and the tip to 500.
        const Vec2 tipOffset(0, tweezers->getContentSize().height / 2);
        const Vec2 from = ClinicWorkScene::worldPosition(tweezers);
        const Vec2 needle = at("needle" + std::to_string(k)) - tipOffset;
        const Vec2 tray = at("tray") - tipOffset;
        std::vector<Vec2> path{from, needle};
        // Without the tray the path ends on the needle, which is then let go there.
        if (toTray) path.push_back(tray);
        fingerPath(path);
        driver->advance(0.6);
    }
    // Waits for the wire game itself, so it can be called right after the x-ray is dropped. It
    // returns with the treatment on top and the win read.
    void winWire() {
        LinkWireScene* game = waitFor<LinkWireScene>();
        ASSERT_NE(game, nullptr);
        driver->advance(0.5);
        for (int k = 1; k <= 4; ++k) {
            const std::string n = std::to_string(k);
            driver->drag(at("brokenLine" + n + "_1"), at("brokenLine" + n + "_2"), 0.3);
            driver->advance(0.35);
        }
        waitForReturnTo(man);
    }
    // Stays the same object while the small games are pushed over it, which is why waitForReturnTo
    // can compare against it.
    NRCureManSideScene* man = nullptr;
};

TEST_F(ManEar, PlayedFromTheHandOverThroughItsFiveToolsToTheCurtain) {
    play::CatalogueEntry entry(*driver, "clinic: the man's ear treatment");
    EXPECT_EQ(data()->patientType, 1);
    // The step count starts at 1 and grows by one with each tool finished, up to 5.
    ASSERT_EQ(man->getStepCount(), 1);
    EXPECT_EQ(man->listeningId(), 0);

    // 1: the water absorber, which cannot be lifted above 0.9 of its height.
    engine::Node* absorber = driver->find("NRtool1");
    driver->touchDown(ClinicWorkScene::worldPosition(absorber));
    driver->step();
    driver->touchMove(ClinicWorkScene::worldPosition(absorber) + Vec2(0, 500));
    driver->step();
    // The limit applies to the anchor: an absorber 300 high stops at y 270, however far the finger
    // goes.
    EXPECT_NEAR(ClinicWorkScene::worldPosition(absorber).y, absorber->getBoundingBox().size.height * 0.9f, 0.01);
    driver->touchUp(ClinicWorkScene::worldPosition(absorber));
    driver->advance(0.4);
    EXPECT_FLOAT_EQ(absorber->getScale(), 0.65f);
    dragTo("NRtool1", "earRect");
    driver->advance(0.55);
    EXPECT_FALSE(absorber->isVisible());
    EXPECT_TRUE(driver->find("xishuiqizhen") != nullptr);
    driver->advance(1.1);
    EXPECT_GE(played("sound/sucking.mp3"), 4);
    EXPECT_TRUE(absorber->isVisible());
    EXPECT_EQ(absorber->getParent(), driver->findIncludingHidden("table"));
    EXPECT_TRUE(man->getTool(1)->bLocked) << "used once";
    ASSERT_EQ(man->getStepCount(), 2);
    // Lets the pulse of the newly unlocked tool finish before that tool is dragged; the same wait
    // follows the later steps.
    driver->advance(0.7);

    // 2: three needles; one let go on the way goes back in; they land on the places 3, 2, 1.
    NeedleScarNode* needles = man->getNeedleScar();
    ASSERT_NE(needles, nullptr);
    needleOut(2, false);
    EXPECT_FALSE(man->isHoldingNeedle());
    EXPECT_FALSE(needles->isTaken(2));
    EXPECT_EQ(needles->getUnCompleteCount(), 3);
    for (int k : {2, 1, 3}) needleOut(k);
    EXPECT_EQ(needles->getUnCompleteCount(), 0);
    engine::Node* tray = driver->findIncludingHidden("tray");
    // Tags 101 to 103 are the needles laid down, 1 to 3 the places. Taken in the order 2, 1, 3,
    // needle 2 gets place 3, needle 1 place 2 and needle 3 place 1.
    EXPECT_EQ(tray->getChildByTag(102)->getPosition(), tray->getChildByTag(3)->getPosition());
    EXPECT_EQ(tray->getChildByTag(103)->getPosition(), tray->getChildByTag(1)->getPosition());
    ASSERT_EQ(man->getStepCount(), 3);
    driver->advance(0.7);

    // 3: the x-ray device plays "xrayWork", then the wire game; left without a win it can be tried again.
    dragTo("xray", "earRect");
    driver->advance(0.85);
    EXPECT_EQ(man->getTimeline()->getPlayingAnimation(), "xrayWork");
    ASSERT_NE(waitFor<LinkWireScene>(), nullptr);
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("backButton"));
    waitForReturnTo(man);
    // Leaving the wire game unwon neither locks the x-ray nor moves the step on, so the same drag
    // opens the game again.
    EXPECT_FALSE(man->getTool(3)->bLocked);
    EXPECT_FLOAT_EQ(driver->find("xray")->getScale(), 0.45f);
    EXPECT_EQ(man->getStepCount(), 3);
    driver->advance(0.4);
    dragTo("xray", "earRect");
    winWire();
    EXPECT_TRUE(man->isWireComplete());
    ASSERT_EQ(man->getStepCount(), 4);
    driver->advance(0.7);

    // 4: the puzzle box, kept left of 0.65 of its width, opens the ear puzzle.
    pushPuzzleBox("pintu");
    winEarPuzzle(man);
    EXPECT_TRUE(man->isPuzzleComplete());
    ASSERT_EQ(man->getStepCount(), 5);
    EXPECT_TRUE(man->getTimeline() != nullptr);

    // 5: the hearing aid, then 1.5 s and the curtain.
    driver->advance(0.7);
    dragTo("zhuting", "earRect");
    driver->advance(0.6 + 0.5);
    // 1.1 s after the drop the treatment must still be on top; the curtain belongs to the 1.5 s
    // that follow.
    EXPECT_EQ(top<NRCureManSideScene>(), man);
    driver->advance(1.5);
    passTheListeningTest(0);
}

TEST_F(ManEar, ASkippedPuzzleUnlocksTheHearingAidWithoutTheStarsAndBackReportsQuit) {
    // Goes straight to the puzzle box without playing the first three tools: the count rises from
    // 1 to 4.
    for (int k = 0; k < 3; ++k) man->unlockNextTool();
    driver->advance(0.7);
    ASSERT_EQ(man->getStepCount(), 4);
    engine::Node* ear = driver->find("earRect");
    // Counted before the puzzle opens, so that a star burst added to the ear would show as extra
    // children.
    const size_t sparkles = ear->getChildrenCount();
    pushPuzzleBox("pintu");
    ASSERT_NE(waitFor<EarPuzzleGameScene>(), nullptr);
    driver->advance(1.0);
    // The skip is reported straight to the treatment while the puzzle is still on top. Leaving by
    // back then moves the step from 4 to 5, unlike the unwon wire game, which leaves it unchanged.
    man->earPuzzleGameSceneSkip();
    ASSERT_TRUE(driver->tap("backButton"));
    waitForReturnTo(man);
    EXPECT_EQ(man->getStepCount(), 5);
    EXPECT_EQ(ear->getChildrenCount(), sparkles) << "no star burst";
    backReportsQuit(false);
}

}  // namespace
