// The diamond alert: a video or the arcade, buttons deaf while it appears or disappears, and the
// request's own message box when no video is ready.
#include <gtest/gtest.h>

#include "App/GameRewardService.h"
#include "App/JSBCommonFunctions.h"
#include "Extension/DiamondAlertNode.h"
#include "MiniGames/MiniGameMainPage.h"
#include "RewardsPlay.h"
#include "engine/ui/Button.h"

namespace {

class DiamondAlert : public RewardsPlay {
protected:
    /// The alert as the bar opens it.
    DiamondAndroidAlertNode* open() {
        auto* alert = dynamic_cast<DiamondAndroidAlertNode*>(DiamondAlertNode::create());
        EXPECT_NE(alert, nullptr);
        if (!alert) return nullptr;
        qp::PopoverLayer::createWithContentNode(alert)->show();
        driver->step();
        return alert;
    }
    size_t requests() { return java().countCalls("isRewardedVideoReady"); }
};

}  // namespace

TEST_F(DiamondAlert, ButtonsActOnlyAfterTheAppearAnimation) {
    DiamondAndroidAlertNode* alert = open();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->getBusy());
    for (const char* button : {"watchButton", "playButton", "overButton"}) ASSERT_TRUE(driver->tap(button));
    EXPECT_EQ(requests(), 0u);
    EXPECT_EQ(popovers(), 1u);
    EXPECT_EQ(top<MiniGameMainPage>(), nullptr);
    driver->advance(0.3);
    EXPECT_FALSE(alert->getBusy());
    ASSERT_TRUE(driver->tap("overButton"));
    EXPECT_TRUE(alert->getBusy());
    driver->advance(0.6);
    EXPECT_EQ(popovers(), 0u);
}

TEST_F(DiamondAlert, WatchingWithoutAVideoClosesAndSaysSo) {
    videoReady(false);
    const int before = wallet();
    ASSERT_NE(open(), nullptr);
    driver->advance(0.3);
    ASSERT_TRUE(driver->tap("watchButton"));
    // A second tap while it disappears asks nothing more.
    ASSERT_TRUE(driver->tap("watchButton"));
    EXPECT_EQ(requests(), 1u);
    EXPECT_EQ(GameRewardService::getInstance()->getCurrentRewardType(), GameRewardService::RewardTypeBonusDiamond);
    const auto boxes = driver->messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Sorry! No free offers at this time, check back later!");
    EXPECT_EQ(boxes[0].title, "Loading...");
    driver->advance(1.0);
    EXPECT_EQ(popovers(), 0u);
    EXPECT_EQ(wallet(), before);
}

TEST_F(DiamondAlert, AWatchedVideoPaysTheWallet) {
    videoReady(true);
    javaAnswersVideos(1);
    const int before = wallet();
    ASSERT_NE(open(), nullptr);
    driver->advance(0.3);
    ASSERT_TRUE(driver->tap("watchButton"));
    EXPECT_EQ(java().countCalls("showRewardedVideo"), 1u);
    driver->advance(0.5);
    EXPECT_EQ(wallet(), before + 30);
    EXPECT_EQ(gemAnimations, 1);
}

TEST_F(DiamondAlert, PlayOpensTheArcadeOnce) {
    ASSERT_NE(open(), nullptr);
    driver->advance(0.3);
    JSBCommonFunctions::getInstance()->setMopubBanner(false);
    ASSERT_TRUE(driver->tap("playButton"));
    EXPECT_TRUE(JSBCommonFunctions::getInstance()->getMopubBanner());
    ASSERT_TRUE(driver->tap("playButton"));
    driver->advance(1.0);
    EXPECT_NE(top<MiniGameMainPage>(), nullptr);
    // One page over the scene: back pops it to the scene the alert was opened in.
    driver->back();
    driver->step(2);
    EXPECT_EQ(top<LXIAPScene>(), base);
}

TEST_F(DiamondAlert, TheGemsOnTheButtonsTurn) {
    // The gems turn with the common bar's fly-in gem animation.
    DiamondAndroidAlertNode* alert = open();
    ASSERT_NE(alert, nullptr);
    driver->advance(0.5);
    for (const char* name : {"diamond1", "diamond2"}) {
        // The gems hang on their buttons' normal pictures.
        auto* button = dynamic_cast<engine::ui::Button*>(driver->find(name[7] == '1' ? "playButton" : "watchButton"));
        ASSERT_NE(button, nullptr);
        engine::Node* gem = button->getRendererNormal()->getChildByName(name);
        ASSERT_NE(gem, nullptr) << name;
        EXPECT_NE(gem->getRotation(), 0.0f) << name;
    }
}
