/*
 * Shows how far the hospital's work has come and hands the player on to the next room or task.
 * Each entry first applies a won task left in pendingUnlock, then refreshNodeColor redraws the
 * buttons from the saved sub-level and, while rooms remain, calls showUpgradeLayer for the due
 * walk or key chest. The walk ends in moveIsFinished, which opens the task chest; its button
 * starts a game or a video. A game's result returns through onEnter and a video's through
 * videoUnlockToolBegan, and both set keyDue and the dirty flag so that the key chest follows.
 */
#include "WorkPlace/WorkPlaceMapScene.h"

#include <algorithm>

#include "App/BXAD.h"
#include "App/BXSpread.h"
#include "App/GameAnalyticsService.h"
#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "App/GameRewardService.h"
#include "Extension/HandBookService.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCSLoader.h"
#include "Framework/QPCcsReader.h"
#include "Map/MapScene.h"
#include "MiniGames/MiniGameMainPage.h"
#include "MiniGames/MiniGameService.h"
#include "UICommon/CommonAlertNode.h"
#include "UICommon/CommonInstructionScene.h"
#include "UICommon/MiniGameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/ClinicRooms.h"
#include "WorkPlace/NurseBoxLayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Color.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"

QP_CCS_READER(WorkPlaceMapScene);

namespace {

constexpr GameDataService::SCENE kHospital = GameDataService::WPL;
constexpr int kBobTag = 0x424f42;  // "BOB": the due room's bob

GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }
void playTouchSound() { engine::AudioEngine::getInstance()->playEffect(WorkPlaceMapScene::kTouchSound); }

// The lists are empty until the first entry, so an index out of range gives null instead of
// reading past the end.
engine::ui::Button* buttonAt(const std::vector<engine::ui::Button*>& buttons, int i) {
    return i >= 0 && i < static_cast<int>(buttons.size()) ? buttons[i] : nullptr;
}

/// The sender's tag, or -1 when it is no node.
int tagOf(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    return node ? node->getTag() : -1;
}

}  // namespace

engine::Scene* WorkPlaceMapScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    engine::Node* floor = qp::QPCSLoader::createNode(kLayout, engine::Director::getInstance()->getWinSize());
    // Both failures are only logged: the caller gets a scene in either case, empty when nothing
    // loaded.
    if (!floor)
        engine::log("WorkPlaceMapScene: %s did not load", kLayout);
    else if (!dynamic_cast<WorkPlaceMapScene*>(floor))
        engine::log("WorkPlaceMapScene: %s is not the clinic floor", kLayout);
    if (floor) scene->addChild(floor);
    scene->setName("WorkPlaceMapScene");
    return scene;
}

bool WorkPlaceMapScene::init() {
    if (!LXIAPScene::init()) return false;
    // Index of the last room, 5. A sub-level above it means that all six rooms are finished.
    lastRoom = kRooms - 1;
    keyDue = false;
    return true;
}

engine::layout::ClickCallback WorkPlaceMapScene::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name,
                                   {{"NodeButton", &WorkPlaceMapScene::onNodeButtonClick},
                                    {"MiniGameButton", &WorkPlaceMapScene::onMiniGameButtonClick},
                                    {"backButton", &WorkPlaceMapScene::backButton},
                                    {"miniGameCallback", &WorkPlaceMapScene::miniGameCallback}});
}

sceneFactory WorkPlaceMapScene::roomFactory(int room) { return clinicrooms::roomFactory(room); }

engine::ui::Button* WorkPlaceMapScene::getRoomButton(int room) const { return buttonAt(roomButtons, room); }
engine::ui::Button* WorkPlaceMapScene::getPlayButton(int room) const { return buttonAt(playButtons, room); }
engine::ui::Button* WorkPlaceMapScene::getTaskButton(int task) const { return buttonAt(taskButtons, task); }

// ---- entry ------------------------------------------------------------------------------------------

