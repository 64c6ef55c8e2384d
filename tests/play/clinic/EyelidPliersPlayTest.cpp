// The eyelid pliers: whichever plier is dragged, the next eyelid takes it, left top, left bottom, right
// top, right bottom; then the eyes open and the face goes on, pliers and all, to the eye-scar scene.
#include <string>

#include "App/GameDataService.h"
#include "ClinicPlay.h"
#include "UICommon/GameGuideLayer.h"
#include "Extension/HandBookScene.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "WorkPlace/CureManFrontEyesScarScene.h"
#include "WorkPlace/FrontEyesPatientNode.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "platform/analytics/AnalyticsRecord.h"

namespace {

using engine::Vec2;

// Drags pliers from the tray onto a patient's eyelids and follows the face into the next scene. A
// drop on the eyelid whose turn it is makes the scene busy, and about 0.8 s later the step count
// goes up and the face shows the plier in its hand picture, while the tray plier goes back to its
// place. The tests therefore alternate drops with timed waits, and a wait that is too short would
// meet a busy scene or a plier still sliding. The chosen pictures are also kept in the game data's
// plier state.
class EyelidPliers : public ClinicPlay {
protected:
    void SetUp() override {
        // Under this patient type the finished face goes on to CureManFrontEyesScarScene, which
        // the first test waits for.
        data()->patientType = 1;
        data()->setEnterFromHandBook(false);
        platform::analytics::AnalyticsRecord::instance().clear();
        start();
        showScene(CureFrontEyesScene::scene());
        work = top<CureFrontEyesScene>();
        ASSERT_NE(work, nullptr);
        face = work->getPatient();
        ASSERT_NE(face, nullptr);
        // Lets the scene finish coming in before the pliers are dragged.
        driver->advance(0.55);
    }
    // The sprite on the face for steps 0 to 3, listed in the order in which the eyelids are
    // served. The index is not checked, so callers keep to that range.
    engine::Sprite* facePlier(int step) const {
        engine::Sprite* all[4] = {face->getPlierOneTop(), face->getPlierOneBottom(), face->getPlierTwoTop(), face->getPlierTwoBottom()};
        return all[step];
    }
    /// Drags plier `k` onto the middle of `target` and lets go there.
    void dropPlier(int k, engine::Node* target) {
        // Both centres are worked out before the drag starts, so the plier must be at rest by
        // then.
        driver->drag(host::Driver::centreOf(driver->find("plier" + std::to_string(k))), host::Driver::centreOf(target), 0.25);
    }
    CureFrontEyesScene* work = nullptr;
    // Belongs to the scene showing it and moves on to the scar scene as the same node, so the
    // pointer still serves after the change.
    FrontEyesPatientNode* face = nullptr;
};

TEST_F(EyelidPliers, TheSamePlierFourTimesPutsAllFourOnAndTheFaceGoesOnWithThem) {
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(work->getTool(k)->isEnabled()) << "every plier can be taken at once";
    // The first drop aims at a separate end node; the other three aim at the face's own plier
    // sprites, which have a position even while hidden.
    engine::Node* targets[4] = {face->getPlierOneEndNode(), face->getPlierOneBottom(), face->getPlierTwoTop(), face->getPlierTwoBottom()};
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        EXPECT_FALSE(facePlier(step)->isVisible());
        // Plier 3 every time: attaching does not use a plier up, and the order comes from the
        // eyelids, not from the plier's number.
        dropPlier(3, targets[step]);
        EXPECT_TRUE(work->isBusy());
        driver->advance(0.5 + 0.3 + 0.05);
        EXPECT_EQ(work->getStep(), step + 1);
        EXPECT_TRUE(facePlier(step)->isVisible());
        // The face takes the picture of the plier that was dragged, whichever eyelid it sits on.
        EXPECT_EQ(pictureOf(facePlier(step)), CureFrontEyesScene::handPicture(3));
        engine::Node* plier = driver->findIncludingHidden("plier3");
        EXPECT_TRUE(plier->isVisible());
        EXPECT_EQ(pictureOf(plier), CureFrontEyesScene::trayPicture(3));
        EXPECT_FLOAT_EQ(plier->getScaleX(), CureFrontEyesScene::kTrayScale);
        // The next drag starts from the plier's centre, so it has to be home first.
        driver->advance(0.35);  // the slide home
    }
    EXPECT_EQ(work->getGuideTarget(), 2);
    // The fourth and last eyelid's picture is kept in the game data too.
    EXPECT_EQ(data()->getPlierState().plier2Second, CureFrontEyesScene::handPicture(3));
    // Steps until the scar scene is on top, giving up after 240 frames, so that the test does not
    // depend on the exact length of the eyes' opening.
    for (int f = 0; f < 240 && !top<CureManFrontEyesScarScene>(); ++f) driver->step();
    auto* scar = top<CureManFrontEyesScarScene>();
    ASSERT_NE(scar, nullptr) << "the man's face goes to his eye-scar scene";
    // The very same node, not a copy, which is why its pliers come along.
    EXPECT_EQ(scar->getPatient(), face);
    EXPECT_EQ(face->getParent(), driver->findIncludingHidden("CharactorPanel"));
    for (int step = 0; step < 4; ++step) {
        EXPECT_TRUE(facePlier(step)->isVisible());
        EXPECT_EQ(pictureOf(facePlier(step)), CureFrontEyesScene::handPicture(3));
    }
    driver->advance(2.0);  // the face blinks on in its new scene: the pliers stay on
    for (int step = 0; step < 4; ++step) EXPECT_TRUE(facePlier(step)->isVisible());
    driver->touchDown(Vec2(20, 300));
    driver->step();
    driver->touchUp(Vec2(20, 300));
    driver->step();
    EXPECT_TRUE(driver->analytics().callsOf("onFailed").empty()) << "a touch on the face reaches nothing of the scene left";
}

