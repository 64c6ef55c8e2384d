/*
 * Shows a long list of cells while keeping only those in sight as nodes. updateCellPositions asks
 * the data source for sizes and stores where each cell starts along the scroll axis, and the
 * lookups between offsets and indices work on that table. When the container moves,
 * scrollViewDidScroll recycles cells that left the view and requests those that came in. Used
 * cells stay sorted by index, _indices mirrors their indices, and the used and free lists each own
 * one reference per cell.
 */
#include "engine/ext/TableView.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::ext {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container) {
    TableView* t = createObject<TableView>([&](TableView& view) {
        // Set before the initialisation. The cells are laid out only by the reload that follows a
        // successful creation.
        view._dataSource = dataSource;
        return view.initWithViewSize(viewSize, container);
    });
    if (t) t->reloadData();
    return t;
}

TableView::~TableView() {
    for (TableViewCell* c : _cellsUsed) c->release();
    for (TableViewCell* c : _cellsFreed) c->release();
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    // The table listens to its own scrolling, which is what drives the loading of cells. Outside
    // listeners are told through _tableDelegate.
    ScrollView::setDelegate(this);
    _direction = Direction::VERTICAL;
    return true;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (_fillOrder == order) return;
    _fillOrder = order;
    if (!_cellsUsed.empty()) reloadData();
}

void TableView::updateCellPositions() {
    const ssize_t n = _dataSource ? std::max<ssize_t>(0, _dataSource->numberOfCellsInTableView(this)) : 0;
    // There is one more entry than cells, the last being the total length. Sizes 40, 60 and 50
    // give 0, 40, 100, 150. Negative sizes count as 0, so the values never fall, as the binary
    // search requires.
    _positions.assign(size_t(n) + 1, 0);
    float pos = 0;
    for (ssize_t i = 0; i < n; ++i) {
        _positions[size_t(i)] = pos;
        const Size s = _dataSource->tableCellSizeForIndex(this, i);
        pos += std::max(0.0f, vertical() ? s.height : s.width);
    }
    _positions[size_t(n)] = pos;
}

void TableView::updateContentSize() {
    const float total = _positions.empty() ? 0 : _positions.back();
    Size size = vertical() ? Size(_viewSize.width, total) : Size(total, _viewSize.height);
    _container->setContentSize(size);
    // the first cell shows: at the top for top-down tables, on the left for rows
    if (vertical() && _fillOrder == VerticalFillOrder::TOP_DOWN) _container->setPosition(Vec2(0, minContainerOffset().y));
    else _container->setPosition(Vec2::ZERO);
}

float TableView::axisPosition(const Vec2& p) const {
    if (!vertical()) return p.x;
    // Y grows upwards but top-down cells count from the top: in a container 150 high, y 120 is 30
    // along the axis.
    if (_fillOrder == VerticalFillOrder::TOP_DOWN) return _container->getContentSize().height - p.y;
    return p.y;
}

ssize_t TableView::indexAtAxis(float pos) const {
    const ssize_t n = ssize_t(_positions.size()) - 1;
    if (n <= 0 || pos < 0 || pos >= _positions.back()) return -1;
    // Finds the first start beyond pos and steps one back. With 0, 40, 100, 150, position 40 finds
    // the 100 and yields cell 1, so a boundary belongs to the cell that starts there. Cells of
    // zero size are passed over.
    auto it = std::upper_bound(_positions.begin(), _positions.end() - 1, pos);
    return ssize_t(it - _positions.begin()) - 1;
}

ssize_t TableView::indexFromOffset(const Vec2& offset) const { return indexAtAxis(axisPosition(offset)); }

Vec2 TableView::offsetFromIndex(ssize_t idx) const {
    if (idx < 0 || idx + 1 >= ssize_t(_positions.size())) return Vec2::ZERO;
    const float start = _positions[size_t(idx)], end = _positions[size_t(idx) + 1];
    if (!vertical()) return Vec2(start, 0);
    // A cell is placed by its lower corner, which for top-down tables is its end. Cell 1 from 40
    // to 100 in a height of 150 gets y 50.
    if (_fillOrder == VerticalFillOrder::TOP_DOWN) return Vec2(0, _container->getContentSize().height - end);
    return Vec2(0, start);
}

