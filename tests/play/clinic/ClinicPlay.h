#pragma once
// Play tests of the clinic: each test puts its own scene on the screen in place of whatever a test before
// it left there, and leaves an empty scene behind.
#include <string>
#include <vector>

#include "../CatalogueEntry.h"
#include "../ScenePlay.h"
#include "App/GameDataService.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "UICommon/GameGuideLayer.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "platform/analytics/AnalyticsRecord.h"
#include "WorkPlace/ClinicWorkScene.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

class ClinicPlay : public ScenePlay {
protected:
    static constexpr GameDataService::SCENE kHospital = GameDataService::WPL;

    static GameDataService* data() { return qp::Singleton<GameDataService>::getInstance(); }
    static HandBookService* book() { return qp::Singleton<HandBookService>::getInstance(); }
    engine::UserDefault& store() const { return driver->userDefaults(); }
    /// Launches the driver (once) and replaces the running scene with `scene`, entered.
    void showScene(engine::Scene* scene) {
        start();
        engine::Director::getInstance()->replaceScene(scene);
        driver->step();
    }
    /// Launches the driver (once): the asset pack is on the search paths from here on.
    void start() {
        if (!driver) launch([] { return engine::Scene::create(); });
    }
    /// Launches (once); the day's place is the hospital (stored, not flushed), the work opened from the floor
    /// rather than the book, and no analytics recorded yet.
    void startAtHospital() {
        start();
        data()->setEnterFromHandBook(false);
        platform::analytics::AnalyticsRecord::instance().clear();
        store().setIntegerForKey("CurrentMainLevel", kHospital);
    }
    /// A scene holding `node` (entered once shown).
    void showNode(engine::Node* node) {
        engine::Scene* scene = engine::Scene::create();
        if (node) scene->addChild(node);
        showScene(scene);
    }
    /// A node of the running scene moves on, alive, into a new scene of its own (as a scene hands its
    /// patient to the next), which is entered.
    void handOver(engine::Node* node) {
        engine::RefPtr<engine::Node> keep(node);
        node->removeFromParentAndCleanup(false);
        engine::Scene* next = engine::Scene::create();
        next->addChild(node);
        engine::Director::getInstance()->replaceScene(next);
        driver->step(2);
    }
    /// The centre of a node found by name (hidden ones too).
    engine::Vec2 at(const std::string& name) const {
        engine::Node* node = driver->findIncludingHidden(name);
        EXPECT_NE(node, nullptr) << name;
        return node ? host::Driver::centreOf(node) : engine::Vec2();
    }
    /// One finger through the points, a few frames a leg, and up at the last.
    void fingerPath(const std::vector<engine::Vec2>& points, int framesPerLeg = 8) {
        driver->touchDown(points.front());
        driver->step();
        for (size_t i = 1; i < points.size(); ++i)
            for (int f = 1; f <= framesPerLeg; ++f) {
                driver->touchMove(points[i - 1] + (points[i] - points[i - 1]) * (static_cast<float>(f) / framesPerLeg));
                driver->step();
            }
        driver->touchUp(points.back());
        driver->step();
    }
    /// The picture a sprite shows, by its name in the pack ("Images/...").
    static std::string pictureOf(engine::Node* node) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        const std::string path = sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
        const size_t pack = path.find("/sd/");
        return pack == std::string::npos ? path : path.substr(pack + 4);
    }
    /// Whether a work scene's guide `name` shows its finger.
    static bool guideOn(ClinicWorkScene* work, const std::string& name) {
        GameGuideNode* guide = work && work->getGuideLayer() ? work->getGuideLayer()->getGuide(name) : nullptr;
        return guide && guide->getFinger() && guide->getFinger()->isVisible();
    }
    /// Back on the common bar: to the book (when the case came from it) or the floor, one failed mission
    /// with "quit".
    void backReportsQuit(bool fromBook) { backLeaves(fromBook, true); }
    /// The same, with a failed mission "quit" only when `reportsQuit`.
    void backLeaves(bool fromBook, bool reportsQuit) {
        platform::analytics::AnalyticsRecord::instance().clear();
        ASSERT_TRUE(driver->tap("backButton"));
        driver->step(2);
        EXPECT_EQ(top<HandBookScene>() != nullptr, fromBook);
        EXPECT_EQ(top<WorkPlaceMapScene>() != nullptr, !fromBook);
        const auto failed = driver->analytics().callsOf("onFailed");
        ASSERT_EQ(failed.size(), reportsQuit ? 1u : 0u);
        if (reportsQuit) {
            EXPECT_EQ(failed[0].detail, "quit");
        }
    }
    /// The case's patient type and the from-book flag go back to their start, then an empty scene replaces
    /// the test's.
    void TearDown() override {
        data()->patientType = 0;
        data()->setEnterFromHandBook(false);
        if (!driver) return;
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        driver->step(2);
    }
};
