// The patients who lie under a quilt, and the sweat drops a towel wipes away.
#include <string>

#include "ClinicPlay.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/LiePatientNodes.h"
#include "WorkPlace/PatientDelegate.h"
#include "WorkPlace/SweatScarNode.h"
#include "engine/audio/AudioEngine.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Widget.h"

namespace {

using engine::Vec2;

/// Hears the patient, in order.
struct Heard : PatientDelegate {
    std::string calls;
    void cover() override { calls += "cover "; }
    void hideGuide() override { calls += "hideGuide "; }
};

class LyingPatients : public ClinicPlay {
protected:
    template <class T>
    T* showPatient() {
        start();
        auto* patient = dynamic_cast<T*>(scenelayout::load(T::kLayoutFile));
        EXPECT_NE(patient, nullptr);
        if (!patient) return nullptr;
        patient->setPosition(Vec2(160, 100));
        patient->setDelegate(&heard);
        showNode(patient);
        return patient;
    }
    static std::string playing(LiePatientNode* patient) { return patient->getTimeline()->getPlayingAnimation(); }
    Heard heard;
};

TEST_F(LyingPatients, TheQuiltPulledOnceCoversThePatientAndTellsTheScene) {
    for (int who = 0; who < 2; ++who) {
        SCOPED_TRACE(who);
        heard.calls.clear();
        LiePatientNode* patient = who == 0 ? static_cast<LiePatientNode*>(showPatient<LiePatientWomanNode>())
                                           : static_cast<LiePatientNode*>(showPatient<PatientManNode>());
        ASSERT_NE(patient, nullptr);
        EXPECT_EQ(playing(patient), "noCoverBlink");
        EXPECT_TRUE(patient->getTimeline()->isLooping());
        EXPECT_FALSE(patient->getCovered());

        // Before the quilt, "happy" has nobody to fall back to "sad".
        patient->happy();
        driver->advance(0.7);
        EXPECT_EQ(playing(patient), "happy");

        // A touch that begins beside the quilt and moves onto it covers nothing.
        const Vec2 quilt = at("quilt");
        driver->touchDown(quilt + Vec2(0, 200));
        driver->step();
        driver->touchMove(quilt);
        driver->step();
        driver->touchUp(quilt);
        driver->step();
        EXPECT_FALSE(patient->getCovered());
        EXPECT_EQ(heard.calls, "");

        // Its touch hides the hint at once and covers; the scene hears cover() when "cover" has played.
        driver->touchDown(quilt);
        driver->step();
        EXPECT_EQ(heard.calls, "hideGuide ");
        EXPECT_TRUE(patient->getCovered());
        EXPECT_EQ(playing(patient), "cover");
        EXPECT_EQ(driver->audio().getPlayedEffects().back(), "sound/coverQuilt.mp3");
        driver->touchUp(quilt);
        driver->advance(0.6);
        EXPECT_EQ(heard.calls, "hideGuide cover ");
        EXPECT_EQ(playing(patient), "sad");
        EXPECT_TRUE(patient->getTimeline()->isLooping());

        // The quilt answers one touch only.
        EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(patient->getChildByName("quilt"))->isEnabled());
        driver->tap(at("quilt"));
        driver->advance(0.6);
        EXPECT_EQ(heard.calls, "hideGuide cover ");

        // From now on "happy" ends in "sad".
        patient->happy();
        driver->advance(0.6);
        EXPECT_EQ(playing(patient), "sad");
    }
}

TEST_F(LyingPatients, EnteringAgainRestartsNothing) {
    LiePatientWomanNode* patient = showPatient<LiePatientWomanNode>();
    ASSERT_NE(patient, nullptr);
    driver->tap(at("quilt"));
    driver->advance(0.6);
    handOver(patient);
    EXPECT_TRUE(patient->getCovered());
    EXPECT_EQ(playing(patient), "sad");
}

class SweatDrops : public ClinicPlay {
protected:
    /// A sweat node at (100, 200) with drops at the given points of its own.
    SweatScarNode* showSweat(const std::vector<Vec2>& drops) {
        start();
        SweatScarNode* sweat = SweatScarNode::create();
        sweat->setPosition(Vec2(100, 200));
        for (const Vec2& p : drops) {
            engine::Node* drop = engine::Node::create();
            drop->setPosition(p);
            sweat->addChild(drop);
        }
        showNode(sweat);
        return sweat;
    }
    static engine::Rect around(Vec2 p, float half) { return engine::Rect(p.x - half, p.y - half, 2 * half, 2 * half); }
};

TEST_F(SweatDrops, EachCallWipesOneDropAndTheCountFallsWhenItsFadeEnds) {
    SweatScarNode* sweat = showSweat({{0, 0}, {10, 0}, {60, 0}});
    EXPECT_EQ(sweat->fadePointsInRect(around({100, 200}, 5)), 0) << "nothing to wipe before the drops are collected";
    sweat->initOnTransitionEnd();
    EXPECT_EQ(sweat->getDrops().size(), 3u);

    // A towel over no drop starts nothing.
    EXPECT_EQ(sweat->fadePointsInRect(around({300, 300}, 5)), 3);
    // Over the first two: only the first (in their order), then the second on the next call.
    const engine::Rect both = around({105, 200}, 10);
    EXPECT_EQ(sweat->fadePointsInRect(both), 3);
    EXPECT_EQ(sweat->getDrops().size(), 2u);
    EXPECT_EQ(sweat->getChildren()[1]->getOpacity(), 255);
    EXPECT_EQ(sweat->fadePointsInRect(both), 3);
    EXPECT_EQ(sweat->fadePointsInRect(both), 3) << "both already wiped";
    driver->advance(1.0);
    EXPECT_EQ(sweat->fadePointsInRect(around({160, 200}, 5)), 3) << "the last one is touched; the others still fade";
    driver->advance(1.05);
    EXPECT_EQ(sweat->getRemaining(), 1);
    EXPECT_EQ(sweat->getChildren()[0]->getOpacity(), 0);
    EXPECT_EQ(sweat->getChildrenCount(), 3u) << "a wiped drop stays, faded";
    driver->advance(1.0);
    EXPECT_EQ(sweat->fadePointsInRect(around({300, 300}, 5)), 0);
}

TEST_F(SweatDrops, ANodeWithoutDropsHasNoneLeft) {
    SweatScarNode* sweat = showSweat({});
    sweat->initOnTransitionEnd();
    EXPECT_EQ(sweat->fadePointsInRect(around({100, 200}, 50)), 0);
}

}  // namespace
