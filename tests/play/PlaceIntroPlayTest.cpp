// The place intros: each intro number plays its skeleton's animation, then the title bar, play and close
// come in; play opens the place once (reporting the day's mission for the morning and the photo studio),
// close goes back to the map without a sound and without touching the game state.
#include <functional>
#include <string>
#include <vector>

#include "App/GameDataService.h"
#include "Extension/DailyBonusService.h"
#include "Framework/QPSkeletonAnimation.h"
#include "Home/HomeScene.h"
#include "Home/WakeUpScene.h"
#include "Map/AnimationIntroductionScene.h"
#include "Map/MapScene.h"
#include "Map/ParkScene.h"
#include "Map/ShopScene.h"
#include "RestPlace/PhotoScene.h"
#include "ScenePlay.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "platform/analytics/AnalyticsRecord.h"

namespace {

// The launch callback seeds this shared singleton and the tests read it back, so expected values
// such as the mission id come from the same state the scenes use.
GameDataService* data() { return qp::Singleton<GameDataService>::getInstance(); }

// The steps have an order: openIntro seeds the state and launches, playToTheButtons runs the clock
// past the animation, and only then can a test tap play or close.
class PlaceIntro : public ScenePlay {
protected:
    /// Day 2, main level `mainLevel`, sub-levels 1; the intro `num` runs.
    void openIntro(int num, int mainLevel = 1) {
        // The test that loops over the intros calls this again while the last driver is still
        // alive. The overlay is cleared first, while that driver still exists.
        if (driver) {  // the intro before this one goes with its driver
            play::clearOverlay();
            driver.reset();
        }
        // The state is set inside the callback, before the scene is built, so the intro sees it
        // from its first moment. Sub-levels are reset before HND and PHS are set, because a later
        // reset would undo them; the dirty flag is cleared after the level is set.
        launch([num, mainLevel] {
            DailyBonusServiceAux::setGotDailyBonus();
            data()->setCurrentDay(2);
            data()->setMainLevel(mainLevel);
            data()->setMainLevelDirty(false);
            data()->resetAllSubLevel();
            data()->setSubLevel(GameDataService::HND, 1);
            data()->setSubLevel(GameDataService::PHS, 1);
            data()->setEnterFromHandBook(false);
            return AnimationIntroductionScene::scene(num);
        });
        // A fatal ASSERT needs a function returning void and leaves only this helper, not the test
        // that called it.
        ASSERT_NE(intro(), nullptr);
        EXPECT_EQ(intro()->getNum(), num);
        EXPECT_EQ(intro()->getTag(), AnimationIntroductionScene::kLayerTag);
    }
    // Looked up afresh on each call, so it turns null once another scene has taken over; the tests
    // use that to tell that the intro is gone.
    AnimationIntroductionScene* intro() const { return top<AnimationIntroductionScene>(); }
    /// Plays the intro to its end and lets the buttons grow in.
    void playToTheButtons() {
        // Counted from the launch, 3.1 s is just past the moment the controls appear. The further
        // 1.3 s covers both button delays and their growth, which is complete 1.25 s after the
        // 3.05 s mark in the timing test below.
        driver->advance(3.1);
        ASSERT_TRUE(intro()->areControlsShown());
        driver->advance(1.3);
    }
};

// One row per intro number. The place is checked through a std::function because each row looks
// for a different scene class.
struct IntroCase {
    int num;
    const char* skeleton;
    const char* animation;
    std::function<bool(engine::Node*)> isPlace;
    bool reportsMission;
};

// T can't be deduced and must be named by the caller. The place is a layer inside the running
// scene, so the scene's direct children are tested by dynamic_cast, not the scene itself; a null
// scene counts as no match.
template <class T>
std::function<bool(engine::Node*)> sceneOf() {
    return [](engine::Node* scene) {
        if (!scene) return false;
        for (engine::Node* child : scene->getChildren())
            if (dynamic_cast<T*>(child)) return true;
        return false;
    };
}

}  // namespace

