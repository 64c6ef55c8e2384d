// The clinic floor through the driver: what each state of the hospital's day shows (rooms, task badges,
// where the figure starts and walks), the task chest on arrival, skipping a task with a watched video,
// the task's arcade game in target mode and its answer, the alert of a room not yet open.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "App/GameDataService.h"
#include "App/GameRewardService.h"
#include "App/JavaNatives.h"
#include "ClinicPlay.h"
#include "Extension/BoxLayer.h"
#include "Extension/RewardLayouts.h"
#include "Framework/PopoverLayer.h"
#include "Framework/QPUIHelper.h"
#include "MiniGames/CardMemory/MiniGameCardMemoryLayer.h"
#include "MiniGames/FindDifferences/MiniGameFindDiffScene.h"
#include "MiniGames/MiniGameData.h"
#include "MiniGames/MiniGameMainPage.h"
#include "MiniGames/MiniGameReminder.h"
#include "MiniGames/MiniGameService.h"
#include "UICommon/CommonAlertNode.h"
#include "UICommon/CommonInstructionScene.h"
#include "UICommon/NurseGuideLayer.h"
#include "WorkPlace/NurseBoxLayer.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "platform/analytics/AnalyticsRecord.h"
#include "platform/java/RecordingJavaBridge.h"

namespace {

// Writes a chosen state of the day into the saved store, enters a new floor on it, and checks what
// the floor shows, what it does with taps and what it saves back. The fixture keeps the entered
// floor in one pointer, which the helpers for the figure and the chests read, so a floor must be
// entered first. From the task chest a test goes on to a rewarded video or to the arcade game; the
// answer returns to the same floor, which then opens the next room or leaves it closed. The arcade
// request, the pending unlock and the scripted Java answers are shared, so they are cleared before
// and after each test.
constexpr GameDataService::SCENE kHospital = GameDataService::WPL;

/// The hospital's place in the game state.
struct Hospital {
    // Counts the rooms from 0 and names the one now due: rooms up to s are enabled. 6 lies past
    // the last room, so no room is due and the arcade button shows.
    int s = 0;           // sub-level
    // A task stands before room s. Together with dirty, the chest pops up after the walk; alone,
    // the task waits behind its white button.
    bool newTask = false;
    // For rooms 1 to 5 of the table below this decides whether the figure walks on entry: {1,
    // false, true, true} goes from point 2 to 5, {3, true, false, false} stays at 9.
    bool dirty = false;
    // The task before room s is passed, so the figure belongs at the room's door and not at the
    // task point.
    bool unlocked = false;
};

class ClinicFloor : public ClinicPlay {
protected:
    // start() runs before the Java calls and the analytics are cleared, so whatever start-up
    // records is not counted in a test.
    void SetUp() override {
        start();
        MiniGameService::getInstance()->reset();
        data()->pendingUnlock = false;
        data()->setEnterFromHandBook(false);
        java().clearAnswers();
        java().clearCalls();
        platform::analytics::AnalyticsRecord::instance().clear();
    }
    // java() goes through the driver, so the fixture clears its own state before the base class
    // tears down.
    void TearDown() override {
        MiniGameService::getInstance()->reset();
        data()->pendingUnlock = false;
        java().clearAnswers();
        ClinicPlay::TearDown();
    }
    platform::RecordingJavaBridge& java() const { return driver->java(); }

    // All four values are written every time, so nothing from an earlier row or case survives into
    // the next floor.
    void setHospital(const Hospital& h) {
        store().setIntegerForKey(GameDataService::subLevelKey(kHospital), h.s);
        store().setBoolForKey(GameDataService::newMiniGameKey(kHospital), h.newTask);
        store().setBoolForKey(GameDataService::subLevelDirtyKey(kHospital), h.dirty);
        store().setBoolForKey(GameDataService::subLevelUnlockKey(kHospital), h.unlocked);
        store().flush();
    }
    // Reads the store and not the floor, so a check on it proves that the change was saved.
    // Missing keys read as 0 and false, which equals the start of the day.
    Hospital hospital() const {
        return {store().getIntegerForKey(GameDataService::subLevelKey(kHospital), 0),
                store().getBoolForKey(GameDataService::newMiniGameKey(kHospital), false),
                store().getBoolForKey(GameDataService::subLevelDirtyKey(kHospital), false),
                store().getBoolForKey(GameDataService::subLevelUnlockKey(kHospital), false)};
    }
    int userLevel() const { return data()->getUserLevel(); }