void WorkPlaceMapScene::onEnter() {
    LXIAPScene::onEnter();
    BXAD::showAD(false, true, 0);
    engine::AudioEngine::getInstance()->setMusicVolume(0.8f);
    GameDataService* data = gameData();
    const int s = data->getCurrentSubLevel(kHospital);
    visibleSize = engine::Director::getInstance()->getVisibleSize();

    // Coming back from a pushed scene enters the floor again; the flag keeps the buttons from
    // being looked up twice and a second figure from being added.
    if (getOnEnterFirstLoad()) {
        setOnEnterFirstLoad(false);
        firstEntrySetUp(s);
    }

    if (engine::Node* ad = rewards::seek(this, "ADPanel")) ad->setContentSize(engine::Size(ad->getContentSize().width, 0));

    // A task won in the arcade while it was pushed over the floor (or over the floor before this one).
    if (data->pendingUnlock) {
        // Cleared before it is applied, so one win opens one room. keyDue and the dirty flag must
        // both be set before refreshNodeColor below, since showUpgradeLayer opens the key chest
        // only when it finds the two together.
        data->pendingUnlock = false;
        data->setSubLevelUnlock(kHospital, true);
        data->setUserLevelUp();
        keyDue = true;
        data->setSubLevelDirty(kHospital, true);
    }

    if (scrollView) {
        scrollView->stopAutoScroll();
        scrollView->setInnerContainerPosition(engine::Vec2::ZERO);
        // From the third finished room on, the plan glides to its top in 0.6 seconds; before that
        // it stays at the start position set above.
        if (s >= 3) scrollView->scrollToTop(0.6f, true);
    }
    refreshNodeColor();
}

// Looks up the layout's parts once and keeps plain pointers to them. A missing part is logged and
// left null, so code that uses these members has to test them first.
void WorkPlaceMapScene::firstEntrySetUp(int s) {
    if (auto* ui = dynamic_cast<engine::ui::Widget*>(rewards::seek(this, "uiPanel")))
        ui->setSwallowTouches(false);
    else
        engine::log("WorkPlaceMapScene: no \"uiPanel\"");

    // Filled with nulls first so that the index stays the room or task number even when a button
    // in the middle is missing.
    roomButtons.assign(kRooms, nullptr);
    playButtons.assign(kRooms, nullptr);
    taskButtons.assign(kTasks, nullptr);
    roomButtonRest.assign(kRooms, engine::Vec2::ZERO);
    for (int r = 0; r < kRooms; ++r) {
        const std::string n = std::to_string(r);
        roomButtons[r] = rewards::seekButton(this, "roombtn_" + n);
        playButtons[r] = rewards::seekButton(this, "playBtn_" + n);
        if (roomButtons[r]) {
            qp::QPUIHelper::getInstance()->fixButtonTitle(roomButtons[r]);
            // Taken before any bob starts; downUpAnimation puts the button back here each time it
            // stops one.
            roomButtonRest[r] = roomButtons[r]->getPosition();
        } else {
            engine::log("WorkPlaceMapScene: no \"roombtn_%d\"", r);
        }
    }
    for (int k = 0; k < kTasks; ++k) {
        taskButtons[k] = rewards::seekButton(this, "miniButton_" + std::to_string(k));
        if (!taskButtons[k]) engine::log("WorkPlaceMapScene: no \"miniButton_%d\"", k);
    }

    scrollView = dynamic_cast<engine::ui::ScrollView*>(rewards::seek(this, "ScrollView_1"));
    if (scrollView) {
        scrollView->setBounceEnabled(false);
        scrollView->setInertiaScrollEnabled(true);
        scrollView->setScrollBarEnabled(false);
    } else {
        engine::log("WorkPlaceMapScene: no \"ScrollView_1\"");
    }

    // Before the dressing room she walks in her own clothes; from then on in uniform.
    walker = s == 0 ? MapPlayerNode::create(true, kWalkSpeed) : MapPlayerNode::createNurse(true, kWalkSpeed);
    // Without the figure or its panel the floor still works as a set of buttons: walker stays
    // null, and walk returns at once on that.
    engine::Node* panel = rewards::seek(this, "nodePanel");
    if (!walker || !panel) {
        engine::log("WorkPlaceMapScene: %s", walker ? "no \"nodePanel\"" : "the figure did not load");
        walker = nullptr;
        return;
    }
    walker->setDelegate(this);
    std::vector<engine::Vec2> path;
    path.reserve(kPathPoints);
    for (int p = 0; p < kPathPoints; ++p) {
        // Point 0 has its own tag and the others are shifted by one, so point 5 is the child
        // tagged 4.
        engine::Node* point = panel->getChildByTag(p == 0 ? kEntranceTag : p - 1);
        if (!point) engine::log("WorkPlaceMapScene: no path point %d (tag %d)", p, p == 0 ? kEntranceTag : p - 1);
        // A missing point still takes a slot, or every later point would move down by one and the
        // door and task formulas would hit the wrong places.
        path.push_back(point ? point->getPosition() : engine::Vec2::ZERO);
    }
    // The path has to be in place before placeWalker, which indexes it.
    walker->path = std::move(path);
    placeWalker(s);
    panel->addChild(walker, kPlayerOrder, kPlayerName);
}

