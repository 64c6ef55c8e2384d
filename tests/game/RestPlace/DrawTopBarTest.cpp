/*
 * Checks the top bar of the drawing screen inside a running scene: its layout, the selected tool,
 * the pictures on the pen and stamp buttons, the pressed frames and the tap handlers. The fixture
 * loads the sprite sheets, builds one 320 by 50 bar and adds it to the scene. Tests then store an
 * index in the bar, call the matching reload method and inspect the button's frames. They fetch a
 * button from the bar again after a reload, since handlers bound before it no longer fire.
 */
#include <gtest/gtest.h>

#include "ColoringFixture.h"
#include "RestPlace/DrawTopBar.h"
#include "RestPlace/ResourcesLoader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Scale9Sprite.h"

using coloringtest::ColoringTest;
using engine::Vec2;
using engine::ext::Control;
using engine::ext::ControlButton;

namespace {

// A failed ASSERT in SetUp makes gtest skip the test body, so the tests can use bar without a null
// check.
struct TopBar : ColoringTest {
    DrawTopBar* bar = nullptr;
    void SetUp() override {
        ColoringTest::SetUp();
        // The frame cache is shared, and the sheets go in before the bar is built; the stamp test
        // later looks its frame up there by name.
        auto* cache = engine::SpriteFrameCache::getInstance();
        ASSERT_TRUE(cache->addSpriteFramesWithFile("DrawResources/ui/draw.plist"));
        ASSERT_TRUE(cache->addSpriteFramesWithFile(VemiraDraw::ResourcesLoader::kStampSheet));
        bar = DrawTopBar::create(320, 50);
        ASSERT_TRUE(bar);
        bar->setPosition(Vec2(0, 430));
        scene->addChild(bar);
    }
    static engine::Node* shown(ControlButton* b, Control::State state) { return b->getBackgroundSpriteForState(state); }
    // Touches are given in world coordinates while the button sits in a bar moved up by 430, so
    // half the button's size is converted through the node tree. It is worked out at each call and
    // so fits a rebuilt button too.
    Vec2 middleOf(ControlButton* b) const {
        return b->convertToWorldSpace(Vec2(b->getContentSize().width / 2, b->getContentSize().height / 2));
    }
    /// The pen picture on the pen button's normal frame.
    engine::Node* penPicture() const { return shown(bar->getPenButton(), Control::State::NORMAL)->getChildren().front(); }
};

}  // namespace

TEST_F(TopBar, SixButtonsStandInARowAndTheBackButtonIsAnEmptyDisabledFrame) {
    // Distances from the bar's middle at x 160, in steps of 52. With the anchor at the left edge,
    // the buttons begin at x 4, 56, 108, 160, 212 and 264.
    const float offsets[] = {-156, -104, -52, 0, 52, 104};
    ControlButton* buttons[] = {bar->getBackButton(), bar->getPenButton(), bar->getStampButton(),
                                bar->getEraserButton(), bar->getBackgroundButton(), bar->getSaveButton()};
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(buttons[i]) << i;
        EXPECT_EQ(buttons[i]->getPosition(), Vec2(160 + offsets[i], 25)) << i;
        EXPECT_EQ(buttons[i]->getAnchorPoint(), Vec2(0, 0.5f));
        EXPECT_FALSE(buttons[i]->getZoomOnTouchDown());
    }
    EXPECT_FALSE(bar->getBackButton()->isEnabled());
    // The back button's frame remains in the row, but the icons on it are hidden.
    for (engine::Node* icon : shown(bar->getBackButton(), Control::State::NORMAL)->getChildren()) EXPECT_FALSE(icon->isVisible());
    EXPECT_GT(bar->getSaveButton()->getNumberOfRunningActions(), 0u) << "the save button pulses";
    // -1 means that no tool is chosen, so none of the three tool buttons may be selected.
    EXPECT_EQ(bar->getSelectedButtonType(), -1);
    EXPECT_FALSE(bar->getPenButton()->isSelected() || bar->getStampButton()->isSelected() || bar->getEraserButton()->isSelected());
}

TEST_F(TopBar, TheSelectedFrameFollowsTheToolAndARebuiltButtonTakesIt) {
    bar->setSelectedButtonType(DrawTopBar::SelectedButtonPen);
    EXPECT_TRUE(bar->getPenButton()->isSelected());
    EXPECT_TRUE(shown(bar->getPenButton(), Control::State::SELECTED)->isVisible());
    // The colour is changed just to give the reload something to rebuild; the selection has to
    // come through it unharmed.
    bar->setPenColorSelectedIndex(5);
    bar->reloadPenButton();
    EXPECT_TRUE(bar->getPenButton()->isSelected()) << "rebuilt from the stored type";
    // Setting the type that is already set must keep the button selected: the call sets a state
    // and does not toggle it.
    bar->setSelectedButtonType(DrawTopBar::SelectedButtonPen);
    EXPECT_TRUE(bar->getPenButton()->isSelected());
    // Choosing another tool also clears the previous one, so the caller need not deselect the pen
    // first.
    bar->setSelectedButtonType(DrawTopBar::SelectedButtonEraser);
    EXPECT_FALSE(bar->getPenButton()->isSelected());
    EXPECT_TRUE(bar->getEraserButton()->isSelected());
}

