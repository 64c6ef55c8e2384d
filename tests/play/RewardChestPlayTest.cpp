// The reward chest: the closed offer by the video's readiness, the rattle of each shake, touches kept
// from the scene below, and the opened chest telling its owner at once.
#include <gtest/gtest.h>

#include <algorithm>

#include "Extension/BoxLayer.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPSkeletonAnimation.h"
#include "RewardsPlay.h"
#include "engine/audio/AudioEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

namespace {

// Puts a BoxLayer over the base scene and follows it from the closed offer, show(false), to the
// opened chest, show(true), and its removal by hide. Owner is the delegate: it records each
// boxFinished call and what the chest was playing at that moment. The tests compare those records
// with the animations, sounds and pictures read from the box itself. Owner's box must be set
// before the chest opens, because the callback reads the chest through it.
class Owner : public BoxLayerDelegate {
public:
    // The name is copied inside the call because the chest later moves on to chest_open_repeat.
    // With nothing on track 0 an empty name is kept.
    void boxFinished(bool opened) override {
        calls.push_back(opened);
        // What the chest plays while its owner hears it.
        animation = box->getChest()->getCurrent(0) ? box->getChest()->getCurrent(0)->getAnimationName() : "";
    }
    BoxLayer* box = nullptr;
    std::vector<bool> calls;
    std::string animation;
};

class RewardChest : public RewardsPlay {
protected:
    // The owner is wired up before the layer joins the scene, so no callback can find its box
    // null. Order 10 puts the chest above children added to the base at the default order.
    BoxLayer* putUp() {
        BoxLayer* box = BoxLayer::create();
        owner.box = box;
        box->setBoxDelegate(&owner);
        base->addChild(box, 10);
        driver->step();
        return box;
    }
    static std::string offer(BoxLayer* box) {
        return rewards::getText(box->getOpenBoxBtn()->getChildByName(BoxLayer::kOfferTextName));
    }
    Owner owner;
};

}  // namespace

TEST_F(RewardChest, TheClosedChestOffersTheVideoOnlyWhenOneIsReady) {
    struct Row {
        bool ready;
        const char* text;
    };
    for (const Row& row : {Row{false, "Play Minigame"}, Row{true, "Watch Video"}}) {
        // The answer is set before the chest is made, so the offer sees this row's readiness:
        // false gives the minigame text, true the video text.
        java().answer("", "isVideoOnlyReady", platform::JavaValue(row.ready));
        BoxLayer* box = putUp();
        box->show(false);
        ASSERT_NE(box->getOpenBoxBtn(), nullptr);
        EXPECT_EQ(offer(box), row.text);
        EXPECT_EQ(box->getIsWatchVideo(), row.ready);
        EXPECT_FLOAT_EQ(box->getOpenBoxBtn()->getZoomScale(), 0.0f);
        // A second offer replaces the first one's picture and text.
        box->show(false);
        int texts = 0;
        // Each match adds 1, so a text left over from the first offer would make the count 2.
        for (engine::Node* child : box->getOpenBoxBtn()->getChildren()) texts += child->getName() == BoxLayer::kOfferTextName;
        EXPECT_EQ(texts, 1);
        // Hidden without animation, so this row's chest is out of the way before the next row puts
        // up its own.
        box->hide(false, true);
    }
}

TEST_F(RewardChest, EachShakeRattlesUntilTheOwnerStopsIt) {
    BoxLayer* box = putUp();
    ASSERT_NE(box->getChest(), nullptr);
    box->show(false);
    // No frame has run since show, so the sound and the appear animation must start inside the
    // call itself.
    EXPECT_EQ(driver->audio().getPlayedEffects().front(), "sound/full_game_in.mp3");
    EXPECT_EQ(box->getChest()->getCurrent(0)->getAnimationName(), "chest_appear");
    driver->advance(2.0);
    EXPECT_EQ(box->getChest()->getCurrent(0)->getAnimationName(), "chest_shake");
    const auto effects = driver->audio().getPlayedEffects();
    EXPECT_GE(std::count(effects.begin(), effects.end(), "sound/chestShaking.mp3"), 2);
    // Kept in a local because stopping the rattle sets the box's own id back to 0.
    const unsigned rattle = box->getShakeSoundId();
    ASSERT_NE(rattle, 0u);
    // The rattle is a short one-shot sound (it may have ended by itself); the owner's stop is for it.
    box->stopShakeSound();
    // The recorded call is checked as well as the playing state, since a rattle that ended by
    // itself would also read as not playing.
    const auto stops = driver->audio().getCalls("stopEffect");
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops.back().id, rattle);
    EXPECT_FALSE(driver->audio().isEffectPlaying(rattle));
    EXPECT_EQ(box->getShakeSoundId(), 0u);
}

