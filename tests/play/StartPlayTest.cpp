// The game's first minutes: the start screen's animation and music switch, then start, the opening
// animation with its skip button, and the town map with its calendar.
#include <string>
#include <vector>

#include "App/GameDataService.h"
#include "Framework/QPSkeletonAnimation.h"
#include "platform/java/RecordingJavaBridge.h"
#include "Extension/HandBookService.h"
#include "Map/MapScene.h"
#include "ScenePlay.h"
#include "UICommon/LXkvomoSprite.h"
#include "UICommon/PreviewScene.h"
#include "UICommon/StartScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"

namespace {

// Plays the launched game frame by frame and checks what is on top and what the audio engine
// recorded. The tests of the opening animation go through start(), which stores the frame count
// after its tap; advanceTo then turns a time since that tap into the frames still to run. Times
// given to advanceTo within a test must therefore rise. Where sounds are counted, the recorded
// calls are cleared just before the tap under test.
class StartPlay : public ScenePlay {
protected:
    void SetUp() override { launchGame(); }
    engine::AudioEngine& audio() { return driver->audio(); }
    /// Taps start; the opening animation runs from the end of the tap.
    void start() {
        driver->advance(1.1);  // the start button has scaled in
        // A failed ASSERT here returns from start() only and the test carries on, so the callers
        // look up PreviewScene and assert it again.
        ASSERT_TRUE(driver->tap("StartButton"));
        ASSERT_NE(top<PreviewScene>(), nullptr);
        startedAt = driver->frames();
    }
    double sinceStart() const { return (driver->frames() - startedAt) * host::Driver::kFrameSeconds; }
    // Frames used up by a tap count as elapsed: after advanceTo(4.9) and a tap, advanceTo(5.25)
    // runs 0.35 s less the tap's own frames, so the targets do not drift.
    void advanceTo(double secondsAfterStart) { driver->advance(secondsAfterStart - sinceStart()); }
    uint64_t startedAt = 0;
};

TEST_F(StartPlay, TheStartScreenAnimatesAndPlaysTheGamesMusic) {
    EXPECT_EQ(driver->scene()->getName(), "StartScene");
    StartScene* start = top<StartScene>();
    ASSERT_NE(start, nullptr);
    ASSERT_NE(start->getTimeline(), nullptr);
    EXPECT_EQ(start->getTimeline()->getPlayingAnimation(), "StartAnimation");
    EXPECT_EQ(audio().getMusicFile(), "sound/game.mp3");
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.0f);
    EXPECT_FALSE(driver->find("ShopButton"));
    EXPECT_NE(driver->find("PrivacyButton"), nullptr);

    // The animation's frame events: the letters over the cross-promotion button, the pulsing start button.
    driver->advance(1.2);
    engine::Node* kvomo = driver->find("kvomoButton");
    ASSERT_NE(kvomo, nullptr);
    bool letters = false;
    for (engine::Node* child : kvomo->getChildren()) letters = letters || dynamic_cast<LXkvomoSprite*>(child);
    EXPECT_TRUE(letters);
    engine::Node* button = driver->find("StartButton");
    float largest = 0;
    // The scale is sampled after every frame because a single look could fall anywhere in the
    // pulse.
    for (int i = 0; i < 90; ++i) {
        driver->step();
        largest = std::max(largest, button->getScale());
    }
    // The tolerance allows for a peak that falls between two frames, and it also fails a pulse
    // that grows past 1.22.
    EXPECT_NEAR(largest, 1.2f, 0.02f);
}

TEST_F(StartPlay, TheMusicSwitchTurnsMusicAndEffectsOffAndOnTogether) {
    auto* box = dynamic_cast<engine::ui::CheckBox*>(driver->find("MusicCheckBox"));
    ASSERT_NE(box, nullptr);
    // The box works as a mute switch: unselected goes with sound on, selected with the music
    // stopped and the effects at volume 0.
    EXPECT_FALSE(box->isSelected());
    driver->advance(1.0);  // the switch has scaled in

    ASSERT_TRUE(driver->tap("MusicCheckBox"));
    EXPECT_TRUE(box->isSelected());
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.0f);
    EXPECT_FALSE(qp::Singleton<GameDataService>::getInstance()->getIsPlayMusic());

    // Without this the first tap's touch sound would be in the list compared below, which must
    // hold exactly one entry.
    audio().clearCalls();
    ASSERT_TRUE(driver->tap("MusicCheckBox"));
    EXPECT_FALSE(box->isSelected());
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.0f);
    EXPECT_TRUE(qp::Singleton<GameDataService>::getInstance()->getIsPlayMusic());
    // Each tap plays the touch sound; the music starts once.
    EXPECT_EQ(audio().getPlayedEffects(), std::vector<std::string>{"sound/touch.mp3"});
    EXPECT_EQ(audio().getCalls("playMusic").size(), 1u);
}

