// The man's nose case played through the driver: the nose pliers, then his nose treatment (the tissue, the
// cotton swab, the shaving knife, the nose sucker, the medicine dropper) and the smell test at its end.
#include <string>

#include "GamePlay/MakeMedicineScene.h"
#include "GamePlay/NoseSuckerScene.h"
#include "NoseChainPlay.h"
#include "WorkPlace/CureWhiteManFrontNoseScene.h"
#include "engine/render/Sprite.h"

namespace {

using engine::Vec2;

class ManNoseChain : public NoseChainPlay {
protected:
    /// The man's treatment on top, handed his face by the pliers, past its tissue's unlock pulse.
    void openTreatment() {
        openPliers(1);
        work = pullTheNose<CureWhiteManFrontNoseScene>();
        ASSERT_NE(work, nullptr);
        driver->advance(0.5 + 0.7);  // "enter", then the tissue's pulse
    }
    /// The swab's tip stands half its height above its centre.
    Vec2 swabAim(const Vec2& target) const {
        engine::Node* swab = driver->findIncludingHidden("mianhuabang");
        return target - Vec2(0, swab->getContentSize().height * swab->getScaleY() / 2);
    }
    /// Along the table to below the lump, straight up to it, then over the tray.
    void takeLump(int k) {
        const Vec2 lump = swabAim(at("nigou" + std::to_string(k)));
        fingerPath({at("mianhuabang"), Vec2(lump.x, at("mianhuabang").y), lump, swabAim(at("tray"))});
        driver->advance(0.5);
    }
    void doTissue() {
        use("tissue", "blood1", 2.2);
        use("tissue", "blood2", 2.2);
        driver->advance(0.7);
    }
    void doSwab() {
        for (int k = 1; k <= 3; ++k) takeLump(k);
        driver->advance(0.7);
    }
    NoseSuckerScene* openSucker() {
        use("daiti", "panding", 0.6);
        return waitFor<NoseSuckerScene>();
    }
    void doDrops() {
        use("medicine_2", "Panel_1", 1.8);
        use("medicine_2", "Panel_2", 1.8);
    }
    CureWhiteManFrontNoseScene* work = nullptr;
};

TEST_F(ManNoseChain, PlayedFromThePliersToTheSmellTestsResultAndTheFaceIsLetGo) {
    play::CatalogueEntry entry(*driver, "clinic: the man's nose chain");
    openPliers(1);
    EXPECT_EQ(pliers->getPlacedCount(), 0);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(pliers->getTool(k)->isEnabled()) << "every plier from the start";
    work = pullTheNose<CureWhiteManFrontNoseScene>(1, 3);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->getPatient(), face);
    EXPECT_EQ(face->getParent(), driver->findIncludingHidden("CharactorPanel"));
    EXPECT_FALSE(driver->findIncludingHidden("scarPanel")->isVisible());
    EXPECT_TRUE(face->getPlierOne()->isVisible());
    EXPECT_EQ(pictureOf(face->getPlierOne()), "Images/gameplay/game/tools/tools_jz1_1.png");
    EXPECT_EQ(pictureOf(face->getPlierTwoCorner()), "Images/gameplay/game/tools/tools_jz3_2.png");
    EXPECT_EQ(data()->patientType, 1);
    driver->advance(0.5 + 0.7);
    ASSERT_EQ(work->getStepCount(), 1);

    doTissue();
    EXPECT_FALSE(driver->findIncludingHidden("bloodL")->isVisible());
    EXPECT_FALSE(driver->findIncludingHidden("bloodR")->isVisible());
    EXPECT_EQ(work->getStepCount(), 2);

    doSwab();
    EXPECT_TRUE(work->getLumps().allDone());
    engine::Node* tray = driver->findIncludingHidden("tray");
    EXPECT_EQ(tray->getChildByTag(11)->getPosition(), tray->getChildByTag(3)->getPosition()) << "the first lump, last place";
    EXPECT_EQ(tray->getChildByTag(13)->getPosition(), tray->getChildByTag(1)->getPosition());
    EXPECT_EQ(work->getStepCount(), 3);

