// Scroll views, lists and pages, driven by touches through the event dispatcher frame by frame.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "engine/core/ActionEase.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

namespace {

/// A 200x200 vertical scroll view at (60, 140) over 1000 points of content.
struct ScrollTest : UiTest {
    void SetUp() override {
        UiTest::SetUp();
        view = ScrollView::create();
        view->setContentSize(Size(200, 200));
        view->setPosition(Vec2(60, 140));
        view->setInnerContainerSize(Size(200, 1000));
        view->setInertiaScrollEnabled(false);
        scene->addChild(view);
    }
    float y() const { return view->getInnerContainerPosition().y; }
    ScrollView* view = nullptr;
};

}  // namespace

TEST_F(ScrollTest, StartsAtTheTopAndScrollsToTheTopOverTimeLandingExactly) {
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -800));
    view->jumpToBottom();
    EXPECT_EQ(y(), 0);
    std::vector<std::string> events;
    view->addEventListener([&](Ref*, ScrollView::EventType t) {
        if (t == ScrollView::EventType::SCROLL_TO_TOP) events.push_back("top");
        if (t == ScrollView::EventType::AUTOSCROLL_ENDED) events.push_back("ended");
    });
    view->scrollToTop(0.6f, true);
    for (int frame = 1; frame <= 35; ++frame) {
        tick();
        const float expected = -800 * easing::cubicOut(float(frame) / 36);
        ASSERT_NEAR(y(), expected, 0.01f) << "frame " << frame;
        ASSERT_GT(y(), -800) << "frame " << frame;
    }
    tick();
    EXPECT_EQ(y(), -800);
    EXPECT_EQ(events, (std::vector<std::string>{"top", "ended"}));
    tick(5);
    EXPECT_EQ(y(), -800);

    // linear when not attenuated, and other ends
    view->scrollToBottom(1.0f, false);
    tick(30);
    EXPECT_NEAR(y(), -400, 0.01f);
    tick(30);
    EXPECT_EQ(y(), 0);
    view->scrollToPercentVertical(25, 0.1f, true);
    tick(6);
    EXPECT_EQ(y(), -600);
}

TEST_F(ScrollTest, TheContentFollowsTheFingerAndStopsAtTheEndsWithoutBounce) {
    // finger up by 100 points in five moves: the content rises with it
    drag(Vec2(160, 200), Vec2(160, 300), 5);
    EXPECT_EQ(y(), -700);
    EXPECT_FALSE(view->isScrolling());
    // a small wobble under the drag threshold moves nothing
    drag(Vec2(160, 200), Vec2(160, 208), 2);
    EXPECT_EQ(y(), -700);
    // pulling down past the top end stops at the end
    drag(Vec2(160, 300), Vec2(160, 100), 4);
    EXPECT_EQ(y(), -800);
    // sideways does nothing in a vertical view
    drag(Vec2(100, 200), Vec2(250, 200), 4);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -800));
}

TEST_F(ScrollTest, BounceResistsPastTheEndAndSlidesBack) {
    view->setBounceEnabled(true);
    drag(Vec2(160, 300), Vec2(160, 260), 4);  // 40 points down past the top: half of it shows
    EXPECT_EQ(y(), -820);
    tick(17);
    EXPECT_LT(y(), -800);
    tick();
    EXPECT_EQ(y(), -800);
}

TEST_F(ScrollTest, InertiaGlidesOnAfterAFlickAndStopsInBounds) {
    view->setInertiaScrollEnabled(true);
    view->jumpToPercentVertical(50);
    EXPECT_EQ(y(), -400);
    drag(Vec2(160, 150), Vec2(160, 250), 4);  // 100 points in 4 frames: 1500 points per second
    EXPECT_EQ(y(), -300);
    EXPECT_TRUE(view->isAutoScrolling());
    tick(36);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_NEAR(y(), -300 + 1500 * ScrollView::kInertiaTime / 3, 0.5f);
    // a slow drag does not glide
    drag(Vec2(160, 150), Vec2(160, 162), 30);
    EXPECT_FALSE(view->isAutoScrolling());
    // a flick towards the end stops at the end
    drag(Vec2(160, 150), Vec2(160, 250), 2);
    tick(40);
    EXPECT_EQ(y(), 0);
}

