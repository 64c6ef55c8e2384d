/*
 * Runs a makeup room with two strips fed by the shared MakeupDataService. The first onEnter builds
 * both: a table that takes its cells from the first makeup type, and a scroll view of item buttons
 * that follows currentTypeIndex. A touch changes currentTypeIndex and rebuilds the item strip; a
 * tap on an item button ends in reloadPeople, which dresses the girl, if there is one, and stores
 * the item. A button's tag is its index in the current category's item list, so the strip and that
 * list have to stay in step. The layout's nodes must be in place before onEnter, because it finds
 * them by name.
 */
#include "RestPlace/NRMakeupScene.h"

#include "App/BXAD.h"
#include "App/GameApplication.h"
#include "App/GirlCharactor.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCSLoader.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

QP_CCS_READER(NRMakeupNode);
QP_CCS_READER(NRMakeupScene);

namespace {

MakeupDataService* makeup() { return qp::Singleton<MakeupDataService>::getInstance(); }

/// Gives a button the item picture for both its normal and its disabled look.
void showIcon(engine::ui::Button* button, const std::string& icon) {
    // A null button is accepted, so callers can pass the result of a failed dynamic_cast straight
    // in.
    if (!button) return;
    button->loadTextureNormal(icon);
    button->loadTextureDisabled(icon);
}

}  // namespace

// ---- the tool cell ----------------------------------------------------------------------------------

engine::layout::ClickCallback NRMakeupNode::onLocateClickCallback(const std::string& name) {
    // The key "ToolButton" has to equal the callback name written in the layout; the node that
    // shows the icon is a different name, "toolButton".
    return qp::locateClickCallback(this, name, {{"ToolButton", &NRMakeupNode::toolButtonCallback}});
}

void NRMakeupNode::toolButtonCallback(engine::Ref*) {
    if (_delegate) _delegate->onButtonTouched(this);
}

// The flag and the tint change even when the cell has no "button"; only the last step is skipped
// then.
void NRMakeupNode::setEnable(bool enable) {
    _enable = enable;
    setColor(enable ? engine::Color3B::WHITE : engine::Color3B::GRAY);
    if (auto* button = dynamic_cast<engine::ui::Button*>(rewards::seek(this, "button"))) button->setEnabled(enable);
}

// ---- the room ---------------------------------------------------------------------------------------

engine::Scene* NRMakeupScene::scene() { return scenelayout::sceneOfLayout<NRMakeupScene>(kLayout, "NRMakeupScene"); }

bool NRMakeupScene::init() { return LXIAPScene::init(); }

void NRMakeupScene::onExit() { LXIAPScene::onExit(); }

// The const_cast is there because seek is given a mutable node; the node handed back can be
// changed by the caller even though this method is const.
engine::Node* NRMakeupScene::find(const std::string& name) const { return rewards::seek(const_cast<NRMakeupScene*>(this), name); }

void NRMakeupScene::refreshTypes() { _types = makeup()->getAllMakeupTypes(); }

void NRMakeupScene::onEnter() {
    LXIAPScene::onEnter();
    BXAD::showAD(false, true, 0);
    engine::AudioEngine::getInstance()->setMusicVolume(kMusicVolume);
    // The lines above run on each enter, those below only once. Without the flag a second enter
    // would look for a "ListView_2" that is already removed and would turn to the log branch.
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    if (engine::Node* bg = find("bg"))
        qp::Singleton<qp::QPUIHelper>::getInstance()->fixNodeWithContentMode(bg, this, qp::QPUIHelper::ContentModeFill);
    // Set before the table exists, because the table gets its cell size from cellSizeForTable,
    // which returns this field.
    _cellSize = engine::Size(129 * sizeScale * 0.5f, 200 * sizeScale * 0.5f);

    engine::Node* bar = find("BottomBarPanel");
    engine::Node* placeholder = find("ListView_2");
    if (bar && placeholder) {
        // The placeholder only lends its size, so it must still be in the tree here and is removed
        // after the table is made.
        _tableView = engine::ext::TableView::create(this, placeholder->getContentSize());
        if (_tableView) {
            _tableView->setAnchorPoint(engine::Vec2(0, 1));
            _tableView->setPosition(engine::Vec2(0, getContentSize().height));
            _tableView->setDelegate(this);
            bar->addChild(_tableView, 0, kTableTag);
            _tableView->setVerticalFillOrder(engine::ext::TableView::VerticalFillOrder::TOP_DOWN);
            _tableView->reloadData();
        }
        placeholder->removeFromParent();
    } else {
        engine::log("NRMakeupScene: no \"BottomBarPanel\" or no \"ListView_2\" for the tool strip");
    }
    // With the top left corner pinned at the origin, a quarter turn counterclockwise makes the
    // bar's downward direction point right and its rightward direction point up. The table's
    // top-down order therefore reads from left to right on screen.
    if (bar) {
        bar->setAnchorPoint(engine::Vec2(0, 1));
        bar->setRotation(-90);
        bar->setPosition(engine::Vec2(0, 0));
    }

    refreshTypes();
    itemScrollView = dynamic_cast<engine::ui::ScrollView*>(find("ScrollView_2"));
    if (!itemScrollView) engine::log("NRMakeupScene: no item strip \"ScrollView_2\"");
    reloadBottomBarItem();
}

// ---- the tool strip ---------------------------------------------------------------------------------

