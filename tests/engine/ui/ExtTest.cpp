// The older API the drawing pad uses: menus, control button and slider, the extension scroll view
// and the table view, driven by touches through the event dispatcher.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "engine/core/Layer.h"
#include "engine/ext/Control.h"
#include "engine/ext/Menu.h"
#include "engine/ext/ScrollView.h"
#include "engine/ext/TableView.h"
#include "engine/render/CpuFrameSurface.h"

using namespace engine;
using namespace engine::ext;
using uitest::UiTest;

// Follows a press across a menu: the item under the finger is the selected one, and the item under
// the finger at release is the one activated, whichever item the press began on.
TEST_F(UiTest, MenuItemsSelectWhileHeldAndActivateOnRelease) {
    uitest::makePicture("n.png", 40, 40, Color4B::RED);
    uitest::makePicture("s.png", 40, 40, Color4B::GREEN);
    uitest::makePicture("d.png", 40, 40, Color4B::BLUE);
    auto* a = MenuItemImage::create("n.png", "s.png", "d.png", [this](Ref*) { journal.add("a"); });
    auto* b = MenuItemImage::create("n.png", "s.png", [this](Ref*) { journal.add("b"); });
    auto* menu = Menu::create({a, b});
    // Two items of 40 and a gap of 20 make 100, so the centres lie at -50 + 20 = -30 and at 30
    // from the menu's middle. On the screen that is x 130 and 190.
    menu->alignItemsHorizontallyWithPadding(20);  // 100 wide around the centre (160, 240)
    scene->addChild(menu);
    EXPECT_EQ(a->getPosition(), Vec2(-30, 0));
    EXPECT_EQ(b->getPosition(), Vec2(30, 0));

    down(Vec2(130, 240));
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    move(Vec2(190, 240));  // onto b
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    up(Vec2(190, 240));
    EXPECT_FALSE(b->isSelected());
    down(Vec2(130, 240));
    move(Vec2(160, 100));  // off every item
    up(Vec2(160, 100));
    // The first gesture ended on b and ran its callback although it started on a. The second ended
    // on no item and ran none.
    EXPECT_EQ(journal.joined(), "b");

    // a disabled item shows its disabled picture and lets the touch through
    auto* below = Layer::create();
    // A lower z order puts this layer beneath the menu, so its listener is asked after the menu's.
    scene->addChild(below, -1);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this](Touch*, Event*) { journal.add("below"); return true; };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, below);
    a->setEnabled(false);
    EXPECT_TRUE(a->getDisabledImage()->isVisible());
    tap(Vec2(130, 240));
    a->setEnabled(true);
    tap(Vec2(130, 240));
    // The menu still handles the touch but no longer keeps it from the layer below.
    menu->setSwallowsTouches(false);
    tap(Vec2(130, 240));
    // After "b", the disabled tap gives "below" and the enabled, swallowed tap gives "a". The last
    // tap gives "below" before "a", because the layer records at touch down while the item
    // activates at release.
    EXPECT_EQ(journal.joined(), "b below a below a");
    a->activate();  // activate() by code runs the callback too
    EXPECT_EQ(journal.lines.back(), "a");
}

namespace {
/// A control button that records its state changes, as the drawing pad's tool buttons do.
class ToolButton : public ControlButton {
public:
    // The button is handed to the autorelease pool, so it has to be added to a parent, or
    // retained, to stay alive.
    static ToolButton* create(Scale9Sprite* bg) {
        auto* b = new ToolButton();
        b->initWithLabelAndBackground(nullptr, bg);
        return static_cast<ToolButton*>(b->autorelease());
    }
    // Hooks the one call that changes the highlight, and lets the base class act first so the
    // state has changed by the time it is recorded. The journal may still be null, since it is
    // assigned after create() returns.
    void setHighlighted(bool h) override {
        ControlButton::setHighlighted(h);
        if (journal) journal->add(h ? "lit" : "unlit");
    }
    // Not owned; the test points it at the fixture's journal.
    uitest::Journal* journal = nullptr;
};
}  // namespace