void TableView::reloadData() {
    // Holds back cell loading in scrollViewDidScroll while positions and container size do not
    // match yet. The call at the end then fills the view.
    _reloading = true;
    // Works on a copy, because moveCellOutOfSight removes entries from _cellsUsed.
    for (TableViewCell* c : std::vector<TableViewCell*>(_cellsUsed)) {
        if (_tableDelegate) _tableDelegate->tableCellWillRecycle(this, c);
        moveCellOutOfSight(c);
    }
    _cellsUsed.clear();
    _indices.clear();
    _touchedCell = nullptr;
    updateCellPositions();
    updateContentSize();
    _reloading = false;
    scrollViewDidScroll(this);
}

TableViewCell* TableView::dequeueCell() {
    // Null tells the data source to create a new cell. A returned cell must be added before the
    // autorelease takes effect, or it may be destroyed.
    if (_cellsFreed.empty()) return nullptr;
    TableViewCell* c = _cellsFreed.front();
    _cellsFreed.erase(_cellsFreed.begin());
    c->autorelease();  // the free list's reference; whoever adds it keeps it
    return c;
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
    if (!_indices.count(idx)) return nullptr;
    for (TableViewCell* c : _cellsUsed)
        if (c->getIdx() == idx) return c;
    return nullptr;
}

void TableView::moveCellOutOfSight(TableViewCell* cell) {
    auto it = std::find(_cellsUsed.begin(), _cellsUsed.end(), cell);
    if (it != _cellsUsed.end()) _cellsUsed.erase(it);
    // The index is read before reset, and the cell is on the free list before it leaves the
    // container, so a reference to it is held throughout.
    _indices.erase(cell->getIdx());
    _cellsFreed.push_back(cell);  // keeps the used list's reference
    cell->reset();
    if (cell->getParent() == _container) _container->removeChild(cell, true);
}

void TableView::addCell(TableViewCell* cell, ssize_t idx) {
    // The index is not recorded in this case, so the next scroll asks for the cell again.
    if (!cell) {
        log("TableView: the data source gave no cell for %zd", idx);
        return;
    }
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setIgnoreAnchorPointForPosition(false);
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != _container) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        _container->addChild(cell);
    }
    cell->retain();
    // Inserting at the sorted place keeps the used cells in index order whichever side they scroll
    // in from. The search relies on the index set above.
    auto pos = std::lower_bound(_cellsUsed.begin(), _cellsUsed.end(), idx,
                                [](TableViewCell* c, ssize_t i) { return c->getIdx() < i; });
    _cellsUsed.insert(pos, cell);
    _indices.insert(idx);
}

void TableView::updateCellAtIndex(ssize_t idx) {
    const ssize_t n = ssize_t(_positions.size()) - 1;
    if (idx < 0 || idx >= n || !_dataSource) return;
    // The old cell is freed first, so the data source may get the same one back from dequeueCell.
    if (TableViewCell* old = cellAtIndex(idx)) moveCellOutOfSight(old);
    addCell(_dataSource->tableCellAtIndex(this, idx), idx);
}

void TableView::insertCellAtIndex(ssize_t idx) {
    // The data source must already contain the new entry, since its count and sizes are read again
    // below.
    if (!_dataSource) return;
    // cells at and after idx move one down; simplest is to lay out again around the shown range
    const Vec2 offset = getContentOffset();
    // With 3, 4 and 5 shown, inserting at 4 makes them 3, 5 and 6. Index 4 is then missing from
    // _indices, so the final scroll call requests it if it is in sight.
    for (TableViewCell* c : _cellsUsed)
        if (c->getIdx() >= idx) c->setIdx(c->getIdx() + 1);
    _indices.clear();
    for (TableViewCell* c : _cellsUsed) _indices.insert(c->getIdx());
    updateCellPositions();
    _container->setContentSize(vertical() ? Size(_viewSize.width, _positions.back()) : Size(_positions.back(), _viewSize.height));
    for (TableViewCell* c : _cellsUsed) c->setPosition(offsetFromIndex(c->getIdx()));
    _container->setPosition(clamp(offset));
    scrollViewDidScroll(this);
}

void TableView::removeCellAtIndex(ssize_t idx) {
    if (TableViewCell* c = cellAtIndex(idx)) moveCellOutOfSight(c);
    // Removing 4 from 3, 4, 5 and 6 leaves 3, 4 and 5, and the gap opens at the end. As with
    // inserting, the data source must have changed beforehand.
    for (TableViewCell* c : _cellsUsed)
        if (c->getIdx() > idx) c->setIdx(c->getIdx() - 1);
    _indices.clear();
    for (TableViewCell* c : _cellsUsed) _indices.insert(c->getIdx());
    const Vec2 offset = getContentOffset();
    updateCellPositions();
    _container->setContentSize(vertical() ? Size(_viewSize.width, _positions.back()) : Size(_positions.back(), _viewSize.height));
    for (TableViewCell* c : _cellsUsed) c->setPosition(offsetFromIndex(c->getIdx()));
    _container->setPosition(clamp(offset));
    scrollViewDidScroll(this);
}

