// The scene base: rewarded-video results by reward type, the add-to-home-screen pop-up, and who hears
// the events while another scene is pushed over.
#include <string>
#include <vector>

#include "App/GameDiamondService.h"
#include "App/GameRewardService.h"
#include "App/JSBCommonFunctions.h"
#include "Framework/KMPopLayer.h"
#include "ScenePlay.h"
#include "UICommon/LXIAPScene.h"
#include "engine/core/EventDispatcher.h"
#include "platform/java/RecordingJavaBridge.h"

namespace {

// A scene of the game that counts the skip rewards it is paid (as the clinic floor pays them).
class CountingScene : public LXIAPScene {
public:
    ENGINE_CREATE_FUNC(CountingScene)
    void videoUnlockToolBegan() override { ++skips; }
    // The scene never sets this back, so a test that sends several results resets it itself.
    int skips = 0;

    // Puts a fresh layer into a scene of its own, as the game's scenes are built, and hands the
    // layer back through `made`. The layer belongs to the scene, so a test that reads it after the
    // scene has left must hold its own reference.
    static engine::Scene* scene(CountingScene** made) {
        CountingScene* layer = create();
        *made = layer;
        engine::Scene* s = engine::Scene::create();
        s->addChild(layer);
        return s;
    }
};

// Runs a CountingScene as the first scene and writes down, in order of arrival, the names of the
// two reward events it sends out. One list for both lets a test check their order as well as their
// number.
class SceneBase : public ScenePlay {
protected:
    void SetUp() override {
        launch([this] { return CountingScene::scene(&first); });
        for (const char* name : {LXIAPScene::kDiamondAnimationEvent, LXIAPScene::kDailyBonusEvent}) {
            listeners.push_back(
                dispatcher()->addCustomEventListener(name, [this, name](engine::EventCustom*) { heard.push_back(name); }));
        }
    }
    // The listeners capture `this` and write to `heard`. They must go here, because the ScenePlay
    // destructor may still step frames, and by then `heard` is already destroyed.
    void TearDown() override {
        for (auto* l : listeners) dispatcher()->removeEventListener(l);
    }
    static engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
    // Stands in for a whole video: the pending type is set, then the finished event is sent by
    // hand. The type must come first, since the event carries no data and is handled within the
    // dispatch.
    static void videoFinished(GameRewardService::RewardType type) {
        GameRewardService::getInstance()->setVideoRewardType(type);
        dispatcher()->dispatchCustomEvent(LXIAPScene::kWatchVideoFinishedEvent);
    }
    // Looks at the running scene only and skips hidden pop-ups, so one belonging to a scene pushed
    // under is not counted.
    int shortcutPopUps() const {
        int n = 0;
        for (engine::Node* child : driver->scene()->getChildren())
            n += child->getName() == "AddToShortcutPopUp" && child->isVisible();
        return n;
    }
    CountingScene* first = nullptr;
    std::vector<std::string> heard;
    std::vector<engine::EventListenerCustom*> listeners;
};

TEST_F(SceneBase, AVideoResultDoesWhatItsRewardTypeSays) {
    struct Row {
        GameRewardService::RewardType type;
        std::vector<std::string> events;
        int skips;
    };
    // The daily bonus row expects two events, and comparing the lists fixes their order: the gem
    // animation first. The last row casts a bare 7 and, like Unused and None, must neither send an
    // event nor pay a skip.
    const std::vector<Row> table{
        {GameRewardService::RewardTypeBonusDiamond, {"onCreateDiamondAnimation"}, 0},
        {GameRewardService::RewardTypeDailyBonus, {"onCreateDiamondAnimation", "VIDEO_DAILY_BONUS_TODAY"}, 0},
        {GameRewardService::RewardTypeSkipTask, {}, 1},
        {GameRewardService::RewardTypeUnused, {}, 0},
        {GameRewardService::RewardTypeNone, {}, 0},
        {static_cast<GameRewardService::RewardType>(7), {}, 0},
    };
    for (const Row& row : table) {
        // Both records start empty for each row, and the checks follow the dispatch with no frame
        // between, so a late effect would be missed here.
        heard.clear();
        first->skips = 0;
        videoFinished(row.type);
        EXPECT_EQ(heard, row.events) << row.type;
        EXPECT_EQ(first->skips, row.skips) << row.type;
        // The pending type stays for the next result.
        EXPECT_EQ(GameRewardService::getInstance()->getCurrentRewardType(), row.type);
    }
}

TEST_F(SceneBase, AWatchedBonusVideoPaysAtOnceAndStartsTheGemAnimation0_3sLater) {
    GameRewardService::getInstance()->setVideoRewardType(GameRewardService::RewardTypeBonusDiamond);
    const int before = GameDiamondService::getInstance()->getDiamondCount();
    JSBCommonFunctions::getInstance()->videoDismiss(1);
    // The 30 gems are in the wallet before a single frame has run; only the animation waits.
    // Nothing is heard at 0.25 s and the event has come by 0.35 s, which brackets the 0.3 s delay.
    EXPECT_EQ(GameDiamondService::getInstance()->getDiamondCount(), before + 30);
    driver->advance(0.25);
    EXPECT_TRUE(heard.empty());
    driver->advance(0.1);
    EXPECT_EQ(heard, std::vector<std::string>{"onCreateDiamondAnimation"});
}

TEST_F(SceneBase, TheSkipRewardInAnotherSceneChangesNothing) {
    // Replacing the scene lets go of the layer, so this reference is what keeps `skips` readable
    // at the end.
    engine::RefPtr<CountingScene> replaced(first);
    const int diamonds = GameDiamondService::getInstance()->getDiamondCount();
    engine::Scene* plain = engine::Scene::create();
    plain->addChild(LXIAPScene::create());
    engine::Director::getInstance()->replaceScene(plain);
    // The change of scene needs a frame to take place; the result must be sent when the plain
    // scene is already running.
    driver->step();
    videoFinished(GameRewardService::RewardTypeSkipTask);
    driver->advance(0.5);
    EXPECT_EQ(replaced->skips, 0) << "the scene that paid skips is gone and hears nothing";
    EXPECT_EQ(GameDiamondService::getInstance()->getDiamondCount(), diamonds);
    EXPECT_TRUE(heard.empty());
}

TEST_F(SceneBase, TwoShortcutEvents0_3sApartOpenOnePopUp) {
    dispatcher()->dispatchCustomEvent(LXIAPScene::kAddToScreenEvent);
    driver->advance(0.3);
    dispatcher()->dispatchCustomEvent(LXIAPScene::kAddToScreenEvent);
    // The second event schedules the same one-shot timer again: it still comes 0.5 s after the first.
    driver->advance(0.15);
    // 0.45 s after the first event the pop-up is still due.
    EXPECT_EQ(first->getAddToShortcutPopUp(), nullptr);
    driver->advance(0.1);
    // Now 0.55 s have passed. Had the second event restarted the timer, the pop-up would come only
    // at 0.3 + 0.5 = 0.8 s and this would fail.
    ASSERT_NE(first->getAddToShortcutPopUp(), nullptr);
    EXPECT_EQ(shortcutPopUps(), 1);
    // While it is open another event opens nothing.
    dispatcher()->dispatchCustomEvent(LXIAPScene::kAddToScreenEvent);
    driver->advance(1.0);
    EXPECT_EQ(shortcutPopUps(), 1);

    // The add button asks the Java part for the shortcut and closes the pop-up.
    ASSERT_TRUE(driver->tap("ShortcutAddButton"));
    EXPECT_EQ(driver->java().countCalls("addToScreen"), 1u);
    EXPECT_EQ(first->getAddToShortcutPopUp(), nullptr);
    // The scene forgets its pointer at the tap, while the node gets a second to leave before the
    // children are counted.
    driver->advance(1.0);
    EXPECT_EQ(shortcutPopUps(), 0);
}

TEST_F(SceneBase, LeavingWithinTheDelayCancelsThePopUp) {
    dispatcher()->dispatchCustomEvent(LXIAPScene::kAddToScreenEvent);
    driver->advance(0.2);
    CountingScene* second = nullptr;
    engine::Director::getInstance()->pushScene(CountingScene::scene(&second));
    // By now 1.2 s have passed since the event, well beyond the 0.5 s delay. The second scene was
    // not there when the event was sent, so it must not open a pop-up either.
    driver->advance(1.0);
    EXPECT_EQ(first->getAddToShortcutPopUp(), nullptr);
    EXPECT_EQ(second->getAddToShortcutPopUp(), nullptr);
}

TEST_F(SceneBase, APushedOverSceneHearsNothingUntilItIsOnTopAgain) {
    CountingScene* second = nullptr;
    engine::Director::getInstance()->pushScene(CountingScene::scene(&second));
    engine::RefPtr<CountingScene> keepSecond(second);  // read after the pop below frees it
    driver->step();
    videoFinished(GameRewardService::RewardTypeSkipTask);
    dispatcher()->dispatchCustomEvent(LXIAPScene::kAddToScreenEvent);
    // 0.6 s is enough for the 0.5 s pop-up delay, so a missing pop-up in the first scene means
    // that it did not hear the event.
    driver->advance(0.6);
    EXPECT_EQ(first->skips, 0);
    EXPECT_EQ(second->skips, 1);
    EXPECT_EQ(first->getAddToShortcutPopUp(), nullptr);
    EXPECT_NE(second->getAddToShortcutPopUp(), nullptr);

    engine::Director::getInstance()->popScene();
    driver->step();
    // The second layer is still alive through `keepSecond`, yet its count must stay at 1: a layer
    // listens while its scene is on top, not for as long as it exists.
    videoFinished(GameRewardService::RewardTypeSkipTask);
    EXPECT_EQ(first->skips, 1);
    EXPECT_EQ(second->skips, 1);
}

TEST_F(SceneBase, AVideoDismissOpensTheVideoPopUpAfterATenth) {
    first->videoDismiss(1);
    // None at 0.05 s and one at 0.15 s bracket the delay of a tenth.
    driver->advance(0.05);
    EXPECT_EQ(first->getVideoPopUp(), nullptr);
    driver->advance(0.1);
    ASSERT_NE(first->getVideoPopUp(), nullptr);
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("WarningOKButton"));
    EXPECT_EQ(first->getVideoPopUp(), nullptr);
}