// Picks where the figure starts from the sub-level and two flags. It only reads the dirty flag;
// showUpgradeLayer, which runs later in the same entry, clears it.
void WorkPlaceMapScene::placeWalker(int s) {
    GameDataService* data = gameData();
    const bool dirty = data->isSubLevelDirty(kHospital);
    const bool newTask = data->hasNewMiniGame(kHospital);
    // The walks begun here end at a door, where no task chest may open. showUpgradeLayer sets this
    // back to false if it then starts a walk to a task point.
    ignoreArrival = true;
    const int last = kPathPoints - 1;
    auto rest = [this, last](int point) {
        // With all six rooms done s is 6 and its door would be point 20; the clamp brings it to
        // 17, the pharmacy's door.
        point = std::clamp(point, 0, last);
        walker->setPosition(walker->path[point]);
        walker->setStopDirection(static_cast<MapPlayerNode::EndFaceDirection>(setPlayerDirection(point)), 0);
    };
    if (!newTask) {
        if (s <= 0) {
            walker->setPosition(walker->path[0]);
            // Day's start: from the entrance, point 0, to the dressing room's door, point 2.
            walk(0, doorPoint(0));
        } else if (s == 1) {
            walker->setPosition(walker->path[doorPoint(0)]);
            // No task lies before room 1, so the figure goes straight from point 2 to point 5.
            walk(doorPoint(0), doorPoint(1));
        } else {
            rest(doorPoint(s));  // past the pharmacy: at its door
        }
    } else if (dirty) {
        // A room was just finished and its task is new: with s at 2 the figure waits at point 5,
        // the door of room 1, where showUpgradeLayer's walk to point 6 begins.
        rest(doorPoint(s - 1));
    } else {
        // That walk was already made on an earlier entry, so the figure stands at the task point,
        // 6 when s is 2.
        rest(taskPoint(s));
    }
}

int WorkPlaceMapScene::setPlayerDirection(int point) {
    // Doors lie three points apart, so their parity alternates: room 1's door, point 5, gives 1
    // and room 2's, point 8, gives 2.
    playerDirection = point % 2 != 0 ? 1 : 2;
    return playerDirection;
}

void WorkPlaceMapScene::walk(int from, int to) {
    if (!walker) return;
    const int last = kPathPoints - 1;
    from = std::clamp(from, 0, last);
    to = std::clamp(to, 0, last);
    // The pose comes from the destination, so playerDirection already holds the final one while
    // the figure is still walking.
    walker->moveFromTo(from, to, static_cast<MapPlayerNode::EndFaceDirection>(setPlayerDirection(to)));
}

// ---- what the floor shows -----------------------------------------------------------------------------