TEST_F(RewardChest, TouchesOutsideTheButtonsNeverReachTheSceneBelow) {
    engine::ui::Widget* below = engine::ui::Widget::create();
    // Large enough to lie under both points tapped later, (40, 40) and (300, 250), so a touch let
    // through at either would be counted.
    below->setContentSize(engine::Size(320, 600));
    below->setAnchorPoint(engine::Vec2::ZERO);
    below->setTouchEnabled(true);
    int touches = 0;
    below->addTouchEventListener([&](engine::Ref*, engine::ui::TouchEventType type) {
        // Counting just the beginning makes one tap count once, whatever events follow it.
        touches += type == engine::ui::TouchEventType::BEGAN;
    });
    base->addChild(below);
    driver->step();
    driver->tap(engine::Vec2(40, 40));
    ASSERT_EQ(touches, 1);

    BoxLayer* box = putUp();
    box->show(false);
    int opens = 0;
    box->getOpenBoxBtn()->addClickEventListener([&](engine::Ref*) { ++opens; });
    driver->tap(engine::Vec2(40, 40));
    driver->tap(engine::Vec2(300, 250));
    EXPECT_EQ(touches, 1);
    // The point is given in the button's own space and converted, because the driver taps in world
    // coordinates.
    driver->tap(box->getOpenBoxBtn()->convertToWorldSpace(engine::Vec2(90, 28)));
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(touches, 1);
}

TEST_F(RewardChest, TheOpenedChestTellsItsOwnerAtOnceAndShowsTheGem) {
    BoxLayer* box = putUp();
    box->show(false);
    driver->advance(0.5);
    box->show(true);
    // Checked before any frame is stepped: the owner hears during show, not when the opening
    // animation ends.
    EXPECT_EQ(owner.calls, std::vector<bool>{true});
    EXPECT_EQ(owner.animation, "chest_open");
    EXPECT_FALSE(box->getCloseBoxBtn()->isVisible());
    EXPECT_EQ(driver->audio().getPlayedEffects().back(), "sound/level_completed.mp3");
    ASSERT_NE(box->getReward(), nullptr);
    // The reward skeleton exists, yet hasReward is false: it tells whether a picture was given
    // through setReward, not whether something is shown.
    EXPECT_FALSE(box->hasReward());
    EXPECT_EQ(box->getReward()->getCurrent(0)->getAnimationName(), "diamon_appear");
    // The gem is the reward skeleton's own picture.
    engine::Texture2D* gem = box->getReward()->getPageTexture(0);
    // Two seconds let both skeletons pass from their opening animations to the following ones,
    // while the gem's texture must stay the same object.
    driver->advance(2.0);
    EXPECT_EQ(box->getChest()->getCurrent(0)->getAnimationName(), "chest_open_repeat");
    EXPECT_EQ(box->getReward()->getCurrent(0)->getAnimationName(), "diamond_blink");
    EXPECT_EQ(box->getReward()->getPageTexture(0), gem);

    // Hidden with animation, then gone.
    engine::RefPtr<BoxLayer> hold(box);
    // The reference held above keeps the box alive once its parent lets go, so it can still be
    // asked for its parent. It is attached at 0.2 s and gone by 0.5 s.
    box->hide(true, true);
    driver->advance(0.2);
    EXPECT_NE(box->getParent(), nullptr);
    driver->advance(0.3);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(box->getMaskLayer()->getOpacity(), 0);
}

TEST_F(RewardChest, AKeyTakesTheGemsPlace) {
    BoxLayer* box = putUp();
    // Set before the chest opens, so the reward is built with this picture. Its width of 36 tells
    // it from the gem's page.
    box->setReward(BoxLayer::kClosePicture);
    box->show(true);
    ASSERT_NE(box->getReward(), nullptr);
    EXPECT_TRUE(box->hasReward());
    engine::Texture2D* page = box->getReward()->getPageTexture(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPixelsWide(), 36);  // the picture set, not the 96-pixel gem page
}