    /// A new floor, entered.
    WorkPlaceMapScene* enterFloor(const Hospital& h) {
        // The store has to hold the state before the scene is built, because the new floor takes
        // its state from there.
        setHospital(h);
        return enterFloor();
    }
    // Without a state it builds a new floor on what is already saved, which shows whether progress
    // outlives the scene. The floor pointer is replaced, so pointers into the old floor must not
    // be used afterwards.
    WorkPlaceMapScene* enterFloor() {
        showScene(WorkPlaceMapScene::scene());
        floor = top<WorkPlaceMapScene>();
        return floor;
    }
    /// The path point the figure stands on, or -1.
    int walkerPoint() const {
        MapPlayerNode* walker = floor->getWalker();
        // A figure between two points matches none and gives -1, so a check for a point also
        // proves that the walk has ended.
        for (int p = 0; p < static_cast<int>(walker->path.size()); ++p)
            if (walker->getPosition().distance(walker->path[p]) < 0.01f) return p;
        return -1;
    }
    // Null both when no child has the tag and when the child is of another type. The task chest
    // and the key dialogue share one class, so the tag is what tells them apart.
    NurseBoxLayer* box(int tag) const { return dynamic_cast<NurseBoxLayer*>(floor->getChildByTag(tag)); }
    NurseBoxLayer* taskBox() const { return box(WorkPlaceMapScene::kTaskBoxTag); }
    NurseBoxLayer* keyBox() const { return box(WorkPlaceMapScene::kKeyBoxTag); }
    /// A tap on the button; one on the floor plan is scrolled into view first.
    void click(engine::ui::Button* button) {
        // A failed assertion leaves this helper only; the calling test goes on.
        ASSERT_NE(button, nullptr);
        engine::ui::ScrollView* plan = floor ? floor->getScrollView() : nullptr;
        // Buttons of chests and alerts do not sit in the plan's container, so they are tapped
        // where they are.
        if (plan && button->getParent() == plan->getInnerContainer()) {
            // A scroll still running would move the button away between the placing and the tap.
            plan->stopAutoScroll();
            const float low = plan->getContentSize().height - plan->getInnerContainerSize().height;
            const float y = plan->getContentSize().height / 2 - button->getPosition().y;
            // Puts the button at mid-height as far as the plan's ends allow. With a view 1000 high
            // and a plan of 1600, low is -600: a button at 1300 asks for -800 and gets -600, one
            // at 200 asks for 300 and gets 0. The plan must be at least as high as the view, or
            // the clamp's bounds would be reversed.
            plan->setInnerContainerPosition(engine::Vec2(0, std::clamp(y, low, 0.0f)));
            driver->step();
        }
        driver->tap(host::Driver::centreOf(button));
    }
    /// The task chest is up and offers the game (no video is ready): its open button starts it.
    void openTheTaskGame() {
        // Must follow the arrival or a tap on the task button. With a video ready the chest would
        // offer that instead, and the helper stops at the check.
        NurseBoxLayer* chest = taskBox();
        ASSERT_NE(chest, nullptr);
        ASSERT_FALSE(chest->getIsWatchVideo());
        click(chest->getOpenBoxButton());
        driver->step(2);
    }
    /// The walk to the task point ends; the task chest pops up.
    void arriveAtTask() { driver->advance(3.0); }
    int arcadeReports() const {
        int n = 0;
        for (const auto& call : platform::analytics::AnalyticsRecord::instance().callsOf("onEvent"))
            n += call.name == "Game_MiniGameMain" && call.values.count("ShowTime") && call.values.at("ShowTime") == "FromWorkPlace";
        return n;
    }
    template <class T>
    T* running() const {
        return top<T>();
    }

    WorkPlaceMapScene* floor = nullptr;
};

}  // namespace