    doKnife();
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(work->isHairPieceLeft(n)) << n;
    EXPECT_EQ(work->getStepCount(), 4);

    NoseSuckerScene* sucker = openSucker();
    ASSERT_NE(sucker, nullptr);
    winNoseSucker(work);
    EXPECT_TRUE(work->isSuckerDone());
    EXPECT_EQ(work->getStepCount(), 5);
    driver->advance(0.7);  // the dropper's pulse

    MakeMedicineScene* maker = openMaker();
    ASSERT_NE(maker, nullptr) << "the empty dropper opens the medicine maker";
    makeMedicine(maker, work);
    EXPECT_TRUE(work->isMedicineMade());
    doDrops();
    EXPECT_TRUE(work->getMedicineSpots().allDone());
    EXPECT_EQ(driver->findIncludingHidden("bzwt_bd_5")->getOpacity(), 0) << "the drip marks glowed and went";
    passSmellTest(0);
    expectFaceLetGo();
}

TEST_F(ManNoseChain, ThePliersMirrorTheSecondAndIgnoreAMatchWhileTheFirstGlides) {
    openPliers(1);
    // While the first plier glides, a second one brought to the nose does nothing.
    driver->drag(at("plier1"), host::Driver::centreOf(face->getPlierOneEndNode()), 0.25);
    EXPECT_TRUE(pliers->isBusy());
    driver->drag(at("plier2"), host::Driver::centreOf(face->getPlierOneEndNode()), 0.1);
    driver->advance(0.5 + 0.3 + 0.1);
    EXPECT_EQ(pliers->getPlacedCount(), 1);
    EXPECT_FALSE(pliers->isBusy());
    EXPECT_EQ(pliers->getGuidePhase(), 1);
    EXPECT_FLOAT_EQ(driver->findIncludingHidden("plier1")->getScale(), CureFrontFaceScene::kTrayScale);

    // The second plier shows mirrored while held, and not when let go.
    auto* plier4 = dynamic_cast<engine::Sprite*>(driver->findIncludingHidden("plier4"));
    driver->touchDown(at("plier4"));
    driver->step();
    EXPECT_TRUE(plier4->isFlippedX());
    EXPECT_TRUE(dynamic_cast<engine::Sprite*>(plier4->getChildByTag(1))->isFlippedX());
    driver->touchUp(at("plier4"));
    driver->advance(0.5);
    EXPECT_FALSE(plier4->isFlippedX());
    EXPECT_FLOAT_EQ(plier4->getScale(), CureFrontFaceScene::kTrayScale);

    // The same plier again goes to the other side; the hint waits 3 s after the first.
    driver->advance(2.0);
    EXPECT_TRUE(guideOn(pliers, "showOxygentGuideTwo"));
    dragPlier(1, false);
    driver->advance(0.6);
    EXPECT_EQ(pliers->getPlacedCount(), 2);
    EXPECT_EQ(pictureOf(face->getPlierTwo()), "Images/gameplay/game/tools/tools_jz1_1.png");
    driver->advance(0.5 + 0.5 + 0.5 + 0.2);
    EXPECT_NE(top<CureWhiteManFrontNoseScene>(), nullptr);
}

TEST_F(ManNoseChain, APatientTypeWithoutPliersShowsNothingAndBackLeavesWithoutAReport) {
    data()->patientType = 7;
    showScene(CureFrontFaceScene::scene());
    EXPECT_EQ(top<CureFrontFaceScene>(), nullptr);
    openPliers(1);
    driver->advance(2.1);
    EXPECT_TRUE(guideOn(pliers, "showPlierGuideOne")) << "the hint, 2 s after \"enter\"";
    for (bool fromBook : {false, true}) {
        data()->setEnterFromHandBook(fromBook);
        if (fromBook) openPliers(1);
        backLeaves(fromBook, false);
    }
}

