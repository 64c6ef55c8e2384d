#pragma once
// An earlier makeup room, kept beside the shop's makeup room and opened by no scene (NRMakeupScene::scene()
// makes it). A strip of tool cells (NRMakeupNode, one tool button each) runs along the bottom as a table
// turned on its side, always showing the first makeup category; above it a horizontal strip of item
// buttons shows the current category. Tapping an item stores it as the girl's makeup for its category
// (and puts it on the girl, when one was given with setMakeupCharactor). The room makes no girl and has
// no back or next of its own.
//
// Layouts "Ccs/RestPlace/Makeup/NRMakeupScene.csb" (root: this class; nodes "bg", "BottomBarPanel",
// "ListView_2" (the table's size, then removed) and "ScrollView_2") and "Ccs/RestPlace/Makeup/NRMakeupNode.csb"
// (root NRMakeupNode; nodes "toolButton", calling "ToolButton", and "button").
#include <string>
#include <vector>

#include "App/MakeupDataService.h"
#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "UICommon/LXIAPScene.h"
#include "engine/ext/TableView.h"

namespace engine {
class Scene;
namespace ui {
class Button;
class ScrollView;
}  // namespace ui
}  // namespace engine

class MakeupCharactorInterface;
class NRMakeupNode;

class NRMakeupNodeDelegate {
public:
    virtual ~NRMakeupNodeDelegate() = default;
    virtual void onButtonTouched(NRMakeupNode* node) = 0;
};

/// One tool cell of the strip.
class NRMakeupNode : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Node {
public:
    static constexpr const char* kLayout = "Ccs/RestPlace/Makeup/NRMakeupNode.csb";
    ENGINE_CREATE_FUNC(NRMakeupNode)

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;

    bool init() override { return Node::init(); }
    virtual NRMakeupNodeDelegate* getDelegate() const { return _delegate; }
    virtual void setDelegate(NRMakeupNodeDelegate* delegate) { _delegate = delegate; }
    virtual bool getEnable() const { return _enable; }
    /// Tints the cell white (enabled) or gray and enables or disables its "button".
    virtual void setEnable(bool enable);

    void toolButtonCallback(engine::Ref* sender);

protected:
    NRMakeupNode() = default;

    NRMakeupNodeDelegate* _delegate = nullptr;  // not retained
    bool _enable = false;
};

class NRMakeupScene : public engine::layout::CallbackProvider,
                      public qp::QPCcsFileInit,
                      public LXIAPScene,
                      public engine::ext::TableViewDataSource,
                      public engine::ext::TableViewDelegate,
                      public NRMakeupNodeDelegate {
public:
    static constexpr const char* kLayout = "Ccs/RestPlace/Makeup/NRMakeupScene.csb";
    static constexpr float kMusicVolume = 0.8f;
    static constexpr int kTableTag = 1;
    /// The tool cell inside each table cell.
    static constexpr int kCellNodeTag = 1;
    static constexpr float kItemSpacing = 160;
    static constexpr float kItemStart = 100;

    ENGINE_CREATE_FUNC(NRMakeupScene)
    /// A new scene holding the room loaded at the window size.
    static engine::Scene* scene();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    /// The tag of the touched target picks the category (tag / 11: 0 → 4, 1 → 1, 2 → 0, 3 → 2, 4 → 3; any
    /// other keeps it), and the item strip follows. Always claimed.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    ssize_t numberOfCellsInTableView(engine::ext::TableView* table) override;
    engine::ext::TableViewCell* tableCellAtIndex(engine::ext::TableView* table, ssize_t index) override;
    void tableCellTouched(engine::ext::TableView*, engine::ext::TableViewCell*) override {}
    engine::Size cellSizeForTable(engine::ext::TableView* table) override;
    void onButtonTouched(NRMakeupNode*) override {}

    virtual MakeupCharactorInterface* getMakeupCharactor() const { return _girl; }
    virtual void setMakeupCharactor(MakeupCharactorInterface* girl) { _girl = girl; }

    /// The item strip for the current category: one button per item, made, reused or removed.
    void reloadBottomBarItem();
    /// An item button: its item (by tag) of the current category put on and stored.
    void reloadPeople(engine::Ref* sender);

    int getCurrentTypeIndex() const { return currentTypeIndex; }
    engine::ext::TableView* getTableView() const { return _tableView; }
    engine::ui::ScrollView* getItemScrollView() const { return itemScrollView; }
    const std::vector<engine::ui::Button*>& getItemButtons() const { return itemButtons; }

protected:
    NRMakeupScene() = default;

    void refreshTypes();
    engine::Node* find(const std::string& name) const;

    engine::Size _cellSize;
    engine::ext::TableView* _tableView = nullptr;  // in "BottomBarPanel"
    std::vector<MakeupType> _types;
    int currentTypeIndex = 0;
    engine::ui::ScrollView* itemScrollView = nullptr;  // in the tree
    std::vector<engine::ui::Button*> itemButtons;      // children of the item strip
    MakeupCharactorInterface* _girl = nullptr;         // not retained
};
