// The widget base and the drawable widgets, driven by touches through the event dispatcher.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "engine/core/Layer.h"
#include "engine/render/CpuFrameSurface.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

namespace {

// Fixture for tests on one button in the running scene. SetUp gives each look its own plain
// colour, so a test that reads a pixel can tell which renderer was drawn. What the button reports
// ends up in the inherited journal as words, and tests compare the joined words to check order as
// well as count.
struct ButtonTest : UiTest {
    void SetUp() override {
        UiTest::SetUp();
        // The pictures have to exist before Button::create asks for them by name.
        uitest::makePicture("btn_normal.png", 100, 40, Color4B(255, 0, 0, 255));
        uitest::makePicture("btn_pressed.png", 100, 40, Color4B(0, 255, 0, 255));
        uitest::makePicture("btn_disabled.png", 100, 40, Color4B(0, 0, 255, 255));
        button = Button::create("btn_normal.png", "btn_pressed.png", "btn_disabled.png");
        button->setPosition(Vec2(160, 240));  // box 110..210 x 220..260
        scene->addChild(button);
        watch(button);
    }
    // Sends both kinds of report from a widget to the journal, so one string shows how they
    // interleave. The touch words come from uitest::name, which indexes a table by the number of
    // the event type; a reordered TouchEventType would change the words and make the expectations
    // fail.
    void watch(Widget* w) {
        w->addTouchEventListener([this](Ref*, TouchEventType t) { journal.add(uitest::name(int(t))); });
        w->addClickEventListener([this](Ref*) { journal.add("click"); });
    }
    Button* button = nullptr;
};

}  // namespace

TEST_F(ButtonTest, TapFiresBeganEndedAndOneClick) {
    EXPECT_EQ(button->getContentSize(), Size(100, 40));
    tap(Vec2(160, 240));
    EXPECT_EQ(journal.joined(), "began ended click");
    EXPECT_FALSE(button->isHighlighted());
    journal.clear();
    // The box starts at x 110 and y 220, so (111, 221) is one point inside on both axes, while
    // (109, 240) is one point too far left. Only the first tap adds to the journal.
    tap(Vec2(111, 221));  // just inside a corner
    tap(Vec2(109, 240));  // just outside
    EXPECT_EQ(journal.joined(), "began ended click");
}

TEST_F(ButtonTest, StartingInsideAndEndingOutsideCancelsWithoutClick) {
    down(Vec2(160, 240));
    move(Vec2(170, 245));
    EXPECT_TRUE(button->isHighlighted());
    // The button claimed the touch when it began, so it still hears moves far outside its box. It
    // reports them as "moved" and drops the highlight.
    move(Vec2(300, 400));
    EXPECT_FALSE(button->isHighlighted());
    // Where the finger lifts decides the result: outside gives "cancelled" and no click, whatever
    // happened before.
    up(Vec2(300, 400));
    EXPECT_EQ(journal.joined(), "began moved moved cancelled");
    journal.clear();
    // back inside before lifting: a click after all
    down(Vec2(160, 240));
    move(Vec2(300, 400));
    move(Vec2(165, 240));
    up(Vec2(165, 240));
    EXPECT_EQ(journal.joined(), "began moved moved ended click");
    journal.clear();
    down(Vec2(160, 240));
    // A touch cancelled by the system ends in "cancelled" even though the point is inside the
    // button.
    cancel(Vec2(160, 240));
    EXPECT_EQ(journal.joined(), "began cancelled");
}