// Pen type 0 takes one colour, type 2 takes a pair from the double colours, and type 4 takes none.
// The colour index is therefore read against a different table depending on the type.
TEST_F(TopBar, ThePenPictureShowsThePenInItsColours) {
    const auto* r = qp::Singleton<VemiraDraw::ResourcesLoader>::getInstance();
    bar->setPenTypeSelectedIndex(0);
    bar->setPenColorSelectedIndex(18);
    bar->reloadPenButton();
    // The first child of the pen picture is the part that takes the tint. The picture is looked up
    // again after each reload, as the button's frames are rebuilt.
    auto* part = static_cast<engine::Sprite*>(penPicture()->getChildren().front());
    EXPECT_EQ(part->getColor(), r->getUsedColorAtIndex(18));
    EXPECT_FLOAT_EQ(penPicture()->getScale(), 0.7f);
    bar->setPenTypeSelectedIndex(2);
    bar->setPenColorSelectedIndex(3);
    bar->reloadPenButton();
    // Three parts, of which the first two carry the two colours of pair 3, in that order.
    ASSERT_EQ(penPicture()->getChildren().size(), 3u);
    EXPECT_EQ(penPicture()->getChildren()[0]->getColor(), r->getDoubleColors()[3].first);
    EXPECT_EQ(penPicture()->getChildren()[1]->getColor(), r->getDoubleColors()[3].second);
    bar->setPenTypeSelectedIndex(4);
    bar->setPenColorSelectedIndex(9);
    bar->reloadPenButton();
    ASSERT_EQ(penPicture()->getChildren().size(), 1u) << "the random-colour pen: one untinted picture";
    EXPECT_EQ(penPicture()->getChildren()[0]->getColor(), engine::Color3B::WHITE);

    // Stamp indexes count from 0 and frame names from 1, so index 6 shows stamp_7.png.
    bar->setStampSelectedIndex(6);
    bar->reloadStampButton();
    auto* stamp = static_cast<engine::Sprite*>(shown(bar->getStampButton(), Control::State::NORMAL)->getChildren().front());
    EXPECT_EQ(stamp->getSpriteFrame(), engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("stamp_7.png"));
    EXPECT_FLOAT_EQ(stamp->getScale(), 0.5f);
}

// The checks stand between down and up because the pressed look lasts just as long as the touch is
// held.
TEST_F(TopBar, ToolButtonsShowNoPressedFrameAndTheOthersDo) {
    ControlButton* pen = bar->getPenButton();
    down(middleOf(pen));
    EXPECT_TRUE(pen->isHighlighted());
    EXPECT_TRUE(shown(pen, Control::State::NORMAL)->isVisible());
    EXPECT_FALSE(shown(pen, Control::State::SELECTED)->isVisible());
    up(middleOf(pen));
    bar->setSelectedButtonType(DrawTopBar::SelectedButtonPen);
    down(middleOf(pen));
    EXPECT_TRUE(shown(pen, Control::State::SELECTED)->isVisible()) << "a selected tool stays so while pressed";
    up(middleOf(pen));

    // The background button is not a tool: while held it swaps its normal frame for the
    // highlighted one, and the release brings the normal frame back.
    ControlButton* background = bar->getBackgroundButton();
    down(middleOf(background));
    EXPECT_TRUE(shown(background, Control::State::HIGH_LIGHTED)->isVisible());
    EXPECT_FALSE(shown(background, Control::State::NORMAL)->isVisible());
    up(middleOf(background));
    EXPECT_TRUE(shown(background, Control::State::NORMAL)->isVisible());
}

TEST_F(TopBar, ARebuiltButtonFiresNoHandlerUntilItIsBoundAgain) {
    int taps = 0;
    bar->getPenButton()->addHandler(Control::EventType::TOUCH_UP_INSIDE, [&](engine::Ref*, Control::EventType) { ++taps; });
    down(middleOf(bar->getPenButton()));
    up(middleOf(bar->getPenButton()));
    EXPECT_EQ(taps, 1);
    // The handler belonged to the button before the reload. The same tap now leaves the count at
    // 1, so whoever reloads a button must bind its handlers again.
    bar->reloadPenButton();
    down(middleOf(bar->getPenButton()));
    up(middleOf(bar->getPenButton()));
    EXPECT_EQ(taps, 1);
}

// The stars bar is built on its own, without the top bar or the scene. Index 1 is the second of
// the three stars.
TEST_F(TopBar, TheStarsBarLaysOutThreeStars) {
    auto* stars = StarsBar::create();
    ASSERT_TRUE(stars);
    EXPECT_EQ(stars->getContentSize(), engine::Size(320, 80));
    ASSERT_EQ(stars->getChildren().size(), 3u);
    EXPECT_EQ(stars->getChildren()[1]->getPosition(), Vec2(143, 52));
}
