#include <gtest/gtest.h>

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

TEST(NotificationScene, TagsNodesInTheOrderTheyCome) {
    NotificationScene* overlay = NotificationScene::getInstance();
    engine::Node* a = engine::Node::create();
    engine::Node* b = engine::Node::create();
    engine::Node* c = engine::Node::create();
    a->setLocalZOrder(3);
    EXPECT_EQ(overlay->setNode(a), 1);
    EXPECT_EQ(overlay->setTopNode(b), 2);
    EXPECT_EQ(overlay->setLoadingNode(c), 3);
    EXPECT_EQ(a->getTag(), 1);
    EXPECT_EQ(b->getTag(), 2);
    EXPECT_EQ(c->getTag(), 3);
    EXPECT_EQ(a->getLocalZOrder(), 3);
    EXPECT_EQ(b->getLocalZOrder(), 999999);
    EXPECT_EQ(c->getLocalZOrder(), 1999998);
    EXPECT_TRUE(a->isRunning());

    // The loading node lies above the top node, whatever the order they came in.
    overlay->sortAllChildren();
    const auto& children = overlay->getChildren();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children.back(), c);

    engine::Node* d = engine::Node::create();
    EXPECT_EQ(overlay->setCenterNode(d), 4);
    EXPECT_EQ(d->getLocalZOrder(), 899999);
    EXPECT_EQ(overlay->setNode(nullptr), 4);
}
