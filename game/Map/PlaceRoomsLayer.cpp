/*
 * Runs a place whose rooms lie side by side in a page view and open one after another; a subclass
 * supplies the table through place() and the action through openRoom(). Each onEnter works out the
 * furthest open room from the sub level and its unlock state, then redraws locks and arrows and
 * scrolls there. An arcade game reports back through pendingUnlock in the game state, which
 * consumePendingUnlock turns into an unlock on a later entry and showUpgradeLayer into a
 * congratulation. While the scene runs, update follows the scroll position and keeps pageIndex and
 * the parallax layers in step with it.
 */
#include "Map/PlaceRoomsLayer.h"

#include <cmath>

#include "App/BXAD.h"
#include "App/GameApplication.h"
#include "Extension/RewardLayouts.h"
#include "Map/MapScene.h"
#include "MiniGames/MiniGameService.h"
#include "UICommon/CommonAlertNode.h"
#include "UICommon/CommonInstructionScene.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/MiniGameGuideLayer.h"
#include "UICommon/UpgradeScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"

namespace {

GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }
void playTouchSound() { engine::AudioEngine::getInstance()->playEffect(PlaceRoomsLayer::kTouchSound); }
void push(engine::Scene* scene) {
    // A scene that could not be created is ignored, which leaves the current one running.
    if (scene) engine::Director::getInstance()->pushScene(scene);
}

}  // namespace

engine::layout::ClickCallback PlaceRoomsLayer::onLocateClickCallback(const std::string& name) {
    // The shop's layout names its room and arrow callbacks after the buttons.
    return qp::locateClickCallback(this, name,
                                   {{"roomButtonPressed", &PlaceRoomsLayer::roomButtonPressed},
                                    {"roomInto", &PlaceRoomsLayer::roomButtonPressed},
                                    {"bottomButtonPressed", &PlaceRoomsLayer::bottomButtonPressed},
                                    {"leftButtonPressed", &PlaceRoomsLayer::leftButtonPressed},
                                    {"leftButton", &PlaceRoomsLayer::leftButtonPressed},
                                    {"rightButtonPressed", &PlaceRoomsLayer::rightButtonPressed},
                                    {"rightButton", &PlaceRoomsLayer::rightButtonPressed}});
}

// ---- the layout's nodes -----------------------------------------------------------------------------

engine::Node* PlaceRoomsLayer::getRoom(int i) const {
    const Place& p = place();
    // Any index outside the table gives null, so callers need no range check of their own.
    if (i < 0 || i >= static_cast<int>(p.rooms.size())) return nullptr;
    return rewards::seek(const_cast<PlaceRoomsLayer*>(this), p.rooms[i].node);
}

engine::skeleton::SkeletonNode* PlaceRoomsLayer::getRoomSkeleton(int i) const {
    engine::Node* room = getRoom(i);
    // The skeleton is found by the tag given to it in onEnter. It is null for a room whose
    // skeleton files did not load.
    return room ? dynamic_cast<engine::skeleton::SkeletonNode*>(room->getChildByTag(kSkeletonTag)) : nullptr;
}

GameGuideLayer* PlaceRoomsLayer::getGuideLayer(int i) const {
    const Place& p = place();
    if (i < 0 || i >= static_cast<int>(p.rooms.size())) return nullptr;
    return dynamic_cast<GameGuideLayer*>(rewards::seek(const_cast<PlaceRoomsLayer*>(this), p.rooms[i].guideLayer));
}

// Both values are read from the game state at each call, so a result taken before
// consumePendingUnlock can differ from one taken after it.
int PlaceRoomsLayer::subLevel() const { return gameData()->getCurrentSubLevel(place().place); }
bool PlaceRoomsLayer::subLevelUnlocked() const { return gameData()->isSubLevelUnlock(place().place, subLevel()); }

// ---- entry ------------------------------------------------------------------------------------------

void PlaceRoomsLayer::consumePendingUnlock() {
    GameDataService* data = gameData();
    if (!data->pendingUnlock) return;
    // The flag is cleared first so that one win unlocks and levels up once, however often a place
    // is entered afterwards.
    data->pendingUnlock = false;
    data->setSubLevelUnlock(place().place, true);
    data->setUserLevelUp();
    showNewRoomCongratulation = true;
}

