#pragma once
// The town map, the hub of a game day: the five places as buttons, the girl's small figure walking from the
// place she last reached to the place now due, the calendar popped when a day begins, and a finger on the
// place to tap next. It opens the places (a place intro, or the hospital seen from the street), the
// collection book and the arcade, and goes back to the start screen. Everything it shows comes from the
// game state, and every visit builds a new map.
//
// Layout "Ccs/Map/MapScene/MapScene.csb" (root: this class):
//   "bg"                      the town; its children tagged 0..4 are the place buttons (0 home, 1 hospital,
//                             2 shop, 3 park, 4 photo studio), each with a marker child tagged 1
//   tag 1 → tag 200000        the path node: the place points tagged 0..4; the figure walks in it
//   tag 2 → tag 3             the calendar ("calendar")
//   "GameGuideLayer", "CommonUILayer", "new" (the book's badge), "ADPanel"
// Click callbacks: "openHomeCallback", "openGymnasiumCallback", "openPhotoStudioCallback",
// "openParkCallback", "openShopCallback", "openhandBook", "openMinigame", "onBackCallback".
//
// The road of the figure: index 0 home, 1 photo studio, 2 park, 3 shop, 4 hospital, then back the same
// way (5 shop, 6 park, 7 photo studio, 8 home). Main level L walks from index (L = 1: 0, else L + 2) to
// L + 3; the button and marker of L are those of place L, home for L = 5.
#include <string>
#include <vector>

#include "App/GameDataService.h"
#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "Map/MapPlayerNode.h"
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class CalendarLayer;

class MapScene : public engine::layout::CallbackProvider,
                 public qp::QPCcsFileInit,
                 public LXIAPScene,
                 public MapPlayerNodeDelegate {
public:
    static constexpr int kLayerTag = 1;
    static constexpr const char* kLayout = "Ccs/Map/MapScene/MapScene.csb";
    static constexpr const char* kCommonUILayout = "Ccs/Extension/UICommon/CommonUILayer/CommonUILayer.csb";
    static constexpr int kPathHolderTag = 1;
    static constexpr int kPathTag = 200000;
    static constexpr int kCalendarHolderTag = 2;
    static constexpr int kCalendarTag = 3;
    static constexpr int kMarkerTag = 1;
    static constexpr int kPlaces = 5;
    static constexpr float kWalkSpeed = 200;
    static constexpr const char* kPlayerName = "player";
    static constexpr const char* kSwallowLayerName = "swallowLayer";
    static constexpr int kSwallowLayerOrder = 1000;

    ENGINE_CREATE_FUNC(MapScene)
    /// A new scene holding the map layer loaded at the window size (z-order 0, tag 1).
    static engine::Scene* scene();

    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void moveIsFinished(int index) override;

    /// Pops the calendar and plays "sound/full_game_in.mp3" 0.2 s later (timer "delayPopCalendarSound").
    void popCalendar();
    /// The calendar has closed or a walk has ended: the finger on the place due, or the walk still due.
    void onShowGuaidFinger();
    /// Place buttons 1..4 are enabled up to the main level.
    void refreshButton();
    void addSwallowListener();
    void removeSwallowListener();
    void backCallback(engine::Ref* sender);
    void changeScene(int n);

    // Layout callbacks.
    void openHomeCallback(engine::Ref* sender);
    void openGymnasiumCallback(engine::Ref* sender);
    void openPhotoStudioCallback(engine::Ref* sender);
    void openParkCallback(engine::Ref* sender);
    void openShopCallback(engine::Ref* sender);
    void openhandBook(engine::Ref* sender);
    void openMinigame(engine::Ref* sender);
    void onBackCallback(engine::Ref* sender);

    /// The nine points of the road, built from the place points (index 0 P0, then P4, P3, P2, P1, P2, P3,
    /// P4, P0).
    static std::vector<engine::Vec2> walkPath(const std::vector<engine::Vec2>& placePoints);
    /// The road of main level `level`: from and to index.
    static int walkFrom(int level) { return level == 1 ? 0 : level + 2; }
    static int walkTo(int level) { return level + 3; }
    /// The button tag of a main level (level 5 is home).
    static int buttonTagOf(int level) { return level == GameDataService::HOM ? GameDataService::HND : level; }

    CalendarLayer* getCalendar() const;
    MapPlayerNode* getPlayer() const { return _player; }
    /// The place button tagged `tag` (0..4), or null.
    engine::Node* getPlaceButton(int tag) const;
    /// The place point tagged `tag` (0..4), or null.
    engine::Node* getPlacePoint(int tag) const;
    int getPlayerPointIndex() const { return playerPointIndex; }
    int getLastLevel() const { return lastLevel; }

protected:
    MapScene() = default;
    /// The button of main level `level` bounces and the figure walks its road, touches swallowed meanwhile.
    void startWalk(int level);
    engine::Node* pathNode() const;

    int playerPointIndex = 0;
    int lastLevel = 5;
    MapPlayerNode* _player = nullptr;  // a child of the path node
    engine::Node* _bg = nullptr;
};
