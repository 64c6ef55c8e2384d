#pragma once
// A scroll view that lines its items up: top to bottom (vertical, the default) or left to right, with
// a margin between items and a gravity across the line. The inner container grows to hold them all.
// The items are placed before the next frame's update or drawing, or at once with forceDoLayout().
// A tap on an item (a touch that does not become a drag) reports ON_SELECTED_ITEM_START on the way
// down and ON_SELECTED_ITEM_END on release, with getCurSelectedIndex() set.
#include <functional>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine::ui {

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    using ListCallback = std::function<void(Ref* sender, EventType type)>;

    static ListView* create();
    bool init() override;

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, ssize_t index);
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    /// nullptr for an index out of range.
    Widget* getItem(ssize_t index) const;
    const std::vector<Widget*>& getItems() const { return _items; }
    /// -1 when the item is not in the list.
    ssize_t getIndex(const Widget* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return _margin; }
    void setGravity(Gravity gravity);
    void setDirection(Direction direction) override;
    ssize_t getCurSelectedIndex() const { return _selectedIndex; }
    void addEventListener(ListCallback callback) { _listCallback = std::move(callback); }

    /// Scrolls so that the item's top (vertical) or left (horizontal) edge meets the view's.
    void scrollToItem(ssize_t index, float time, bool attenuated = true);
    void jumpToItem(ssize_t index) { scrollToItem(index, 0, false); }

    void update(float dt) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    ListView() = default;
    ~ListView() override;

protected:
    void doLayout() override;
    void beforeVisit() override;
    /// The inner container position that shows item `index` at the start of the view.
    Vec2 positionForItem(ssize_t index) const;

    std::vector<Widget*> _items;  // retained, children of the inner container
    float _margin = 0;
    Gravity _gravity = Gravity::CENTER_HORIZONTAL;
    ssize_t _selectedIndex = -1;
    ListCallback _listCallback;
};

}  // namespace engine::ui
