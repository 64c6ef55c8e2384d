#pragma once
// A scroll view of cells made on demand by a data source, one column (vertical) or one row
// (horizontal). Only the cells that overlap the view exist; a cell that scrolls out of sight goes to
// a free list, and dequeueCell() hands it back for reuse (the data source then refills it). With the
// top-down fill order (vertical tables) cell 0 is at the top; bottom-up puts it at the bottom.
// A tap on a cell (a touch that does not move the content) reports tableCellTouched to the delegate.
#include <set>
#include <vector>

#include "engine/ext/ScrollView.h"

namespace engine::ext {

class TableView;

class TableViewCell : public Node {
public:
    static TableViewCell* create() { return createObject<TableViewCell>(); }
    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = idx; }
    /// Forgets the index (the cell is free).
    void reset() { _idx = -1; }
    TableViewCell() = default;

private:
    ssize_t _idx = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    /// The size of cell `idx`; by default the same for every cell (cellSizeForTable).
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView*) { return Size::ZERO; }
    /// A cell for `idx`: table->dequeueCell() or a new one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView*, TableViewCell*) {}
    virtual void tableCellUnhighlight(TableView*, TableViewCell*) {}
    virtual void tableCellWillRecycle(TableView*, TableViewCell*) {}
};

class TableView : public ScrollView, public ScrollViewDelegate {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container = nullptr) override;

    void setDataSource(TableViewDataSource* source) { _dataSource = source; }
    TableViewDataSource* getDataSource() const { return _dataSource; }
    /// The table's delegate (also hears scrollViewDidScroll).
    void setDelegate(TableViewDelegate* delegate) { _tableDelegate = delegate; }
    TableViewDelegate* getDelegate() const { return _tableDelegate; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }

    /// Asks the data source again for everything; the cells in use become free.
    void reloadData();
    /// A free cell to refill, or nullptr.
    TableViewCell* dequeueCell();
    /// The cell in use for `idx`, or nullptr when it is not shown.
    TableViewCell* cellAtIndex(ssize_t idx) const;
    void updateCellAtIndex(ssize_t idx);
    void insertCellAtIndex(ssize_t idx);
    void removeCellAtIndex(ssize_t idx);
    /// The cells shown now, by index.
    const std::vector<TableViewCell*>& getCellsUsed() const { return _cellsUsed; }
    size_t getFreeCellCount() const { return _cellsFreed.size(); }
    /// Where cell `idx` sits in the container (its bottom-left corner).
    Vec2 offsetFromIndex(ssize_t idx) const;
    /// The cell index at a point of the container, or -1.
    ssize_t indexFromOffset(const Vec2& offset) const;

    void scrollViewDidScroll(ScrollView* view) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    TableView() = default;
    ~TableView() override;

protected:
    bool vertical() const { return _direction != Direction::HORIZONTAL; }
    void updateCellPositions();
    void updateContentSize();
    /// The position along the scrolling axis measured from the first cell's edge.
    float axisPosition(const Vec2& containerPoint) const;
    ssize_t indexAtAxis(float pos) const;
    void moveCellOutOfSight(TableViewCell* cell);
    void addCell(TableViewCell* cell, ssize_t idx);
    void unhighlightTouched();

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    VerticalFillOrder _fillOrder = VerticalFillOrder::BOTTOM_UP;
    std::vector<float> _positions;               // start of each cell along the axis; one extra at the end
    std::vector<TableViewCell*> _cellsUsed;      // retained, sorted by index
    std::vector<TableViewCell*> _cellsFreed;     // retained
    std::set<ssize_t> _indices;
    TableViewCell* _touchedCell = nullptr;
    bool _reloading = false;
};

}  // namespace engine::ext