void PlaceRoomsLayer::onEnter() {
    LXIAPScene::onEnter();
    BXAD::showAD(false, true, 0);
    engine::AudioEngine::getInstance()->setMusicVolume(kMusicVolume);
    const Place& p = place();

    // Skeletons and listeners are added on the first entry only; returning from a pushed room runs
    // onEnter again and would otherwise add them twice.
    if (getOnEnterFirstLoad()) {
        setOnEnterFirstLoad(false);
        _pages = dynamic_cast<engine::ui::PageView*>(rewards::seek(this, kPagesName));
        _far = rewards::seek(this, kFarName);
        _middle = rewards::seek(this, kMiddleName);
        if (!_pages) engine::log("%s: no page view \"%s\"", p.layout, kPagesName);
        for (int i = 0; i < getRoomCount(); ++i) {
            const Room& r = p.rooms[i];
            engine::Node* room = getRoom(i);
            if (!room) {
                engine::log("%s: no room \"%s\"", p.layout, r.node);
                continue;
            }
            // The table holds a path without extension, and the skeleton and its atlas share it.
            const std::string files = r.skeleton;
            auto* skeleton = engine::skeleton::SkeletonNode::createWithFiles(files + ".json", files + ".atlas",
                                                                             sizeScale * kSkeletonScale);
            if (!skeleton) {
                engine::log("%s: no skeleton \"%s\"", p.layout, r.skeleton);
                continue;
            }
            const engine::Size size = room->getContentSize();
            // The position in the table is a fraction of the room's size: {0.5, 0} in a room 400
            // wide gives (200, 0).
            skeleton->setPosition(engine::Vec2(r.at.x * size.width, r.at.y * size.height));
            room->addChild(skeleton, kSkeletonOrder, kSkeletonTag);
        }
        if (auto* bar = dynamic_cast<CommonUILayer*>(rewards::seek(this, "CommonUILayer"))) {
            for (engine::ui::Button* button : {bar->getNextButton(), bar->getMiniGameButton(), bar->getMoreButton()})
                if (button) button->setVisible(false);
            // The listener captures nothing from this layer and replaces the place with a newly
            // built map.
            if (engine::ui::Button* back = bar->getBackButton())
                back->addClickEventListener([](engine::Ref*) {
                    playTouchSound();
                    engine::Director::getInstance()->replaceScene(MapScene::scene());
                });
        } else {
            engine::log("%s: no \"CommonUILayer\"", p.layout);
        }
    }

    // The flag belongs to a single entry; consumePendingUnlock below sets it again when there is a
    // win to celebrate.
    showNewRoomCongratulation = false;
    // This order decides when a won room appears. With unlockBeforeRooms the unlock already counts
    // in the open index computed next. Without it the rooms are first shown as they were before
    // the win, and the new one opens on the next entry, for example when the upgrade card is
    // closed.
    if (p.unlockBeforeRooms) consumePendingUnlock();
    pageIndex = openRoomIndex = openRoomIndexFor(subLevel(), subLevelUnlocked());

    engine::Vec2 guideAt;
    // The guide's position is measured with page 0 in view. Once the view has scrolled, the open
    // room lies where room 0 lay, so the same point fits it. Measuring after scrollTo would give a
    // place outside the screen.
    if (_pages) _pages->setCurrentPageIndex(0);
    if (engine::Node* anchor = rewards::seek(this, p.guideAnchor)) {
        const engine::Size size = anchor->getContentSize();
        guideAt = anchor->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    } else {
        engine::log("%s: no \"%s\"", p.layout, p.guideAnchor);
    }
    reloadNavigationButtonsStatus();
    // This hides every guide layer, so it has to run before the guide of the open room is shown
    // below.
    reloadRoomLockStatus();
    scrollTo(pageIndex);
    // The open index may lie past the last room, and then there is no room to point at.
    if (pageIndex <= getRoomCount() - 1)
        if (GameGuideLayer* guide = getGuideLayer(pageIndex)) guide->showClickGuide(guideAt, kGuideName);

    if (!p.unlockBeforeRooms) consumePendingUnlock();
    // It reads the flag and the unlock state that consumePendingUnlock may just have changed, so
    // it must follow both possible calls.
    showUpgradeLayer();
    // onExit stops the updates again, so the parallax does not run while another scene covers this
    // one.
    scheduleUpdate();
}

void PlaceRoomsLayer::onEnterTransitionDidFinish() {
    LXIAPScene::onEnterTransitionDidFinish();
    // The opening animation plays on the first entry and is not repeated when a room is left.
    if (!getOnEnterTransitionDidFinishedFirstLoad()) return;
    setOnEnterTransitionDidFinishedFirstLoad(false);
    if (engine::Node* timelineNode = rewards::seek(this, kTimelineNode))
        rewards::playTimeline(timelineNode, place().layout, kTimelineAnimation, false);
    else
        engine::log("%s: no \"%s\"", place().layout, kTimelineNode);
}

void PlaceRoomsLayer::onExit() {
    LXIAPScene::onExit();
    unscheduleUpdate();
}

// ---- the parallax and the current page --------------------------------------------------------------