TEST_F(ButtonTest, DisabledAndTouchDisabledBothLetTouchesThroughButLookDifferent) {
    // a listener below the button hears what the button does not take
    auto* below = Layer::create();
    // The negative z order puts the layer behind the button, so scene graph priority offers a
    // touch to the button first.
    scene->addChild(below, -1);
    auto* l = EventListenerTouchOneByOne::create();
    // Returning true claims the touch. "below" in the journal therefore means that the button let
    // the touch pass.
    l->onTouchBegan = [this](Touch*, Event*) { journal.add("below"); return true; };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, below);

    // One row per combination of the two switches: the name shown on failure, the switches
    // themselves, then the expected visibility of the normal and disabled renderers. The middle
    // row is the telling one: with only touch turned off, the button ignores taps but keeps its
    // normal look.
    struct Case {
        const char* what;
        bool enabled, touchEnabled;
        bool normalShown, disabledShown, grey;
    };
    for (const Case& c : {Case{"disabled", false, true, false, true, false},
                          Case{"touch disabled", true, false, true, false, false},
                          Case{"both on", true, true, true, false, false}}) {
        SCOPED_TRACE(c.what);
        journal.clear();
        button->setEnabled(c.enabled);
        button->setTouchEnabled(c.touchEnabled);
        EXPECT_EQ(button->getRendererNormal()->isVisible(), c.normalShown);
        EXPECT_EQ(button->getRendererDisabled()->isVisible(), c.disabledShown);
        tap(Vec2(160, 240));
        // Both switches must be on for the button to take the tap. When it does, it swallows the
        // touch, so "below" is absent from the first string.
        EXPECT_EQ(journal.joined(), c.enabled && c.touchEnabled ? "began ended click" : "below");
    }
    // without a disabled picture the normal one turns grey
    button->loadTextureDisabled("");
    button->setEnabled(false);
    // The cast is unchecked and relies on the normal renderer being a Scale9Sprite, which is where
    // the grey state can be read.
    auto* normal = static_cast<Scale9Sprite*>(button->getRendererNormal());
    EXPECT_TRUE(normal->isVisible());
    EXPECT_TRUE(normal->isGreyscale());
    // The grey is set on the normal renderer itself, so enabling the button again has to clear it.
    button->setEnabled(true);
    EXPECT_FALSE(normal->isGreyscale());
}

// Walks the ways an ancestor can block a hit. The panel sits at the origin, so the button's
// position inside it is the same as its world position and the tap points stay comparable.
TEST_F(ButtonTest, HiddenOrDisabledAncestorsAndClippingParentsStopTheHit) {
    button->removeFromParent();
    auto* panel = Layout::create();
    panel->setContentSize(Size(320, 480));
    scene->addChild(panel);
    // A plain node, not a widget, stands between panel and button. Disabling the panel must reach
    // the button through it.
    auto* holder = Node::create();
    panel->addChild(holder);
    holder->addChild(button);
    button->setPosition(Vec2(160, 240));

    holder->setVisible(false);
    tap(Vec2(160, 240));
    // The holder is shown again before the panel is disabled, so each tap is blocked by one cause
    // alone.
    holder->setVisible(true);
    panel->setEnabled(false);
    tap(Vec2(160, 240));
    panel->setEnabled(true);
    EXPECT_EQ(journal.joined(), "");

    // a clipping panel only lets touches inside itself reach its children
    panel->setContentSize(Size(160, 480));  // the button's right half sticks out
    // The panel now covers x 0 to 160 and the button x 110 to 210. A tap at x 200 hits the button
    // but lies outside the panel, so it is dropped; x 150 is inside both and clicks.
    panel->setClippingEnabled(true);
    tap(Vec2(200, 240));
    EXPECT_EQ(journal.joined(), "");
    tap(Vec2(150, 240));
    EXPECT_EQ(journal.joined(), "began ended click");
}

TEST_F(ButtonTest, SwallowsByDefaultAndOnlyTheLastClickHandlerRuns) {
    auto* below = Layer::create();
    scene->addChild(below, -1);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this](Touch*, Event*) { journal.add("below"); return true; };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, below);

    // Replaces the click handler installed by watch, so the plain "click" is gone from the
    // journal. The touch listener is separate and keeps reporting "began" and "ended".
    button->addClickEventListener([this](Ref*) { journal.add("second click"); });
    tap(Vec2(160, 240));
    EXPECT_EQ(journal.joined(), "began ended second click");
    journal.clear();
    // Without swallowing, the button still claims the touch, and the layer behind is offered it as
    // well. "below" follows "began" because the button is served first, and appears once because
    // the layer listens only for the beginning.
    button->setSwallowTouches(false);
    tap(Vec2(160, 240));
    EXPECT_EQ(journal.joined(), "began below ended second click");

    // a click handler may remove its own button
    journal.clear();
    button->addClickEventListener([this](Ref* sender) {
        // The button leaves the scene while its own handler is running. The next line still reads
        // the captured fixture pointer, so the running handler has to survive the removal.
        static_cast<Node*>(sender)->removeFromParent();
        journal.add("removed");
    });
    tap(Vec2(160, 240));
    tick();
    // The one child left is the layer, so the second tap adds only "below".
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    tap(Vec2(160, 240));
    EXPECT_EQ(journal.joined(), "began below ended removed below");
}

