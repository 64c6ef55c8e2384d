// The eye test that ends an eye case: the questions, wrong and right answers, the result, and the way
// out (the case closed, the case begun again, back).
#include <set>
#include <string>

#include "App/GameDataService.h"
#include "ClinicPlay.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "UICommon/DisplayUILayer.h"
#include "WorkPlace/CureFrontEyesTestScene.h"
#include "WorkPlace/PreCureManScene.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/core/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "platform/analytics/AnalyticsRecord.h"

namespace {

// Plays the eye test through a driver that taps buttons by name and moves time on by hand. Each
// test starts on a fresh scene whose first question already takes answers. answerRight gets
// through one question, and passTheTest through five, up to the point where the result's buttons
// respond. The analytics record, the hand book flag, the levels and the clock live outside the
// scene, so tests set or clear them before relying on them. A test that shows another scene must
// fetch `test` again, because the helpers read the current question through it.
class EyeTest : public ClinicPlay {
protected:
    void SetUp() override {
        data()->setEnterFromHandBook(false);
        platform::analytics::AnalyticsRecord::instance().clear();
        start();
        showScene(CureFrontEyesTestScene::scene(0));
        test = top<CureFrontEyesTestScene>();
        ASSERT_NE(test, nullptr);
        driver->advance(0.5 + 0.3 + 0.3);  // "enter", the first question, its buttons coming in
    }
    void TearDown() override {
        // One test pins the clock to fixed seconds; without this the pinned time would carry over
        // into whatever runs next.
        engine::Clock::useSystemClock();
        ClinicPlay::TearDown();
    }
    std::string buttonName(int index) const { return "gestureButton" + std::to_string(index + 1); }
    // The button after the right one, wrapping round: right 2 gives (2 + 1) % 3 = 0. It follows
    // the question now showing, so the same call can name another button once the question
    // changes.
    int wrongButton() const { return (test->getRightButton() + 1) % 3; }
    std::string counter() const { return dynamic_cast<engine::ui::Text*>(driver->findIncludingHidden("Text_1"))->getString(); }
    float percent() const { return dynamic_cast<engine::ui::LoadingBar*>(driver->findIncludingHidden("scheduleLoadingBar"))->getPercent(); }
    bool buttonsEnabled() const {
        for (int b = 0; b < 3; ++b)
            if (!test->getAnswerButton(b)->isEnabled()) return false;
        return true;
    }
    /// The right answer, then the buttons going and the next question's coming in.
    void answerRight() {
        // The right button is looked up at each call, since it can move from question to question.
        // ASSERT_TRUE requires the helper to return void.
        ASSERT_TRUE(driver->tap(buttonName(test->getRightButton())));
        driver->advance(0.4 + 0.3 + 0.3 + 0.3);
    }
    void passTheTest() {
        // Counts on a test with no right answer yet and its first buttons in; five answers then
        // fill the counter from 0/5 to 5/5.
        for (int k = 0; k < 5; ++k) answerRight();
        driver->advance(0.5 + 1.6);  // the result, and its buttons' lock
    }
    CureFrontEyesTestScene* test = nullptr;
};

TEST_F(EyeTest, EachQuestionOffersThreeDifferentPicturesAndNeverAsksForTheTenth) {
    std::set<int> asked;
    // 300 questions, each at its own second from 1000 to 1299, so that the checks do not hang on
    // one lucky draw.
    for (int t = 1000; t < 1300; ++t) {
        engine::Clock::setTime(t);
        test->makeGesture();
        const auto& options = test->getOptions();
        ASSERT_EQ(options.size(), 3u);
        // A set drops duplicates, so three entries left over mean three different pictures.
        EXPECT_EQ(std::set<int>(options.begin(), options.end()).size(), 3u) << "at " << t;
        EXPECT_EQ(options[static_cast<size_t>(test->getRightButton())], test->getTarget());
        for (int o : options) EXPECT_TRUE(o >= 0 && o < 10);
        asked.insert(test->getTarget());
    }
    // Targets are among the options, which lie in 0 to 9. Nine different ones without 9 can
    // therefore only be 0 to 8, each asked at least once.
    EXPECT_EQ(asked.size(), 9u) << "the first nine signs, never the tenth";
    EXPECT_EQ(asked.count(9), 0u);
}

TEST_F(EyeTest, AWrongAnswerKeepsTheBarAndFiveRightOnesShowTheResult) {
    ASSERT_TRUE(buttonsEnabled());
    EXPECT_EQ(counter(), "0/5");
    ASSERT_TRUE(driver->tap(buttonName(wrongButton())));
    // The wrong tap leaves the question standing, so wrongButton() still names the button just
    // tapped.
    engine::Node* wrong = test->getAnswerButton(wrongButton())->getChildByName("wrong");
    EXPECT_TRUE(wrong->isVisible());
    EXPECT_EQ(test->getRightAnswers(), 0);
    EXPECT_TRUE(buttonsEnabled()) << "a wrong tap disables nothing";
    driver->advance(0.85);
    // The mark has gone by itself after 0.85 s, and its opacity is back at 255, ready to be shown
    // in full again.
    EXPECT_FALSE(wrong->isVisible());
    EXPECT_EQ(wrong->getOpacity(), 255);

    ASSERT_TRUE(driver->tap(buttonName(test->getRightButton())));
    EXPECT_EQ(test->getRightAnswers(), 1) << "the right one still counts after a wrong one";
    EXPECT_FALSE(buttonsEnabled());
    EXPECT_EQ(counter(), "1/5");
    // One right answer out of five is 20 percent.
    EXPECT_FLOAT_EQ(percent(), 20);
    // The same 1.3 s that answerRight waits, because this answer was tapped by hand and the next
    // buttons have to come in first.
    driver->advance(1.3);
    // Answers two to four; the fifth is tapped separately, so that the moments before the result
    // can be looked at.
    for (int k = 2; k <= 4; ++k) answerRight();
    ASSERT_TRUE(driver->tap(buttonName(test->getRightButton())));
    EXPECT_EQ(counter(), "5/5");
    EXPECT_FLOAT_EQ(percent(), 100);
    auto* result = dynamic_cast<DisplayUILayer*>(driver->findIncludingHidden("DisplayUILayer"));
    // 1.05 s after the last tap the result is still hidden, and 0.15 s later, at 1.2 s, it shows:
    // the two checks enclose the moment it appears.
    driver->advance(0.4 + 0.25 + 0.4);
    EXPECT_FALSE(result->isVisible()) << "the result comes 0.5 s after \"out\" has ended";
    driver->advance(0.15);
    EXPECT_TRUE(result->isVisible());
}

TEST_F(EyeTest, NextClosesTheCaseOnceAndRaisesTheHospitalOnlyFromItsOwnRoom) {
    struct Case {
        int subLevelBefore;
        int subLevelAfter;
    };
    // With the sub level at 2, closing the case raises it to 3; at 4 it stays at 4.
    for (Case c : {Case{2, 3}, Case{4, 4}}) {
        SCOPED_TRACE(c.subLevelBefore);
        data()->setSubLevel(GameDataService::WPL, c.subLevelBefore);
        // Locked again on each pass, so that the unlocking seen below comes from this pass's Next.
        book()->setHandBookNodeUnlockAtNo(4, false);
        const int userLevel = data()->getUserLevel();
        showScene(CureFrontEyesTestScene::scene(0));
        test = top<CureFrontEyesTestScene>();
        driver->advance(1.1);
        passTheTest();
        // Drops whatever was reported on the way here; the single "onCompleted" counted below then
        // belongs to Next.
        platform::analytics::AnalyticsRecord::instance().clear();
        ASSERT_TRUE(driver->tap("Button_next"));
        driver->step(2);
        EXPECT_NE(top<WorkPlaceMapScene>(), nullptr);
        EXPECT_TRUE(book()->isHandBookNodeUnlockAtNo(4)) << "\"Deep Night Job\"";
        EXPECT_EQ(data()->getCurrentSubLevel(GameDataService::WPL), c.subLevelAfter);
        // The user level moves by as much as the sub level: 3 - 2 = 1 more in the first case, 4 -
        // 4 = 0 in the second.
        EXPECT_EQ(data()->getUserLevel(), userLevel + (c.subLevelAfter - c.subLevelBefore));
        EXPECT_EQ(driver->analytics().callsOf("onCompleted").size(), 1u);
    }
}

TEST_F(EyeTest, FromTheBookNextGoesBackWithoutUnlockingAndRestartBeginsAtTheCheckIn) {
    data()->setSubLevel(GameDataService::WPL, 2);
    book()->setHandBookNodeUnlockAtNo(4, false);
    // Set after SetUp has already shown the scene, and Next still goes to the book: the flag
    // counts as it stands later, not as it stood when the scene was made.
    data()->setEnterFromHandBook(true);
    passTheTest();
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    EXPECT_NE(top<HandBookScene>(), nullptr);
    EXPECT_FALSE(book()->isHandBookNodeUnlockAtNo(4));
    EXPECT_EQ(data()->getCurrentSubLevel(GameDataService::WPL), 2);

    data()->setEnterFromHandBook(false);
    // Next has left the first scene, so Restart needs a new one and `test` has to point to it.
    showScene(CureFrontEyesTestScene::scene(0));
    test = top<CureFrontEyesTestScene>();
    driver->advance(1.1);
    passTheTest();
    platform::analytics::AnalyticsRecord::instance().clear();
    ASSERT_TRUE(driver->tap("Button_restart"));
    driver->step(2);
    EXPECT_NE(top<PreCureManScene>(), nullptr) << "the same case again, from its check-in";
    EXPECT_EQ(driver->analytics().callsOf("onBegin").size(), 1u);
    EXPECT_EQ(data()->getCurrentSubLevel(GameDataService::WPL), 2);
}

TEST_F(EyeTest, BackReportsQuitAndAnUnknownTestIsAnEmptyScene) {
    ASSERT_TRUE(driver->tap("backButton"));
    driver->step(2);
    EXPECT_NE(top<WorkPlaceMapScene>(), nullptr);
    const auto failed = driver->analytics().callsOf("onFailed");
    // Fatal, because the next line reads element 0.
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].detail, "quit");
    engine::Scene* none = CureFrontEyesTestScene::scene(4);
    // An unknown id gives a real scene without children, not a null pointer.
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->getChildren().empty());
}

}  // namespace