TEST_F(UiTest, ControlButtonReportsTouchDownAndUpInsideWithNineSliceStates) {
    // a 30x30 picture: white 10-pixel border, red centre
    {
        // Filling with 255 makes the picture opaque white; the loop then clears green and blue in
        // the middle 10x10 block, which leaves red.
        std::vector<uint8_t> px(30 * 30 * 4, 255);
        for (int y = 10; y < 20; ++y)
            for (int x = 10; x < 20; ++x) {
                uint8_t* p = &px[size_t(y * 30 + x) * 4];
                p[1] = p[2] = 0;
            }
        RefPtr<Image> img = Image::create();
        img->initWithRawData(px.data(), px.size(), 30, 30, PixelFormat::RGBA8888);
        // Registers the picture under a name, so the sprite below can be created from "frame.png"
        // without a file.
        TextureCache::getInstance()->addImage(img.get(), "frame.png");
    }
    uitest::makePicture("lit.png", 30, 30, Color4B::GREEN);
    // The rectangle marks the middle part that may stretch; the 10 pixels around it keep their
    // size.
    auto* button = ToolButton::create(Scale9Sprite::create("frame.png", Rect(10, 10, 10, 10)));
    button->journal = &journal;
    button->setBackgroundSpriteForState(Scale9Sprite::create("lit.png"), Control::State::HIGH_LIGHTED);
    button->setPreferredSize(Size(100, 60));
    button->setPosition(Vec2(160, 240));  // 110..210 x 210..270
    scene->addChild(button);
    EXPECT_EQ(button->getContentSize(), Size(100, 60));
    button->addHandler(Control::EventType::TOUCH_DOWN, [this](Ref*, Control::EventType) { journal.add("down"); });
    button->addHandler(Control::EventType::TOUCH_UP_INSIDE, [this](Ref*, Control::EventType) { journal.add("up inside"); });
    button->addHandler(Control::EventType::TOUCH_UP_OUTSIDE, [this](Ref*, Control::EventType) { journal.add("up outside"); });

    CpuFrameSurface surface;
    // The director is given the address of a local surface, so it is cleared again at the end of
    // the test before the surface goes out of scope.
    director->setFrameSurface(&surface);
    tick();
    // the border keeps its 10 pixels, the red centre stretches
    EXPECT_EQ(surface.pixelAt(115, 240), Color4B::WHITE);
    EXPECT_EQ(surface.pixelAt(125, 240), Color4B::RED);
    EXPECT_EQ(surface.pixelAt(195, 255), Color4B::RED);
    EXPECT_EQ(surface.pixelAt(205, 255), Color4B::WHITE);
    EXPECT_EQ(surface.pixelAt(195, 265), Color4B::WHITE);

    down(Vec2(160, 240));
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.1f);  // zoom on touch down
    EXPECT_EQ(button->getBackgroundSprite(), button->getBackgroundSpriteForState(Control::State::HIGH_LIGHTED));
    // The highlighted sprite reaches the surface when the next frame is drawn, so a tick is needed
    // before reading the pixel.
    tick();
    EXPECT_EQ(surface.pixelAt(160, 240), Color4B::GREEN);
    up(Vec2(160, 240));
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
    down(Vec2(160, 240));
    move(Vec2(10, 10));
    up(Vec2(10, 10));
    // The first press and release give "lit down unlit up inside". In the second, leaving the
    // button gives one "unlit" and the release outside another, so two stand before "up outside".
    EXPECT_EQ(journal.joined(), "lit down unlit up inside lit down unlit unlit up outside");

    // a button that lets touches through still hears each one once
    journal.clear();
    button->setSwallowsTouches(false);
    tap(Vec2(160, 240));
    EXPECT_EQ(journal.joined(), "lit down unlit up inside");
    button->setSwallowsTouches(true);

    journal.clear();
    button->setZoomOnTouchDown(false);
    button->setEnabled(false);
    tap(Vec2(160, 240));
    // A disabled button sends no event and does not even light up.
    EXPECT_EQ(journal.joined(), "");
    director->setFrameSurface(nullptr);
}

