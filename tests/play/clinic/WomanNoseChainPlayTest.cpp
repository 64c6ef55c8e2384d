// The woman's nose case played through the driver: the nose pliers, then her nose treatment (the pin on the
// snot bubble, the tissue twice, the water gun twice, the dropper with the medicine maker, the forceps with
// the nose maze) and the smell test at its end.
#include <string>

#include "GamePlay/MakeMedicineScene.h"
#include "GamePlay/MazeGames.h"
#include "NoseChainPlay.h"
#include "WorkPlace/CureWhiteWomanFrontNoseScene.h"
#include "engine/render/Sprite.h"

namespace {

// Plays the nose case tool by tool in simulated time and checks the step count, pictures and
// visibility along the way. openTreatment() has to run first, because it sets work, which
// upToTheDropper() and the tests dereference. upToTheDropper() then brings the step count to 4,
// the point where the other two tests branch off: one skips the medicine maker, the other leaves
// the maze without a win. The first test goes through the same steps itself and on to the smell
// test.
class WomanNoseChain : public NoseChainPlay {
protected:
    void openTreatment() {
        openPliers(0);
        work = pullTheNose<CureWhiteWomanFrontNoseScene>(4, 4);
        ASSERT_NE(work, nullptr);
        driver->advance(0.5 + 0.7);
    }
    /// The pin, the tissue twice and the water gun twice.
    void upToTheDropper() {
        use("tuding", "bubbleRect", 1.2);
        ASSERT_EQ(work->getStepCount(), 2);
        use("tissue", "noseRect", 2.2);
        // Read between the two wipes, so a first wipe that did not count shows up here and not as
        // a wrong step count later.
        EXPECT_EQ(work->getSnotIndex(), 2);
        use("tissue", "noseRect", 2.2);
        // The count is read only after this extra time, unlike the pin's step, where it is already
        // 2 when use() returns.
        driver->advance(0.7);
        ASSERT_EQ(work->getStepCount(), 3);
        use("shuiqiang", "noseRect", 1.6);
        EXPECT_EQ(work->getDirtIndex(), 2);
        use("shuiqiang", "noseRect", 1.6);
        driver->advance(0.7);
        ASSERT_EQ(work->getStepCount(), 4);
    }
    CureWhiteWomanFrontNoseScene* work = nullptr;
};

TEST_F(WomanNoseChain, PlayedFromThePliersToTheSmellTestsResultAndTheFaceIsLetGo) {
    play::CatalogueEntry entry(*driver, "clinic: the woman's nose chain");
    openTreatment();
    EXPECT_EQ(work->getPatient(), face);
    EXPECT_EQ(data()->patientType, 0);
    EXPECT_EQ(pictureOf(face->getPlierOne()), pictureOf(face->getPlierTwo())) << "one plier design on both sides";

    // These uses repeat upToTheDropper() inline because the checks on the bubble, the snot and the
    // water fall between them.
    use("tuding", "bubbleRect", 1.2);
    EXPECT_FALSE(driver->findIncludingHidden("bubble")->isVisible());
    EXPECT_TRUE(driver->findIncludingHidden("water")->isVisible());
    EXPECT_GT(driver->findIncludingHidden("snot1")->getScaleX(), 0.9f) << "\"snatOut\": the snot is out";
    use("tissue", "noseRect", 2.2);
    use("tissue", "noseRect", 2.2);
    EXPECT_FALSE(driver->findIncludingHidden("snot2")->isVisible());
    driver->advance(0.7);
    use("shuiqiang", "noseRect", 1.6);
    use("shuiqiang", "noseRect", 1.6);
    EXPECT_EQ(driver->findIncludingHidden("dirtnessLayout2")->getOpacity(), 0);
    EXPECT_FALSE(driver->findIncludingHidden("waterParticle")->isVisible());
    driver->advance(0.7);
    ASSERT_EQ(work->getStepCount(), 4);

    MakeMedicineScene* maker = openMaker();
    ASSERT_NE(maker, nullptr);
    makeMedicine(maker, work);
    EXPECT_TRUE(work->isMedicineMade());
    driver->advance(1.1);
    EXPECT_TRUE(guideOn(work, "redPointRect1")) << "filled, the hint points at a red point";
    // Filled, the dropper shows the medicine while held and is empty again once home.
    auto* dropper = dynamic_cast<engine::Sprite*>(driver->findIncludingHidden("medicine_2"));
    // Pressed without a release, so the held picture and the tilt can be read after a single
    // frame.
    driver->touchDown(at("medicine_2"));
    driver->step();
    EXPECT_EQ(pictureOf(dropper), "Images/gameplay/game/tools/tools_tj_3.png");
    EXPECT_FLOAT_EQ(dropper->getRotation(), 30.0f);
    // Let go without being carried to a red point, so both points are still left to treat below.
    driver->touchUp(at("medicine_2"));
    driver->advance(0.6);
    EXPECT_EQ(pictureOf(dropper), "Images/gameplay/game/tools/tools_tj_1.png");
    // The second point goes first, so the guide must still name redPointRect1, the one left.
    use("medicine_2", "redPointRect2", 1.8);
    EXPECT_EQ(work->getRedPoints().guide, "redPointRect1");
    use("medicine_2", "redPointRect1", 1.8);
    driver->advance(0.7);
    ASSERT_EQ(work->getStepCount(), 5);

    use("qianzi", "noseRect", 0.6);
    winNoseMaze(work);
    EXPECT_TRUE(work->isMazeDone());
    passSmellTest(3);
    expectFaceLetGo();
}

TEST_F(WomanNoseChain, ASkippedMedicineMakerEndsTheDropperStepWithoutADrop) {
    openTreatment();
    upToTheDropper();
    MakeMedicineScene* maker = openMaker();
    ASSERT_NE(maker, nullptr);
    driver->advance(0.8);
    // The skip is reported to the treatment while the maker is still open, and only then does the
    // maker leave.
    work->makeMedicineSkip();
    ASSERT_TRUE(maker->leaveGame());
    leaveGameTo(work);
    EXPECT_EQ(work->getStepCount(), 5);
    // The step went from 4 to 5 with this tool locked and red point 0 not done, so it was passed
    // over, not completed.
    EXPECT_TRUE(work->getTool(4)->bLocked);
    EXPECT_FALSE(work->getRedPoints().isDone(0));
}

TEST_F(WomanNoseChain, TheMazeLeftWithoutAWinGivesTheForcepsBack) {
    openTreatment();
    upToTheDropper();
    MakeMedicineScene* maker = openMaker();
    ASSERT_NE(maker, nullptr);
    makeMedicine(maker, work);
    // The opposite order to the first test; either way the count must reach 5.
    use("medicine_2", "redPointRect1", 1.8);
    use("medicine_2", "redPointRect2", 1.8);
    driver->advance(0.7);
    ASSERT_EQ(work->getStepCount(), 5);
    use("qianzi", "noseRect", 0.6);
    leaveUnwon<NoseMazeGameScene>(work);
    driver->advance(0.5);
    // The forceps must be both unlocked and back at their origin, since the use below picks them
    // up again.
    EXPECT_FALSE(work->getTool(5)->bLocked);
    EXPECT_EQ(driver->findIncludingHidden("qianzi")->getPosition(), work->getTool(5)->getOriginPosition());
    use("qianzi", "noseRect", 0.6);
    EXPECT_NE(gameOnTop<NoseMazeGameScene>(), nullptr) << "the maze opens again";
}

}  // namespace