void WorkPlaceMapScene::refreshNodeColor() {
    GameDataService* data = gameData();
    const int s = data->getCurrentSubLevel(kHospital);
    for (int r = 0; r < kRooms; ++r) {
        // The lists have no entries before the first set-up, so they are tested before being
        // indexed.
        engine::ui::Button* room = roomButtons.empty() ? nullptr : roomButtons[r];
        engine::ui::Button* play = playButtons.empty() ? nullptr : playButtons[r];
        // Finished rooms stay enabled along with the due one: at s 2, rooms 0 to 2 can be tapped
        // and 3 to 5 are grey. The due room is enabled even while locked, because
        // onNodeButtonClick answers that tap with the alert.
        const bool reached = r <= s;
        if (room) {
            room->setEnabled(reached);
            if (auto* picture = dynamic_cast<engine::ui::Scale9Sprite*>(room->getRendererNormal()))
                picture->setGreyscale(!reached);
            // Called for finished rooms too, so that the bob of a room that is no longer due is
            // stopped.
            if (reached) downUpAnimation(room);
        }
        if (play) play->setEnabled(reached);
    }
    for (int k = 0; k < static_cast<int>(taskButtons.size()); ++k) {
        engine::ui::Button* task = taskButtons[k];
        if (!task) continue;
        // Number of the room this task opens. At s 3, tasks 0 and 1 are hidden, task 2 shows while
        // room 3 is locked, and tasks 3 and 4 are visible but grey and dead to touch.
        const int i = k + 1;
        if (i < s) {
            task->setVisible(false);
        } else if (i == s) {
            const bool open = data->isSubLevelUnlock(kHospital, s);
            task->setVisible(!open);
            if (!open) {
                task->setTouchEnabled(true);
                task->setColor(engine::Color3B::WHITE);
            }
        } else {
            task->setVisible(true);
            task->setTouchEnabled(false);
            task->setColor(engine::Color3B::GRAY);
        }
    }
    // No task stands between the dressing room and the woman's room.
    if (engine::ui::Button* first = getTaskButton(0)) first->setVisible(false);

    // At s 6 there is no next room, so the dirty flag is dropped here and showUpgradeLayer is not
    // asked for a walk or a chest.
    if (s > lastRoom) {
        data->setSubLevelDirty(kHospital, false);
        if (engine::Node* arcade = rewards::seek(this, "miniButton")) arcade->setVisible(true);
    } else {
        showUpgradeLayer();
    }
}

void WorkPlaceMapScene::downUpAnimation(engine::ui::Button* button) {
    if (!button) return;
    button->stopActionByTag(kBobTag);
    // A bob stopped half-way would leave the button where it was: it goes back to its place first.
    const auto it = std::find(roomButtons.begin(), roomButtons.end(), button);
    if (it != roomButtons.end()) button->setPosition(roomButtonRest[it - roomButtons.begin()]);
    // A room button's tag is its room number, so only the due room passes; the others have just
    // been stopped and put back.
    if (button->getTag() != gameData()->getCurrentSubLevel(kHospital)) return;
    engine::ActionInterval* down = engine::MoveBy::create(0.3f, engine::Vec2(0, -5 * sizeScale));
    // The reversed move undoes the first one exactly, so the button does not drift however often
    // the pair repeats.
    engine::Action* bob = engine::RepeatForever::create(engine::Sequence::create(down, down->reverse()));
    bob->setTag(kBobTag);
    button->runAction(bob);
}

// Decides between three outcomes: the key chest when the task has been passed, the walk when a new
// task has just come up, or nothing. The flags are cleared as they are used, so a later refresh
// does not play the same step again.
void WorkPlaceMapScene::showUpgradeLayer() {
    GameDataService* data = gameData();
    const int s = data->getCurrentSubLevel(kHospital);
    const bool open = data->isSubLevelUnlock(kHospital, s);
    const bool newTask = data->hasNewMiniGame(kHospital);
    const bool dirty = data->isSubLevelDirty(kHospital);
    // No task is waiting, or the due room is open already; all that can be left to show is the
    // key.
    if (!newTask || open) {
        if (!keyDue) return;
        keyDue = false;
        if (dirty) {
            // With the new-task flag off, placeWalker will rest the figure at the room's door
            // instead of at the task point.
            data->setNewMiniGame(kHospital, false);
            data->setSubLevelDirty(kHospital, false);
            openBoxHint(true);
        }
        return;
    }
    if (!dirty) return;  // the task is due and the figure stands at its point already
    // A room was just finished: the nurse steps from its door to the next task point.
    data->setSubLevelDirty(kHospital, false);
    // Rooms cannot be entered while the figure walks; moveIsFinished turns the touches on again.
    setRoomTouches(false);
    // Undoes the true set by placeWalker or by the key chest, so that this arrival opens the task
    // chest.
    ignoreArrival = false;
    // With s at 2 this is the single step from point 5 to point 6.
    walk(doorPoint(s - 1), taskPoint(s));
}

void WorkPlaceMapScene::setRoomTouches(bool enabled) {
    for (auto* list : {&roomButtons, &playButtons})
        for (engine::ui::Button* button : *list)
            if (button) button->setTouchEnabled(enabled);
}