TEST_F(StartPlay, TheFirstEntryFillsTheCollectionBooksRegistryInOrderOnce) {
    HandBookService* book = qp::Singleton<HandBookService>::getInstance();
    const std::vector<std::string> titles{"Wake Up", "Dressing Room", "Against Wind", "Deep Night Job",
                                          "Injured Honeybee", "Fall Down", "Pharmacy", "Makeup", "Dress up",
                                          "Hover-board Racing", "Coloring Book", "Doodle", "Photo Shot", "Spa"};
    // Comparing whole vectors checks the order and also fails on a missing, extra or repeated
    // title.
    EXPECT_EQ(book->getSceneFunTitles(), titles);
    for (const std::string& title : titles) {
        const bool pushed = title == "Hover-board Racing" || title == "Coloring Book" || title == "Doodle";
        NextSceneData entry = book->getNextSceneDataByTitle(title);
        EXPECT_EQ(entry.push, pushed) << title;
        ASSERT_TRUE(entry.factory) << title;
        engine::Scene* scene = entry.factory();
        ASSERT_NE(scene, nullptr) << title;
        EXPECT_EQ(scene->getChildrenCount(), 1u) << title;
    }
    // A second start scene leaves the registry as it is.
    book->pushSceneFun("Spa", [] { return engine::Scene::create(); }, true);
    // The call above sets Spa's push flag to true, which the loop found false. Registering the
    // rooms again would turn it back or take the count past 14.
    StartScene::pushSceneFuns();
    EXPECT_EQ(book->getSceneFunCount(), titles.size());
    EXPECT_TRUE(book->getNextSceneDataByTitle("Spa").push);
}

TEST_F(StartPlay, SkipShowsAt4_4AndWorksFrom5_2) {
    start();
    PreviewScene* preview = top<PreviewScene>();
    ASSERT_NE(preview, nullptr);
    // 4.35 and 4.45 bracket the button's appearance at 4.4 s with 0.05 s on either side.
    advanceTo(4.35);
    EXPECT_EQ(preview->getSkipButton(), nullptr);
    advanceTo(4.45);
    ASSERT_NE(preview->getSkipButton(), nullptr);
    EXPECT_FALSE(preview->getSkipButton()->isEnabled());

    // Popped in, but not usable yet.
    advanceTo(4.9);
    // A true result does not mean that the button acted: it is still disabled, and the same
    // preview must stay on top.
    ASSERT_TRUE(driver->tap("SkipButton"));
    EXPECT_EQ(top<PreviewScene>(), preview);

    advanceTo(5.25);
    EXPECT_TRUE(preview->getSkipButton()->isEnabled());
    audio().clearCalls();
    ASSERT_TRUE(driver->tap("SkipButton"));
    // No time is advanced after the tap, so the map must already be on top when it returns.
    MapScene* map = top<MapScene>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getTag(), MapScene::kLayerTag);
    // The calendar's sound follows 0.2 s later; the intro's own timer died with it.
    driver->advance(0.25);
    // The exact list also means that the skip tap itself plays no effect.
    EXPECT_EQ(audio().getPlayedEffects(), std::vector<std::string>{"sound/full_game_in.mp3"});
    driver->advance(4.0);
    // The pointer is compared, not just the type, so a second map put on top by a surviving intro
    // timer would fail.
    EXPECT_EQ(top<MapScene>(), map);
}

TEST_F(StartPlay, TheIntroLeadsToTheMapWhenItEnds) {
    start();
    PreviewScene* preview = top<PreviewScene>();
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->getIntro(), nullptr);
    // The length is read from the running animation, so the times below follow it if it changes.
    const float length = preview->getIntro()->getCurrent(0)->getAnimationEnd();
    // The intro must outlast 5.2 s, or it would end before the skip button becomes usable.
    ASSERT_GT(length, 5.2f);
    advanceTo(length - 0.05);
    EXPECT_EQ(top<PreviewScene>(), preview);
    advanceTo(length + 0.05);
    EXPECT_NE(top<MapScene>(), nullptr);
}

TEST_F(StartPlay, TheBackKeyAsksForTheExitDialog) {
    driver->back();
    EXPECT_EQ(driver->java().callsTo("showExitConfirmDlg").size(), 1u);
}

}  // namespace
