// The clinic's work-scene frame, on a small scene of its own (tests/play/clinic/TestWorkScene.json): three
// tools unlocked in order, the idle guide on the current step, a drop outside the target, the way out.
#include <algorithm>
#include <string>

#include "App/GameDataService.h"
#include "Extension/HandBookScene.h"
#include "Framework/QPCcsReader.h"
#include "GamePlay/MiniGameProtocol.h"
#include "ClinicPlay.h"
#include "TestFocusGame.h"
#include "UICommon/GameGuideLayer.h"
#include "WorkPlace/BasePatientNode.h"
#include "WorkPlace/ClinicWorkScene.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Color.h"
#include "platform/analytics/AnalyticsRecord.h"
#include "platform/java/RecordingJavaBridge.h"

namespace {

// Counts the calls of nextScene(). It lives outside the scene so that a test can read it after the
// work scene has given way, and SetUp puts it back to 0 for each test.
int gNextScenes = 0;

}  // namespace

/// Tool k is done when it reaches its target; the last one leads on 0.3 s later. With `pushes`, tool 2
/// opens the small game instead, and its step is done when the game was won.
class TestWorkScene : public ClinicWorkScene, public EyesFocusSceneDelegate {
public:
    static constexpr const char* kLayout = ND_SOURCE_DIR "/tests/play/clinic/TestWorkScene.json";
    ENGINE_CREATE_FUNC(TestWorkScene)
    static engine::Scene* scene() { return sceneOf<TestWorkScene>(kLayout); }

    // Goes up on each return from the small game, won or not, so one lost try and one won try
    // leave it at 2.
    int miniGameReturns = 0;
    // Read on each frame() call and each match of tool 2, so a test sets it before "enter" ends
    // and the tools are made.
    bool pushes = false;
    // Set by the win and not cleared again: once true, each later return completes step 2.
    bool focusWon = false;
    // The game opened last, as a plain pointer that keeps nothing alive. The next opening
    // overwrites it, so use it only while that game is running.
    TestFocusGame* game = nullptr;
    void EyesFocusComplete() override { focusWon = true; }
    void EyesFocusSkip() override {}

protected:
    // Both frames are function-local statics, built on the first call and shared by all instances,
    // so the returned reference stays valid after a scene is gone. Only toolB has its third value
    // set, and its holder is the one the first test checks for the tint.
    const Frame& frame() const override {
        static const Frame seated = [] {
            Frame f;
            f.layout = kLayout;
            f.background = "bg";
            f.shelf = "plat";
            f.patient = PatientKind::Seated;
            f.resultLayer = true;
            f.eyesFollowTouch = true;
            f.tools = {{"toolA", "targetA"}, {"toolB", "targetB", true}, {"toolC", "targetC"}};
            return f;
        }();
        // A copy of the seated frame with one flag changed. It has to stay below `seated`, which
        // its initialiser reads.
        static const Frame withGames = [] {
            Frame f = seated;
            f.pushesMiniGames = true;
            return f;
        }();
        return pushes ? withGames : seated;
    }
    // With `pushes`, tool 2 is only locked here and its step stays open; onBackFromMiniGame() then
    // completes it or unlocks the tool. The other tools finish their step at once.
    void onToolMatched(int no) override {
        DragToRectTool* tool = getTool(no);
        // The lock makes a match count once: a repeated report for the same tool returns here and
        // cannot complete the step twice.
        if (!tool || tool->bLocked) return;
        tool->bLocked = true;
        if (pushes && no == 2) {
            // The class has two bases, so the cast hands the game the delegate part of this scene,
            // through which the win sets focusWon.
            game = openMiniGame<TestFocusGame>(tool, static_cast<EyesFocusSceneDelegate*>(this));
            return;
        }
        completeStep(no, getSeatedPatient(), true);
        // With three tools only no 3 gets here, after its own step has been completed.
        if (no == getToolCount()) finishLastStep(0.3f, "end");
    }
    void onBackFromMiniGame() override {
        ++miniGameReturns;
        DragToRectTool* tool = getTool(2);
        if (focusWon) {
            completeStep(2, getSeatedPatient(), true);
            return;
        }
        // Undoes the lock set in onToolMatched(). Left locked, the tool's next match would return
        // early and the game could not be opened again.
        tool->bLocked = false;  // another try
        tool->bDragEnded = true;
        tool->setBEnable(true);
        tool->backToOrigin();
    }
    engine::Scene* nextScene() override {
        ++gNextScenes;
        engine::Scene* next = engine::Scene::create();
        next->setName("nextOfTheCase");
        return next;
    }
    engine::Scene* freshScene() override { return scene(); }
};

