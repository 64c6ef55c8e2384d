/*
 * Builds a scrolling list from a small data source and checks where its cells land. The list asks
 * the source for counts, margins and cells when it is made and again on reloadData, so the test
 * changes the source's fields and reloads to see the new layout. The source therefore has to
 * outlive the list's last reload.
 */
#include <gtest/gtest.h>

#include <vector>

#include "App/GameApplication.h"
#include "Framework/BaseLayer.h"
#include "Framework/ListScrollView.h"
#include "TouchFixture.h"
#include "engine/core/Node.h"

using engine::Vec2;

namespace {

struct Cells : qp::ListScrollViewInterface {
    int count = 5, perRow = 2;
    float top = 10, bottom = 4;
    // Holds only the cells really handed out, so after the gap its index runs behind the cell
    // index: made[3] is cell 4.
    std::vector<engine::Node*> made;
    int numberOfCells() override { return count; }
    int numberOfCellsPerRow() override { return perRow; }
    void marginsOfList(float& t, float& b) override {
        t = top;
        b = bottom;
    }
    engine::Size sizeOfCell() override { return engine::Size(100, 50); }
    engine::Node* cellAtIndex(int index) override {
        if (index == 3) return nullptr;  // a gap
        auto* cell = engine::Node::create();
        cell->setContentSize(engine::Size(80, 40));
        made.push_back(cell);
        return cell;
    }
};

struct ListScrollViewTest : TouchTest {};

TEST_F(ListScrollViewTest, CellsFillRowsFromTheTop) {
    Cells cells;
    qp::UILayer* layer = qp::ListScrollView::showListScrollView(&cells, engine::Size(300, 100));
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    auto* list = dynamic_cast<qp::ListScrollView*>(layer->getChildren().front());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getRowCount(), 3);  // 5 cells, 2 a row: the last row holds one
    EXPECT_EQ(list->getDirection(), engine::ui::ScrollView::Direction::VERTICAL);
    // 3 rows of 50 and the margins: taller than the view.
    EXPECT_EQ(list->getInnerContainerSize().height, 164);
    ASSERT_EQ(cells.made.size(), 4u);  // the null cell is skipped
    const float x0 = 50 + 6 * qp::scale, x1 = 150 + 6 * qp::scale;
    // Each y is the row's top edge, less half the node's height of 40, plus the bottom margin of
    // 4: 134 for the first row.
    const std::vector<Vec2> want = {{x0, 150 - 20 + 4}, {x1, 150 - 20 + 4}, {x0, 100 - 20 + 4}, {x0, 50 - 20 + 4}};
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(cells.made[i]->getPosition(), want[i]) << i;

    // A short list is lifted to the top of the view.
    cells.count = 2;
    cells.made.clear();
    list->reloadData();
    EXPECT_EQ(list->getChildrenCount(), 2u);
    EXPECT_EQ(list->getInnerContainerSize().height, 100);
    // One row needs 50 + 14 = 64 of the view's 100, so the cell moves up by the missing 36.
    EXPECT_EQ(cells.made[0]->getPosition(), Vec2(x0, 50 - 20 + 4 + (100 - 64)));

    // Zero cells a row would be a zero divisor in the row count; the list ends up empty instead.
    cells.perRow = 0;
    list->reloadData();
    EXPECT_EQ(list->getChildrenCount(), 0u);
}

}  // namespace