TEST_F(ScrollTest, AButtonInADraggedScrollViewDoesNotClick) {
    uitest::makePicture("b.png", 100, 40, Color4B::RED);
    auto* button = Button::create("b.png");
    button->setPosition(Vec2(100, 900));  // in the inner container: shown at (160, 240)
    view->addChild(button);
    EXPECT_EQ(button->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getChildrenCount(), 1u);
    button->addTouchEventListener([this](Ref*, TouchEventType t) { journal.add(uitest::name(int(t))); });
    button->addClickEventListener([this](Ref*) { journal.add("click"); });

    tap(Vec2(160, 240));
    EXPECT_EQ(journal.joined(), "began ended click");
    journal.clear();

    drag(Vec2(160, 240), Vec2(160, 300), 6);
    EXPECT_EQ(journal.joined(), "began cancelled");  // cancelled as the drag is taken
    EXPECT_EQ(y(), -740);
    EXPECT_FALSE(button->isHighlighted());
    journal.clear();
    // dragging back to where it started does not bring the click back (the button is at y 300 now)
    down(Vec2(160, 300));
    for (float dy : {5.0f, 20.0f, 0.0f}) {
        move(Vec2(160, 300 + dy));
        tick();
    }
    up(Vec2(160, 300));
    EXPECT_EQ(journal.joined(), "began moved cancelled");
    EXPECT_EQ(y(), -740);
}

TEST_F(ScrollTest, NestedScrollViewsShareTheDragByDirection) {
    // an outer horizontal view of three 200-point columns, the first holding `view`
    view->removeFromParent();
    auto* outer = ScrollView::create();
    outer->setDirection(ScrollView::Direction::HORIZONTAL);
    outer->setContentSize(Size(200, 200));
    outer->setPosition(Vec2(60, 140));
    outer->setInnerContainerSize(Size(600, 200));
    outer->setInertiaScrollEnabled(false);
    scene->addChild(outer);
    view->setPosition(Vec2::ZERO);
    outer->addChild(view);
    uitest::makePicture("b.png", 100, 40, Color4B::RED);
    auto* button = Button::create("b.png");
    button->setPosition(Vec2(100, 900));
    view->addChild(button);
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });

    // vertical drag on the button: the inner view scrolls, the outer stays
    drag(Vec2(160, 240), Vec2(160, 300), 6);
    EXPECT_EQ(y(), -740);
    EXPECT_EQ(outer->getInnerContainerPosition(), Vec2(0, 0));
    // horizontal drag on the button (at y 300 now): the outer view scrolls, the inner stays
    drag(Vec2(160, 300), Vec2(80, 305), 6);
    EXPECT_EQ(outer->getInnerContainerPosition().x, -80);
    EXPECT_EQ(y(), -740);
    // horizontal drag on the inner view's empty part: the outer one again
    drag(Vec2(120, 300), Vec2(100, 300), 2);
    EXPECT_EQ(outer->getInnerContainerPosition().x, -100);
    EXPECT_EQ(clicks, 0);
    // and a plain tap still clicks
    outer->jumpToLeft();
    tap(Vec2(160, 300));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ListViewLinesItemsUpAndReportsTheTappedOne) {
    auto* list = ListView::create();
    list->setContentSize(Size(100, 150));
    list->setItemsMargin(10);
    scene->addChild(list);
    for (int i = 0; i < 4; ++i) {
        auto* item = Layout::create();
        item->setContentSize(Size(60, 50));
        item->setTouchEnabled(true);
        list->pushBackCustomItem(item);
    }
    list->forceDoLayout();
    EXPECT_EQ(list->getInnerContainerSize(), Size(100, 230));
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(20, 180));
    EXPECT_EQ(list->getItem(3)->getPosition(), Vec2(20, 0));
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -80));  // the top shows
    EXPECT_EQ(list->getItem(4), nullptr);

    std::vector<ssize_t> selected;
    list->addEventListener([&](Ref*, ListView::EventType t) {
        if (t == ListView::EventType::ON_SELECTED_ITEM_END) selected.push_back(list->getCurSelectedIndex());
    });
    tap(Vec2(50, 60));  // the second item shows from 40 to 90 in the view
    drag(Vec2(50, 120), Vec2(50, 80), 4);  // a drag selects nothing
    EXPECT_EQ(selected, (std::vector<ssize_t>{1}));

    list->removeItem(0);
    list->removeItem(99);
    list->insertCustomItem(Layout::create(), 0);
    list->forceDoLayout();
    EXPECT_EQ(list->getItems().size(), 4u);
    list->scrollToItem(3, 0.2f);
    tick(12);
    EXPECT_EQ(list->getInnerContainerPosition().y, 0);
}