TEST_F(SceneBase, ASecondVideoPopUpTakesThePlaceOfTheFirst) {
    first->videoDismiss(1);
    driver->advance(0.2);
    // At 0.2 s the first pop-up is already open, so the second result meets an open pop-up and not
    // merely a waiting timer.
    first->videoDismiss(1);
    driver->advance(1.5);
    // Counts by class among the scene's children, because getVideoPopUp() gives one pointer and
    // could not show a first pop-up left behind.
    int open = 0;
    for (engine::Node* child : driver->scene()->getChildren())
        open += dynamic_cast<VemiraDraw::KMPopLayer*>(child) != nullptr;
    EXPECT_EQ(open, 1) << "the first pop-up went away";
    ASSERT_TRUE(driver->tap("WarningOKButton"));
    driver->advance(1.0);
    EXPECT_EQ(driver->find("WarningOKButton"), nullptr) << "nothing left that cannot be closed";
}

TEST_F(SceneBase, MoreGamesWithoutOffersTellsThePlayer) {
    // The answer must be in place before the call, which asks for it at once and shows its message
    // box without waiting for a frame.
    driver->java().answer("", "isCBHasMoreGames", platform::JavaValue(false));
    first->showMoregamesLayer();
    const auto boxes = driver->messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The Free Apps have not been loaded. Please try again later!");
    EXPECT_EQ(boxes[0].title, "Loading More Free Apps...");
}

}  // namespace
