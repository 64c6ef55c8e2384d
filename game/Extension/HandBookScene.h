#pragma once
// The collection book ("Ccs/Extension/Pack/HandBookScene/HandBookScene.csb"): a scrolling list of every
// activity, six rows to the visible list. Unlocked rows are white and open the activity's instruction
// card; new ones pulse their badge; locked rows are grey and inert. Leaving the book clears every new
// mark. While the book (and an activity opened from it) runs, the game state's from-book flag is set.
//
// Layout: a background "bg", a container at tag 2 holding the list's placeholder "ListView" (its size
// and position only; anchored at its bottom middle), and a close button whose click is "onCloseButton".
// The close returns, 0.6 s later, to the scene registered under "willReplaceScene", or to a new town map.
#include <string>

#include "Extension/HandBookNode.h"
#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "UICommon/LXIAPScene.h"
#include "engine/ext/TableView.h"

namespace engine {
class Scene;
}

class HandBookScene : public engine::layout::CallbackProvider,
                      public qp::QPCcsFileInit,
                      public LXIAPScene,
                      public engine::ext::TableViewDataSource,
                      public engine::ext::TableViewDelegate,
                      public HandBookNodeDelegate {
public:
    static constexpr const char* kLayoutFile = "Ccs/Extension/Pack/HandBookScene/HandBookScene.csb";
    static constexpr int kContainerTag = 2;
    static constexpr int kTableTag = 1;
    static constexpr int kVisibleRows = 6;
    static constexpr float kCloseDelay = 0.6f;

    ENGINE_CREATE_FUNC(HandBookScene)
    /// A new scene holding the book at the window size.
    static engine::Scene* scene();

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override;
    void onEnter() override;
    void onExit() override;

    ssize_t numberOfCellsInTableView(engine::ext::TableView* table) override;
    engine::ext::TableViewCell* tableCellAtIndex(engine::ext::TableView* table, ssize_t idx) override;
    void tableCellTouched(engine::ext::TableView*, engine::ext::TableViewCell*) override {}
    engine::Size cellSizeForTable(engine::ext::TableView* table) override;
    void onButtonTouched(HandBookNode* node) override;

    void onCloseCallback(engine::Ref* sender);
    void delayCloseCallback(float dt);

    engine::ext::TableView* getTableView() const { return _table; }

protected:
    HandBookScene() = default;

    float _cellWidth = 0;
    float _cellHeight = 0;
    engine::ext::TableView* _table = nullptr;  // child of the container
};
