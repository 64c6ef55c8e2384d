#pragma once
// Playing the ear cases through the driver: the ear pliers for a patient type (the mask, then two pliers),
// the hand-over to the patient's ear treatment, and the treatment's tools.
#include <string>

#include "EyeGamesPlay.h"
#include "GamePlay/PuzzleGames.h"
#include "WorkPlace/CureSideFaceScene.h"
#include "WorkPlace/EarTreatmentScene.h"
#include "WorkPlace/NRListeninMainScene.h"
#include "WorkPlace/NRListeningTestScene.h"
#include "WorkPlace/SideFacePatientNode.h"
#include "engine/audio/AudioEngine.h"
#include "engine/layout/Timeline.h"

class EarChainPlay : public EyeGamesPlay {
protected:
    void SetUp() override {
        data()->setEnterFromHandBook(false);
        data()->setListeningTestSuccess(false);
        platform::analytics::AnalyticsRecord::instance().clear();
    }
    void TearDown() override {
        ClinicPlay::TearDown();
        data()->setListeningTestSuccess(false);
    }
    /// The ear pliers of patient type `type`, past "enter".
    CureSideFaceScene* openPliers(int type) {
        start();
        data()->patientType = type;
        showScene(CureSideFaceScene::scene());
        CureSideFaceScene* pliers = top<CureSideFaceScene>();
        driver->advance(0.55);
        return pliers;
    }
    /// A tool's node dragged by its anchor (the tip of the long tools) onto the centre of `target`.
    void dragTo(const std::string& tool, const engine::Vec2& target, double seconds = 0.25) {
        engine::Node* node = driver->findIncludingHidden(tool);
        ASSERT_NE(node, nullptr) << tool;
        driver->drag(ClinicWorkScene::worldPosition(node), target, seconds);
    }
    void dragTo(const std::string& tool, const std::string& target, double seconds = 0.25) { dragTo(tool, at(target), seconds); }
    /// The mask on, then plier `first` and plier `second` (1 to 4) on the ear: the patient is handed to the
    /// treatment `T`, which is returned once its "enter" and its first tool's pulse are over.
    template <class T>
    T* throughThePliers(int type, int first = 1, int second = 2) {
        CureSideFaceScene* pliers = openPliers(type);
        EXPECT_NE(pliers, nullptr);
        if (!pliers) return nullptr;
        dragTo("oxygen_mask", "oxygen_maskEndNode");
        driver->advance(0.6 + 2.5);
        dragTo("plier" + std::to_string(first), "plierOneEndNode");
        driver->advance(0.5 + 0.35);
        // The plier used once aims at the bottom of the ear; another is dropped on the top and goes on down.
        dragTo("plier" + std::to_string(second), second == first ? "plierTwoEndNode" : "plierOneEndNode");
        // The glide, 0.5 s, "PullEar" (1 s), 0.5 s, then the treatment's "enter" and the first pulse.
        T* treatment = waitFor<T>(300);
        driver->advance(0.55 + 0.65);
        return treatment;
    }
    /// The long tool `name` that opens the ear puzzle, onto the ear: it cannot go right of 0.65 of its
    /// width, so it is first pushed against that edge and then carried to the ear.
    void pushPuzzleBox(const std::string& name) {
        engine::Node* box = driver->find(name);
        ASSERT_NE(box, nullptr);
        const Vec2 from = ClinicWorkScene::worldPosition(box);
        driver->touchDown(from);
        driver->step();
        driver->touchMove(from + Vec2(10, 0));
        driver->step();
        EXPECT_NEAR(ClinicWorkScene::worldPosition(box).x, box->getBoundingBox().size.width * 0.65f, 0.01);
        const Vec2 way = at("earRect") - ClinicWorkScene::worldPosition(box);
        const Vec2 finger = from + Vec2(10, 0);
        for (int f = 1; f <= 10; ++f) {
            driver->touchMove(finger + way * (f / 10.0f));
            driver->step();
        }
        driver->touchUp(finger + way);
        driver->step();
    }
    /// The ear puzzle, once open: its four pieces into their outlines, then back in `treatment`.
    template <class T>
    void winEarPuzzle(T* treatment) {
        ASSERT_NE(waitFor<EarPuzzleGameScene>(), nullptr);
        driver->advance(1.0);  // the white fade
        for (int i = 1; i <= 4; ++i) {
            const std::string n = std::to_string(i);
            driver->drag(at("button" + n), at("endNode" + n), 0.3);
            driver->advance(0.5);
        }
        waitForReturnTo(treatment);
    }
    /// After the treatment's curtain: the patient's listening scene `id`, both headsets on, the test passed
    /// with the right animal and the result's next tapped: the case is closed and a new clinic floor shows.
    void passTheListeningTest(int id) {
        NRListeninMainScene* listening = waitFor<NRListeninMainScene>(300);
        ASSERT_NE(listening, nullptr) << "the curtain leads to the listening scene";
        EXPECT_EQ(listening->getSceneID(), id);
        driver->advance(2.3 + 0.55);  // the curtain, then "began"
        for (int k = 1; k <= 2; ++k) ASSERT_TRUE(driver->drag("headset" + std::to_string(k), "ear" + std::to_string(k), 0.25));
        driver->advance(1.0 + 0.3 + 0.1);
        NRListeningTestScene* test = top<NRListeningTestScene>();
        ASSERT_NE(test, nullptr);
        driver->advance(0.4);
        ASSERT_TRUE(driver->tap("secenButton"));
        driver->step();
        driver->advance(NRListeningTestScene::animal(test->getRightAnimal())->listeningSeconds + 0.05);
        ASSERT_TRUE(driver->tap(NRListeningTestScene::animal(test->getRightAnimal())->button));
        driver->advance(0.8 + 0.3 + 0.1 + 0.5 + 0.55 + 1.6);
        ASSERT_EQ(top<NRListeninMainScene>(), listening);
        platform::analytics::AnalyticsRecord::instance().clear();
        ASSERT_TRUE(driver->tap("Button_next"));
        driver->step(2);
        EXPECT_NE(top<WorkPlaceMapScene>(), nullptr);
        EXPECT_EQ(driver->analytics().callsOf("onCompleted").size(), 1u);
    }
};