ssize_t NRMakeupScene::numberOfCellsInTableView(engine::ext::TableView*) {
    // The types are read again with each count. With no type the count is 0, which also keeps
    // _types[0] from being read on an empty list.
    refreshTypes();
    return _types.empty() ? 0 : static_cast<ssize_t>(makeup()->getAllMakeupItemsByType(_types[0]).size());
}

engine::Size NRMakeupScene::cellSizeForTable(engine::ext::TableView*) { return _cellSize; }

engine::ext::TableViewCell* NRMakeupScene::tableCellAtIndex(engine::ext::TableView* table, ssize_t index) {
    // The table keeps table cells; each one holds a loaded tool cell, turned upright against the strip.
    engine::ext::TableViewCell* cell = table ? table->dequeueCell() : nullptr;
    // Only a new cell loads the layout; a dequeued one still carries its tool node under
    // kCellNodeTag. If the layout fails to load, the empty cell is still returned, so the table
    // gets a cell either way.
    if (!cell) {
        cell = engine::ext::TableViewCell::create();
        if (auto* tool = dynamic_cast<NRMakeupNode*>(qp::QPCSLoader::createNode(NRMakeupNode::kLayout))) {
            tool->setDelegate(this);
            tool->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            tool->setPosition(engine::Vec2(_cellSize.width * 0.5f, _cellSize.height * 0.5f));
            // Cancels the bar's turn of -90, so the icon stands upright.
            tool->setRotation(90);
            cell->addChild(tool, 0, kCellNodeTag);
        } else {
            engine::log("NRMakeupScene: the tool cell \"%s\" does not load", NRMakeupNode::kLayout);
        }
    }
    // Done for reused cells too, since a dequeued cell still shows the icon of the index it served
    // before.
    engine::Node* tool = cell->getChildByTag(kCellNodeTag);
    if (tool && !_types.empty()) {
        const std::vector<MakeupItem> items = makeup()->getAllMakeupItemsByType(_types[0]);
        if (index >= 0 && index < static_cast<ssize_t>(items.size()))
            showIcon(dynamic_cast<engine::ui::Button*>(rewards::seek(tool, "toolButton")), items[index].icon);
    }
    return cell;
}

// ---- the item strip ---------------------------------------------------------------------------------

void NRMakeupScene::reloadBottomBarItem() {
    refreshTypes();
    // Stays empty when currentTypeIndex is outside the type list, and the loop below then removes
    // all the buttons.
    std::vector<MakeupItem> items;
    if (currentTypeIndex >= 0 && currentTypeIndex < static_cast<int>(_types.size()))
        items = makeup()->getAllMakeupItemsByType(_types[currentTypeIndex]);
    if (!itemScrollView) return;
    // One button per item of this category, whatever the count of the first one was.
    while (itemButtons.size() > items.size()) {
        // Buttons go from the back only, so the rest keep tag == index. Going from 5 items to 3
        // drops tags 4 and 3 and leaves 0 to 2 to be given new icons.
        itemButtons.back()->removeFromParent();
        itemButtons.pop_back();
    }
    const float height = itemScrollView->getContentSize().height;
    for (size_t j = 0; j < items.size(); ++j) {
        if (j == itemButtons.size()) {
            engine::ui::Button* button = engine::ui::Button::create();
            // The listener holds no item: reloadPeople looks it up at the tap from the tag and the
            // current category, so a button can be reused for another category unchanged.
            button->addClickEventListener([this](engine::Ref* sender) { reloadPeople(sender); });
            button->setTag(static_cast<int>(j));
            // Button 2 sits at x = 160 * 2 + 100 = 420; with three items the inner width set below
            // is 100 + 480 = 580.
            button->setPosition(engine::Vec2(kItemSpacing * j + kItemStart, 0.5f * height));
            itemScrollView->addChild(button);
            itemButtons.push_back(button);
        }
        showIcon(itemButtons[j], items[j].icon);
    }
    itemScrollView->setInnerContainerSize(engine::Size(kItemStart + kItemSpacing * items.size(), height));
}

void NRMakeupScene::reloadPeople(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    // Both the category and the tag are checked against freshly read lists, as either could be out
    // of range by the time of the tap.
    if (!button || currentTypeIndex < 0 || currentTypeIndex >= static_cast<int>(_types.size())) return;
    const std::vector<MakeupItem> items = makeup()->getAllMakeupItemsByType(_types[currentTypeIndex]);
    const int j = button->getTag();
    if (j < 0 || j >= static_cast<int>(items.size())) return;
    if (_girl) _girl->changeMakeupItem(items[j]);
    // Stored whether or not a girl is set, so the choice is kept even when nothing on screen
    // changes.
    makeup()->setUserMakeupItem(items[j]);
}

bool NRMakeupScene::onTouchBegan(engine::Touch*, engine::Event* event) {
    engine::Node* target = event ? event->getCurrentTarget() : nullptr;
    if (target) {
        static constexpr int kCategoryOfQuotient[] = {4, 1, 0, 2, 3};
        // Integer division groups the tags in blocks of eleven: tags 22 to 32 give 2, which
        // selects category 0. A tag of 55 or more leaves the category as it was, and the strip is
        // still reloaded.
        const int quotient = target->getTag() / 11;
        if (quotient >= 0 && quotient < 5) currentTypeIndex = kCategoryOfQuotient[quotient];
    }
    reloadBottomBarItem();
    return true;
}
