// The rewarded-video gem nodes: the falling gem falls 3 s after its first entry, offers a video through
// an alert, the Java part answers watched and the wallet rises, and after the reward it falls again; the
// bonus button pops in only when its host arms it and hides once its video started.
#include <gtest/gtest.h>

#include <algorithm>

#include "App/GameRewardService.h"
#include "Extension/ADGetBonusNode.h"
#include "Extension/DropDiamondNode.h"
#include "Extension/GemVideoOffer.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCSLoader.h"
#include "RewardsPlay.h"
#include "UICommon/CommonAlertNode.h"
#include "engine/ui/Button.h"

namespace {

class GemNodes : public RewardsPlay {
protected:
    template <class T>
    T* place(const char* layout, engine::Vec2 at) {
        auto* node = dynamic_cast<T*>(qp::QPCSLoader::createNode(layout));
        EXPECT_NE(node, nullptr) << layout;
        if (!node) return nullptr;
        node->setPosition(at);
        base->addChild(node);
        driver->step();
        return node;
    }
    /// The falling gem's fall: 3 s of waiting, then (window height - 200) / 300 s of falling.
    void letItFall() { driver->advance(3.0 + 2.0); }
    /// Taps the node's button and the alert's OK.
    bool tapAndAccept(const char* button) {
        if (!driver->tap(button)) return false;
        driver->advance(0.5);
        auto* alert = topContent<CommonAlertNode>();
        EXPECT_NE(alert, nullptr);
        if (!alert) return false;
        EXPECT_EQ(alert->getBody(), rewards::kGemVideoText);
        return driver->tap("okButton");
    }
};

}  // namespace

TEST_F(GemNodes, TheFallingGemOffersAVideoThatPaysAndFallsAgain) {
    videoReady(true);
    javaAnswersVideos(1);
    const int before = wallet();
    auto* gem = place<DropDiamondNode>(DropDiamondNode::kLayout, {160, 200});
    ASSERT_NE(gem, nullptr);
    const float top = engine::Director::getInstance()->getWinSize().height;
    EXPECT_EQ(gem->getTargetPosition(), engine::Vec2(160, 200));
    EXPECT_EQ(gem->getStartPosition(), engine::Vec2(160, top));
    EXPECT_EQ(gem->getPosition(), gem->getStartPosition());
    driver->advance(2.9);
    EXPECT_EQ(gem->getPosition(), gem->getStartPosition()) << "it waits 3 s";
    letItFall();
    EXPECT_NEAR(gem->getPositionY(), 200, 0.01);

    ASSERT_TRUE(tapAndAccept("dropDiamond"));
    EXPECT_EQ(java().countCalls("showRewardedVideo"), 1u);
    EXPECT_EQ(GameRewardService::getInstance()->getCurrentRewardType(), GameRewardService::RewardTypeBonusDiamond);
    // The Java part reports the video watched: 30 diamonds, the gem event 0.3 s later...
    driver->advance(0.5);
    EXPECT_EQ(wallet(), before + 30);
    EXPECT_EQ(gemAnimations, 1);
    // ...which sends the gem back up; it falls again 3 s later.
    EXPECT_EQ(gem->getPosition(), gem->getStartPosition());
    letItFall();
    EXPECT_NEAR(gem->getPositionY(), 200, 0.01);
}

TEST_F(GemNodes, AVideoGoneBeforeOkStartsNothingAndTheGemFallsAgain) {
    videoReady(true);
    auto* gem = place<DropDiamondNode>(DropDiamondNode::kLayout, {160, 200});
    ASSERT_NE(gem, nullptr);
    letItFall();
    ASSERT_TRUE(driver->tap("dropDiamond"));
    driver->advance(0.5);
    videoReady(false);
    ASSERT_NE(topContent<CommonAlertNode>(), nullptr);
    ASSERT_TRUE(driver->tap("okButton"));
    EXPECT_EQ(java().countCalls("showRewardedVideo"), 0u);
    EXPECT_NEAR(gem->getPositionY(), 200, 0.01);
    driver->advance(3.05);
    EXPECT_GT(gem->getPositionY(), 200) << "re-armed: it fell from the top again";
    driver->advance(2.0);
    EXPECT_NEAR(gem->getPositionY(), 200, 0.01);
}

TEST_F(GemNodes, WithoutAVideoTheRequestSaysSo) {
    videoReady(false);
    place<DropDiamondNode>(DropDiamondNode::kLayout, {160, 200});
    letItFall();
    ASSERT_TRUE(driver->tap("dropDiamond"));
    EXPECT_EQ(popovers(), 0u);
    const auto boxes = driver->messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Sorry! No free offers at this time, check back later!");
}

TEST_F(GemNodes, TheBonusButtonPopsInOnlyWhenArmedAndHidesOnceItsVideoStarted) {
    videoReady(true);
    auto* bonus = place<ADGetBonusNode>(ADGetBonusNode::kLayout, {250, 120});
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->getTargetPosition(), engine::Vec2(250, 120));
    // Never armed: no pop-in, so it never shrinks to grow again.
    float smallest = bonus->getScale();
    for (int frame = 0; frame < 300; ++frame) {
        driver->step();
        smallest = std::min(smallest, bonus->getScale());
    }
    EXPECT_FLOAT_EQ(smallest, 1.0f) << "never armed: no pop-in";

    bonus->reload();
    driver->advance(3.05);
    EXPECT_LT(bonus->getScale(), 0.5f);
    driver->advance(0.6);
    EXPECT_FLOAT_EQ(bonus->getScale(), 1.0f);

    // OK without a video keeps it; with one it goes.
    ASSERT_TRUE(driver->tap("ui_getit"));
    driver->advance(0.5);
    videoReady(false);
    ASSERT_NE(topContent<CommonAlertNode>(), nullptr);
    ASSERT_TRUE(driver->tap("okButton"));
    EXPECT_TRUE(bonus->isVisible());
    driver->advance(1.0);
    videoReady(true);
    ASSERT_TRUE(tapAndAccept("ui_getit"));
    EXPECT_EQ(java().countCalls("showRewardedVideo"), 1u);
    EXPECT_FALSE(bonus->isVisible());
}
