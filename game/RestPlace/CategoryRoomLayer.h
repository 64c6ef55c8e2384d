#pragma once
// The layer the wardrobe rooms and the photo studio are built on: the root of the room's layout (it answers
// the layout's click callbacks; touch and event callbacks it has none), a scene of the game, and what the
// room keeps of its row of five category buttons and the item bar under it: the open category and the one
// before, the item chosen in each category, which buttons have been revealed and which categories tried in
// this visit, and the bar's scroll view with its item buttons.
#include <map>
#include <string>
#include <vector>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "UICommon/LXIAPScene.h"

namespace engine::ui {
class Button;
class ScrollView;
}  // namespace engine::ui

class CommonUILayer;

class CategoryRoomLayer : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public LXIAPScene {
public:
    static constexpr int kCategories = 5;
    /// The level the rooms read their catalogues at: every item is theirs.
    static constexpr int kRoomLevel = 10;
    /// The background music's volume on every entry.
    static constexpr float kMusicVolume = 0.3f;

    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }
    /// The scene base's handler; the first end of the entering transition is past.
    void onEnterTransitionDidFinish() override;

    int getCurrentTypeIndex() const { return currentTypeIndex; }
    const std::vector<engine::ui::Button*>& getItemButtons() const { return itemButtons; }

protected:
    CategoryRoomLayer() = default;

    int currentTypeIndex = -1;   // none open
    int previousTypeIndex = -1;  // the one open before the last category tap
    std::map<int, int> selectedItemIndex;
    bool nextButtonShown = false;
    bool typeButtonShown[kCategories] = {};
    bool typeTried[kCategories] = {};
    float itemCellWidth = 0;
    engine::ui::ScrollView* itemScrollView = nullptr;  // in the tree
    std::vector<engine::ui::Button*> itemButtons;      // children of the scroll view
    CommonUILayer* commonBar = nullptr;                // in the tree
};
