// The charging-boost button: shown where the Java part supports it, opens the offer by itself at most
// three times per installation, never for a node tagged 9988 unless a result layer asks, and taps always
// ask the Java part.
#include <gtest/gtest.h>

#include "Extension/ChargingBoostNode.h"
#include "Framework/QPCSLoader.h"
#include "RewardsPlay.h"
#include "engine/core/UserDefault.h"

namespace {

class ChargingBoost : public RewardsPlay {
protected:
    void SetUp() override {
        RewardsPlay::SetUp();
        supported(true);
        boostOn(false);
    }
    void supported(bool yes) { java().answer("", "isSupportChargingBoost", platform::JavaValue(yes)); }
    void boostOn(bool yes) { java().answer("", "isChargingBoostOpen", platform::JavaValue(yes)); }
    /// A node from its layout, as a host layout places it, entered and given its 0.8 s.
    ChargingBoostNode* place(int tag = -1) {
        auto* node = dynamic_cast<ChargingBoostNode*>(qp::QPCSLoader::createNode(ChargingBoostNode::kLayout));
        EXPECT_NE(node, nullptr);
        if (!node) return nullptr;
        node->setTag(tag);
        node->setPosition(engine::Vec2(160, 240));
        base->addChild(node);
        driver->advance(1.0);
        return node;
    }
    size_t offers() { return java().countCalls("showChargingBoostAlert"); }
    int autoCount() { return driver->userDefaults().getIntegerForKey(ChargingBoostNode::kAutoTriggerTimesKey, 0); }
};

}  // namespace

TEST_F(ChargingBoost, OpensByItselfThreeTimesPerInstallation) {
    EXPECT_TRUE(ChargingBoostNode::getBoostAutoShow());
    for (int i = 1; i <= 4; ++i) {
        ChargingBoostNode* node = place();
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->isVisible());
        EXPECT_EQ(offers(), static_cast<size_t>(std::min(i, 3))) << "node " << i;
        node->removeFromParent();
    }
    EXPECT_EQ(autoCount(), 3);
    EXPECT_FALSE(ChargingBoostNode::getBoostAutoShow());
    // Taps are never counted nor limited.
    ChargingBoostNode* node = place();
    ASSERT_TRUE(driver->tap("chargingBoostButton"));
    ASSERT_TRUE(driver->tap("chargingBoostButton"));
    EXPECT_EQ(offers(), 5u);
    EXPECT_EQ(autoCount(), 3);
    EXPECT_TRUE(node->isOpened());
}

TEST_F(ChargingBoost, ATagged9988NodeWaitsForTheResultLayer) {
    ChargingBoostNode* node = place(ChargingBoostNode::kNoAutoTriggerTag);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->getAutoTigger());
    EXPECT_EQ(offers(), 0u);
    node->checkAutoTigger(0);
    EXPECT_EQ(offers(), 0u);
    // The result layer makes it eligible whatever its tag.
    node->setAutoTigger(true);
    node->checkAutoTigger(0);
    EXPECT_EQ(offers(), 1u);
    EXPECT_EQ(autoCount(), 1);
}

TEST_F(ChargingBoost, OpenedFromTheNodeItDoesNotOpenByItself) {
    auto* node = dynamic_cast<ChargingBoostNode*>(qp::QPCSLoader::createNode(ChargingBoostNode::kLayout));
    ASSERT_NE(node, nullptr);
    node->setPosition(engine::Vec2(160, 240));
    base->addChild(node);
    driver->step();
    ASSERT_TRUE(driver->tap("chargingBoostButton"));
    driver->advance(1.0);
    EXPECT_EQ(offers(), 1u);
    EXPECT_EQ(autoCount(), 0);
}

TEST_F(ChargingBoost, WithBoostOnNothingOpensByItselfButATapStillAsks) {
    boostOn(true);
    EXPECT_FALSE(ChargingBoostNode::getBoostAutoShow());
    place();
    EXPECT_EQ(offers(), 0u);
    ASSERT_TRUE(driver->tap("chargingBoostButton"));
    EXPECT_EQ(offers(), 1u);
}

TEST_F(ChargingBoost, WithoutSupportTheNodeStaysHidden) {
    supported(false);
    EXPECT_FALSE(ChargingBoostNode::getBoostAutoShow());
    ChargingBoostNode* node = place();
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(offers(), 0u);
}