namespace {
/// A game widget that adds its own handling after the widget's.
class CountingButton : public Button {
public:
    static CountingButton* create() { return createObject<CountingButton>(); }
    // Runs the button's own handling first and passes its answer on unchanged, so the override
    // observes the touch without altering who claims it.
    bool onTouchBegan(Touch* t, Event* e) override {
        bool claimed = Button::onTouchBegan(t, e);
        journal->add(claimed ? "own began" : "own miss");
        return claimed;
    }
    void onTouchEnded(Touch* t, Event* e) override {
        // The base call reports "ended" and runs the click handler before it returns, which is why
        // "own ended" comes after "click".
        Button::onTouchEnded(t, e);
        journal->add("own ended");
    }
    // Must be set before the first touch, because the handlers use it without a null check. The
    // journal belongs to the test.
    uitest::Journal* journal = nullptr;
};
}  // namespace

TEST_F(ButtonTest, SubclassHandlersRunAfterTheWidgetsOwn) {
    // The fixture's button occupies the same place, and hiding it keeps it from taking the touch.
    button->setVisible(false);
    auto* b = CountingButton::create();
    b->journal = &journal;
    b->loadTextures("btn_normal.png", "", "");
    b->setPosition(Vec2(160, 240));
    scene->addChild(b);
    watch(b);
    tap(Vec2(160, 240));
    // Far outside the box, yet the override is still called: the hit test happens inside
    // onTouchBegan, which answers false. An unclaimed touch brings no end, so "own miss" is the
    // last word.
    tap(Vec2(10, 10));
    EXPECT_EQ(journal.joined(), "began own began ended click own ended own miss");
}

TEST_F(ButtonTest, PressedLookZoomTitleAndContentAdaptation) {
    down(Vec2(160, 240));
    EXPECT_TRUE(button->getRendererClicked()->isVisible());
    EXPECT_FALSE(button->getRendererNormal()->isVisible());
    up(Vec2(160, 240));
    EXPECT_TRUE(button->getRendererNormal()->isVisible());

    // no pressed picture: the normal one grows by the zoom scale while pressed
    button->loadTexturePressed("");
    // The zoom is added to the normal scale while pressed: 1 + 0.2 gives 1.2, and lifting restores
    // 1.
    button->setZoomScale(0.2f);
    down(Vec2(160, 240));
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.2f);
    up(Vec2(160, 240));
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.0f);

    // the normal renderer holds decorations of its own
    auto* badge = Node::create();
    button->getRendererNormal()->addChild(badge);
    EXPECT_EQ(badge->getParent(), button->getRendererNormal());
    // The renderers and what hangs from them are not counted among the button's children.
    EXPECT_EQ(button->getChildrenCount(), 0u);

    button->setTitleText("Go");
    EXPECT_EQ(button->getTitleText(), "Go");
    // The title is centred in the 100x40 button, at half of each side.
    EXPECT_EQ(button->getTitleRenderer()->getPosition(), Vec2(50, 20));

    EXPECT_TRUE(button->isIgnoreContentAdaptWithSize());
    // While the size follows the picture, the requested 200x80 is remembered but not used. Turning
    // the adaptation off below applies it without a second call.
    button->setContentSize(Size(200, 80));
    EXPECT_EQ(button->getContentSize(), Size(100, 40));  // follows the picture
    button->ignoreContentAdaptWithSize(false);
    EXPECT_EQ(button->getContentSize(), Size(200, 80));
    EXPECT_EQ(button->getRendererNormal()->getContentSize(), Size(200, 80));
    // Centred on (160, 240), the 200x80 box spans 60..260 x 200..280. The point lies outside the
    // old 100x40 box, so the hit test must use the new size.
    tap(Vec2(255, 275));  // inside the larger box
    EXPECT_EQ(journal.lines.back(), "click");
}

