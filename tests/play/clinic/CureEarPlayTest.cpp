// The old woman's ear in one scene, played through the driver: the brush, the tweezers with three needles,
// the cotton ball with the bowel maze, the mirror (kept near the right edge) with the ear puzzle and the
// medicine made in the maker and fed on its spoon; then she blinks and the scene stays.
#include <string>

#include "GamePlay/PuzzleGames.h"
#include "SingleCasePlay.h"
#include "WorkPlace/CureEarScene.h"
#include "WorkPlace/NeedleScarNode.h"
#include "WorkPlace/SitPatientNodes.h"
#include "engine/layout/Timeline.h"

namespace {

using engine::Vec2;

class CureEarPlay : public SingleCasePlay {
protected:
    float tip() { return driver->findIncludingHidden("niezi")->getContentSize().height * 0.5f; }
    void winEarPuzzle() {
        ASSERT_NE(gameOnTop<EarPuzzleGameScene>(), nullptr);
        for (int i = 1; i <= 4; ++i) {
            const std::string n = std::to_string(i);
            driver->drag(at("button" + n), at("endNode" + n), 0.3);
            driver->advance(0.5);
        }
        waitForReturnTo(work);
    }
    /// The mirror lifted straight up from the shelf: it keeps to its line near the right edge, which
    /// brings it onto the ear.
    void mirrorToEar() {
        fingerPath({at("jingzi"), Vec2(at("jingzi").x, at("ear").y)});
        driver->advance(0.6);
    }
    CureEarScene* work = nullptr;
};

TEST_F(CureEarPlay, FromTheBrushToTheMedicineAndTheSceneStays) {
    play::CatalogueEntry entry(*driver, "clinic: the old woman's ear (one scene)");
    work = openCase<CureEarScene>();
    ASSERT_NE(work, nullptr);
    auto* patient = dynamic_cast<SitPatientOldWomanNode*>(driver->findIncludingHidden("patientNode")->getChildByName("patient"));
    ASSERT_NE(patient, nullptr) << "the scene seats its own old woman";
    EXPECT_EQ(work->getStepCount(), 1);

    useTool("brush", "hair", 3.6 + 0.8);
    EXPECT_EQ(work->getStepCount(), 2);
    EXPECT_EQ(driver->findIncludingHidden("hair")->getOpacity(), 0);

    // The tweezers: the step ends when "back" ends with no needle left.
    NeedleScarNode* needles = work->getNeedleScar();
    ASSERT_NE(needles, nullptr);
    pullNeedles(work, tip());
    driver->advance(0.3);
    EXPECT_EQ(needles->getUnCompleteCount(), 0);
    EXPECT_EQ(work->getStepCount(), 3);
    EXPECT_TRUE(work->getTool(2)->bLocked);

    // The cotton ball: left unwon it can be tried again; the maze won, the mirror comes.
    useTool("mianqiu", "ear", 0.6);
    leaveUnwon<BowelMazeGameScene>(work);
    EXPECT_EQ(work->getStepCount(), 3);
    driver->advance(0.5);
    useTool("mianqiu", "ear", 0.6);
    winBowelMaze(work);
    driver->advance(0.7);
    EXPECT_EQ(work->getStepCount(), 4);

    // The mirror cannot go left of its line near the right edge.
    const float line = 320 - 0.7f * driver->findIncludingHidden("jingzi")->getBoundingBox().size.width;
    driver->touchDown(at("jingzi"));
    driver->step();
    driver->touchMove(Vec2(100, 200));
    driver->step();
    EXPECT_NEAR(ClinicWorkScene::worldPosition(driver->findIncludingHidden("jingzi")).x, line, 0.01f);
    driver->touchUp(Vec2(100, 200));
    driver->advance(0.6);
    mirrorToEar();
    winEarPuzzle();
    driver->advance(0.7);
    EXPECT_EQ(work->getStepCount(), 5);

    // The medicine: made in the maker, then carried to her mouth.
    driver->advance(1.2);
    EXPECT_TRUE(guideOn(work, "medicineClick"));
    driver->tap(at("medicine"));
    MakeMedicineScene* maker = gameOnTop<MakeMedicineScene>();
    ASSERT_NE(maker, nullptr);
    makeMedicine(maker, work);
    EXPECT_TRUE(work->isMedicineMade());
    driver->advance(0.5);
    useTool("medicine", "mouth", 0.3);
    EXPECT_EQ(patient->getTimeline()->getPlayingAnimation(), "drink");
    driver->advance(3.0 + 0.9);
    EXPECT_EQ(patient->getTimeline()->getPlayingAnimation(), "blink");
    EXPECT_FALSE(resultShown()) << "the case has no end screen";
    backLeaves(false, false);
}

TEST_F(CureEarPlay, BackLeavesForTheBookOrTheFloorReportingNothing) { backReportsNothing<CureEarScene>(); }

}  // namespace