QP_CCS_READER(TestWorkScene);

namespace {

class ClinicFrame : public ClinicPlay {
protected:
    void SetUp() override {
        gNextScenes = 0;
        data()->setEnterFromHandBook(false);
        platform::analytics::AnalyticsRecord::instance().clear();
        // The scene below is built as showScene()'s argument, before the start() inside
        // showScene() runs, so the driver must be launched here for the asset pack to be on the
        // search paths.
        start();
        showScene(TestWorkScene::scene());
        work = top<TestWorkScene>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use `work`
        // without a check of their own.
        ASSERT_NE(work, nullptr);
    }
    /// Past "enter" (half a second) and the first unlock pulse.
    void enterAndUnlock() { driver->advance(0.5 + 0.6 + 0.05); }
    // A missing layer, guide or finger also gives false, so an expected false does not prove that
    // the guide exists.
    bool guideShown(const std::string& name) const {
        GameGuideNode* guide = work->getGuideLayer() ? work->getGuideLayer()->getGuide(name) : nullptr;
        return guide && guide->getFinger() && guide->getFinger()->isVisible();
    }
    void useTool(const char* tool, const char* target) {
        // A fatal assertion in a helper leaves only the helper; the calling test goes on and fails
        // at its own checks.
        ASSERT_TRUE(driver->drag(tool, target, 0.25));
        driver->advance(0.7);  // the slide home and the next tool's pulse
    }
    TestWorkScene* work = nullptr;
};

TEST_F(ClinicFrame, ToolsUnlockOneAtATimeInShelfOrder) {
    EXPECT_EQ(work->getStepCount(), 0);
    EXPECT_EQ(work->getTool(1), nullptr) << "the tools are made when \"enter\" has ended";
    enterAndUnlock();
    ASSERT_EQ(work->getTools().size(), 3u);
    EXPECT_EQ(work->getStepCount(), 1);
    EXPECT_TRUE(work->getTool(1)->isEnabled());
    EXPECT_FALSE(work->getTool(2)->isEnabled());
    engine::Node* holderB = driver->find("holderB");
    EXPECT_EQ(holderB->getColor(), engine::Color3B::BLACK) << "tool 2 lies tinted on its holder";
    EXPECT_EQ(driver->find("toolA")->getColor(), engine::Color3B::WHITE);

    // A locked tool cannot be picked up: it stays where it is and nothing is heard.
    const engine::Vec2 homeB = driver->find("toolB")->getPosition();
    const int touches = played("sound/touch.mp3");
    // The drag itself reports success even though the locked tool does not move, so the position,
    // step and sound checks carry the test.
    ASSERT_TRUE(driver->drag("toolB", "targetB", 0.25));
    EXPECT_EQ(driver->find("toolB")->getPosition(), homeB);
    EXPECT_EQ(work->getStepCount(), 1);
    EXPECT_EQ(played("sound/touch.mp3"), touches);

    useTool("toolA", "targetA");
    EXPECT_EQ(work->getStepCount(), 2);
    EXPECT_EQ(holderB->getColor(), engine::Color3B::WHITE) << "the holder is the pulse node of tool 2";
    EXPECT_TRUE(work->getTool(2)->isEnabled());
    EXPECT_FALSE(work->getTool(3)->isEnabled());
    EXPECT_GE(played("sound/good.mp3"), 1);

    useTool("toolB", "targetB");
    EXPECT_EQ(work->getStepCount(), 3);
    useTool("toolC", "targetC");
    EXPECT_EQ(work->getStepCount(), 3) << "after the last tool the count stays at the number of tools";
    work->unlockNextTool();
    EXPECT_EQ(work->getStepCount(), 3);
    driver->advance(0.2);
    // 0.7 + 0.2 = 0.9 s have passed since the drag, well over the 0.3 s delay, and the extra
    // unlockNextTool() call has added no second scene.
    EXPECT_EQ(gNextScenes, 1) << "the last step leads on once";
}

TEST_F(ClinicFrame, AToolLetGoOutsideItsTargetSlidesHomeAndTheHintComesBackASecondLater) {
    enterAndUnlock();
    engine::Node* toolA = driver->find("toolA");
    const engine::Vec2 home = toolA->getPosition();
    const int releases = played("sound/sub_button.mp3");
    ASSERT_TRUE(driver->dragBy("toolA", {120, 150}, 0.25));
    EXPECT_EQ(played("sound/sub_button.mp3"), releases + 1);
    EXPECT_FALSE(guideShown("toolA")) << "picking a tool up hides the guides";
    EXPECT_NE(toolA->getPosition(), home);
    driver->advance(0.32);
    EXPECT_EQ(toolA->getPosition(), home);
    EXPECT_EQ(work->getStepCount(), 1);
    // 0.32 + 0.6 = 0.92 s after the release, still short of the second; the next 0.15 makes 1.07.
    driver->advance(0.6);
    EXPECT_FALSE(guideShown("toolA"));
    driver->advance(0.15);
    EXPECT_TRUE(guideShown("toolA")) << "1.0 s after the release";
}

TEST_F(ClinicFrame, TheIdleHintShowsOnTheCurrentStepAndMovesOnWithIt) {
    // Armed again when the tools are in place ("enter" lasts half a second): a second later the first
    // tool's guide shows.
    driver->advance(1.4);
    // The hint is due at 0.5 + 1.0 = 1.5 s: 1.4 is just before it, and 1.55 after the next advance
    // is just past it.
    EXPECT_FALSE(guideShown("toolA"));
    driver->advance(0.15);
    EXPECT_TRUE(guideShown("toolA"));
    EXPECT_FALSE(work->isHintArmed()) << "a hint shows once per arming";
    auto* guide = dynamic_cast<GameMoveGuideNode*>(work->getGuideLayer()->getGuide("toolA"));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getEndWorldPos(), ClinicWorkScene::worldPosition(driver->find("targetA")));