TEST_F(ButtonTest, DrawsThroughTheCpuRenderer) {
    CpuFrameSurface surface;
    // The surface is a local object, so it is detached from the director at the end of the test,
    // before it goes out of scope.
    director->setFrameSurface(&surface);
    tick();
    EXPECT_EQ(surface.pixelAt(160, 240), Color4B(255, 0, 0, 255));
    // Ten points left of the button, where only the black background shows.
    EXPECT_EQ(surface.pixelAt(100, 240), Color4B(0, 0, 0, 255));
    down(Vec2(160, 240));
    tick();
    EXPECT_EQ(surface.pixelAt(160, 240), Color4B(0, 255, 0, 255));
    up(Vec2(160, 240));
    button->setEnabled(false);
    tick();
    EXPECT_EQ(surface.pixelAt(160, 240), Color4B(0, 0, 255, 255));
    button->loadTextureDisabled("");
    tick();
    // Checks that the channels are equal and not zero, which proves the red picture was turned
    // grey without fixing the exact shade.
    Color4B grey = surface.pixelAt(160, 240);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
    EXPECT_GT(grey.r, 0);
    director->setFrameSurface(nullptr);
}

TEST_F(ButtonTest, CheckBoxTogglesOnTapAndReportsTheNewState) {
    button->setVisible(false);
    uitest::makePicture("box.png", 30, 30, Color4B::WHITE);
    uitest::makePicture("cross.png", 30, 30, Color4B::BLACK);
    auto* box = CheckBox::create("box.png", "cross.png");
    box->setPosition(Vec2(50, 50));
    scene->addChild(box);
    // The box reports its new state after the click handler has run, hence "click selected" in the
    // journal.
    box->addEventListener([this](Ref*, CheckBox::EventType t) {
        journal.add(t == CheckBox::EventType::SELECTED ? "selected" : "unselected");
    });
    watch(box);
    tap(Vec2(50, 50));
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->getRendererFrontCross()->isVisible());
    down(Vec2(50, 50));
    move(Vec2(200, 200));
    // Lifting outside cancels the tap, so the box stays selected.
    up(Vec2(200, 200));
    EXPECT_TRUE(box->isSelected());
    tap(Vec2(50, 50));
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(journal.joined(), "began ended click selected began moved cancelled began ended click unselected");
    box->setSelected(true);  // no event
    // The three gestures wrote 4, 3 and 4 words, 11 in total; selecting by code adds none.
    EXPECT_EQ(journal.lines.size(), 11u);
}

TEST_F(UiTest, SliderReportsItsValueFromTouches) {
    uitest::makePicture("bar.png", 200, 10, Color4B(90, 90, 90, 255));
    uitest::makePicture("progress.png", 200, 10, Color4B(0, 200, 0, 255));
    uitest::makePicture("ball.png", 20, 20, Color4B::WHITE);
    auto* slider = Slider::create("bar.png", "ball.png");
    slider->loadProgressBarTexture("progress.png");
    slider->setPosition(Vec2(160, 100));  // bar from x 60 to 260
    scene->addChild(slider);
    std::vector<int> reported;
    slider->addEventListener([&](Ref*, Slider::EventType t) {
        if (t == Slider::EventType::ON_PERCENTAGE_CHANGED) reported.push_back(slider->getPercent());
    });
    // The value is the distance along the 200-point bar: (110 - 60) / 200 gives 25 as soon as the
    // finger lands. The moves give 50, then 170 clamped to 100, and lifting at the same point adds
    // no further report.
    down(Vec2(110, 100));
    move(Vec2(160, 103));
    move(Vec2(400, 100));  // past the end: clamped
    up(Vec2(400, 100));
    EXPECT_EQ(reported, (std::vector<int>{25, 50, 100}));
    EXPECT_EQ(slider->getPercent(), 100);
    // The ball's position is in the slider's own space: 100 percent of the 200-point width, at
    // half the bar's height of 10.
    EXPECT_EQ(slider->getSlidBallRenderer()->getPosition(), Vec2(200, 5));

    slider->setPercent(30);
    EXPECT_EQ(reported.size(), 3u);  // set by code: no event
    // 30 percent of 200 is 60, compared with a tolerance because the product is a float.
    EXPECT_TRUE(slider->getSlidBallRenderer()->getPosition().fuzzyEquals(Vec2(60, 5), 1e-4f));
    slider->setPercent(-5);
    EXPECT_EQ(slider->getPercent(), 0);

    // the filled part is drawn up to the ball
    CpuFrameSurface surface;
    director->setFrameSurface(&surface);
    slider->setPercent(50);
    tick();
    // At 50 percent the fill covers x 60 to 160 and the ball x 150 to 170. Both points read here
    // keep clear of the ball, one on each side.
    EXPECT_EQ(surface.pixelAt(100, 98), Color4B(0, 200, 0, 255));
    EXPECT_EQ(surface.pixelAt(230, 98), Color4B(90, 90, 90, 255));
    director->setFrameSurface(nullptr);
}