// The value follows the touch's place along the track, scaled to the range and held at its ends.
TEST_F(UiTest, ControlSliderMapsTouchesOntoItsRange) {
    uitest::makePicture("track.png", 200, 10, Color4B(128, 128, 128, 255));
    uitest::makePicture("fill.png", 200, 10, Color4B::GREEN);
    uitest::makePicture("thumb.png", 20, 20, Color4B::WHITE);
    auto* slider = ControlSlider::create("track.png", "fill.png", "thumb.png");
    slider->setMinimumValue(2);
    slider->setMaximumValue(12);
    slider->setPosition(Vec2(160, 100));  // track 60..260
    scene->addChild(slider);
    std::vector<float> values;
    slider->addHandler(Control::EventType::VALUE_CHANGED, [&](Ref*, Control::EventType) { values.push_back(slider->getValue()); });
    down(Vec2(110, 100));
    move(Vec2(210, 100));
    move(Vec2(300, 100));
    up(Vec2(300, 100));
    // The track is 200 long and the range 10. Touch x 110 is 50 along: 2 + 50 / 200 * 10 = 4.5; x
    // 210 gives 2 + 7.5 = 9.5; x 300 is past the end and gives 12. The release at the same place
    // reports nothing new.
    EXPECT_EQ(values, (std::vector<float>{4.5f, 9.5f, 12}));
    // In the slider's own coordinates the thumb stands at the end of the track, and the fill is as
    // wide as the track.
    EXPECT_FLOAT_EQ(slider->getThumbSprite()->getPositionX(), 200);
    EXPECT_FLOAT_EQ(slider->getProgressSprite()->getContentSize().width, 200);
    // Setting a value by code is held to the range as well: -1 becomes the minimum 2, where the
    // fill has no width.
    slider->setValue(-1);
    EXPECT_FLOAT_EQ(slider->getValue(), 2);
    EXPECT_FLOAT_EQ(slider->getProgressSprite()->getContentSize().width, 0);
}

namespace {
// Records the offset at each notification, so the test sees both how often and with what value the
// view reports.
struct Scrolled : ScrollViewDelegate {
    std::vector<Vec2> offsets;
    void scrollViewDidScroll(ScrollView* v) override { offsets.push_back(v->getContentOffset()); }
};
}  // namespace

TEST_F(UiTest, ExtensionScrollViewMovesByOffsetAndTellsItsDelegate) {
    auto* view = ext::ScrollView::create(Size(200, 200));
    // This sizes the scrolled content; the size given to create() is that of the visible window.
    view->setContentSize(Size(200, 800));
    view->setDirection(ext::ScrollView::Direction::VERTICAL);
    view->setBounceable(false);
    view->setPosition(Vec2(60, 140));
    scene->addChild(view);
    Scrolled delegate;
    view->setDelegate(&delegate);
    EXPECT_EQ(view->getContentSize(), Size(200, 800));
    EXPECT_EQ(view->getViewSize(), Size(200, 200));
    // The lowest offset shows the top of the content: 200 - 800 = -600. At 0 the bottom is shown.
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -600));

    view->setContentOffset(Vec2(0, -100));
    EXPECT_EQ(delegate.offsets, (std::vector<Vec2>{{0, -100}}));
    view->setContentOffset(Vec2(0, -900));  // no bounce: clamped
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -600));
    view->setContentOffset(Vec2(0, -300), true);
    tick(8);
    // The animated move runs from -600 to -300 in even steps over 9 ticks. After 8 of them a ninth
    // of the 300 is left, about -333.3, and the next tick lands exactly on the target.
    EXPECT_NEAR(view->getContentOffset().y, -300 - 300 * (1 - 8 / 9.0f), 0.01f);
    tick();
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -300));

    // its own touches: a drag moves the content, then it glides and stops inside the bounds
    drag(Vec2(160, 200), Vec2(160, 170), 3);
    // The finger went down 30 points and the content with it, from -300 to -330. This is read
    // before any tick, so the glide has not begun to add to it.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -330));
    tick(200);
    EXPECT_LT(view->getContentOffset().y, -330);
    EXPECT_GE(view->getContentOffset().y, -600);
    const Vec2 rest = view->getContentOffset();
    // Further ticks change nothing, which shows the glide has ended and is not just slow.
    tick(5);
    EXPECT_EQ(view->getContentOffset(), rest);

    // touches forwarded by an owner: the view does not listen itself
    view->setTouchEnabled(false);
    view->setContentOffset(Vec2(0, -300));
    auto* owner = Layer::create();
    scene->addChild(owner, 5);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [view](Touch* t, Event* e) { return view->onTouchBegan(t, e); };
    l->onTouchMoved = [view](Touch* t, Event* e) { view->onTouchMoved(t, e); };
    l->onTouchEnded = [view](Touch* t, Event* e) { view->onTouchEnded(t, e); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, owner);
    down(Vec2(160, 200));
    move(Vec2(160, 210));
    EXPECT_TRUE(view->isTouchMoved());
    up(Vec2(160, 210));
    // 10 points up from -300. No tick has run since the release, so there is no glide in the
    // number.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -290));
}

