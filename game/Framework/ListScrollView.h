#pragma once
// A vertical scrolling grid of cells that a data source provides.
//
//     engine::Layer* list = qp::ListScrollView::showListScrollView(source, engine::Size(300, 400));
//     addChild(list);
//
// Rows count from the top; the cell of row i and column j is placed at
//     x = j x cell width + cell width / 2 + 6 x qp::scale,
//     y = (rows - i) x cell height - half the cell's height + bottom margin + o,
// where o lifts a short list to the top of the view (the view's height less the rows' height and the
// margins, when positive).
#include "engine/core/Math.h"
#include "engine/ui/ScrollView.h"

namespace qp {

class UILayer;

class ListScrollViewInterface {
public:
    virtual ~ListScrollViewInterface() = default;
    virtual int numberOfCells() = 0;
    virtual int numberOfCellsPerRow() = 0;
    virtual void marginsOfList(float& top, float& bottom) = 0;
    virtual engine::Size sizeOfCell() = 0;
    /// Null for none.
    virtual engine::Node* cellAtIndex(int index) = 0;
};

class ListScrollView : public engine::ui::ScrollView {
public:
    static ListScrollView* create();
    /// A layer at (0, 0) holding a bouncing list of `size` filled from `source`.
    static UILayer* showListScrollView(ListScrollViewInterface* source, const engine::Size& size);

    void setDataSource(ListScrollViewInterface* source) { _source = source; }
    ListScrollViewInterface* getDataSource() const { return _source; }
    /// Removes every cell and lays out the source's cells anew.
    void reloadData();
    int getRowCount() const { return _rows; }

protected:
    ListScrollViewInterface* _source = nullptr;
    int _cellCount = 0;
    int _rows = 0;
    engine::Size _cellSize;
};

}  // namespace qp