TEST_F(UiTest, LoadingBarShowsItsPercentFromEitherSide) {
    uitest::makePicture("load.png", 100, 10, Color4B(255, 255, 0, 255));
    auto* bar = LoadingBar::create("load.png", 40);
    bar->setPosition(Vec2(160, 100));  // 110..210
    scene->addChild(bar);
    CpuFrameSurface surface;
    director->setFrameSurface(&surface);
    tick();
    // 40 percent of the bar fills x 110 to 150 from the left, so 145 is drawn and 155 is not.
    EXPECT_EQ(surface.pixelAt(145, 100).r, 255);
    EXPECT_EQ(surface.pixelAt(155, 100).r, 0);
    bar->setDirection(LoadingBar::Direction::RIGHT);
    // Values above 100 are clamped.
    bar->setPercent(150);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100);
    bar->setPercent(10);
    tick();
    // Filled from the right, 10 percent covers x 200 to 210.
    EXPECT_EQ(surface.pixelAt(205, 100).r, 255);
    EXPECT_EQ(surface.pixelAt(195, 100).r, 0);
    director->setFrameSurface(nullptr);
}

TEST_F(UiTest, PercentPositionAndSizeFollowTheParent) {
    auto* panel = Layout::create();
    panel->setContentSize(Size(200, 100));
    scene->addChild(panel);
    auto* child = Layout::create();
    child->setSizeType(SizeType::PERCENT);
    child->setSizePercent(Vec2(0.5f, 0.25f));
    child->setPositionType(PositionType::PERCENT);
    child->setPositionPercent(Vec2(0.1f, 0.5f));
    panel->addChild(child);
    // The frame applies the percentages for the first time: half of 200 by a quarter of 100 gives
    // 100x25, placed at a tenth and a half of the panel.
    tick();
    EXPECT_EQ(child->getContentSize(), Size(100, 25));
    EXPECT_EQ(child->getPosition(), Vec2(20, 50));
    // From here the child follows at once; no frame runs between the resize and the checks.
    panel->setContentSize(Size(400, 200));
    EXPECT_EQ(child->getContentSize(), Size(200, 50));
    EXPECT_EQ(child->getPosition(), Vec2(40, 100));
}