    useTool("toolA", "targetA");
    EXPECT_FALSE(guideShown("toolA"));
    // useTool() has already let 0.7 s pass since the release, so this makes 1.1 s, past the
    // one-second wait.
    driver->advance(0.4);
    EXPECT_TRUE(guideShown("toolB")) << "a finished step arms the hint for the next";
    EXPECT_FALSE(guideShown("toolA"));
}

TEST_F(ClinicFrame, BackLeadsToTheBookOrTheFloorAndReportsQuitEitherWay) {
    struct Case {
        bool fromBook;
        bool book;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.fromBook ? "opened from the book" : "opened from the floor");
        platform::analytics::AnalyticsRecord::instance().clear();
        data()->setEnterFromHandBook(c.fromBook);
        showScene(TestWorkScene::scene());
        // Each case shows a scene of its own, so `work` has to be fetched again; the one from
        // before has been replaced.
        work = top<TestWorkScene>();
        ASSERT_NE(work, nullptr);
        work->backCallback(nullptr);
        work->backCallback(nullptr);  // a second press while leaving changes nothing
        driver->step(2);
        EXPECT_EQ(top<HandBookScene>() != nullptr, c.book);
        EXPECT_EQ(top<WorkPlaceMapScene>() != nullptr, !c.book);
        const auto failed = driver->analytics().callsOf("onFailed");
        // Exactly one report also covers the second press, and the assertion guards the access to
        // failed[0].
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0].name, std::string("Main_") + data()->getCurrentMainGameID());
        EXPECT_EQ(failed[0].detail, "quit");
    }
}