void PlaceRoomsLayer::update(float) {
    if (!_pages) return;
    const float x = _pages->getInnerContainerPosition().x;
    const float w = _pages->getContentSize().width;
    const auto n = _pages->getPageCount();
    // The page width and the page count are used as divisors below, so an empty or unsized view
    // ends here.
    if (w <= 0 || n <= 0) return;
    if (n > 1) {
        const float width = getContentSize().width;
        // The container's x goes from 0 on the first page to this negative value on the last. x /
        // travel is therefore the share scrolled, from 0 to 1, and each layer moves by that share
        // of its own overhang. With w = 1000, five pages, a scene 1000 wide and a layer 1600 wide,
        // x = -2000 gives -600 * 0.5 = -300. A single page would make travel zero, hence the test
        // above.
        const float travel = -w * static_cast<float>(n - 1);
        for (engine::Node* layer : {_far, _middle})
            if (layer)
                layer->setPosition(engine::Vec2((width - layer->getContentSize().width) * x / travel,
                                                layer->getPositionY()));
    }
    // The nearest page counts as current: with w = 1000, x = -1400 gives page 1 and x = -1600
    // gives page 2.
    const int p = static_cast<int>(std::lround(std::fabs(x) / w));
    if (p != pageIndex) {
        // The scroll position has the last word on pageIndex, whether the view was dragged or
        // moved by a button. The button handlers do not refresh the arrows themselves and rely on
        // this step.
        pageIndex = p;
        reloadNavigationButtonsStatus();
    }
}

void PlaceRoomsLayer::scrollTo(int page) {
    if (_pages) _pages->scrollToPage(page);
}

// ---- navigation -------------------------------------------------------------------------------------

void PlaceRoomsLayer::reloadNavigationButtonsStatus() {
    const Place& p = place();
    // The button of the page in view is disabled, and each arrow disappears at its end of the row.
    // With five rooms the left arrow is hidden on page 0 and the right one on page 4.
    for (int i = 0; i < getRoomCount(); ++i)
        if (auto* button = dynamic_cast<engine::ui::Widget*>(rewards::seek(this, p.rooms[i].bottomButton)))
            button->setEnabled(i != pageIndex);
    if (engine::Node* left = rewards::seek(this, p.leftButton)) left->setVisible(pageIndex != 0);
    if (engine::Node* right = rewards::seek(this, p.rightButton)) right->setVisible(pageIndex != getRoomCount() - 1);
}

void PlaceRoomsLayer::bottomButtonPressed(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    // Bottom buttons are tagged from 1 whatever the place's firstRoomTag, so tag 3 leads to page
    // 2. Locked rooms can be looked at this way; the lock is tested when the room itself is
    // pressed.
    pageIndex = node->getTag() - 1;
    scrollTo(pageIndex);
}

void PlaceRoomsLayer::leftButtonPressed(engine::Ref*) {
    if (pageIndex <= 0) return;
    scrollTo(--pageIndex);
}

void PlaceRoomsLayer::rightButtonPressed(engine::Ref*) {
    // With five rooms, page 3 may still move on to 4, while page 4 stops here.
    if (pageIndex > getRoomCount() - 2) return;
    scrollTo(++pageIndex);
}

void PlaceRoomsLayer::reloadRoomLockStatus() {
    for (int i = 0; i < getRoomCount(); ++i) {
        if (GameGuideLayer* guide = getGuideLayer(i)) guide->hideAll();
        engine::skeleton::SkeletonNode* skeleton = getRoomSkeleton(i);
        if (!skeleton) continue;
        // Rooms past the open index are grey and get no animation. The open index itself counts as
        // open, and its skeleton loops in colour.
        if (i > openRoomIndex) {
            skeleton->setGreyscale(true);
        } else {
            skeleton->setGreyscale(false);
            skeleton->setAnimation(0, kSkeletonAnimation, true);
        }
    }
}

// ---- rooms ------------------------------------------------------------------------------------------

void PlaceRoomsLayer::roomButtonPressed(engine::Ref* sender) {
    playTouchSound();
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    // The tag of the first room differs between layouts, so it is subtracted to get an index into
    // the table. A sender with a tag outside the rooms is ignored.
    const int room = node->getTag() - place().firstRoomTag;
    if (room < 0 || room >= getRoomCount()) return;
    // The lock is enforced here, before openRoom, so a subclass needs no test of its own.
    if (room > openRoomIndex) {
        showNeedAlert();
        return;
    }
    openRoom(room);
}

void PlaceRoomsLayer::pushInstructionCard(const std::string& title, const std::string& picture,
                                          sceneFactory factory, bool pushMode) {
    engine::Sprite* card = engine::Sprite::create(picture);
    // A missing picture is logged and does not keep the card from opening.
    if (!card) engine::log("no instruction picture \"%s\"", picture.c_str());
    push(CommonInstructionScene::scene(title, card, std::move(factory), pushMode));
}