TEST_F(UiTest, LinearLayoutsPlaceChildrenWithMarginsAndGravity) {
    auto* column = Layout::create();
    column->setContentSize(Size(100, 300));
    column->setLayoutType(Layout::Type::VERTICAL);
    scene->addChild(column);
    std::vector<Layout*> items;
    for (int i = 0; i < 3; ++i) {
        auto* item = Layout::create();
        item->setContentSize(Size(40, 50));
        auto* p = LinearLayoutParameter::create();
        // Left, top, right and bottom. The top margin of 10 and the item height of 50 make each
        // step down the column 60 points.
        p->setMargin(Margin(5, 10, 5, 0));
        if (i == 1) p->setGravity(LinearLayoutParameter::LinearGravity::RIGHT);
        if (i == 2) p->setGravity(LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL);
        item->setLayoutParameter(p);
        column->addChild(item);
        items.push_back(item);
    }
    CpuFrameSurface surface;
    director->setFrameSurface(&surface);
    tick();  // placed before drawing
    director->setFrameSurface(nullptr);
    // Items stack from the top edge: 300 - 10 - 50 = 240, then 180 and 120. Across, the default
    // gravity leaves the left margin of 5, right gives 100 - 40 - 5 = 55, and centre gives (100 -
    // 40) / 2 = 30.
    EXPECT_EQ(items[0]->getPosition(), Vec2(5, 240));
    EXPECT_EQ(items[1]->getPosition(), Vec2(55, 180));
    EXPECT_EQ(items[2]->getPosition(), Vec2(30, 120));

    column->setLayoutType(Layout::Type::HORIZONTAL);
    column->forceDoLayout();
    // In a row each item takes 5 + 40 + 5 points, so x goes 5, 55, 105. The third one lies past
    // the column's width of 100: the row does not wrap. The horizontal gravities have no effect
    // along the row, and the items share the top position.
    EXPECT_EQ(items[0]->getPosition(), Vec2(5, 240));
    EXPECT_EQ(items[1]->getPosition(), Vec2(55, 240));
    EXPECT_EQ(items[2]->getPosition(), Vec2(105, 240));
}

TEST_F(UiTest, LayoutComponentPinsEdgesAndStretches) {
    auto* root = Node::create();
    root->setContentSize(Size(300, 200));
    auto* pinned = Node::create();
    pinned->setContentSize(Size(20, 10));
    pinned->setAnchorPoint(Vec2(0.5f, 0.5f));
    root->addChild(pinned);
    auto* lc = LayoutComponent::bind(pinned);
    lc->setHorizontalEdge(LayoutComponent::HorizontalEdge::RIGHT);
    lc->setRightMargin(10);
    lc->setVerticalEdge(LayoutComponent::VerticalEdge::TOP);
    lc->setTopMargin(5);
    auto* band = Node::create();
    root->addChild(band);
    auto* bc = LayoutComponent::bind(band);
    bc->setStretchWidthEnabled(true);
    bc->setLeftMargin(10);
    bc->setRightMargin(30);
    bc->setPercentHeightEnabled(true);
    bc->setPercentHeight(0.5f);
    bc->setPositionPercentYEnabled(true);
    bc->setPositionPercentY(0.25f);
    // Binding a node again returns the component it already has, so its settings are kept.
    EXPECT_EQ(LayoutComponent::bind(band), bc);

    // This tree is not part of the scene, so the layout pass is run by hand after each change of
    // the root's size.
    Helper::doLayout(root);
    // Margins are measured to the node's edges, while the position is that of its centre anchor:
    // 300 - 10 - 20 / 2 = 280 and 200 - 5 - 10 / 2 = 190.
    EXPECT_EQ(pinned->getPosition(), Vec2(280, 190));
    // The width is what the margins leave, 300 - 10 - 30 = 260, and the height is half of 200. The
    // left margin also fixes x, and y is a quarter of the height, 50.
    EXPECT_EQ(band->getContentSize(), Size(260, 100));
    EXPECT_EQ(band->getPosition(), Vec2(10, 50));
    root->setContentSize(Size(600, 400));
    Helper::doLayout(root);
    EXPECT_EQ(pinned->getPosition(), Vec2(580, 390));
    EXPECT_EQ(band->getContentSize(), Size(560, 200));

    // an inactive component leaves its node where the last pass put it
    bc->setActiveEnabled(false);
    root->setContentSize(Size(300, 200));
    Helper::doLayout(root);
    EXPECT_EQ(pinned->getPosition(), Vec2(280, 190));
    EXPECT_EQ(band->getContentSize(), Size(560, 200));
    // The y of 100 comes from the previous pass, a quarter of 400; an active component would have
    // moved it back to 50.
    EXPECT_EQ(band->getPosition(), Vec2(10, 100));
}