TEST_F(ClinicFrame, TheResultLayersButtonsRetryShareAndGoBack) {
    enterAndUnlock();
    engine::Node* result = driver->findIncludingHidden("DisplayUILayer");
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->isVisible()) << "the check-ins never show it";
    result->setVisible(true);  // to reach its buttons

    ASSERT_TRUE(driver->tap("Button_post"));
    driver->step(2);
    const auto shared = driver->java().callsTo("shareImage");
    ASSERT_EQ(shared.size(), 1u);

    ASSERT_TRUE(driver->tap("Button_restart"));
    driver->step(2);
    TestWorkScene* again = top<TestWorkScene>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, work) << "a new instance of the same scene";
    EXPECT_EQ(again->getStepCount(), 0);
    EXPECT_TRUE(driver->analytics().callsOf("onFailed").empty()) << "retry reports nothing";

    // Long enough for the new scene's "enter" and first pulse, 1.1 s together. Its result layer is
    // a new one, so it has to be made visible again.
    driver->advance(1.2);
    driver->findIncludingHidden("DisplayUILayer")->setVisible(true);
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    EXPECT_NE(top<WorkPlaceMapScene>(), nullptr) << "next goes back to the floor";
    // The record has not been cleared since SetUp: none from the retry and one from this button
    // make 1.
    EXPECT_EQ(driver->analytics().callsOf("onFailed").size(), 1u);
}

TEST_F(ClinicFrame, AToolOpensItsGameAndTheStepIsReadWhenTheSceneIsBackOnTop) {
    work->pushes = true;
    enterAndUnlock();
    useTool("toolA", "targetA");
    // Kept to compare after the game: the same pointer shows that the tools were not made anew.
    DragToRectTool* toolB = work->getTool(2);
    const engine::Vec2 homeB = driver->find("toolB")->getPosition();

    // Left without a win: the step comes back and can be done again.
    ASSERT_TRUE(driver->drag("toolB", "targetB", 0.25));
    ASSERT_NE(work->game, nullptr);
    EXPECT_FALSE(toolB->getBEnable()) << "the tool rests while its game runs";
    driver->advance(0.4);
    EXPECT_NE(top<TestFocusGame>(), nullptr);
    EXPECT_TRUE(work->game->leaveGame());
    driver->advance(0.5);
    EXPECT_EQ(top<TestWorkScene>(), work);
    EXPECT_EQ(work->miniGameReturns, 0) << "read 0.2 s after the scene is back";
    // The count is still 0 at 0.5 s after leaving and 1 at 0.75 s, so the return is read between
    // the two.
    driver->advance(0.25);
    EXPECT_EQ(work->miniGameReturns, 1);
    EXPECT_EQ(work->getTool(2), toolB) << "nothing is rebuilt";
    EXPECT_EQ(work->getStepCount(), 2);
    EXPECT_TRUE(work->isHintArmed());
    driver->advance(0.4);
    EXPECT_EQ(driver->find("toolB")->getPosition(), homeB);

    // Won: the step is done on the return and the next tool unlocks.
    ASSERT_TRUE(driver->drag("toolB", "targetB", 0.25));
    driver->advance(0.4);
    ASSERT_NE(top<TestFocusGame>(), nullptr);
    // onToolMatched() has stored the second game by now; the first one was left above.
    work->game->win();
    EXPECT_TRUE(work->focusWon);
    driver->advance(0.5 + 0.25);
    EXPECT_EQ(work->miniGameReturns, 2);
    EXPECT_EQ(work->getStepCount(), 3);
    // Lets the unlock pulse of tool 3 end, 0.6 s and a little over, as in enterAndUnlock().
    driver->advance(0.65);
    EXPECT_TRUE(work->getTool(3)->isEnabled());
}

TEST_F(ClinicFrame, TheSeatedPatientsEyesFollowTheFingerAndComeBack) {
    enterAndUnlock();
    BasePatientNode* patient = work->getSeatedPatient();
    ASSERT_NE(patient, nullptr);
    engine::Node* eye = patient->getLeftEye();
    ASSERT_NE(eye, nullptr);
    const engine::Vec2 rest = eye->getPosition();
    driver->touchDown({230, 260});  // away from the tools and the bar's buttons
    driver->step();
    // Only the distance is checked, not the direction: 5 units times sizeScale, with a small
    // tolerance for rounding.
    EXPECT_NEAR(eye->getPosition().distance(rest), 5.0f * sizeScale, 1e-3f);
    driver->touchUp({230, 260});
    driver->step();
    // Compared exactly: one frame after the release the eye must be at the very position read
    // before the touch.
    EXPECT_EQ(eye->getPosition(), rest);
}

}  // namespace