// Each state is checked at two moments: on entry, for the figure and its starting point, and 4 s
// later, when the walk and the scrolling are over.
TEST_F(ClinicFloor, EachStateOfTheDayPlacesTheFigureAndShowsItsRoomsAndTasks) {
    struct Row {
        const char* what;
        Hospital h;
        bool nurse;       // the nurse (else the girl in her own clothes)
        int start, end;   // path points
        bool taskChest;   // the task chest is up once she has arrived
        int whiteTask;    // the task button shown white and tappable (-1: none)
        bool arcade;      // "miniButton" shows
    };
    // In these rows room s has its task at point 3s and its door at 3s + 2: the task before room 2
    // is at 6, the door of room 3 at 11. A walk to a new room begins at the door of the one
    // before, so s = 2 starts at 5. After the last room the figure stays at that room's door, 17.
    const std::vector<Row> rows{
        {"day starts", {0, false, false, false}, false, 0, 2, false, -1, false},
        {"dressing room done", {1, false, true, true}, true, 2, 5, false, -1, false},
        {"woman done", {2, true, true, false}, true, 5, 6, true, 1, false},
        {"task left open", {3, true, false, false}, true, 9, 9, false, 2, false},
        {"task passed, room 3 open", {3, false, false, true}, true, 11, 11, false, -1, false},
        {"dressing room from the book at 0", {1, true, true, false}, true, 2, 3, true, -1, false},
        {"pharmacy done", {6, true, true, false}, true, 17, 17, false, -1, true},
        {"dressing room again after the pharmacy", {6, false, false, true}, true, 17, 17, false, -1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(enterFloor(row.h), nullptr);
        MapPlayerNode* walker = floor->getWalker();
        ASSERT_NE(walker, nullptr);
        ASSERT_EQ(walker->path.size(), 18u);
        EXPECT_EQ(walker->getFigure()->getName(), row.nurse ? "NursePlayerNode" : "MapPlayerNode");
        EXPECT_EQ(walkerPoint(), row.start);
        const bool walksToTask = row.taskChest;
        if (walksToTask) {
            // While she walks to a task the rooms take no touches, so a tap cannot open one before
            // the chest is up. After the arrival below they must all take them again.
            for (int r = 0; r < 6; ++r) {
                EXPECT_FALSE(floor->getRoomButton(r)->isTouchEnabled()) << "room " << r;
            }
        }
        driver->advance(4.0);
        EXPECT_EQ(walkerPoint(), row.end);
        // Odd end points are faced with direction 1, even ones with 2: 5 gives 1 and 6 gives 2.
        EXPECT_EQ(floor->getPlayerDirection(), row.end % 2 ? 1 : 2);
        EXPECT_EQ(taskBox() != nullptr, row.taskChest);
        EXPECT_EQ(keyBox(), nullptr);

        const int s = row.h.s;
        for (int r = 0; r < 6; ++r) {
            engine::ui::Button* room = floor->getRoomButton(r);
            // The due room is enabled even while its task is open, because a tap on it has to
            // bring up the alert.
            EXPECT_EQ(room->isEnabled(), r <= s) << "room " << r;
            EXPECT_EQ(floor->getPlayButton(r)->isEnabled(), r <= s) << "room " << r;
            EXPECT_TRUE(room->isTouchEnabled()) << "room " << r;
            EXPECT_EQ(static_cast<engine::ui::Scale9Sprite*>(room->getRendererNormal())->isGreyscale(), r > s) << r;
            // With s = 6 no room equals s, so none may bob.
            EXPECT_EQ(room->getNumberOfRunningActions() > 0, r == s) << "only the due room bobs: " << r;
        }
        for (int k = 0; k < 5; ++k) {
            engine::ui::Button* task = floor->getTaskButton(k);
            const int i = k + 1;
            // Button k stands for the task before room k + 1, and button 0 stays hidden. For s = 3
            // with white task 2, button 1 is hidden as done, 2 is white, and 3 and 4 are grey.
            // Once that task is passed, button 2 goes as well.
            const bool shown = k != 0 && (i > s || (i == s && k == row.whiteTask));
            EXPECT_EQ(task->isVisible(), shown) << "task " << k;
            if (!shown) continue;
            EXPECT_EQ(task->isTouchEnabled(), k == row.whiteTask) << "task " << k;
            EXPECT_EQ(task->getColor(), k == row.whiteTask ? engine::Color3B::WHITE : engine::Color3B::GRAY) << k;
        }
        EXPECT_EQ(driver->findIncludingHidden("miniButton")->isVisible(), row.arcade);
        // The "pharmacy done" row enters with dirty set, so this shows that the entry clears it
        // even where no walk follows.
        if (s == 6) {
            EXPECT_FALSE(hospital().dirty);
        }
        // The plan starts at its bottom end and, from the old woman's room on, scrolls to its top.
        engine::ui::ScrollView* plan = floor->getScrollView();
        // The plan's offset is 0 at its bottom end and negative at its top: a view of 1000 on a
        // plan of 1600 gives -600.
        const float top = plan->getContentSize().height - plan->getInnerContainerSize().height;
        EXPECT_FLOAT_EQ(plan->getInnerContainerPosition().y, s >= 3 ? top : 0.0f);
    }
}

TEST_F(ClinicFloor, AWatchedVideoSkipsTheTaskAndTheNextRoomStaysOpenOnTheNextFloor) {
    // With a video ready the chest offers the video in place of the game.
    java().answer("", "isVideoOnlyReady", platform::JavaValue(true));
    // Levels are compared with this starting value, since the user's level carries over from what
    // was played before.
    const int levelBefore = userLevel();
    ASSERT_NE(enterFloor({2, true, true, false}), nullptr);
    arriveAtTask();
    NurseBoxLayer* chest = taskBox();
    ASSERT_NE(chest, nullptr);
    ASSERT_TRUE(chest->getIsWatchVideo());
    click(chest->getOpenBoxButton());
    driver->step();
    EXPECT_EQ(taskBox(), nullptr) << "the chest goes before the video";
    EXPECT_EQ(java().countCalls("showVideoOnly"), 1u);
    // The reward type is noted when the video starts, so that the dismissal that follows can be
    // matched to the skipped task.
    EXPECT_EQ(GameRewardService::getInstance()->getCurrentRewardType(), GameRewardService::RewardTypeSkipTask);

    natives::BXJni_videoDismiss(1);  // the Java part: watched in full
    driver->advance(0.35);
    NurseBoxLayer* key = keyBox();
    ASSERT_NE(key, nullptr) << "the opened chest with the key";
    EXPECT_TRUE(floor->getRoomButton(2)->isEnabled());
    EXPECT_EQ(userLevel(), levelBefore + 1);
    // Read from the store: passing the task turns newTask off and unlocked on, while s stays at 2
    // because the room itself has yet to be played.
    const Hospital after = hospital();
    EXPECT_TRUE(after.unlocked);
    EXPECT_FALSE(after.newTask);
    EXPECT_FALSE(after.dirty);
    EXPECT_FALSE(floor->getTaskButton(1)->isVisible());
    EXPECT_EQ(rewards::getText(rewards::seek(key, "dialogue")), NurseBoxLayer::kKeyText);

    driver->advance(0.8);  // the dialogue shows its next button
    engine::ui::Button* next = key->getNextButton();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isVisible());
    driver->advance(0.5);
    EXPECT_TRUE(driver->saveScreenshot((ndtest::testFolder() / "key-dialogue.png").string()));
    // Closing the dialogue sends her on her way; 3 s later she has gone from the task point to the
    // door.
    ASSERT_TRUE(driver->tap("secenButton"));
    EXPECT_EQ(keyBox(), nullptr);
    driver->advance(3.0);
    EXPECT_EQ(walkerPoint(), WorkPlaceMapScene::doorPoint(2)) << "at the man's door";
    EXPECT_EQ(taskBox(), nullptr);

    // A second result of the same video pays nothing more.
    natives::BXJni_videoDismiss(1);
    driver->advance(0.35);
    EXPECT_EQ(keyBox(), nullptr);
    EXPECT_EQ(userLevel(), levelBefore + 1);

    // Nothing was kept in the scene: a new floor shows the same.
    ASSERT_NE(enterFloor(), nullptr);
    driver->advance(3.0);
    EXPECT_EQ(walkerPoint(), WorkPlaceMapScene::doorPoint(2));
    EXPECT_EQ(taskBox(), nullptr);
    EXPECT_EQ(keyBox(), nullptr);
    EXPECT_FALSE(floor->getTaskButton(1)->isVisible());
    EXPECT_EQ(userLevel(), levelBefore + 1);
    // The same tap on a room whose task is open would bring the alert.
    click(floor->getRoomButton(2));
    driver->step();
    EXPECT_NE(running<CommonInstructionScene>(), nullptr) << "the man's room opens";
}