TEST_F(UiTest, ImageViewAndPanelDraw) {
    uitest::makePicture("pic.png", 20, 20, Color4B(0, 0, 255, 255));
    auto* panel = Layout::create();
    panel->setContentSize(Size(100, 100));
    panel->setPosition(Vec2(10, 10));
    panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(Color3B(0, 255, 0));
    scene->addChild(panel);
    auto* image = ImageView::create("pic.png");
    image->setPosition(Vec2(100, 50));  // sticks out of the panel on the right
    panel->addChild(image);
    EXPECT_EQ(image->getContentSize(), Size(20, 20));
    CpuFrameSurface surface;
    director->setFrameSurface(&surface);
    tick();
    EXPECT_EQ(surface.pixelAt(20, 20), Color4B(0, 255, 0, 255));
    // The image is centred at world (110, 60) and spans x 100 to 120, while the panel ends at 110.
    // So 105 is over the panel and 115 beyond it; before clipping is on, both show the image.
    EXPECT_EQ(surface.pixelAt(105, 60), Color4B(0, 0, 255, 255));
    EXPECT_EQ(surface.pixelAt(115, 60), Color4B(0, 0, 255, 255));
    panel->setClippingEnabled(true);
    tick();
    EXPECT_EQ(surface.pixelAt(115, 60), Color4B(0, 0, 0, 255));  // clipped away
    // Needed first, since an image that adapts to its picture would keep its 20x20 size.
    image->ignoreContentAdaptWithSize(false);
    image->setContentSize(Size(40, 40));
    EXPECT_EQ(image->getContentSize(), Size(40, 40));
    director->setFrameSurface(nullptr);
}

TEST_F(UiTest, TextWidgetsSizeToTheirText) {
    auto* text = Text::create("Hello", "Arial", 20);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Hello");
    EXPECT_GT(text->getContentSize().width, 20);
    // Widths are compared with each other, not with fixed numbers, so the test does not depend on
    // exact font metrics.
    const float w = text->getContentSize().width;
    text->setString("Hello, nurse");
    EXPECT_GT(text->getContentSize().width, w);
    text->enableOutline(Color4B::BLACK, 2);
    EXPECT_TRUE(text->isOutlineEnabled());
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(50, 100));
    EXPECT_EQ(text->getContentSize(), Size(50, 100));
    EXPECT_GT(text->getLabel()->getStringNumLines(), 1);  // wrapped in the box

    uitest::makePicture("digits.png", 100, 16, Color4B::WHITE);  // ten 10x16 cells from '0'
    auto* atlas = TextAtlas::create("2024", "digits.png", 10, 16, "0");
    // Four digits of 10 points each; the height is that of one cell.
    EXPECT_EQ(atlas->getContentSize(), Size(40, 16));
    atlas->setString("7");
    EXPECT_EQ(atlas->getString(), "7");
    EXPECT_EQ(atlas->getContentSize(), Size(10, 16));
    // A missing picture still yields a widget, only with an empty size, so the result can be used
    // without a null check.
    EXPECT_EQ(TextAtlas::create("1", "missing.png", 10, 16, "0")->getContentSize(), Size(0, 0));
}