TEST_F(PlaceIntro, EachNumberPlaysItsAnimationThenPlayOpensItsPlaceOnce) {
    // Numbers 4 and 5 play the same "Home" animation and differ only in the place they open, so
    // the animation name alone can't tell them apart.
    const std::vector<IntroCase> cases = {
        {0, AnimationIntroductionScene::kHomeSkeleton, "animation", sceneOf<WakeUpScene>(), true},
        {1, AnimationIntroductionScene::kPreviewSkeleton, "PhotoStudio", sceneOf<PhotoScene>(), true},
        {2, AnimationIntroductionScene::kPreviewSkeleton, "Park", sceneOf<ParkScene>(), false},
        {3, AnimationIntroductionScene::kPreviewSkeleton, "Shop", sceneOf<ShopScene>(), false},
        {4, AnimationIntroductionScene::kPreviewSkeleton, "Home", sceneOf<WorkPlaceMapScene>(), false},
        {5, AnimationIntroductionScene::kPreviewSkeleton, "Home", sceneOf<HomeScene>(), false},
    };
    for (const IntroCase& c : cases) {
        SCOPED_TRACE("intro " + std::to_string(c.num));
        openIntro(c.num, c.num == 5 ? 5 : 1);
        driver->step();
        EXPECT_FLOAT_EQ(driver->audio().getMusicVolume(), 0.8f);
        QPSkeletonAnimation* skeleton = intro()->getSkeleton();
        ASSERT_NE(skeleton, nullptr);
        ASSERT_NE(skeleton->getCurrent(0), nullptr);
        EXPECT_EQ(skeleton->getCurrent(0)->getAnimationName(), c.animation);
        // It must not loop, since the controls wait for the animation to end.
        EXPECT_FALSE(skeleton->getCurrent(0)->getLoop());
        EXPECT_FLOAT_EQ(skeleton->getScaleX(), 1.0f) << "the skeleton is read at half size, not scaled as a node";
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        EXPECT_EQ(skeleton->getPosition(), engine::Vec2(visible.width / 2, visible.height / 2));
        // While it plays there is no way on and no way back.
        driver->advance(2.5);
        EXPECT_FALSE(intro()->areControlsShown());
        // Searching hidden nodes too shows that the buttons don't exist yet, rather than merely
        // being invisible.
        EXPECT_EQ(driver->findIncludingHidden("playButton"), nullptr);
        EXPECT_EQ(driver->findIncludingHidden("closeButton"), nullptr);

        playToTheButtons();
        // The number is part of the file name, so the pictures of one run don't overwrite each
        // other.
        EXPECT_TRUE(driver->saveScreenshot((ndtest::testFolder() / ("intro-" + std::to_string(c.num) + ".png")).string()));
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        auto* title = dynamic_cast<engine::Sprite*>(driver->find("titleBar"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getOpacity(), 255);
        // Anchored at the middle of its top edge and placed at the window's full height, the bar
        // sits flush with the top of the screen.
        EXPECT_EQ(title->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
        EXPECT_EQ(title->getPosition(), engine::Vec2(win.width * 0.5f, win.height));
        engine::Node* play = intro()->getChildByTag(AnimationIntroductionScene::kPlayButtonTag);
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play, driver->find("playButton"));
        EXPECT_FLOAT_EQ(play->getScale(), 1.0f);
        EXPECT_EQ(play->getPosition(), engine::Vec2(win.width * 0.9f, win.height * 0.94f));
        engine::Node* close = driver->find("closeButton");
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->getPosition(), engine::Vec2(win.width * 0.1f, win.height * 0.94f));

        // Two taps within the wait open the place once; no button makes a sound.
        driver->analytics().clear();
        // Both records are emptied just before the tap, so whatever the intro did earlier can't
        // count towards the checks below.
        driver->audio().clearCalls();
        ASSERT_TRUE(driver->tap("playButton"));
        driver->step();
        EXPECT_TRUE(driver->audio().getPlayedEffects().empty());
        // The second tap goes to the button's position instead of its name, and its result isn't
        // checked: what matters is that it has no effect.
        driver->tap(host::Driver::centreOf(play));
        driver->advance(0.5);
        EXPECT_NE(intro(), nullptr) << "the place opens 0.6 s after the tap";
        driver->advance(0.2);
        EXPECT_TRUE(c.isPlace(driver->scene()));
        EXPECT_EQ(intro(), nullptr);
        // A second opening queued by the second tap would have happened by now; the single onBegin
        // below confirms that there was none.
        driver->advance(1.0);
        EXPECT_TRUE(c.isPlace(driver->scene()));
        const auto begun = driver->analytics().callsOf("onBegin");
        if (c.reportsMission) {
            ASSERT_EQ(begun.size(), 1u);
            EXPECT_EQ(begun[0].name, std::string("Main_") + data()->getCurrentMainGameID());
        } else {
            EXPECT_TRUE(begun.empty());
        }
    }
}

