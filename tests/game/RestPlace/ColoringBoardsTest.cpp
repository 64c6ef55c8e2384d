/*
 * Drives the colour bar, the stamp bar and the pull-up picker with setters, simulated taps and
 * clock ticks, then reads their state back. A board is created with a listener object and a
 * selector, and goes into the fixture's scene before it is tapped. The tests keep two results
 * apart: what the board highlights or where it stands, and which values reached the listener. A
 * setter changes only the first, a tap changes both. The sprite sheets have to be in the frame
 * cache before a board is created, so setup loads them.
 */
#include <gtest/gtest.h>

#include "ColoringFixture.h"
#include "RestPlace/ColoringBoards.h"
#include "RestPlace/ResourcesLoader.h"
#include "engine/render/SpriteFrameCache.h"

using coloringtest::ColoringTest;
using engine::Vec2;

namespace {

// Records the values a board reports, in order. The cast is unchecked, so it relies on boards
// passing an Integer holding the chosen value, not the tapped menu item.
class Owner : public engine::Ref {
public:
    void chosen(engine::Ref* sender) { indices.push_back(static_cast<engine::Integer*>(sender)->getValue()); }
    std::vector<int> indices;
};

struct Boards : ColoringTest {
    engine::RefPtr<Owner> owner;
    // The base setup comes first because it sets the search paths the two sheets are found on. The
    // new Owner starts with one reference and the RefPtr adds its own; the release drops the
    // first, leaving the RefPtr as sole holder.
    void SetUp() override {
        ColoringTest::SetUp();
        owner = engine::RefPtr<Owner>(new Owner());
        owner->release();
        auto* cache = engine::SpriteFrameCache::getInstance();
        ASSERT_TRUE(cache->addSpriteFramesWithFile("coloring/ui/coloring_fill.plist"));
        ASSERT_TRUE(cache->addSpriteFramesWithFile(VemiraDraw::ResourcesLoader::kStampSheet));
    }
    // The centre is taken in the item's own space and then converted, so the tap still lands after
    // the board has moved.
    void tapItem(engine::Node* item) {
        const Vec2 world = item->convertToWorldSpace(Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2));
        down(world);
        up(world);
    }
    static std::vector<int> list(const ColoringRecentList& l) { return {l.entries().begin(), l.entries().end()}; }
};

}  // namespace

TEST_F(Boards, TheColourBarKeepsTheRecentColoursFirstWithoutDuplicates) {
    auto* bar = ColoringCommonColorBoard::create(owner.get(), drawMenuSelector(&Owner::chosen));
    ASSERT_TRUE(bar);
    scene->addChild(bar);
    EXPECT_EQ(bar->getContentSize(), engine::Size(320, 64));
    EXPECT_EQ(list(bar->getRecentList()), (std::vector<int>{7, 3, 10, 13, 15}));
    EXPECT_TRUE(bar->getCrayon(0)->getItem()->isSelected());
    // An item's tag is 100 plus its value, not its slot: slot 2 holds colour 10, hence 110.
    EXPECT_EQ(bar->getCrayon(2)->getItem()->getTag(), 110);

    bar->setCurColor(10);  // already in the bar: highlighted where it is
    EXPECT_EQ(list(bar->getRecentList()), (std::vector<int>{7, 3, 10, 13, 15}));
    EXPECT_EQ(bar->getCurSelectedIndex(), 2);
    EXPECT_TRUE(bar->getCrayon(2)->getItem()->isSelected() && bar->getCan(2)->getItem()->isSelected());
    EXPECT_FALSE(bar->getCrayon(0)->getItem()->isSelected());

    bar->setCurColor(20);  // new: first, the fifth drops out
    EXPECT_EQ(list(bar->getRecentList()), (std::vector<int>{20, 7, 3, 10, 13}));
    EXPECT_EQ(bar->getCurSelectedIndex(), 0);
    EXPECT_EQ(bar->getCrayon(0)->getItem()->getTag(), 120);
    EXPECT_EQ(bar->getCan(1)->getItem()->getTag(), 107);
    EXPECT_TRUE(owner->indices.empty()) << "the owner hears only taps";

    // Slot 3 now holds 10 (20, 7, 3, 10, 13), so the listener hears the value 10 while the
    // selected index is the slot, 3.
    tapItem(bar->getCrayon(3)->getItem());
    EXPECT_EQ(owner->indices, (std::vector<int>{10}));
    EXPECT_EQ(bar->getCurSelectedIndex(), 3);

    // cans for the brush: the rows change places in 0.4 s
    const Vec2 shown = bar->getCrayonMenu()->getPosition();
    bar->setPenType(ColorinFillPenTypeBrush);
    tick(24);
    EXPECT_EQ(bar->getCanMenu()->getPosition(), shown);
    EXPECT_EQ(bar->getCrayonMenu()->getPosition(), Vec2(shown.x, -32));
}