TEST_F(EyelidPliers, APlierDroppedWhileAnotherIsAttachedOrOverNothingSlidesHome) {
    dropPlier(1, face->getPlierOneEndNode());
    ASSERT_TRUE(work->isBusy());
    // Read before the drag, as the place the refused plier must return to.
    const Vec2 home2 = work->getTool(2)->getOriginPosition();
    // This drag takes 0.25 s, well inside the 0.5 + 0.3 s the first plier needs to attach.
    dropPlier(2, face->getPlierOneEndNode());
    EXPECT_EQ(pictureOf(driver->find("plier2")), CureFrontEyesScene::trayPicture(2)) << "refused while busy";
    driver->advance(0.5 + 0.3 + 0.4);
    // Two drops but one step: the refused plier is not queued for later.
    EXPECT_EQ(work->getStep(), 1);
    EXPECT_EQ(driver->find("plier2")->getPosition(), home2);

    // Let go over nothing: the tray picture, scale 0.75, home; the eyes at rest.
    const Vec2 eyeRest = face->getEyeballL()->getPosition();
    ASSERT_TRUE(driver->dragBy("plier4", {0, 200}, 0.25));
    EXPECT_EQ(pictureOf(driver->find("plier4")), CureFrontEyesScene::trayPicture(4));
    EXPECT_FLOAT_EQ(driver->find("plier4")->getScaleY(), CureFrontEyesScene::kTrayScale);
    EXPECT_FALSE(dynamic_cast<engine::Sprite*>(driver->find("plier4"))->isFlippedY());
    // Letting go puts the eyeball back exactly where it was before the drag.
    EXPECT_EQ(face->getEyeballL()->getPosition(), eyeRest);
    driver->advance(0.4);
    EXPECT_EQ(driver->find("plier4")->getPosition(), work->getTool(4)->getOriginPosition());

    // After both left pliers the left eye takes none: every plier goes to the right eye's top.
    dropPlier(4, face->getPlierOneBottom());
    driver->advance(0.5 + 0.3 + 0.4);
    ASSERT_EQ(work->getStep(), 2);
    // The guide points to 1 after the two left pliers, and to 2 once all four are on.
    EXPECT_EQ(work->getGuideTarget(), 1);
    // The target that took the first plier is refused now, so the step stays at 2 until the plier
    // goes to the right eye's top.
    dropPlier(1, face->getPlierOneEndNode());
    driver->advance(0.9);
    EXPECT_EQ(work->getStep(), 2);
    dropPlier(1, face->getPlierTwoTop());
    driver->advance(0.9);
    EXPECT_EQ(work->getStep(), 3);
}

TEST_F(EyelidPliers, TheHintComesTwoSecondsAfterEnterAndBackReportsNothing) {
    // Together with the 0.55 s of SetUp this is 2.45 s, just before the hint; the 0.15 s below
    // brings it to 2.6 s, just after.
    driver->advance(1.9);
    // Before its time the guide does not exist at all; it is not merely hidden.
    EXPECT_EQ(work->getGuideLayer()->getGuide("showPlierGuideOne"), nullptr);
    driver->advance(0.15);
    GameGuideNode* guide = work->getGuideLayer()->getGuide("showPlierGuideOne");
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->getFinger()->isVisible());
    ASSERT_TRUE(driver->tap("backButton"));
    driver->step(2);
    EXPECT_NE(top<WorkPlaceMapScene>(), nullptr);
    EXPECT_TRUE(driver->analytics().callsOf("onFailed").empty()) << "unlike the check-in, no failed mission";
}

}  // namespace