// slot is the number of the game within the place, not a room index. The game and its target are
// both looked up from the one level stored for this place and slot.
void PlaceRoomsLayer::playRoomGame(int slot) {
    MiniGameService* arcade = MiniGameService::getInstance();
    GameDataService* data = gameData();
    arcade->setTargetModelLevelString(data->getCurrentSubGameID());
    const int level = data->getMiniGameLevel(place().place, slot);
    playMiniGameWithTargetMode(arcade->getMiniGameIdByLevel(level), arcade->getMiniGameTargetByLevel(level));
}

void PlaceRoomsLayer::playMiniGameWithTargetMode(int gameId, int target) {
    // Both values are copied so that the callback can use them without touching this layer.
    const GameDataService::SCENE where = place().place;
    const int lastGameSubLevel = place().lastGameSubLevel;
    MiniGamePropInfo* request = MiniGamePropInfo::create();
    // The place may be gone by the time the arcade answers: the answer only reaches the game state.
    request->setCallbackEvent([where, lastGameSubLevel](engine::Ref*, bool reached) {
        MiniGameService::getInstance()->setPropInfo(nullptr);
        GameDataService* data = gameData();
        const int s = data->getCurrentSubLevel(where);
        const bool u = data->isSubLevelUnlock(where, s);
        // The flag is assigned in every case, so a failed try also clears an older win. In the
        // park, whose limit is 2, reaching the target at a locked sub level 2 sets it; at sub
        // level 3, or when the sub level is already unlocked, it becomes false.
        data->pendingUnlock = reached && s >= 1 && s <= lastGameSubLevel && !u;
    });
    engine::Node* node = engine::Node::create();
    // The dialogue is optional: if it does not load, the game still opens with an empty node.
    if (MiniGameGuideLayer* dialogue = MiniGameGuideLayer::layerWithCSLoader()) {
        dialogue->setPosition(engine::Vec2::ZERO);
        node->addChild(dialogue);
        dialogue->setTargetNum(target);
        dialogue->showTargetDiolague();
    }
    MiniGameService::getInstance()->openTargetGame(gameId, target, request, node);
}

void PlaceRoomsLayer::showNeedAlert() {
    // The alert may outlive this scene, so its callback holds a counted reference to the layer
    // instead of a bare pointer. Confirming scrolls back to the furthest open room.
    engine::RefPtr<PlaceRoomsLayer> self(this);
    CommonAlertNode::popUp(kNeedAlertText, [self] { self->scrollTo(self->openRoomIndex); });
}

void PlaceRoomsLayer::showUpgradeLayer() {
    GameDataService* data = gameData();
    const Place& p = place();
    const int s = subLevel();
    // A new arcade game comes first: while the sub level is still locked and within the place's
    // game levels, its icon is shown on an upgrade card and the congratulation is passed over.
    if (data->hasNewMiniGame(p.place) && !subLevelUnlocked() && s <= p.lastGameSubLevel) {
        MiniGameService* arcade = MiniGameService::getInstance();
        push(UpgradeScene::scene(arcade->createMainIcon(arcade->getMiniGameIdByLevel(data->getMiniGameLevel()), true)));
        return;
    }
    if (!showNewRoomCongratulation) return;
    showNewRoomCongratulation = false;
    MiniGameGuideLayer* dialogue = MiniGameGuideLayer::layerWithCSLoader();
    if (!dialogue) {
        engine::log("%s: the congratulation does not load", p.layout);
        return;
    }
    dialogue->setPosition(engine::Vec2::ZERO);
    // The tag is how showNewRoomUpgrade finds the dialogue again.
    addChild(dialogue, kDialogueOrder, kDialogueTag);
    dialogue->showCongratulationDiolague();
    if (engine::ui::Button* next = dialogue->getNextButton())
        next->addClickEventListener([this](engine::Ref* sender) { showNewRoomUpgrade(sender); });
}

void PlaceRoomsLayer::showNewRoomUpgrade(engine::Ref*) {
    // One card for one dialogue, however often its button is pressed.
    engine::Node* dialogue = getChildByTag(kDialogueTag);
    if (!dialogue) return;
    dialogue->removeFromParentAndCleanup(true);
    engine::Node* holder = engine::Node::create();
    // The sub level is read when the button is pressed, after the unlock has been stored, and
    // picks the picture from the subclass.
    const std::string picture = newRoomPicture(subLevel());
    if (!picture.empty()) {
        if (engine::Sprite* sprite = engine::Sprite::create(picture))
            holder->addChild(sprite);
        else
            engine::log("%s: no picture \"%s\"", place().layout, picture.c_str());
    }
    // The card opens even when no picture could be added. When it is closed, onEnter runs again
    // and recomputes the open rooms with the unlock included.
    push(UpgradeScene::scene(holder));
}
