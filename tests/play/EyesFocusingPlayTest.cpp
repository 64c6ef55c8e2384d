// Eye focusing played through the driver: three presses while the eyes are in focus fill the bar; the
// opener hears the completion at once and the game pops a second later.
#include "GamePlay/EyesFocusingGameScene.h"
#include "MiniGameOpener.h"
#include "ScenePlay.h"
#include "UICommon/GameGuideLayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace {

class EyesFocusing : public ScenePlay {
protected:
    void SetUp() override {
        launch([this] { return MiniGameOpener::scene(&opener); });
        opener->ownState = 3;
        game = opener->open<EyesFocusingGameScene>();
        ASSERT_NE(game, nullptr);
        driver->advance(0.35);
        ASSERT_EQ(driver->scene(), game->getParent());
        button = dynamic_cast<engine::ui::Button*>(driver->findIncludingHidden("Button_13"));
        ASSERT_NE(button, nullptr);
    }
    /// Frames until the press button is enabled (false after 6 s).
    bool waitForFocus() {
        for (int frame = 0; frame < 360; ++frame) {
            if (button->isEnabled()) return true;
            driver->step();
        }
        return false;
    }
    /// Looping effects that still play (the laser's hum, the locked beep).
    int loopsPlaying() const {
        int n = 0;
        for (const engine::AudioCall& call : driver->audio().getCalls("playEffect"))
            n += call.loop && driver->audio().isEffectPlaying(call.id);
        return n;
    }
    std::string counter() const { return game->getCounter()->getString(); }
    float percent() const { return game->getProgressBar()->getPercent(); }

    MiniGameOpener* opener = nullptr;
    EyesFocusingGameScene* game = nullptr;
    engine::ui::Button* button = nullptr;
};

TEST_F(EyesFocusing, ThreePressesInFocusWinReportingAtOnceAndPoppingASecondLater) {
    EXPECT_EQ(counter(), "0/3");
    EXPECT_FLOAT_EQ(percent(), 0);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(driver->audio().getPlayedEffects().back(), "sound/laserHolding.mp3");

    const char* labels[] = {"1/3", "2/3", "3/3"};
    const float bars[] = {100.0f / 3, 200.0f / 3, 100};
    for (int press = 0; press < 3; ++press) {
        ASSERT_TRUE(waitForFocus()) << press;
        EXPECT_TRUE(driver->findIncludingHidden("red")->isVisible());
        ASSERT_TRUE(driver->tap("Button_13"));
        EXPECT_EQ(counter(), labels[press]);
        EXPECT_NEAR(percent(), bars[press], 0.01);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_FALSE(driver->findIncludingHidden("red")->isVisible());
    }
    EXPECT_EQ(opener->heard(), "EyesFocusComplete(covered)");
    EXPECT_EQ(loopsPlaying(), 0);
    driver->advance(1.2);
    EXPECT_EQ(opener->heard(), "EyesFocusComplete(covered)");  // the pop happens under full white
    driver->advance(0.4);
    EXPECT_EQ(opener->heard(), "EyesFocusComplete(covered) enter");
    EXPECT_TRUE(opener->isRunningScene());
    EXPECT_EQ(opener->ownState, 3);
}

TEST_F(EyesFocusing, APressedButtonWaitsForTheNextFocusAndTheHintComesOnce) {
    auto* guides = dynamic_cast<GameGuideLayer*>(driver->findIncludingHidden("GameGuideLayer"));
    ASSERT_NE(guides, nullptr);
    ASSERT_TRUE(waitForFocus());
    // The hint: 1 s after the eyes settle ("focusing3", a sixth of a second after the focus).
    driver->advance(1.05);
    EXPECT_EQ(guides->getGuide("dianji"), nullptr);
    driver->advance(0.2);
    ASSERT_NE(guides->getGuide("dianji"), nullptr);
    engine::Node* finger = guides->getGuide("dianji")->getFinger();
    ASSERT_NE(finger, nullptr);
    EXPECT_TRUE(finger->isVisible());

    ASSERT_TRUE(driver->tap("Button_13"));
    EXPECT_FALSE(finger->isVisible());
    driver->tap(driver->centreOf(button));  // pressed again before the eyes are focused: nothing
    EXPECT_EQ(counter(), "1/3");
    ASSERT_TRUE(waitForFocus());
    ASSERT_TRUE(driver->tap("Button_13"));
    EXPECT_EQ(counter(), "2/3");
    EXPECT_EQ(opener->calls(), 0);
}

TEST_F(EyesFocusing, BackLeavesWithoutAReportAndEndsTheLaserSound) {
    driver->advance(0.3);
    EXPECT_EQ(loopsPlaying(), 1);
    ASSERT_TRUE(driver->tap("backButton"));
    driver->advance(1.0);
    EXPECT_EQ(opener->heard(), "enter");
    EXPECT_EQ(loopsPlaying(), 0);
    EXPECT_TRUE(opener->isRunningScene());
}

TEST(EyesFocusingStage, ThePressStageComesFromTheBar) {
    const struct {
        float percent;
        int stage;
    } rows[] = {{0, 1}, {10, 2}, {100.0f / 3, 2}, {50, 0}, {200.0f / 3, 3}, {100, 0}, {120, 0}, {-5, 0}};
    for (const auto& row : rows) EXPECT_EQ(EyesFocusingGameScene::stageForPercent(row.percent), row.stage) << row.percent;
}

}  // namespace
