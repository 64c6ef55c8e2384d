#pragma once
// The developer's menu of five small games: a tap on a row opens that game in place of the menu. A game
// opened from here has no opener: when it is won or left it comes back to this menu.
#include "UICommon/LXIAPScene.h"
#include "engine/ext/TableView.h"

class TestMenu : public LXIAPScene, public engine::ext::TableViewDataSource, public engine::ext::TableViewDelegate {
public:
    static constexpr int kRows = 5;
    static constexpr int kTableTag = 1;
    static constexpr int kLabelTag = 1;

    ENGINE_CREATE_FUNC(TestMenu)
    static engine::Scene* scene();
    /// Replaces the running scene with the menu (the games' "backToMenu").
    static void open();
    bool init() override;

    /// Row `row`'s label ("BowelMazeEnter", ...), or null past the last row.
    static const char* rowLabel(ssize_t row);
    /// A new scene of row `row`'s game, set to come back here instead of popping; null past the last row.
    static engine::Scene* sceneForRow(ssize_t row);

    engine::Size cellSizeForTable(engine::ext::TableView*) override { return {480, 80}; }
    engine::ext::TableViewCell* tableCellAtIndex(engine::ext::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(engine::ext::TableView*) override { return kRows; }
    void tableCellTouched(engine::ext::TableView* table, engine::ext::TableViewCell* cell) override;

protected:
    TestMenu() = default;
};