void WorkPlaceMapScene::openBoxHint(bool withKey) {
    const int tag = withKey ? kKeyBoxTag : kTaskBoxTag;
    // Each kind has its own tag, so a repeated tap or refresh does not stack a second box of the
    // same kind, while a key box may still open over a task box.
    if (getChildByTag(tag)) return;
    NurseBoxLayer* box = NurseBoxLayer::create();
    if (!box) {
        engine::log("WorkPlaceMapScene: the nurse box did not load");
        return;
    }
    box->setPosition(engine::Vec2::ZERO);
    addChild(box, kBoxOrder, tag);

    if (withKey) {
        box->show(true);
        // The walk that follows the key ends at a door, and its arrival must not bring up a task
        // chest.
        ignoreArrival = true;
        engine::ui::Button* next = box->getNextButton();
        if (!next) {
            engine::log("WorkPlaceMapScene: the key dialogue has no next button");
            return;
        }
        next->addClickEventListener([this, box](engine::Ref*) {
            box->hide(true);
            // Read when the button is tapped. For s 3 the figure goes from the task point, 9, to
            // the opened room's door, 11.
            const int s = gameData()->getCurrentSubLevel(kHospital);
            walk(taskPoint(s), doorPoint(s));
        });
        return;
    }

    box->show(false);
    engine::ui::Button* open = box->getOpenBoxButton();
    if (!open) {
        engine::log("WorkPlaceMapScene: the task chest has no open button");
        return;
    }
    // Asked once, after the box is shown: this fixes whether the open button leads to a video or
    // to the game for as long as the box exists.
    if (box->getIsWatchVideo()) {
        open->addClickEventListener([box](engine::Ref*) {
            // Keeps the box alive to the end of the handler, since it is used again after hide,
            // whatever hide does with it.
            engine::RefPtr<NurseBoxLayer> hold(box);
            box->hide(true);
            box->stopShakeSound();
            playTouchSound();
            // Set before the video starts, so that the reward is already marked as a skipped task
            // when the video ends.
            GameRewardService::getInstance()->setVideoRewardType(GameRewardService::RewardTypeSkipTask);
            BXSpread::showVideoOnly();
            qp::Singleton<GameAnalyticsService>::getInstance()->showVideo(kSkipVideoPlacement);
        });
    } else {
        open->addClickEventListener([this, box](engine::Ref*) {
            engine::RefPtr<NurseBoxLayer> hold(box);
            box->hide(true);
            box->stopShakeSound();
            playTouchSound();
            playTaskGame();
        });
    }
}

void WorkPlaceMapScene::moveIsFinished(int) {
    // The point reached is not looked at: ignoreArrival alone tells a walk to a task from a walk
    // to a door.
    if (ignoreArrival) return;
    openBoxHint(false);
    setRoomTouches(true);
}

// ---- buttons ------------------------------------------------------------------------------------------

void WorkPlaceMapScene::onNodeButtonClick(engine::Ref* sender) {
    playTouchSound();
    const int r = tagOf(sender);
    GameDataService* data = gameData();
    // Rejects a sender without a usable tag and rooms beyond the due one, whatever the button's
    // own state.
    if (r < 0 || r >= kRooms || r > data->getCurrentSubLevel(kHospital)) return;
    if (data->isSubLevelUnlock(kHospital, r))
        replaceWorkPlaceScene(r);
    else
        showLockedRoomAlert();
}

void WorkPlaceMapScene::showLockedRoomAlert() {
    // Confirming starts the game straight away, without the nurse box and so without its choice of
    // a video.
    CommonAlertNode::popUp(kLockedRoomText, [this] { playTaskGame(); });
}

void WorkPlaceMapScene::onMiniGameButtonClick(engine::Ref* sender) {
    playTouchSound();
    // Reported before the checks below, so a tap that leads nowhere is counted as well.
    qp::Singleton<GameAnalyticsService>::getInstance()->enterMiniGamePage(kArcadeSource);
    const int k = tagOf(sender);
    GameDataService* data = gameData();
    // Only the due task reacts. At s 2, task 1 passes while room 2 is locked; task 2 belongs to
    // room 3 and is refused.
    if (k < 0 || k + 1 > data->getCurrentSubLevel(kHospital) || data->isSubLevelUnlock(kHospital, k + 1)) return;
    if (auto* button = dynamic_cast<engine::Node*>(sender))
        button->runAction(
            engine::Sequence::create(engine::ScaleTo::create(0.15f, 1.1f), engine::ScaleTo::create(0.15f, 1.0f)));
    openBoxHint(false);
}