TEST_F(UiTest, AListHandlerMayReplaceItselfAndRemoveTheListWhileItRuns) {
    auto* list = ListView::create();
    list->setContentSize(Size(100, 150));
    scene->addChild(list);
    auto* item = Layout::create();
    item->setContentSize(Size(100, 150));
    item->setTouchEnabled(true);
    list->pushBackCustomItem(item);
    list->forceDoLayout();
    std::string heard;
    const std::string words = "a text long enough to live on the heap, not inside the string";
    list->addEventListener([&heard, words, list](Ref*, ListView::EventType t) {
        if (t != ListView::EventType::ON_SELECTED_ITEM_END) return;
        list->addEventListener(nullptr);  // frees the stored closure; the running copy stays
        list->removeFromParent();
        heard = words;
    });
    tap(Vec2(50, 60));
    EXPECT_EQ(heard, words);
}

namespace {
struct PageTest : UiTest {
    void SetUp() override {
        UiTest::SetUp();
        pages = PageView::create();
        pages->setContentSize(Size(300, 200));
        pages->setPosition(Vec2(10, 100));
        scene->addChild(pages);
        for (int i = 0; i < 3; ++i) pages->addPage(Layout::create());
        pages->addEventListener([this](Ref*, PageView::EventType) {
            journal.add("turn " + std::to_string(pages->getCurrentPageIndex()));
        });
        tick();
    }
    float x() const { return pages->getInnerContainerPosition().x; }
    PageView* pages = nullptr;
};
}  // namespace

TEST_F(PageTest, ASwipeTurnsThePageFrameByFrame) {
    EXPECT_EQ(pages->getInnerContainerSize(), Size(900, 200));
    EXPECT_EQ(pages->getItem(1)->getContentSize(), Size(300, 200));
    EXPECT_EQ(x(), 0);
    // a slow 200-point swipe to the left over 20 frames
    down(Vec2(260, 200));
    for (int i = 1; i <= 20; ++i) {
        move(Vec2(260 - 10.0f * i, 200));
        tick();
        ASSERT_EQ(x(), -10.0f * i) << "frame " << i;
    }
    up(Vec2(60, 200));
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    // the turn: from -200 to -300 over 0.3 s (18 frames), eased, read every frame
    for (int frame = 1; frame <= 17; ++frame) {
        tick();
        ASSERT_NEAR(x(), -200 - 100 * easing::cubicOut(frame / 18.0f), 0.01f) << "frame " << frame;
    }
    EXPECT_EQ(journal.joined(), "");
    tick();
    EXPECT_EQ(x(), -300);
    EXPECT_EQ(journal.joined(), "turn 1");
}

TEST_F(PageTest, ShortSwipesSettleBackAndFlicksTurn) {
    // 50 points slowly: back to page 0, no turn
    drag(Vec2(200, 200), Vec2(150, 200), 10);
    tick(18);
    EXPECT_EQ(x(), 0);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    // 50 points fast: a flick turns
    drag(Vec2(200, 200), Vec2(150, 200), 2);
    tick(18);
    EXPECT_EQ(x(), -300);
    // dragging right past the first page bounces and stays on it
    pages->setCurrentPageIndex(0);
    drag(Vec2(100, 200), Vec2(200, 200), 10);
    EXPECT_GT(x(), 0);
    tick(18);
    EXPECT_EQ(x(), 0);
    EXPECT_EQ(journal.joined(), "turn 1");
}

TEST_F(PageTest, PageIndicesPastTheEndAreTolerated) {
    pages->scrollToPage(99);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    tick(18);
    EXPECT_EQ(x(), -600);
    EXPECT_EQ(journal.joined(), "turn 2");
    pages->setCurrentPageIndex(-3);
    EXPECT_EQ(x(), 0);
    EXPECT_EQ(pages->getItem(99), nullptr);
    pages->removePageAtIndex(99);
    EXPECT_EQ(pages->getPageCount(), 3);
    pages->setCurrentPageIndex(2);
    pages->removePageAtIndex(2);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    tick();
    EXPECT_EQ(x(), -300);
    pages->removeAllPages();
    pages->scrollToPage(1);  // nothing to show: nothing happens
    tick();
    EXPECT_EQ(pages->getPageCount(), 0);
}
