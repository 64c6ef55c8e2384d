#pragma once
// Playing a nose case through the driver: the nose pliers for a patient type, the hand-over of the face to
// the patient's nose treatment, the small games it opens, and the smell test that ends the case.
#include <algorithm>
#include <string>
#include <vector>

#include "EyeGamesPlay.h"
#include "UICommon/DisplayUILayer.h"
#include "WorkPlace/CureFrontFaceScene.h"
#include "WorkPlace/CureNoseSmellTestScene.h"
#include "WorkPlace/FrontNosePatientNode.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"

class NoseChainPlay : public EyeGamesPlay {
protected:
    void SetUp() override {
        data()->setEnterFromHandBook(false);
        platform::analytics::AnalyticsRecord::instance().clear();
        start();
    }
    void TearDown() override {
        if (face) face->release();
        face = nullptr;
        ClinicPlay::TearDown();
        PEShapeCache::destroyInstance();  // the nose maze's shapes
    }
    /// The nose pliers of `patientType`, past "enter"; the face is held by the test too (`face`).
    void openPliers(int patientType) {
        data()->patientType = patientType;
        showScene(CureFrontFaceScene::scene());
        pliers = top<CureFrontFaceScene>();
        ASSERT_NE(pliers, nullptr);
        face = pliers->getPatient();
        ASSERT_NE(face, nullptr);
        face->retain();
        driver->advance(0.55);  // "enter"
    }
    /// A plier (1 to 4) dragged onto the side its tool aims at now.
    void dragPlier(int k, bool firstSide) {
        engine::Node* end = firstSide ? face->getPlierOneEndNode() : face->getPlierTwoEndNode();
        driver->drag(at("plier" + std::to_string(k)), host::Driver::centreOf(end), 0.25);
    }
    /// Two pliers on (`first`, then `second`, each dropped where it aims), the nose pulled, and the
    /// treatment `T` on top with the face.
    template <class T>
    T* pullTheNose(int first = 1, int second = 2) {
        dragPlier(first, true);
        driver->advance(0.5 + 0.3 + 0.1);
        dragPlier(second, first == second ? false : true);
        driver->advance(0.5 + 0.5 + 0.5 + 0.5 + 0.2);
        T* treatment = top<T>();
        EXPECT_NE(treatment, nullptr) << "the nose treatment follows the pliers";
        return treatment;
    }
    /// The smell test `id` on top after the treatment's curtain, played to its result and closed.
    void passSmellTest(int id) {
        auto* test = waitFor<CureNoseSmellTestScene>(600);
        ASSERT_NE(test, nullptr);
        EXPECT_EQ(test->getSceneID(), id);
        driver->advance(2.5);  // the curtain, then "tableOut"
        for (int k = 1; k <= 2; ++k) {
            ASSERT_TRUE(driver->drag("xiujuePanel" + std::to_string(k), "biziPanel", 0.25));
            driver->advance(1.5);
        }
        driver->advance(1.2);
        auto* result = dynamic_cast<DisplayUILayer*>(driver->findIncludingHidden("DisplayUILayer"));
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(result->isVisible());
        driver->advance(1.6);
        ASSERT_TRUE(driver->tap("Button_next"));
        driver->step(2);
        EXPECT_NE(top<WorkPlaceMapScene>(), nullptr);
    }
    /// Only the test holds the face: no scene kept it.
    void expectFaceLetGo() {
        driver->step(3);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getReferenceCount(), 1u) << "the face outlived the scenes that held it";
    }
    /// A drag of tool `tool` from its place to `target` (both by name), then `seconds`.
    void use(const char* tool, const char* target, double seconds) {
        ASSERT_TRUE(driver->drag(tool, target, 0.25));
        driver->advance(seconds);
    }
    /// The knife held on each tuft until both its pieces are gone, then one more move.
    void doKnife() {
        Vec2 finger = at("shavingKnife");
        driver->touchDown(finger);
        driver->step();
        for (const char* tuft : {"bimao1", "bimao2"}) {
            for (int piece = 0; piece < 2; ++piece) {
                finger = at(tuft) + Vec2(piece * 2.0f, 0);
                for (int f = 0; f < 6; ++f) {
                    driver->touchMove(finger + Vec2(0, f * 0.5f));
                    driver->step();
                }
                driver->advance(1.1);
            }
        }
        driver->touchMove(finger + Vec2(1, 0));
        driver->step();
        driver->touchUp(finger);
        driver->advance(0.7);
    }
    /// Waits for the treatment to be back on top after a game that was left without a win.
    template <class T>
    void leaveGameTo(T* treatment) {
        for (int f = 0; f < 200 && top<T>() != treatment; ++f) driver->step();
        ASSERT_EQ(top<T>(), treatment);
        driver->advance(0.3);
    }

    CureFrontFaceScene* pliers = nullptr;
    FrontNosePatientNode* face = nullptr;  // retained by the test
};