TEST_F(ClinicFloor, TheTaskGameIsTheArcadeLevelsGameInTargetModeAndOnlyAReachedTargetOpensTheRoom) {
    store().setIntegerForKey("CurrentDay", 3);
    store().setIntegerForKey("CurrentMainLevel", GameDataService::WPL);
    // The failed round comes first. The state and the starting level are set anew in both rounds,
    // so the second does not build on the first.
    for (const bool reached : {false, true}) {
        SCOPED_TRACE(reached);
        const int levelBefore = userLevel();
        // dirty is false, so she already stands at the task point and no chest comes up by itself.
        ASSERT_NE(enterFloor({3, true, false, false}), nullptr);
        EXPECT_EQ(taskBox(), nullptr) << "no chest until the task is asked for";
        click(floor->getTaskButton(2));
        driver->step();
        openTheTaskGame();

        // Day 3, the old woman's task: arcade level 8 x 2 + 3.
        MiniGameService* arcade = MiniGameService::getInstance();
        const int level = 8 * 2 + 3;
        ASSERT_EQ(data()->getMiniGameLevel(), level);
        ASSERT_NE(arcade->propInfo, nullptr) << "a target-mode request is held";
        EXPECT_TRUE(arcade->isTargetMode());
        EXPECT_EQ(arcade->getGlobleGameId(), arcade->getMiniGameIdByLevel(level));
        EXPECT_EQ(arcade->getTargetScore(), arcade->getMiniGameTargetByLevel(level));
        // Without this the comparison above would also pass with no target on either side.
        EXPECT_NE(arcade->getTargetScore(), 0);
        EXPECT_EQ(arcade->getTargetModelLevelString(), data()->getCurrentSubGameID());
        auto* page = running<MiniGameReminder>();
        ASSERT_NE(page, nullptr) << "the pre-game page is pushed over the floor";
        EXPECT_TRUE(page->isTargetMode());
        EXPECT_EQ(page->getGameId(), arcade->getGlobleGameId());
        engine::Node* target = driver->findIncludingHidden("targetScore");
        ASSERT_NE(target, nullptr) << "the target dialogue";
        EXPECT_EQ(rewards::getText(target), std::to_string(arcade->getTargetScore()));

        // The result page answers the request and pops back to the floor.
        arcade->finishTargetMode(reached);
        engine::Director::getInstance()->popToRootScene();
        driver->step(2);
        // The floor stayed on the stack under the arcade pages, so the fixture's pointer is still
        // valid.
        ASSERT_EQ(running<WorkPlaceMapScene>(), floor) << "back on the same floor";
        EXPECT_EQ(arcade->propInfo, nullptr);
        EXPECT_FALSE(data()->pendingUnlock) << "consumed by the floor's entry";
        EXPECT_EQ(keyBox() != nullptr, reached);
        EXPECT_EQ(hospital().unlocked, reached);
        EXPECT_EQ(userLevel(), levelBefore + (reached ? 1 : 0));
        EXPECT_EQ(floor->getTaskButton(2)->isVisible(), !reached);
        // Holds for both results: after a win the key dialogue is still open, and she walks on
        // once it is closed.
        EXPECT_EQ(walkerPoint(), WorkPlaceMapScene::taskPoint(3));
    }
}

