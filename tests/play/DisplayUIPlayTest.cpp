// The result layer: the cheer, the 1.5 s lock of next and restart, the celebration that waits for play.
#include <algorithm>

#include "Extension/ChargingBoostNode.h"
#include "Framework/QPCSLoader.h"
#include "ScenePlay.h"
#include "UICommon/CelebrateParticlesLayer.h"
#include "UICommon/DisplayUILayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/UserDefault.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "platform/java/RecordingJavaBridge.h"

namespace {

// Loads the layer from its layout file into an otherwise empty scene. The two counters go up only
// when a click gets past the layer's own lock, which separates a tap that merely landed from one
// that acted.
class ResultLayer : public ScenePlay {
protected:
    void SetUp() override {
        launch([this] {
            engine::Scene* scene = engine::Scene::create();
            result = dynamic_cast<DisplayUILayer*>(qp::QPCSLoader::createNode(
                DisplayUILayer::kLayoutFile, engine::Director::getInstance()->getWinSize()));
            // A failed load or cast leaves result null and still gives the launch a scene. The
            // asserts follow outside the lambda because a gtest ASSERT needs a function returning
            // void.
            if (result) scene->addChild(result);
            return scene;
        });
        ASSERT_NE(result, nullptr);
        ASSERT_NE(result->getNextButton(), nullptr);
        ASSERT_NE(result->getRestartButton(), nullptr);
        // The activity wires next and restart.
        result->getNextButton()->addClickEventListener([this](engine::Ref*) { ++nexts; });
        result->getRestartButton()->addClickEventListener([this](engine::Ref*) { ++restarts; });
    }
    // hooks() hands out shared state by reference, and a test may store a lambda there that
    // captures its own locals, so the copy taken before SetUp has to go back.
    void TearDown() override { DisplayUILayer::hooks() = savedHooks; }

    // Sums the live particles of the emitters that are direct children. The lookup includes hidden
    // nodes because the layer may not be visible yet.
    int particles() const {
        int n = 0;
        engine::Node* layer = driver->findIncludingHidden("FileNode_celebrate");
        for (engine::Node* child : layer->getChildren())
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(child)) n += p->getParticleCount();
        return n;
    }

    DisplayUILayer* result = nullptr;
    int nexts = 0, restarts = 0;
    const DisplayUILayer::Hooks savedHooks = DisplayUILayer::hooks();
};

TEST_F(ResultLayer, NextAndRestartAreLockedForTheFirstSecondAndAHalf) {
    engine::Node* boost = nullptr;
    // Must be in place before showDisplayLayer, which calls it at once: boost is compared right
    // after, with no frame stepped between.
    DisplayUILayer::hooks().checkChargingBoost = [&](engine::Node* node) { boost = node; };
    result->showDisplayLayer();
    EXPECT_EQ(boost, driver->findIncludingHidden("chargingBoostNode"));
    const auto effects = driver->audio().getPlayedEffects();
    EXPECT_NE(std::find(effects.begin(), effects.end(), DisplayUILayer::kCheerSound), effects.end());

    driver->advance(1.0);  // the buttons have grown in; still locked
    ASSERT_TRUE(driver->tap("Button_next"));
    ASSERT_TRUE(driver->tap("Button_restart"));
    EXPECT_EQ(nexts + restarts, 0);

    driver->advance(0.5);
    ASSERT_TRUE(driver->tap("Button_next"));
    ASSERT_TRUE(driver->tap("Button_restart"));
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(restarts, 1);
}

TEST_F(ResultLayer, ShowingTheResultArmsTheChargingBoostOffer) {
    // The library's own hook, on the layout's own node.
    ASSERT_NE(dynamic_cast<ChargingBoostNode*>(driver->findIncludingHidden("chargingBoostNode")), nullptr);
    // Answered before time runs, so a node that did not wait for the result would show its alert
    // in the next second and break the zero count.
    driver->java().answer("", "isChargingBoostOpen", platform::JavaValue(false));
    driver->advance(1.0);
    EXPECT_EQ(driver->java().countCalls("showChargingBoostAlert"), 0u) << "the result's node waits for the result";

    result->showDisplayLayer();
    EXPECT_EQ(driver->java().countCalls("showChargingBoostAlert"), 1u);
    EXPECT_EQ(driver->userDefaults().getIntegerForKey(ChargingBoostNode::kAutoTriggerTimesKey, 0), 1);
}

TEST_F(ResultLayer, TheCelebrationEmitsOnlyOncePlayed) {
    engine::Node* layer = driver->findIncludingHidden("FileNode_celebrate");
    ASSERT_NE(dynamic_cast<CelebrateParticlesLayer*>(layer), nullptr);
    layer->setVisible(true);
    driver->advance(1.0);
    EXPECT_EQ(particles(), 0) << "visible but frozen";

    result->showDisplayLayer();
    driver->advance(0.5);
    EXPECT_GT(particles(), 0);
    // Stopping freezes the live particles too. Were only the emission off, old ones could die in
    // the next half second and the count would fall.
    dynamic_cast<CelebrateParticlesLayer*>(layer)->stop();
    const int frozen = particles();
    driver->advance(0.5);
    EXPECT_EQ(particles(), frozen);
}

TEST_F(ResultLayer, TheShareButtonOnlyClicks) {
    // The total over all Java calls is compared later, so a call of whatever name would fail the
    // test.
    const size_t javaCalls = driver->java().calls().size();
    ASSERT_TRUE(driver->tap("Button_post"));
    EXPECT_EQ(driver->audio().getPlayedEffects().back(), "sound/touch.mp3");
    EXPECT_EQ(driver->java().calls().size(), javaCalls);
}

}  // namespace
