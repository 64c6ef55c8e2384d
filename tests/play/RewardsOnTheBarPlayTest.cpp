// The reward features on the common bar, as a scene of the game holds them: a gem node's video raises
// the wallet and the bar's counter, the bar's daily-bonus icon opens the daily bonus while it is due, and
// the coin button opens the diamond alert.
#include <gtest/gtest.h>

#include "Extension/DailyBonusNode.h"
#include "Extension/DailyBonusService.h"
#include "Extension/DailyBonusTitleIconNode.h"
#include "Extension/DiamondAlertNode.h"
#include "Extension/DropDiamondNode.h"
#include "Framework/QPCSLoader.h"
#include "RewardsPlay.h"
#include "UICommon/CommonAlertNode.h"
#include "UICommon/CommonUILayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

class RewardsOnTheBar : public RewardsPlay {
protected:
    void SetUp() override {
        RewardsPlay::SetUp();
        bar = dynamic_cast<CommonUILayer*>(
            qp::QPCSLoader::createNode(CommonUILayer::kLayoutFile, engine::Director::getInstance()->getWinSize()));
        ASSERT_NE(bar, nullptr);
        base->addChild(bar, 5);
        driver->step();
    }
    std::string counter() const {
        auto* text = dynamic_cast<engine::ui::Text*>(driver->findIncludingHidden("diamondValue"));
        return text ? text->getString() : "(none)";
    }
    CommonUILayer* bar = nullptr;
};

}  // namespace

TEST_F(RewardsOnTheBar, AGemVideoWatchedRaisesTheWalletAndTheCounter) {
    videoReady(true);
    javaAnswersVideos(1);
    EXPECT_EQ(counter(), "20");
    auto* gem = dynamic_cast<DropDiamondNode*>(qp::QPCSLoader::createNode(DropDiamondNode::kLayout));
    ASSERT_NE(gem, nullptr);
    gem->setPosition(engine::Vec2(160, 160));
    base->addChild(gem);
    driver->advance(6.0);

    ASSERT_TRUE(driver->tap("dropDiamond"));
    driver->advance(0.5);
    auto* alert = topContent<CommonAlertNode>();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(driver->tap("okButton"));
    EXPECT_EQ(java().countCalls("showRewardedVideo"), 1u);
    driver->advance(0.5);
    EXPECT_EQ(wallet(), 50);
    EXPECT_EQ(gemAnimations, 1);
    // The bar flies the gems in and counts up to the wallet.
    driver->advance(3.0);
    EXPECT_EQ(counter(), "50");
}

TEST_F(RewardsOnTheBar, TheIconOpensTheDailyBonusWhileDueAndTheCoinButtonTheDiamondAlert) {
    auto* icon = dynamic_cast<DailyBonusTitleIconNode*>(bar->getDailyBonusIcon());
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    // While due the icon's button lies over the coin button: a tap there opens the daily bonus.
    ASSERT_TRUE(driver->tap("addButton"));
    driver->advance(0.5);
    ASSERT_NE(topContent<DailyBonusNode>(), nullptr);
    videoReady(true);
    ASSERT_TRUE(driver->tap("videoButton"));
    EXPECT_FALSE(icon->isVisible());
    driver->advance(1.0);
    EXPECT_EQ(popovers(), 0u);

    // Claimed: the coin button opens the diamond alert.
    ASSERT_TRUE(driver->tap("addButton"));
    driver->advance(0.5);
    EXPECT_NE(topContent<DiamondAndroidAlertNode>(), nullptr);
}