TEST_F(UiTest, TextBMFontReadsATextFontFile) {
    auto dir = ndtest::testFolder();
    uitest::makePicture("unused", 1, 1, Color4B::WHITE);
    {
        // a 32x16 page with two glyphs
        std::vector<uint8_t> px(32 * 16 * 4, 255);
        RefPtr<Image> img = Image::create();
        img->initWithRawData(px.data(), px.size(), 32, 16, PixelFormat::RGBA8888);
        ASSERT_TRUE(img->saveToFile((dir / "font.png").string()));
    }
    FILE* f = std::fopen((dir / "font.fnt").string().c_str(), "w");
    // The page is named without a folder, so it is looked up beside the font file, where the
    // picture was saved above.
    std::fputs("info face=\"Test\" size=16\n"
               "common lineHeight=16 base=13 scaleW=32 scaleH=16 pages=1\n"
               "page id=0 file=\"font.png\"\n"
               "chars count=2\n"
               "char id=65 x=0 y=0 width=10 height=12 xoffset=0 yoffset=2 xadvance=11 page=0\n"
               "char id=66 x=16 y=0 width=8 height=12 xoffset=1 yoffset=2 xadvance=9 page=0\n"
               "kerning first=65 second=66 amount=-2\n",
               f);
    // Closing writes out the buffered text; the font must be complete on disk before the label
    // reads it.
    std::fclose(f);
    auto* label = TextBMFont::create("AB", (dir / "font.fnt").string());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(18, 16));  // 11 - 2 + 9
    label->setString("A\nAA");
    // The widest line sets the width, 11 + 11 = 22, and two lines of 16 give the height.
    EXPECT_EQ(label->getContentSize(), Size(22, 32));
    // Capturing starts before the failing load so that its message is caught. The label is still
    // created, with an empty size.
    ndtest::LogCapture log;
    EXPECT_EQ(TextBMFont::create("A", (dir / "none.fnt").string())->getContentSize(), Size(0, 0));
    EXPECT_TRUE(log.contains("none.fnt"));
}

TEST_F(UiTest, WidgetsTakeSheetFramesAndDrawTurnedOnesUpright) {
    // a 30x20 sheet: "plain" is the red 10x10 square at the top-left; "turned" is a 20x10 frame stored
    // turned clockwise in x 10..20: its left half green, its right half blue
    std::vector<uint8_t> px(30 * 20 * 4, 0);
    // Writes one pixel of the 30-point-wide sheet, four bytes each, with y counted down from the
    // top row.
    auto put = [&](int x, int y, Color4B c) {
        uint8_t* p = &px[size_t(y * 30 + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    };
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            if (x < 10 && y < 10) put(x, y, Color4B::RED);
            // Turning a picture clockwise moves its left half to the top, so the green half is
            // stored in the upper ten rows and the blue half below it.
            if (x >= 10) put(x, y, y < 10 ? Color4B::GREEN : Color4B::BLUE);
        }
    RefPtr<Image> img = Image::create();
    img->initWithRawData(px.data(), px.size(), 30, 20, PixelFormat::RGBA8888);
    Texture2D* sheet = TextureCache::getInstance()->addImage(img.get(), "sheet.png");
    auto* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFrame(SpriteFrame::createWithTexture(sheet, Rect(0, 0, 10, 10)), "plain");
    // The rectangle gives the upright size, 20x10, although the stored pixels cover 10 columns by
    // 20 rows. The flag says that the frame is stored turned.
    frames->addSpriteFrame(SpriteFrame::createWithTexture(sheet, Rect(10, 0, 20, 10), true, Vec2::ZERO, Size(20, 10)),
                           "turned");

    auto* button = Button::create("turned", "plain", "", TextureResType::PLIST);
    button->setPosition(Vec2(160, 240));
    scene->addChild(button);
    EXPECT_EQ(button->getContentSize(), Size(20, 10));
    auto* image = ImageView::create("plain", TextureResType::PLIST);
    image->setPosition(Vec2(50, 50));
    scene->addChild(image);
    CpuFrameSurface surface;
    director->setFrameSurface(&surface);
    tick();
    // The button spans x 150 to 170, so these two points lie in its left and right halves. Seeing
    // green on the left and blue on the right proves that the frame was turned back the right way
    // round.
    EXPECT_EQ(surface.pixelAt(155, 240), Color4B::GREEN);
    EXPECT_EQ(surface.pixelAt(165, 240), Color4B::BLUE);
    EXPECT_EQ(surface.pixelAt(50, 50), Color4B::RED);
    down(Vec2(160, 240));
    tick();
    EXPECT_EQ(surface.pixelAt(160, 240), Color4B::RED);  // the pressed frame, stretched to the button
    up(Vec2(160, 240));
    director->setFrameSurface(nullptr);

    ndtest::LogCapture log;
    // An unknown frame name is reported in the log under that name.
    button->loadTextureNormal("nowhere", TextureResType::PLIST);
    EXPECT_TRUE(log.contains("nowhere"));
}