TEST_F(ClinicFloor, ARoomNotYetOpenAsksForItsTaskAndTheAlertsOkStartsIt) {
    ASSERT_NE(enterFloor({2, true, false, false}), nullptr);
    // A room past the due one does nothing; a finished one opens its card.
    click(floor->getRoomButton(4));
    driver->step();
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1);
    EXPECT_TRUE(qp::Singleton<QPPopoverManager>::getInstance()->getPopoverLayers().empty());

    // Room 2 is due but not unlocked, so its button reacts, with the alert instead of the card.
    click(floor->getPlayButton(2));
    driver->step();
    ASSERT_EQ(qp::Singleton<QPPopoverManager>::getInstance()->getPopoverLayers().size(), 1u);
    auto* alert = dynamic_cast<CommonAlertNode*>(qp::Singleton<QPPopoverManager>::getInstance()->getPopoverLayers()[0]->getContentNode());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getBody(), WorkPlaceMapScene::kLockedRoomText);
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1);
    click(alert->getOKButton());
    click(alert->getOKButton());  // a second tap while it fades starts nothing more
    driver->step(2);
    EXPECT_NE(MiniGameService::getInstance()->propInfo, nullptr);
    EXPECT_NE(running<MiniGameReminder>(), nullptr) << "the task's game";
    // The floor and one page above it: a second start from the double tap would make three.
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 2);
    driver->advance(1.0);
    EXPECT_TRUE(qp::Singleton<QPPopoverManager>::getInstance()->getPopoverLayers().empty());
    // Withdrawn before going back, so that no request is left for the floor or the next test.
    MiniGameService::getInstance()->abandonTargetMode();
    engine::Director::getInstance()->popToRootScene();
    driver->step(2);
}

