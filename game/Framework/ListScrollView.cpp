/*
 * Lays out the cells of a data source as a grid inside a vertical scroll view.
 * showListScrollView() sets the size and the source before it calls reloadData(), because the
 * layout reads both. reloadData() asks the source for its figures, sizes the inner container from
 * them, then requests the cells one index at a time. The source is held as a plain pointer, so it
 * has to outlive every reload.
 */
#include "Framework/ListScrollView.h"

#include <algorithm>

#include "App/GameApplication.h"
#include "Framework/BaseLayer.h"
#include "engine/core/Log.h"

namespace qp {

ListScrollView* ListScrollView::create() {
    return engine::createObject<ListScrollView>([&](ListScrollView& list) { return list.init(); });
}

UILayer* ListScrollView::showListScrollView(ListScrollViewInterface* source, const engine::Size& size) {
    UILayer* layer = UILayer::create();
    ListScrollView* list = create();
    if (!layer || !list) return nullptr;
    layer->setPosition(engine::Vec2());
    layer->setAnchorPoint(engine::Vec2());
    list->setBounceEnabled(true);
    list->setContentSize(size);
    list->setPosition(engine::Vec2());
    list->setAnchorPoint(engine::Vec2());
    list->setDataSource(source);
    list->reloadData();
    layer->addChild(list);
    return layer;
}

void ListScrollView::reloadData() {
    removeAllChildren();
    if (!_source) {
        engine::log("list: no data source");
        return;
    }
    _cellSize = _source->sizeOfCell();
    _cellCount = std::max(0, _source->numberOfCells());
    const int perRow = _source->numberOfCellsPerRow();
    if (perRow <= 0) {
        engine::log("list: %d cells per row", perRow);
        _rows = 0;
        return;
    }
    // Rounds up so that a part-filled last row counts: 7 cells at 3 per row give (7 + 2) / 3 = 3
    // rows.
    _rows = (_cellCount + perRow - 1) / perRow;
    float top = 0, bottom = 0;
    _source->marginsOfList(top, bottom);
    const engine::Size view = getContentSize();
    const float filled = static_cast<float>(_rows) * _cellSize.height + top + bottom;
    setInnerContainerSize(engine::Size(view.width, std::max(view.height, filled)));
    setDirection(Direction::VERTICAL);
    // Two rows of 50 with margins of 10 fill 120; in a view 200 high the lift is 80, and the top
    // row ends at 100 + 10 + 80 = 190, just under the top margin.
    const float lift = std::max(0.0f, view.height - filled);
    for (int index = 0; index < _cellCount; ++index) {
        engine::Node* cell = _source->cellAtIndex(index);
        // A null cell leaves its place empty; later cells keep the places their indexes give them.
        if (!cell) continue;
        const int row = index / perRow, column = index % perRow;
        cell->setPosition(engine::Vec2(static_cast<float>(column) * _cellSize.width + _cellSize.width / 2 + 6 * qp::scale,
                                       static_cast<float>(_rows - row) * _cellSize.height - cell->getContentSize().height / 2 +
                                           bottom + lift));
        addChild(cell);
    }
}

}  // namespace qp