namespace {
/// 100 cells of 40 points; counts the cells it had to make.
struct Cells : TableViewDataSource, TableViewDelegate {
    // Goes up when no cell could be reused, so it tells how many cells exist in all.
    int made = 0;
    std::vector<ssize_t> touched;
    Size cellSizeForTable(TableView*) override { return Size(200, 40); }
    ssize_t numberOfCellsInTableView(TableView*) override { return 100; }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t) override {
        // Asks for a cell that scrolled out of view first; this is what keeps the number of cells
        // small. The index is not needed, as the cells have no content that depends on it.
        if (TableViewCell* c = table->dequeueCell()) return c;
        ++made;
        auto* c = TableViewCell::create();
        c->setContentSize(Size(200, 40));
        return c;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
};
}  // namespace

TEST_F(UiTest, TableViewMakesOnlyTheVisibleCellsAndReusesThem) {
    Cells cells;
    auto* table = TableView::create(&cells, Size(200, 200));
    table->setDelegate(&cells);
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    table->setBounceable(false);
    table->setPosition(Vec2(60, 140));
    scene->addChild(table);
    // The fill order is set before this call, so the first cells are already laid out from the
    // top.
    table->reloadData();
    // 200 points of view over 40 per cell shows 5 of the 100 cells.
    EXPECT_EQ(cells.made, 5);
    EXPECT_EQ(table->getContentSize(), Size(200, 4000));
    ASSERT_EQ(table->getCellsUsed().size(), 5u);
    // top-down: cell 0 at the top of the view
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 3960));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -3800));
    // A cell out of view has no object, so callers have to expect null here.
    EXPECT_EQ(table->cellAtIndex(5), nullptr);

    // scrolling 20 points shows part of a sixth cell; scrolling on reuses the cells that left
    table->setContentOffset(Vec2(0, -3780));
    EXPECT_EQ(cells.made, 6);
    // Moves on by 30 points at a time to -780. A view of 200 can touch at most 6 cells of 40, so
    // six are enough, provided a cell that leaves is freed before a new one is asked for.
    for (int step = 1; step <= 100; ++step) table->setContentOffset(Vec2(0, -3780 + 30.0f * step));
    EXPECT_EQ(cells.made, 6);
    EXPECT_LE(table->getCellsUsed().size(), 6u);
    // Cells waiting for reuse are not left in the container, where they would still be drawn.
    EXPECT_EQ(table->getContainer()->getChildrenCount(), table->getCellsUsed().size());
    table->setContentOffset(Vec2(0, 0));  // the bottom end
    // At offset 0 the view shows content from 0 to 200, which is the last five cells, 95 to 99, in
    // index order.
    EXPECT_EQ(table->getCellsUsed().front()->getIdx(), 95);
    EXPECT_EQ(table->getCellsUsed().back()->getIdx(), 99);
    EXPECT_EQ(cells.made, 6);

    // a tap on a cell reports it; a drag does not
    tap(Vec2(160, 330));  // 10 points below the view's top: the first cell shown
    drag(Vec2(160, 300), Vec2(160, 250), 5);
    // The view's top is at 140 + 200 = 340, so the tap at 330 is at content height 190, inside
    // cell 95, which spans 160 to 200. The drag adds no entry.
    EXPECT_EQ(cells.touched, (std::vector<ssize_t>{95}));
    tick();
    EXPECT_EQ(cells.made, 6);
}
