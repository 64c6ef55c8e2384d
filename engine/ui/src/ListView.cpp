/*
 * Scrolls a single column or row of widgets. _items gives their order and holds one reference to
 * each, while the same widgets are children of the inner container, so adding and removing must
 * change both together. Such changes request a layout, which update, beforeVisit or scrollToItem
 * carries out once it is due: it fits the container to the items and places them. Touches reported
 * by the items set the selected index and reach the list callback.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::ui {

ListView* ListView::create() { return createObject<ListView>(); }

ListView::~ListView() {
    // Gives back the references taken in insertCustomItem.
    for (Widget* w : _items) w->release();
}

bool ListView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::VERTICAL);
    return true;
}

void ListView::setDirection(Direction direction) {
    if (direction == Direction::BOTH || direction == Direction::NONE) {
        log("ListView: a list scrolls one way; keeping vertical");
        direction = Direction::VERTICAL;
    }
    ScrollView::setDirection(direction);
    // Each call resets the gravity to centred, since the previous one may belong to the other
    // axis. A different gravity therefore has to be set after the direction.
    _gravity = direction == Direction::VERTICAL ? Gravity::CENTER_HORIZONTAL : Gravity::CENTER_VERTICAL;
    requestDoLayout();
}

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, ssize_t(_items.size())); }

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    if (!item) return ENGINE_MISUSE("ListView: no item to insert");
    if (item->getParent()) return ENGINE_MISUSE("ListView: the item has a parent already");
    // An index out of range is moved to the nearest end: with three items, -1 inserts at the front
    // and 10 appends.
    index = std::clamp<ssize_t>(index, 0, ssize_t(_items.size()));
    item->retain();
    _items.insert(_items.begin() + index, item);
    _inner->addChild(item);
    requestDoLayout();
}

void ListView::removeItem(ssize_t index) {
    if (index < 0 || index >= ssize_t(_items.size())) {
        log("ListView: no item %zd to remove", index);
        return;
    }
    Widget* item = _items[size_t(index)];
    _items.erase(_items.begin() + index);
    // The list's own reference keeps the item alive through this call; it is given up only on the
    // next line.
    _inner->removeChild(item, true);
    item->release();
    if (_selectedIndex >= ssize_t(_items.size())) _selectedIndex = -1;
    requestDoLayout();
}

// For an empty list this passes -1, which removeItem logs and otherwise ignores.
void ListView::removeLastItem() { removeItem(ssize_t(_items.size()) - 1); }

void ListView::removeAllItems() {
    while (!_items.empty()) removeLastItem();
}

// List items are children of the inner container, so they are taken out here together with their
// entry and reference. Other nodes are left to the base class.
void ListView::removeChild(Node* child, bool cleanup) {
    auto it = std::find(_items.begin(), _items.end(), child);
    if (it != _items.end()) {
        Widget* item = *it;
        _items.erase(it);
        _inner->removeChild(item, cleanup);
        item->release();
        requestDoLayout();
        return;
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    for (Widget* w : _items) w->release();
    _items.clear();
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    requestDoLayout();
}

Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || index >= ssize_t(_items.size())) return nullptr;
    return _items[size_t(index)];
}

ssize_t ListView::getIndex(const Widget* item) const {
    auto it = std::find(_items.begin(), _items.end(), item);
    return it == _items.end() ? -1 : ssize_t(it - _items.begin());
}

void ListView::setItemsMargin(float margin) {
    _margin = margin;
    requestDoLayout();
}

void ListView::setGravity(Gravity gravity) {
    _gravity = gravity;
    requestDoLayout();
}

void ListView::update(float dt) {
    // Done before the base update, so that scrolling works with the current container size.
    if (_doLayoutDirty) forceDoLayout();
    ScrollView::update(dt);
}

void ListView::beforeVisit() {
    if (_doLayoutDirty) forceDoLayout();
}

// The first loop adds up the scaled lengths, with a margin before every item but the first; the
// second places the items. In a column, heights of 40 and 60 with a margin of 10 give 110. With an
// inner height of 110, the first item's bottom is at 70, the cursor moves to 60, and the second
// item's bottom is at 0.
void ListView::doLayout() {
    const bool vertical = _direction == Direction::VERTICAL;
    float total = 0;
    for (size_t i = 0; i < _items.size(); ++i) {
        const Size s = _items[i]->getContentSize();
        total += (vertical ? s.height * _items[i]->getScaleY() : s.width * _items[i]->getScaleX()) + (i ? _margin : 0);
    }
    setInnerContainerSize(vertical ? Size(_contentSize.width, total) : Size(total, _contentSize.height));
    // Read back instead of reusing total, because the items must fit the size the container really
    // has.
    const Size inner = _inner->getContentSize();
    float cursor = vertical ? inner.height : 0;
    for (Widget* item : _items) {
        const Size s(item->getContentSize().width * item->getScaleX(), item->getContentSize().height * item->getScaleY());
        const Vec2 a = item->getAnchorPoint();
        float left, bottom;
        if (vertical) {
            // A gravity that belongs to the other axis ends up in the last branch and centres the
            // item.
            left = _gravity == Gravity::LEFT ? 0 : _gravity == Gravity::RIGHT ? inner.width - s.width : (inner.width - s.width) / 2;
            bottom = cursor - s.height;
            cursor = bottom - _margin;
        } else {
            bottom = _gravity == Gravity::BOTTOM ? 0 : _gravity == Gravity::TOP ? inner.height - s.height : (inner.height - s.height) / 2;
            left = cursor;
            cursor = left + s.width + _margin;
        }
        item->setPosition(Vec2(left + a.x * s.width, bottom + a.y * s.height));
    }
}

// Returns the container position that brings the item's top edge, or its left edge in a row, to
// the same edge of the view. In a view 100 high, an item whose top is at 300 gives y = -200. An
// index without an item yields the current position.
Vec2 ListView::positionForItem(ssize_t index) const {
    Widget* item = getItem(index);
    if (!item) return _inner->getPosition();
    if (_direction == Direction::VERTICAL) return Vec2(0, _contentSize.height - item->getTopBoundary());
    return Vec2(-item->getLeftBoundary(), 0);
}

void ListView::scrollToItem(ssize_t index, float time, bool attenuated) {
    // Item positions may be out of date after an insertion or removal, and the target is computed
    // from them.
    if (_doLayoutDirty) forceDoLayout();
    if (_items.empty()) return;
    index = std::clamp<ssize_t>(index, 0, ssize_t(_items.size()) - 1);
    startAutoScrollToPosition(positionForItem(index), time, attenuated);
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // The callbacks below may drop the last other reference to this list.
    RefPtr<ListView> keep(this);
    ScrollView::interceptTouchEvent(type, sender, touch);
    if (type == TouchEventType::MOVED) return;
    // the item the touch is on: the item that holds the sender
    Node* n = sender;
    while (n && n->getParent() != _inner) n = n->getParent();
    // n is null when the sender does not lie inside the container; the cast then gives null too,
    // and the index becomes -1.
    auto* item = dynamic_cast<Widget*>(n);
    const ssize_t index = item ? getIndex(item) : -1;
    if (index < 0) return;
    if (type == TouchEventType::BEGAN) {
        _selectedIndex = index;
        if (auto cb = _listCallback) cb(this, EventType::ON_SELECTED_ITEM_START);  // a copy: it may be replaced
    } else if (type == TouchEventType::ENDED && !sender->isTouchCancelledByParent() && sender->isHighlighted()) {
        // Reached only if the sender is still highlighted and no parent took the touch over, so a
        // drag that scrolled the list does not count as a selection.
        _selectedIndex = index;
        if (auto cb = _listCallback) cb(this, EventType::ON_SELECTED_ITEM_END);
    }
}

}  // namespace engine::ui
