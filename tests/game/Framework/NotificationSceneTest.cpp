/*
 * Checks the overlay node that the director draws apart from the running scene. Nodes handed to it
 * get consecutive tags in order of arrival, while their z order comes from the setter used, so
 * arrival does not decide what is drawn on top. The overlay is a single shared instance, so the
 * tests work with relative tags and take their nodes out again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Framework/NotificationScene.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"

TEST(NotificationScene, IsTheDirectorsRunningOverlay) {
    NotificationScene* overlay = NotificationScene::getInstance();
    EXPECT_EQ(NotificationScene::getInstance(), overlay);
    EXPECT_EQ(engine::Director::getInstance()->getNotificationNode(), overlay);
    EXPECT_TRUE(overlay->isRunning());
    EXPECT_EQ(overlay->getLocalZOrder(), 899998);
    EXPECT_EQ(overlay->getTopOrder(), 999999);
    EXPECT_EQ(overlay->getCenterOrder(), 899999);
}

TEST(NotificationScene, TagsNodesInTheOrderTheyComeAndStacksThemByKind) {
    NotificationScene* overlay = NotificationScene::getInstance();
    engine::Node* loading = engine::Node::create();
    engine::Node* top = engine::Node::create();
    engine::Node* plain = engine::Node::create();
    // setNode keeps the z order a node brings along; the other setters replace it with their own.
    plain->setLocalZOrder(3);
    // They come in the reverse of how they stack.
    const int first = overlay->setLoadingNode(loading);
    EXPECT_EQ(overlay->setTopNode(top), first + 1);
    EXPECT_EQ(overlay->setNode(plain), first + 2);
    EXPECT_EQ(loading->getTag(), first);
    EXPECT_EQ(top->getTag(), first + 1);
    EXPECT_EQ(plain->getTag(), first + 2);
    EXPECT_EQ(plain->getLocalZOrder(), 3);
    EXPECT_EQ(top->getLocalZOrder(), 999999);
    EXPECT_EQ(loading->getLocalZOrder(), 1999998);
    EXPECT_TRUE(plain->isRunning());

    // Drawn by kind: the plain node, then the top node, then the loading node above both.
    overlay->sortAllChildren();
    std::vector<engine::Node*> order;
    // The overlay is shared and may hold other children, so only the three nodes of this test are
    // compared.
    for (engine::Node* child : overlay->getChildren())
        if (child == loading || child == top || child == plain) order.push_back(child);
    EXPECT_EQ(order, (std::vector<engine::Node*>{plain, top, loading}));

    engine::Node* centre = engine::Node::create();
    EXPECT_EQ(overlay->setCenterNode(centre), first + 3);
    EXPECT_EQ(centre->getLocalZOrder(), 899999);
    // A null node uses up no tag: the answer is still the last one given.
    EXPECT_EQ(overlay->setNode(nullptr), first + 3);
    // The overlay outlives the test, so nodes left here would stay in it for later tests.
    for (engine::Node* node : {loading, top, plain, centre}) node->removeFromParentAndCleanup(true);
}