TEST_F(ManNoseChain, TissueAndSwabTreatOnlyWhatIsLeftAndALumpLetGoGoesBack) {
    openTreatment();
    use("tissue", "blood1", 2.2);
    EXPECT_EQ(work->getBlood().guide, "blood2");
    use("tissue", "blood1", 0.5);  // already clean: the tissue just goes home
    EXPECT_EQ(work->getStepCount(), 1);
    EXPECT_FALSE(work->getTool(1)->bLocked);
    use("tissue", "blood2", 2.2);
    driver->advance(0.7);
    ASSERT_EQ(work->getStepCount(), 2);

    // Let go on the way to the tray: the lump is back on the nose and can be taken again.
    fingerPath({at("mianhuabang"), Vec2(at("nigou2").x, at("mianhuabang").y), swabAim(at("nigou2"))});
    driver->advance(0.5);
    EXPECT_FALSE(work->isSwabLoaded());
    EXPECT_FALSE(work->getLumps().isDone(1));
    EXPECT_EQ(driver->findIncludingHidden("bzwt_hn_2")->getOpacity(), 255);
    EXPECT_EQ(driver->findIncludingHidden("swabLump2")->getOpacity(), 0);

    // The last lump first: the hint then names the first lump still in the nose.
    takeLump(3);
    EXPECT_EQ(work->getLumps().guide, "nigou1");
    takeLump(1);
    EXPECT_EQ(work->getLumps().guide, "nigou2");
    driver->advance(1.1);
    EXPECT_TRUE(guideOn(work, "nigou2"));
    takeLump(2);
    driver->advance(0.7);
    EXPECT_EQ(work->getStepCount(), 3);
}

TEST_F(ManNoseChain, GamesLeftWithoutAWinCanBeOpenedAgain) {
    openTreatment();
    doTissue();
    doSwab();
    doKnife();
    ASSERT_EQ(work->getStepCount(), 4);

    NoseSuckerScene* sucker = openSucker();
    ASSERT_NE(sucker, nullptr);
    driver->advance(0.8);
    ASSERT_TRUE(sucker->leaveGame());
    leaveGameTo(work);
    driver->advance(0.5);
    EXPECT_FALSE(work->getTool(4)->bLocked);
    EXPECT_EQ(driver->findIncludingHidden("daiti")->getPosition(), work->getTool(4)->getOriginPosition());
    EXPECT_EQ(work->getStepCount(), 4);
    sucker = openSucker();
    ASSERT_NE(sucker, nullptr) << "the nose sucker opens again";
    winNoseSucker(work);
    ASSERT_EQ(work->getStepCount(), 5);
    driver->advance(0.7);

    MakeMedicineScene* maker = openMaker();
    ASSERT_NE(maker, nullptr);
    driver->advance(0.8);
    ASSERT_TRUE(maker->leaveGame());
    leaveGameTo(work);
    EXPECT_FALSE(work->isMedicineMade());
    EXPECT_TRUE(work->getTool(5)->getBEnable());
    EXPECT_NE(openMaker(), nullptr) << "the empty dropper opens the maker again";
}

TEST_F(ManNoseChain, BackReportsQuitAndGoesToTheFloorOrTheBook) {
    for (bool fromBook : {false, true}) {
        SCOPED_TRACE(fromBook ? "from the book" : "from the floor");
        data()->setEnterFromHandBook(fromBook);
        showScene(CureWhiteManFrontNoseScene::scene());  // made without a face: the tools still work
        work = top<CureWhiteManFrontNoseScene>();
        ASSERT_NE(work, nullptr);
        driver->advance(1.2);
        EXPECT_EQ(work->getPatient(), nullptr);
        EXPECT_EQ(work->getStepCount(), 1);
        backReportsQuit(fromBook);
    }
}

}  // namespace