TEST_F(ClinicFloor, AFinishedRoomOpensItsCardAgainAndTheCardPutsTheRoomInTheFloorsPlace) {
    // Room 1 lies below s = 3 and is therefore finished, which lets it be opened again.
    ASSERT_NE(enterFloor({3, false, false, true}), nullptr);
    click(floor->getRoomButton(1));
    driver->step();
    auto* card = running<CommonInstructionScene>();
    ASSERT_NE(card, nullptr);
    // Room 1 takes its card from entry 3 of the hand book; the two numberings differ.
    EXPECT_EQ(card->getTitle(), qp::Singleton<HandBookService>::getInstance()->getDataByNo(3).title);
    ASSERT_TRUE(card->getNextSceneCreator());
    EXPECT_FALSE(card->getBPush()) << "the room's scene takes the floor's place";
    EXPECT_EQ(driver->audio().getPlayedEffects().back(), std::string("sound/touch.mp3"));
    // Close brings the same floor back, which enters again.
    card->closeCallback(nullptr);
    driver->advance(0.5);
    EXPECT_EQ(running<WorkPlaceMapScene>(), floor);
}

TEST_F(ClinicFloor, TaskButtonsReportTheArcadePageOnEveryTapAndOpenTheChestOnlyWhenDue) {
    ASSERT_NE(enterFloor({2, true, false, false}), nullptr);
    click(floor->getTaskButton(3));  // grey: it takes no touches
    driver->step();
    EXPECT_EQ(taskBox(), nullptr);
    EXPECT_EQ(arcadeReports(), 0);
    click(floor->getTaskButton(1));
    driver->step();
    ASSERT_NE(taskBox(), nullptr);
    EXPECT_GT(floor->getTaskButton(1)->getScale(), 1.0f) << "the button pulses";
    // Asked again while its chest is up (and for a task not due): reported, one chest all the same.
    floor->onMiniGameButtonClick(floor->getTaskButton(1));
    floor->onMiniGameButtonClick(floor->getTaskButton(3));
    driver->step();
    int chests = 0;
    for (engine::Node* child : floor->getChildren()) chests += child->getTag() == WorkPlaceMapScene::kTaskBoxTag;
    EXPECT_EQ(chests, 1);
    // One report from the tap and two from the direct calls; the tap on the grey button added
    // none.
    EXPECT_EQ(arcadeReports(), 3);

    // The chest's own close button takes it away and changes nothing else.
    const Hospital before = hospital();
    click(taskBox()->getBoxLayer()->getCloseBoxBtn());
    driver->step();
    EXPECT_EQ(taskBox(), nullptr);
    EXPECT_EQ(MiniGameService::getInstance()->propInfo, nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1);
    const Hospital after = hospital();
    EXPECT_EQ(after.s, before.s);
    EXPECT_EQ(after.unlocked, before.unlocked);
    EXPECT_EQ(after.newTask, before.newTask);
    // Closing must leave the task due; otherwise this tap would bring no second chest.
    click(floor->getTaskButton(1));
    driver->step();
    EXPECT_NE(taskBox(), nullptr) << "a new chest";
}

