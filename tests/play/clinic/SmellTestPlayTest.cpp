// The smell test that ends a nose case: two samples to the nose in either order, the patient's faces, the
// hints, the result, and the way out (the case closed, begun again, left).
#include <algorithm>
#include <string>

#include "App/GameDataService.h"
#include "ClinicPlay.h"
#include "Extension/HandBookService.h"
#include "UICommon/DisplayUILayer.h"
#include "WorkPlace/CureNoseSmellTestScene.h"
#include "WorkPlace/PreCureOldManScene.h"
#include "WorkPlace/SitPatientNodes.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/layout/Timeline.h"

namespace {

// Drives the smell test as a player would, by drags, taps and waits, and checks faces, hints,
// sounds, the result layer and the exits. The fixture opens test 1 before each case. A case waits
// for the table, brings samples to the nose with smell(), then waits out fixed times before it
// looks at the scene. Once both samples are done the result layer appears, and its buttons or the
// back route end the scene. These two lists hold the pictures allowed for the first and the second
// panel.
const std::string kGood[] = {"Images/gameplay/game/tools/tools_cs_hua.png", "Images/gameplay/game/tools/tools_cs_jt.png",
                             "Images/gameplay/game/tools/tools_cs_xs.png"};
const std::string kBad[] = {"Images/gameplay/game/tools/tools_cs_ds.png", "Images/gameplay/game/tools/tools_cs_ll.png",
                            "Images/gameplay/game/tools/tools_cs_wz.png"};

class SmellTest : public ClinicPlay {
protected:
    // Clears the analytics record first because the cases expect exact call counts, such as one
    // "onCompleted". The handbook flag is off, so next leads to the map.
    void SetUp() override {
        data()->setEnterFromHandBook(false);
        platform::analytics::AnalyticsRecord::instance().clear();
        start();
        open(1);
    }
    void TearDown() override {
        // One case freezes the clock; restoring it here keeps that fixed time out of the tests
        // that follow.
        engine::Clock::useSystemClock();
        ClinicPlay::TearDown();
    }
    void open(int id) {
        showScene(CureNoseSmellTestScene::scene(id));
        test = top<CureNoseSmellTestScene>();
        // A fatal assertion leaves only this helper, not the case that called it. It also needs a
        // void function, so the scene is handed over through `test` instead of being returned.
        ASSERT_NE(test, nullptr);
    }
    /// Past "tableOut".
    void tableOut() { driver->advance(0.55); }
    BasePatientNode* patient() const { return test->getSeatedPatient(); }
    std::string expression() const { return patient()->getTimeline()->getPlayingAnimation(); }
    /// Sample `k` (1 or 2) brought to the nose.
    void smell(int k) {
        // Panels count from 1 but getTool() and isDone() count from 0, so smell(1) is checked with
        // isDone(0).
        ASSERT_TRUE(driver->drag("xiujuePanel" + std::to_string(k), "biziPanel", 0.25));
        driver->advance(0.35);  // to beside the nose
    }
    // The layer exists, hidden, before the test is over, so the lookup must include hidden nodes
    // and callers check isVisible().
    DisplayUILayer* result() const { return dynamic_cast<DisplayUILayer*>(driver->findIncludingHidden("DisplayUILayer")); }
    CureNoseSmellTestScene* test = nullptr;
};

TEST_F(SmellTest, TheGoodSamplePleasesTheBadOneSaddensAndBothSmelledShowTheResult) {
    play::CatalogueEntry entry(*driver, "clinic: a smell test");
    EXPECT_EQ(test->getSceneID(), 1);
    EXPECT_EQ(test->getSceneName(), "Ccs/WorkPlace/CureOldManScene/CureWhiteOldManFrontNoseSmellTestScene.csb");
    EXPECT_EQ(expression(), "blink");
    EXPECT_EQ(test->getTool(0), nullptr) << "the samples answer once the table is in";
    tableOut();
    ASSERT_NE(test->getTool(0), nullptr);
    EXPECT_TRUE(test->getTool(0)->isEnabled());
    EXPECT_TRUE(test->getTool(1)->isEnabled()) << "both from the start, in either order";
    EXPECT_TRUE(guideOn(test, "xiuju1"));
    EXPECT_FALSE(guideOn(test, "xiuju2"));

    const engine::Vec2 home = driver->find("xiujuePanel1")->getPosition();
    smell(1);
    EXPECT_EQ(played("sound/good.mp3"), 1);
    EXPECT_EQ(expression(), "happy");
    EXPECT_FALSE(guideOn(test, "xiuju1")) << "picking hid the hints";
    // Brackets the length of a smell: 0.7 s is too short, 0.7 + 0.4 = 1.1 s is enough. The other
    // cases wait the full 1.1 s.
    driver->advance(0.7);
    EXPECT_FALSE(test->isDone(0));
    driver->advance(0.4);
    EXPECT_TRUE(test->isDone(0));
    EXPECT_EQ(expression(), "blink");
    EXPECT_TRUE(guideOn(test, "xiuju2"));
    driver->advance(0.35);
    EXPECT_EQ(driver->find("xiujuePanel1")->getPosition(), home);

    // Used once: brought again it is not smelled again.
    ASSERT_TRUE(driver->drag("xiujuePanel1", "biziPanel", 0.25));
    driver->advance(0.4);
    // played() keeps counting through the case, so a count still at 1 shows that the second drag
    // started no new smell.
    EXPECT_EQ(played("sound/good.mp3"), 1);

    smell(2);
    EXPECT_EQ(expression(), "sad");
    driver->advance(1.1);
    EXPECT_TRUE(test->isDone(1));
    EXPECT_FALSE(result()->isVisible());
    driver->advance(0.5 + 0.55);
    EXPECT_TRUE(result()->isVisible()) << "0.5 s and \"tableBack\" later";
    EXPECT_FALSE(driver->findIncludingHidden("CommonUILayer")->isVisible());
    EXPECT_FALSE(guideOn(test, "xiuju1"));
    EXPECT_FALSE(guideOn(test, "xiuju2"));

    // Next closes the old man's case.
    data()->setSubLevel(GameDataService::WPL, GameDataService::RoomOldMan);
    book()->setHandBookNodeUnlockAtNo(6, false);
    // The result layer's buttons do not answer at once; a tap before this wait would be lost.
    driver->advance(1.6);
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    EXPECT_NE(top<WorkPlaceMapScene>(), nullptr);
    EXPECT_TRUE(book()->isHandBookNodeUnlockAtNo(6)) << "\"Fall Down\"";
    EXPECT_EQ(data()->getCurrentSubLevel(GameDataService::WPL), GameDataService::RoomOldMan + 1);
    EXPECT_EQ(driver->analytics().callsOf("onCompleted").size(), 1u);
}

TEST_F(SmellTest, TheBadSampleFirstHintsTheGoodOneWhichThenEndsTheTest) {
    tableOut();
    smell(2);
    EXPECT_EQ(expression(), "sad");
    driver->advance(1.1);
    EXPECT_TRUE(guideOn(test, "xiuju1"));
    EXPECT_FALSE(guideOn(test, "xiuju2"));
    smell(1);
    EXPECT_EQ(expression(), "happy");
    driver->advance(1.1 + 0.5 + 0.55);
    EXPECT_TRUE(result()->isVisible());
}

TEST_F(SmellTest, BroughtOneRightAfterTheOtherBothAreSmelled) {
    tableOut();
    smell(1);
    // This call lasts 0.25 + 0.35 = 0.6 s, less than the 0.7 s after which a sample is still not
    // done, so the two smells overlap.
    smell(2);  // while the first is still at the nose
    driver->advance(1.1);
    EXPECT_TRUE(test->isDone(0));
    EXPECT_TRUE(test->isDone(1));
    driver->advance(0.5 + 0.55);
    EXPECT_TRUE(result()->isVisible());
}

TEST_F(SmellTest, ASampleReleasedOffTheNoseSlidesBackAndTheHintComesAgain) {
    tableOut();
    const engine::Vec2 home = driver->find("xiujuePanel2")->getPosition();
    // Moves the sample only 60 to the left, so it is let go short of the nose.
    ASSERT_TRUE(driver->dragBy("xiujuePanel2", {-60, 0}, 0.25));
    EXPECT_EQ(played("sound/sub_button.mp3"), 1);
    EXPECT_TRUE(guideOn(test, "xiuju1")) << "the first sample is still to smell";
    driver->advance(0.4);
    EXPECT_EQ(driver->find("xiujuePanel2")->getPosition(), home);
    EXPECT_FALSE(test->isDone(1));
}

TEST_F(SmellTest, EachTestHasItsPatientAndTwoScenesOfOneSecondShowOnePairOfSamples) {
    // With time frozen, both openings of an id fall in the same second and must show the same
    // pair. Without it, the second could turn over between them and the comparison could fail by
    // chance.
    engine::Clock::setTime(1'800'000'000);
    for (int id = 0; id < 4; ++id) {
        SCOPED_TRACE(id);
        open(id);
        EXPECT_NE(dynamic_cast<SitPatientNode*>(patient()), nullptr);
        const std::string first = pictureOf(driver->find("xiujuePanel1"));
        const std::string second = pictureOf(driver->find("xiujuePanel2"));
        EXPECT_NE(std::find(std::begin(kGood), std::end(kGood), first), std::end(kGood)) << first;
        EXPECT_NE(std::find(std::begin(kBad), std::end(kBad), second), std::end(kBad)) << second;
        open(id);
        EXPECT_EQ(pictureOf(driver->find("xiujuePanel1")), first);
        EXPECT_EQ(pictureOf(driver->find("xiujuePanel2")), second);
    }
    EXPECT_EQ(CureNoseSmellTestScene::caseOf(3)->title, std::string("Fall In Pool"));
    EXPECT_EQ(CureNoseSmellTestScene::caseOf(0)->room, GameDataService::RoomMan);
    EXPECT_EQ(CureNoseSmellTestScene::caseOf(4), nullptr);
    // Calls showScene() directly because open() asserts that a test scene is found, and here none
    // may be.
    showScene(CureNoseSmellTestScene::scene(4));
    EXPECT_EQ(top<CureNoseSmellTestScene>(), nullptr) << "no test 4: an empty scene";
}

TEST_F(SmellTest, RestartBeginsTheCaseAtItsCheckInAndBackReportsQuit) {
    tableOut();
    smell(1);
    smell(2);
    // 1.1 s for the second smell, 0.5 s pause, 0.55 s for "tableBack" and 1.6 s until the buttons
    // answer: 3.75 s in all.
    driver->advance(1.1 + 0.5 + 0.55 + 1.6);
    ASSERT_TRUE(result()->isVisible());
    // Cleared just before the tap, so the single "onBegin" counted below belongs to the restart.
    platform::analytics::AnalyticsRecord::instance().clear();
    ASSERT_TRUE(driver->tap("Button_restart"));
    driver->step(2);
    EXPECT_NE(top<PreCureOldManScene>(), nullptr);
    EXPECT_EQ(driver->analytics().callsOf("onBegin").size(), 1u);

    for (bool fromBook : {false, true}) {
        data()->setEnterFromHandBook(fromBook);
        open(1);
        // Earlier steps may have played this sound already, so the two touches of leaving are
        // measured from a fresh baseline on each pass.
        const int touches = played("sound/touch.mp3");
        backReportsQuit(fromBook);
        EXPECT_EQ(played("sound/touch.mp3"), touches + 2);
    }
}

}  // namespace
