/*
 * Shows a table with one row per game and swaps the running scene for the game whose row is
 * tapped. The layer is both data source and delegate of its table, so the table asks it for cells
 * and hands it the touches. Labels and scene factories come from one constant table, indexed by
 * row.
 */
#include "GamePlay/TestMenu.h"

#include "GamePlay/JuiceMakerGameScene.h"
#include "GamePlay/MazeGames.h"
#include "GamePlay/PuzzleGames.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"

namespace {
struct Row {
    const char* label;
    engine::Scene* (*scene)();
};
// The position in this table is the row number. Fewer entries than kRows would still compile and
// leave a row with a null label and a null factory.
constexpr Row kRowTable[TestMenu::kRows] = {
    {"BowelMazeEnter", &BowelMazeGameScene::scene},
    {"NoseMazeEnter", &NoseMazeGameScene::scene},
    {"KeyPuzzleEnter", &KeyPuzzleGameScene::scene},
    {"EarPuzzleEnter", &EarPuzzleGameScene::scene},
    {"MakeJuiceEnter", &JuiceMakerGameScene::scene},
};
}  // namespace

engine::Scene* TestMenu::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (TestMenu* menu = TestMenu::create()) scene->addChild(menu);
    return scene;
}

void TestMenu::open() { engine::Director::getInstance()->replaceScene(scene()); }

bool TestMenu::init() {
    if (!LXIAPScene::init()) return false;
    auto* table = engine::ext::TableView::create(this, engine::Director::getInstance()->getWinSize());
    if (!table) return false;
    addChild(table, 0, kTableTag);
    table->setPosition(engine::Vec2::ZERO);
    // Delegate and fill order are set before reloadData() so that the first layout already uses
    // them.
    table->setDelegate(this);
    table->setVerticalFillOrder(engine::ext::TableView::VerticalFillOrder::TOP_DOWN);
    table->reloadData();
    return true;
}

const char* TestMenu::rowLabel(ssize_t row) { return row >= 0 && row < kRows ? kRowTable[row].label : nullptr; }

engine::Scene* TestMenu::sceneForRow(ssize_t row) {
    if (row < 0 || row >= kRows) return nullptr;
    engine::Scene* scene = kRowTable[row].scene();
    if (!scene) return nullptr;
    // Opened here, a game has nobody under it to pop back to: it comes back to the menu instead.
    for (engine::Node* child : scene->getChildren())
        if (auto* game = dynamic_cast<MiniGameLayer*>(child)) game->setReturnScene(&TestMenu::scene);
    return scene;
}

// A dequeued cell still shows the row it served before, so the text is written for new and reused
// cells alike.
engine::ext::TableViewCell* TestMenu::tableCellAtIndex(engine::ext::TableView* table, ssize_t idx) {
    engine::ext::TableViewCell* cell = table->dequeueCell();
    if (!cell) {
        cell = engine::ext::TableViewCell::create();
        engine::Label* label = engine::Label::createWithSystemFont("", "Marker Felt", 40);
        label->setPosition(engine::Vec2(240, 20));
        // The table has the same tag value, 1, but under another parent; the lookup below searches
        // the cell's own children.
        cell->addChild(label, 0, kLabelTag);
    }
    if (auto* label = dynamic_cast<engine::Label*>(cell->getChildByTag(kLabelTag)))
        label->setString(rowLabel(idx) ? rowLabel(idx) : "");
    return cell;
}

void TestMenu::tableCellTouched(engine::ext::TableView*, engine::ext::TableViewCell* cell) {
    // A null cell or an empty result from sceneForRow() leaves the menu running.
    if (engine::Scene* scene = cell ? sceneForRow(cell->getIdx()) : nullptr) engine::Director::getInstance()->replaceScene(scene);
}