TEST_F(PlaceIntro, TheMorningsMissionCarriesTheDayTheMainLevelAndTheSubLevel) {
    openIntro(0, 0);
    // Taken before play is tapped, so the report is compared with the mission as it stood in the
    // intro. Day 2 must appear in it padded to two digits, as "Day02".
    const std::string expected = "Main_" + data()->getCurrentMainGameID();
    EXPECT_NE(expected.find("Day02"), std::string::npos) << expected;
    playToTheButtons();
    driver->analytics().clear();
    ASSERT_TRUE(driver->tap("playButton"));
    driver->advance(0.7);
    const auto begun = driver->analytics().callsOf("onBegin");
    ASSERT_EQ(begun.size(), 1u);
    EXPECT_EQ(begun[0].name, expected);
}

TEST_F(PlaceIntro, CloseGoesBackToTheMapAtOnceWithoutASoundOrAChangeOfState) {
    openIntro(3, 2);
    playToTheButtons();
    // Read after the intro has played and before the tap, so a difference afterwards can only come
    // from closing.
    const int day = data()->getCurrentDay(), level = data()->getCurrentMainLevel();
    const int shop = data()->getCurrentSubLevel(GameDataService::SHP);
    const bool today = data()->getTodayEnter();
    driver->audio().clearCalls();
    driver->analytics().clear();
    ASSERT_TRUE(driver->tap("closeButton"));
    // One step is enough here, whereas play waits 0.6 s before it opens its place.
    driver->step();
    EXPECT_NE(top<MapScene>(), nullptr);
    EXPECT_TRUE(driver->audio().getPlayedEffects().empty());
    EXPECT_EQ(data()->getCurrentDay(), day);
    EXPECT_EQ(data()->getCurrentMainLevel(), level);
    EXPECT_EQ(data()->getCurrentSubLevel(GameDataService::SHP), shop);
    EXPECT_EQ(data()->getTodayEnter(), today);
    EXPECT_TRUE(driver->analytics().callsOf("onBegin").empty());
}

TEST_F(PlaceIntro, TheButtonsGrowInAfterTheirDelaysAndTheTitleFadesIn) {
    openIntro(2);
    // The moment is narrow: late enough for the controls to exist, early enough that both buttons
    // are still at their start scale and the title is still partly transparent.
    driver->advance(3.05);
    ASSERT_TRUE(intro()->areControlsShown());
    engine::Node* play = driver->find("playButton");
    engine::Node* close = driver->find("closeButton");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_FLOAT_EQ(play->getScale(), AnimationIntroductionScene::kButtonStartScale);
    EXPECT_FLOAT_EQ(close->getScale(), AnimationIntroductionScene::kButtonStartScale);
    EXPECT_LT(driver->find("titleBar")->getOpacity(), 255);
    driver->advance(0.45);  // the close button has started, play still waits
    EXPECT_GT(close->getScale(), AnimationIntroductionScene::kButtonStartScale);
    EXPECT_FLOAT_EQ(play->getScale(), AnimationIntroductionScene::kButtonStartScale);
    EXPECT_EQ(driver->find("titleBar")->getOpacity(), 255);
    // With the 0.45 s before it, this makes 1.25 s since the first check, by which time both
    // buttons have reached full size.
    driver->advance(0.8);
    EXPECT_FLOAT_EQ(close->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(play->getScale(), 1.0f);
}

TEST_F(PlaceIntro, AnIntroWithoutAnAnimationOffersItsWayBackAtOnce) {
    // A number no place has: nothing to play, so the buttons come at once; play leads nowhere.
    openIntro(9);
    driver->step();
    EXPECT_EQ(intro()->getSkeleton(), nullptr);
    EXPECT_TRUE(intro()->areControlsShown());
    driver->advance(1.3);
    ASSERT_TRUE(driver->tap("playButton"));
    // Longer than the 0.6 s wait, so a place would be open by now if the number had one; the intro
    // still being on top shows that nothing was opened.
    driver->advance(1.0);
    ASSERT_NE(intro(), nullptr);
    EXPECT_TRUE(driver->logContains("no place for intro 9"));
    // The fruitless play tap must not lock the screen: close still has to lead back to the map.
    ASSERT_TRUE(driver->tap("closeButton"));
    driver->step();
    EXPECT_NE(top<MapScene>(), nullptr);
}