TEST_F(Boards, TheStampBarTakesANewStampFirstAndHighlightsItsPlace) {
    auto* bar = ColoringComStampBoard::create(owner.get(), drawMenuSelector(&Owner::chosen));
    ASSERT_TRUE(bar);
    scene->addChild(bar);
    EXPECT_EQ(list(bar->getRecentList()), (std::vector<int>{0, 1, 2, 3, 4}));
    bar->setCurStemp(3);
    EXPECT_EQ(bar->getCurSelectedIndex(), 3);
    EXPECT_EQ(list(bar->getRecentList()), (std::vector<int>{0, 1, 2, 3, 4}));
    bar->setCurStemp(17);
    EXPECT_EQ(list(bar->getRecentList()), (std::vector<int>{17, 0, 1, 2, 3}));
    EXPECT_EQ(bar->getCurSelectedIndex(), 0);
    EXPECT_EQ(bar->getWrapper(0)->getItem()->getTag(), 117);
    auto* stamp = dynamic_cast<engine::Sprite*>(bar->getWrapper(0)->getItem()->getNormalImage()->getChildByTag(1000));
    ASSERT_TRUE(stamp);
    // Frame names count from one: stamp 17 shows stamp_18.png.
    EXPECT_EQ(stamp->getSpriteFrame(), engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("stamp_18.png"));
    EXPECT_EQ(bar->getWrapper(0)->getItem()->getNormalImage()->getChildren().size(), 3u) << "the old stamp is gone";
    // After 17 went in front, slot 4 holds stamp 3; the report is 3 and the index 4.
    tapItem(bar->getWrapper(4)->getItem());
    EXPECT_EQ(owner->indices, (std::vector<int>{3}));
    EXPECT_EQ(bar->getCurSelectedIndex(), 4);
}

TEST_F(Boards, ThePickerOpensWithAnOvershootAndClosesOnAChoiceThatStaysPressed) {
    auto* picker = ColoringColorSelectBoard::create(owner.get(), drawMenuSelector(&Owner::chosen), ColorSelectBoardTypeColor);
    ASSERT_TRUE(picker);
    scene->addChild(picker);
    const float h = picker->getContentSize().height, w = picker->getContentSize().width;
    EXPECT_EQ(picker->getPosition(), Vec2(0, 61 - h));
    EXPECT_EQ(picker->getCurIndex(), 7);
    EXPECT_FALSE(picker->getCloseItem()->isVisible());
    const float x = (320 - w) / 2;

    tapItem(picker->getOpenItem());
    EXPECT_TRUE(picker->getCloseItem()->isVisible());
    EXPECT_FALSE(picker->getOpenItem()->isVisible());
    // Opening runs in three legs of 8 ticks: up to 10, back to -5, then to rest at 0.
    tick(8);
    EXPECT_EQ(picker->getPosition(), Vec2(x, 10));
    tick(8);
    EXPECT_EQ(picker->getPosition(), Vec2(x, -5));
    tick(8);
    EXPECT_EQ(picker->getPosition(), Vec2(x, 0));

    auto* item = picker->getGridMenu()->getChildByTag(ColoringColorSelectBoard::kGridTag + 12);
    ASSERT_TRUE(item);
    tapItem(item);
    EXPECT_EQ(owner->indices, (std::vector<int>{12}));
    EXPECT_EQ(picker->getCurIndex(), 12);
    tick(8);
    EXPECT_EQ(picker->getPosition(), picker->restingPosition());
    EXPECT_TRUE(static_cast<engine::ext::MenuItemSprite*>(item)->isSelected());
    EXPECT_FALSE(static_cast<engine::ext::MenuItemSprite*>(picker->getGridMenu()->getChildByTag(10007))->isSelected());

    // The setter moves the selection without telling the listener, whose list keeps its single
    // entry.
    picker->setCurColor(2);
    EXPECT_EQ(owner->indices.size(), 1u);
    EXPECT_EQ(picker->getCurIndex(), 2);
    // Hiding goes a full height down, to -h, further than the 61 - h the picker was created at.
    picker->hideWithAnim();
    tick(8);
    EXPECT_EQ(picker->getPosition(), Vec2(x, -h));

    auto* stamps = ColoringColorSelectBoard::create(owner.get(), drawMenuSelector(&Owner::chosen), ColorSelectBoardTypeStamp);
    ASSERT_TRUE(stamps);
    EXPECT_EQ(stamps->getCurIndex(), 0);
}