TEST_F(ClinicFloor, BackGoesToTheTownMapAndTheArcadeComesBackToTheSameFloor) {
    // s = 6 is the state in which the arcade button shows.
    ASSERT_NE(enterFloor({6, true, true, false}), nullptr);
    ASSERT_TRUE(driver->tap("miniButton"));
    driver->step(2);
    EXPECT_NE(running<MiniGameMainPage>(), nullptr);
    // One pop is enough because the arcade page lies directly on the floor.
    engine::Director::getInstance()->popScene();
    driver->step(2);
    EXPECT_EQ(running<WorkPlaceMapScene>(), floor);
    // The floor scrolls again on its return; after 0.7 s the plan must be back at its top.
    driver->advance(0.7);
    engine::ui::ScrollView* plan = floor->getScrollView();
    EXPECT_FLOAT_EQ(plan->getInnerContainerPosition().y,
                    plan->getContentSize().height - plan->getInnerContainerSize().height);
    ASSERT_TRUE(driver->tap("backBtn"));
    driver->step(2);
    // The town map is recognised by its name, not by its class.
    EXPECT_EQ(driver->scene()->getName(), "MapScene");
}

TEST_F(ClinicFloor, AfterTheWomansCaseTheTaskGameIsPlayedInTargetModeAndOnlyAWinOpensTheMansRoom) {
    // The arcade's level table names the game of the task before the man's room: card memory on day 1,
    // find the differences on day 2.
    struct Case { int day; int room; int game; bool win; };
    const Case cases[] = {{2, 2, MiniGameFindDiffScene::kGameId, true},
                          {2, 2, MiniGameFindDiffScene::kGameId, false},
                          {1, 2, MiniGameCardMemoryLayer::kGameId, true}};
    qp::Singleton<MiniGameData>::getInstance()->reset();
    // Read once for all cases: the level table decides which game a day's task starts, so it has
    // to be in place before the first chest opens.
    qp::Singleton<MiniGameData>::getInstance()->initGame("GameData/MiniGameInfo.csv", MiniGameSetting{});
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day) + " room " + std::to_string(c.room) + (c.win ? " win" : " loss"));
        store().setIntegerForKey("CurrentDay", c.day);
        store().setIntegerForKey("CurrentMainLevel", GameDataService::WPL);
        const int levelBefore = userLevel();
        // newTask and dirty together make her walk to the task point, 6 for room 2, where the
        // chest pops up.
        ASSERT_NE(enterFloor({c.room, true, true, false}), nullptr);  // as the case before the room leaves it
        arriveAtTask();
        EXPECT_EQ(walkerPoint(), WorkPlaceMapScene::taskPoint(c.room)) << "the nurse walked to the task point";
        openTheTaskGame();

        MiniGameService* arcade = MiniGameService::getInstance();
        const int level = data()->getMiniGameLevel();
        ASSERT_EQ(arcade->getGlobleGameId(), arcade->getMiniGameIdByLevel(level));
        // The check above compares the service with its own table; this one pins the game itself,
        // on which the branches below depend.
        ASSERT_EQ(arcade->getGlobleGameId(), c.game);
        const int target = arcade->getMiniGameTargetByLevel(level);
        EXPECT_EQ(arcade->getTargetScore(), target);
        ASSERT_NE(running<MiniGameReminder>(), nullptr);
        ASSERT_TRUE(driver->tap("startButton"));
        driver->advance(4.8);  // the page's start, then the count-down

        if (c.game == MiniGameFindDiffScene::kGameId) {
            auto* game = running<MiniGameFindDiffScene>();
            ASSERT_NE(game, nullptr);
            ASSERT_EQ(game->getState(), 0);
            if (c.win) {
                // Half as many finds as the target has points: a target of 10 gives five, so a
                // find must bring at least two points for the win.
                for (int find = 0; find < target / 2; ++find) {
                    ASSERT_TRUE(driver->tap("oddPicture"));
                    driver->advance(0.7);
                }
            } else {
                ASSERT_TRUE(driver->tap("picture"));  // a miss
                // After the miss nothing more is touched, so the game has to end by itself with
                // the target out of reach.
                driver->advance(20.0);
            }
            EXPECT_EQ(game->getState(), 1);
            EXPECT_EQ(game->getScore() >= target, c.win);
        } else {
            auto* game = running<MiniGameCardMemoryLayer>();
            ASSERT_NE(game, nullptr);
            std::map<int, std::vector<int>> pairs;
            // Groups the cards' numbers by picture: cards 0 to 3 with pictures 5, 7, 5, 7 give {5:
            // [0, 2], 7: [1, 3]}. The taps below need two cards for each picture.
            for (const auto& card : game->getCards()) pairs[card->getCardPicType()].push_back(card->getTag());
            for (const auto& [value, numbers] : pairs) {
                ASSERT_TRUE(driver->tap("card" + std::to_string(numbers[0])));
                ASSERT_TRUE(driver->tap("card" + std::to_string(numbers[1])));
                // A pair has to be settled before the next card is tapped.
                driver->advance(1.2);
            }
            driver->step();
            EXPECT_EQ(game->getState(), 1);
        }
        driver->advance(2.5);
        ASSERT_TRUE(driver->tap("okButton"));
        driver->advance(1.5);
        // The result page is left by a different button after a win than after a loss, so a wrong
        // result also fails here.
        ASSERT_TRUE(driver->tap(c.win ? "doneButton" : "quitButton"));
        driver->step(2);

        ASSERT_EQ(running<WorkPlaceMapScene>(), floor) << "back on the floor";
        EXPECT_EQ(keyBox() != nullptr, c.win) << "the key dialogue";
        EXPECT_EQ(hospital().unlocked, c.win);
        EXPECT_EQ(userLevel(), levelBefore + (c.win ? 1 : 0));
        EXPECT_EQ(floor->getTaskButton(c.room - 1)->isVisible(), !c.win);
        if (c.win) {
            EXPECT_EQ(rewards::getText(rewards::seek(keyBox(), "dialogue")), NurseBoxLayer::kKeyText);
            // The dialogue's next button needs about 0.8 s to appear, so a tap at once would come
            // too early.
            driver->advance(1.3);
            ASSERT_TRUE(driver->tap("secenButton"));
            driver->advance(3.0);
            EXPECT_EQ(walkerPoint(), WorkPlaceMapScene::doorPoint(c.room)) << "at the next room's door";
            click(floor->getRoomButton(c.room));
            driver->step();
            EXPECT_NE(running<CommonInstructionScene>(), nullptr) << "the next room opens";
            // Takes the card off again, so that the next case starts with a single scene on the
            // stack.
            engine::Director::getInstance()->popToRootScene();
            driver->step(2);
        } else {
            // The room still asks for its task: the alert, whose OK starts the task's game again.
            click(floor->getPlayButton(c.room));
            driver->step();
            EXPECT_EQ(running<CommonInstructionScene>(), nullptr) << "the room stays closed";
            auto& popovers = qp::Singleton<QPPopoverManager>::getInstance()->getPopoverLayers();
            ASSERT_EQ(popovers.size(), 1u);
            auto* alert = dynamic_cast<CommonAlertNode*>(popovers[0]->getContentNode());
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->getBody(), WorkPlaceMapScene::kLockedRoomText);
            click(alert->getOKButton());
            driver->step(2);
            EXPECT_NE(running<MiniGameReminder>(), nullptr) << "the task's game again";
            // The loss case stops here without playing again; the request is dropped before the
            // floor returns, so that it does not reach the next case.
            MiniGameService::getInstance()->abandonTargetMode();
            engine::Director::getInstance()->popToRootScene();
            // Gives the alert time to fade out before the next tap on the plan.
            driver->advance(1.0);
            // And the task button brings the chest back.
            click(floor->getTaskButton(c.room - 1));
            driver->step();
            EXPECT_NE(taskBox(), nullptr) << "the chest is offered again";
        }
    }
}