void TableView::scrollViewDidScroll(ScrollView*) {
    // Fewer than two positions mean an empty table. The delegate still hears of the scroll.
    if (_reloading || !_dataSource || _positions.size() < 2) {
        if (_tableDelegate) _tableDelegate->scrollViewDidScroll(this);
        return;
    }
    const ssize_t count = ssize_t(_positions.size()) - 1;
    // the visible part of the container along the axis
    const Vec2 o = getContentOffset();
    const float sx = _container->getScaleX() != 0 ? _container->getScaleX() : 1;
    const float sy = _container->getScaleY() != 0 ? _container->getScaleY() : 1;
    // Undoes the container's offset and scale. With offset y -50, a view 100 high and scale 1, the
    // visible part runs from 50 to 150.
    const Vec2 lo(-o.x / sx, -o.y / sy);
    const Vec2 hi(lo.x + _viewSize.width / sx, lo.y + _viewSize.height / sy);
    float a = axisPosition(lo), b = axisPosition(hi);
    // Counting from the top reverses the two ends: in a container 150 high, 50 and 150 become 100
    // and 0.
    if (a > b) std::swap(a, b);
    const float total = _positions.back();
    ssize_t first = a <= 0 ? 0 : indexAtAxis(std::min(a, total - 0.001f));
    // The small step back leaves out a cell that merely touches the edge. With starts 0, 40 and
    // 100 and an end of 100, the last cell is 1, not 2.
    ssize_t last = b >= total ? count - 1 : indexAtAxis(std::max(0.0f, b - 0.001f));
    if (first < 0) first = 0;
    if (last < 0) last = count - 1;
    // An empty range makes the first loop recycle all used cells and the second load none.
    if (b <= 0 || a >= total) last = first - 1;  // nothing in sight

    // Recycling comes before loading, so the cells freed here can be dequeued for the new indices.
    for (TableViewCell* c : std::vector<TableViewCell*>(_cellsUsed)) {
        if (c->getIdx() >= first && c->getIdx() <= last) continue;
        if (_tableDelegate) _tableDelegate->tableCellWillRecycle(this, c);
        if (c == _touchedCell) _touchedCell = nullptr;
        moveCellOutOfSight(c);
    }
    for (ssize_t i = first; i <= last; ++i) {
        if (_indices.count(i)) continue;
        addCell(_dataSource->tableCellAtIndex(this, i), i);
    }
    if (_tableDelegate) _tableDelegate->scrollViewDidScroll(this);
}

void TableView::unhighlightTouched() {
    if (_touchedCell && _tableDelegate) _tableDelegate->tableCellUnhighlight(this, _touchedCell);
    _touchedCell = nullptr;
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    const ssize_t idx = indexFromOffset(_container->convertToNodeSpace(touch->getLocation()));
    _touchedCell = idx >= 0 ? cellAtIndex(idx) : nullptr;
    if (_touchedCell && _tableDelegate) _tableDelegate->tableCellHighlight(this, _touchedCell);
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
    RefPtr<TableView> keep(this);
    ScrollView::onTouchMoved(touch, event);
    // Once the touch has moved it no longer counts as a tap, so the highlight goes and
    // tableCellTouched will not follow.
    if (_touchedCell && isTouchMoved()) unhighlightTouched();
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    RefPtr<TableView> keep(this);
    if (_touchedCell && !isTouchMoved()) {
        TableViewCell* cell = _touchedCell;
        // The delegate may reload the table while it is being told, so the cell is held until the
        // tap has been delivered.
        RefPtr<TableViewCell> keepCell(cell);
        unhighlightTouched();
        // The highlight is already gone by now, and lifting the finger outside the view does not
        // count as a tap.
        if (_tableDelegate && viewContains(touch->getLocation())) _tableDelegate->tableCellTouched(this, cell);
    }
    _touchedCell = nullptr;
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
    unhighlightTouched();
    ScrollView::onTouchCancelled(touch, event);
}

}  // namespace engine::ext