// Replaces the floor, whereas the arcade and the instruction card are pushed over it and return to
// it.
void WorkPlaceMapScene::backButton(engine::Ref*) { engine::Director::getInstance()->replaceScene(MapScene::scene()); }

void WorkPlaceMapScene::miniGameCallback(engine::Ref*) {
    engine::Director::getInstance()->pushScene(MiniGameMainPage::scene());
}

void WorkPlaceMapScene::replaceWorkPlaceScene(int room) {
    sceneFactory factory = roomFactory(room);
    // A room number without a scene ends here, before any card is built.
    if (!factory) return;
    const HandBookData record = qp::Singleton<HandBookService>::getInstance()->getDataByNo(handBookNumberOf(room));
    // A missing picture is logged but does not block the room: the instruction scene is still
    // asked for, with a null card.
    engine::Sprite* card = engine::Sprite::create(record.introResources);
    if (!card) engine::log("WorkPlaceMapScene: no intro picture \"%s\" for room %d", record.introResources.c_str(), room);
    if (engine::Scene* instruction = CommonInstructionScene::scene(record.title, card, std::move(factory), false))
        engine::Director::getInstance()->pushScene(instruction);
}

// ---- the task -----------------------------------------------------------------------------------------

void WorkPlaceMapScene::playTaskGame() {
    // The game and its target are both taken from the same arcade level, so they belong together.
    GameDataService* data = gameData();
    MiniGameService* arcade = MiniGameService::getInstance();
    arcade->setTargetModelLevelString(data->getCurrentSubGameID());
    const int level = data->getMiniGameLevel();
    playMiniGameWithTargetMode(arcade->getMiniGameIdByLevel(level), arcade->getMiniGameTargetByLevel(level));
}

void WorkPlaceMapScene::playMiniGameWithTargetMode(int gameId, int target) {
    MiniGamePropInfo* request = MiniGamePropInfo::create();
    // The floor may be gone by the time the result comes: the answer waits in the game state.
    request->setCallbackEvent([](engine::Ref*, bool reached) {
        // Releases the request that the service was holding, as it is finished with its one
        // answer.
        MiniGameService::getInstance()->setPropInfo(nullptr);
        // Written for a loss too, which leaves false and changes nothing on the next entry; a win
        // is turned into the unlock by onEnter.
        gameData()->pendingUnlock = reached;
    });
    // Passed on even when the dialogue does not load, so the game still opens, only without its
    // target shown.
    engine::Node* holder = engine::Node::create();
    if (MiniGameGuideLayer* dialogue = MiniGameGuideLayer::layerWithCSLoader()) {
        dialogue->setPosition(engine::Vec2::ZERO);
        holder->addChild(dialogue);
        dialogue->setTargetNum(target);
        dialogue->showTargetDiolague();
    }
    MiniGameService::getInstance()->openTargetGame(gameId, target, request, holder);
}

// ---- the skipped task ---------------------------------------------------------------------------------

void WorkPlaceMapScene::videoUnlockToolBegan() {
    GameDataService* data = gameData();
    // A video that comes back after its task was passed some other way pays nothing more.
    const int s = data->getCurrentSubLevel(kHospital);
    // At s 6 there is no room left to open, and an unlocked due room means that its task has
    // already been passed.
    if (s > lastRoom || data->isSubLevelUnlock(kHospital, s)) {
        engine::log("WorkPlaceMapScene: a skip video came back with no task due (sub-level %d); nothing to open", s);
        return;
    }
    data->setSubLevelUnlock(kHospital, true);
    // Set together with the dirty flag before the refresh: showUpgradeLayer then finds the room
    // open and both marks present, and shows the key chest.
    keyDue = true;
    data->setSubLevelDirty(kHospital, true);
    data->setUserLevelUp();
    // Called here directly, since the reward does not rely on the floor being entered again as a
    // won game does.
    refreshNodeColor();
}
