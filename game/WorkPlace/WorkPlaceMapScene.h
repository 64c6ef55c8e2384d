#pragma once
// The clinic floor, the hospital's hub: six rooms along a corridor in a vertically scrolling plan, worked
// strictly in order (0 the dressing room, 1 the woman, 2 the man, 3 the old woman, 4 the old man, 5 the
// pharmacy), and the walking figure (the girl in her own clothes before the dressing room, the nurse after
// it) that goes from door to door as the work advances. Between two rooms, from the woman's on, a task
// stands in the corridor: the nurse box's chest offers an arcade game in target mode or, when a rewarded
// video is ready, a video that skips the task; passing it opens the next room.
//
// The floor keeps no progress of its own: every entry derives what it shows from the hospital's place in
// the game state (sub-level s = rooms finished today, 0 to 6; the unlock, dirty and new-task flags; the
// pending unlock of a won target game). The rooms' own scenes raise the sub-level; the floor turns a
// passed task into the unlock of the due room.
//
// Layout "Ccs/WorkPlace/WorkPlaceMapScene/WorkPlaceMapScene.csb" (root: this class):
//   "ScrollView_1"                the floor plan, with the buttons "roombtn_0".."roombtn_5" and "playBtn_0"..
//                                 "playBtn_5" (tagged with their room, callback "NodeButton"), "miniButton_0"..
//                                 "miniButton_4" (task k opens room k + 1; tagged k, callback
//                                 "MiniGameButton") and "nodePanel", the corridor: its child tagged 101 is
//                                 the entrance, its children tagged 0..16 the path points 1..17
//   "uiPanel"                     the buttons over the plan: back (callback "backButton") and the arcade
//                                 "miniButton" (callback "miniGameCallback"), shown once the day's six rooms
//                                 are done
//   "ADPanel"                     the ad bar's place (no height: the banner is never shown)
// Path points: 0 the entrance, room r's door 3r + 2, the task point before room r (r >= 1) 3r, and 3r + 1
// between the two.
#include <string>
#include <vector>

#include "App/SceneFactory.h"
#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "Map/MapPlayerNode.h"
#include "UICommon/LXIAPScene.h"
#include "engine/core/Math.h"

namespace engine {
class Scene;
namespace ui {
class Button;
class ScrollView;
}  // namespace ui
}  // namespace engine

class WorkPlaceMapScene : public engine::layout::CallbackProvider,
                          public qp::QPCcsFileInit,
                          public LXIAPScene,
                          public MapPlayerNodeDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/WorkPlaceMapScene/WorkPlaceMapScene.csb";
    static constexpr int kRooms = 6;
    static constexpr int kTasks = 5;
    static constexpr int kPathPoints = 18;
    static constexpr int kEntranceTag = 101;
    static constexpr int kTaskBoxTag = 10086;
    static constexpr int kKeyBoxTag = 999;
    static constexpr int kBoxOrder = 1000;
    static constexpr int kPlayerOrder = 100;
    static constexpr float kWalkSpeed = 100;
    static constexpr const char* kPlayerName = "player";
    static constexpr const char* kTouchSound = "sound/touch.mp3";
    static constexpr const char* kLockedRoomText = "Please play this mini game to unlock next room";
    static constexpr const char* kSkipVideoPlacement = "SkipMiniGameTask";
    static constexpr const char* kArcadeSource = "FromWorkPlace";

    ENGINE_CREATE_FUNC(WorkPlaceMapScene)
    /// A new scene holding the floor loaded at the window size.
    static engine::Scene* scene();

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override;
    void onEnter() override;
    /// A rewarded video of the skip type was watched: the due room opens and the key chest comes up.
    void videoUnlockToolBegan() override;
    /// The figure's walk ended (ignored while `ignoreArrival`): at the task point the task chest comes up.
    void moveIsFinished(int point) override;

    void onNodeButtonClick(engine::Ref* sender);
    void onMiniGameButtonClick(engine::Ref* sender);
    void backButton(engine::Ref* sender);
    void miniGameCallback(engine::Ref* sender);

    /// Pushes the room's instruction card; its play button puts the room's scene in the floor's place.
    void replaceWorkPlaceScene(int room);
    /// Rooms enabled or grey, the due room bobbing, the task buttons, then the chest or walk due.
    void refreshNodeColor();
    /// The button bobs when it is the due room's; any bob it had stops.
    void downUpAnimation(engine::ui::Button* roomButton);
    /// The walk to a new task point, or the key chest of a passed task.
    void showUpgradeLayer();
    /// The task chest (false) or the opened chest with the key (true); one of each kind at a time.
    void openBoxHint(bool withKey);
    /// Stores and returns the resting pose for a stop at the point: 1 for odd points, 2 for even.
    int setPlayerDirection(int point);
    /// Starts the task of the due room: the arcade game and target of the floor's arcade level.
    void playTaskGame();
    /// Holds a target-mode request for the game and pushes its pre-game page with the target dialogue.
    void playMiniGameWithTargetMode(int gameId, int target);

    /// The first scene of a room (null outside 0..5).
    static sceneFactory roomFactory(int room);
    /// The room's entry in the collection book.
    static int handBookNumberOf(int room) { return room + 2; }
    /// Path points of room r.
    static int doorPoint(int room) { return 3 * room + 2; }
    static int taskPoint(int room) { return 3 * room; }

    // What the floor holds, for whoever looks at it.
    engine::ui::ScrollView* getScrollView() const { return scrollView; }
    MapPlayerNode* getWalker() const { return walker; }
    engine::ui::Button* getRoomButton(int room) const;
    engine::ui::Button* getPlayButton(int room) const;
    engine::ui::Button* getTaskButton(int task) const;
    bool isKeyDue() const { return keyDue; }
    bool isIgnoringArrival() const { return ignoreArrival; }
    int getPlayerDirection() const { return playerDirection; }

protected:
    WorkPlaceMapScene() = default;
    void firstEntrySetUp(int subLevel);
    void placeWalker(int subLevel);
    void setRoomTouches(bool enabled);
    /// The walker walks between two path points (clamped to the path) and rests in the pose of the last.
    void walk(int from, int to);
    void showLockedRoomAlert();

    int lastRoom = 5;
    bool keyDue = false;
    engine::ui::ScrollView* scrollView = nullptr;
    std::vector<engine::ui::Button*> roomButtons;  // children of the plan
    std::vector<engine::ui::Button*> taskButtons;
    std::vector<engine::ui::Button*> playButtons;
    std::vector<engine::Vec2> roomButtonRest;      // where each room button stands when it does not bob
    MapPlayerNode* walker = nullptr;               // a child of "nodePanel"
    int playerDirection = 2;
    engine::Size visibleSize;
    bool ignoreArrival = true;
};
