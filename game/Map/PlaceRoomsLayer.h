#pragma once
// The rooms of a place that opens them one after another (the park, the shop): the rooms stand side by
// side in a horizontally paged view over two parallax backgrounds, and the place's sub-level decides how
// many are open. With s the place's sub-level and u whether its room is unlocked (always for s = 0), the
// rooms 0 .. 2s + u - 1 are open; the others are drawn in grey and answer a tap with an alert. An arcade
// room starts its game in target mode; a win waits in the game state's pending unlock, which the next
// entry consumes (the room at the sub-level opens), and is announced by a congratulation dialogue and the
// upgrade card. Every return to the place (it is the root scene while shown; cards and the arcade are
// pushed over it) runs the entry again.
//
// Each place's own class gives its table of rooms and names (Place), what its open rooms do (openRoom)
// and the picture of a room opened by a win (newRoomPicture).
//
// Layout nodes both places share: "closeShotLayout" (the page view; a page per room), "longShotLayout" and
// "midShotLayout" (the far and middle backgrounds, wider than the screen), "Scene" (runs the layout's
// timeline, "animation0" once on the first entry), "CommonUILayer" (the bar; back returns to the town map).
// In each room page: its room button (tag = the place's first room tag + room), its guide layer; the
// bottom buttons are tagged room + 1.
#include <string>
#include <vector>

#include "App/GameDataService.h"
#include "App/SceneFactory.h"
#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "UICommon/LXIAPScene.h"
#include "engine/core/Math.h"

namespace engine {
class Scene;
namespace ui {
class PageView;
}
namespace skeleton {
class SkeletonNode;
}
}  // namespace engine

class GameGuideLayer;

class PlaceRoomsLayer : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public LXIAPScene {
public:
    static constexpr int kSkeletonTag = 1000;
    static constexpr int kSkeletonOrder = -1;
    static constexpr int kDialogueTag = 1111;
    static constexpr int kDialogueOrder = 1000;
    static constexpr float kSkeletonScale = 0.5f;
    static constexpr const char* kSkeletonAnimation = "animation";
    static constexpr const char* kGuideName = "guide";
    static constexpr const char* kNeedAlertText = "Please play the previous game to unlock this room.";
    static constexpr const char* kTouchSound = "sound/touch.mp3";
    static constexpr const char* kPagesName = "closeShotLayout";
    static constexpr const char* kFarName = "longShotLayout";
    static constexpr const char* kMiddleName = "midShotLayout";
    static constexpr const char* kTimelineNode = "Scene";
    static constexpr const char* kTimelineAnimation = "animation0";
    static constexpr float kMusicVolume = 0.8f;

    /// One room of a place.
    struct Room {
        const char* node;          ///< the room's page
        const char* skeleton;      ///< its skeleton's files without ".json" / ".atlas"
        engine::Vec2 at;           ///< where the skeleton stands, as parts of the room's size
        const char* bottomButton;  ///< its button in the bottom row (tag room + 1)
        const char* guideLayer;    ///< the guide layer in its page
    };
    /// What a place is made of.
    struct Place {
        GameDataService::SCENE place;
        const char* layout;
        std::vector<Room> rooms;
        const char* leftButton;
        const char* rightButton;
        const char* guideAnchor;  ///< the enter button whose centre (at page 0) the finger points at
        int firstRoomTag;         ///< the tag of room 0's button
        /// The pending unlock is consumed before the rooms are worked out (the opened room shows at once)
        /// or after (it shows on the next entry).
        bool unlockBeforeRooms;
        /// The highest sub-level whose room an arcade win opens.
        int lastGameSubLevel;
    };

    /// The highest open room for sub-level `s` unlocked or not: 2s + u - 1 (u is true at s = 0).
    static int openRoomIndexFor(int s, bool u) { return 2 * s + (u ? 1 : 0) - 1; }

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;

    // Layout callbacks.
    void roomButtonPressed(engine::Ref* sender);
    void bottomButtonPressed(engine::Ref* sender);
    void leftButtonPressed(engine::Ref* sender);
    void rightButtonPressed(engine::Ref* sender);

    /// Starts the arcade game `gameId` in target mode with `target`, behind its target dialogue.
    void playMiniGameWithTargetMode(int gameId, int target);
    /// The alert of a locked room; its OK returns the view to the last open room.
    void showNeedAlert();
    /// The upgrade card of a new arcade game, or else the congratulation dialogue of a room just opened.
    void showUpgradeLayer();
    /// The congratulation's next button: the dialogue goes and the card of the room just opened comes.
    void showNewRoomUpgrade(engine::Ref* sender);
    /// Every bottom button enabled but the current room's; the arrows hidden at the ends.
    void reloadNavigationButtonsStatus();
    /// Open rooms coloured and animated, locked ones grey; every finger hidden.
    void reloadRoomLockStatus();

    int getPageIndex() const { return pageIndex; }
    int getOpenRoomIndex() const { return openRoomIndex; }
    bool getShowNewRoomCongratulation() const { return showNewRoomCongratulation; }
    engine::ui::PageView* getPageView() const { return _pages; }
    int getRoomCount() const { return static_cast<int>(place().rooms.size()); }
    /// Room i's page, its skeleton, its guide layer (null when missing).
    engine::Node* getRoom(int i) const;
    engine::skeleton::SkeletonNode* getRoomSkeleton(int i) const;
    GameGuideLayer* getGuideLayer(int i) const;

protected:
    PlaceRoomsLayer() = default;

    virtual const Place& place() const = 0;
    /// What an open room does when its button is pressed.
    virtual void openRoom(int room) = 0;
    /// The picture of the room that a win at sub-level `s` has opened ("" for none).
    virtual std::string newRoomPicture(int s) const = 0;

    /// The arcade room of slot k: the game and target of the place's level k.
    void playRoomGame(int slot);
    /// Pushes the instruction card of an activity (push mode: over the place; else in its place).
    static void pushInstructionCard(const std::string& title, const std::string& picture, sceneFactory factory,
                                    bool push);
    int subLevel() const;
    bool subLevelUnlocked() const;
    /// Clears the pending unlock; when it was set, the place's room is unlocked, the user level rises and
    /// the congratulation becomes due.
    void consumePendingUnlock();
    void scrollTo(int page);

    int pageIndex = 0;
    int openRoomIndex = 0;
    bool showNewRoomCongratulation = false;
    engine::ui::PageView* _pages = nullptr;  // in the tree
    engine::Node* _far = nullptr;            // in the tree
    engine::Node* _middle = nullptr;         // in the tree
};
