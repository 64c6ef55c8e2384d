/*
 * Checks how background pictures are scaled to fill a window and how a rolling pair of nodes
 * moves. The layer tests fix a window size first, because the expected scales and positions follow
 * from it. The rolling test needs a running scene, since the movement is driven by the scheduler
 * as the director's main loop is stepped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "App/GameApplication.h"
#include "Framework/LXBgLayer.h"
#include "Framework/QPAutoRollBackground.h"
#include "SceneSupport.h"
#include "TestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

using engine::RefPtr;
using engine::Size;
using engine::Vec2;

namespace {

using ndtest::useWindow;

RefPtr<engine::Texture2D> blankTexture(int w, int h) {
    RefPtr<engine::Texture2D> t(engine::Texture2D::create());
    EXPECT_TRUE(t->initBlank(w, h, engine::Color4B(10, 20, 30, 255)));
    return t;
}

}  // namespace

TEST(LXBgLayer, CoversTheWindowWithItsPicture) {
    useWindow(320, 568);
    RefPtr<engine::Texture2D> picture = blankTexture(160, 240);
    RefPtr<LXBgLayer> layer(LXBgLayer::layerWithTexture(picture.get()));
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    auto* sprite = static_cast<engine::Sprite*>(layer->getChildren().front());
    EXPECT_EQ(sprite->getPosition(), Vec2(160, 284));
    // The candidates are 320 / 160 = 2 across and 568 / 240 = 2.37 up. The larger is taken so that
    // no edge stays bare; getLScale below answers the smaller, 2.
    EXPECT_NEAR(sprite->getScaleX(), 568.0f / 240, 1e-5);
    EXPECT_EQ(layer->getBackgroundTexture(), picture.get());
    EXPECT_FLOAT_EQ(layer->getLScale(), std::min(320.0f / 160, 568.0f / 240));

    RefPtr<engine::Texture2D> other = blankTexture(32, 32);
    layer->setBackground(other.get());
    EXPECT_EQ(layer->getBackgroundTexture(), other.get());
}

TEST(LXBgLayer, AColourLayerIsScaledToCoverTheWindowFromTheDesignSize) {
    useWindow(320, 568);
    RefPtr<LXBgLayer> layer(LXBgLayer::layerWithColor(engine::Color4B(255, 0, 0, 255)));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getPosition(), Vec2(0, 0));
    EXPECT_NEAR(layer->getScaleX(), 568.0f / kSizeDevice.height, 1e-5);
    EXPECT_EQ(layer->getBackgroundTexture(), nullptr);
    EXPECT_FLOAT_EQ(layer->getLScale(), 1.0f);
    // Neither call has an expectation of its own: a null texture or a missing picture must simply
    // be survived by a layer without a sprite. The cast picks the texture overload.
    layer->setBackground(static_cast<engine::Texture2D*>(nullptr));
    layer->setBackground("Images/none.png");

    ndtest::LogCapture log;
    EXPECT_EQ(LXBgLayer::layerWithFile("Images/none.png"), nullptr);
    EXPECT_EQ(LXBgLayer::layerWithTexture(nullptr), nullptr);
    EXPECT_TRUE(log.contains("background layer"));
}

TEST(QPAutoRollBackground, RollsTwoCopiesEndlesslyToTheLeft) {
    useWindow(320, 480);
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    engine::Node* first = engine::Node::create();
    engine::Node* second = engine::Node::create();
    first->setContentSize(Size(100, 50));
    second->setContentSize(Size(100, 50));
    first->setScale(2.0f);  // 200 points wide; the second copy takes the scale
    scene->addChild(first);
    scene->addChild(second);
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);  // the scene enters
    // The second copy is placed one scaled width to the right, 100 * 2 = 200, so the two join
    // without a gap.
    qp::QPAutoRollBackground::setBackgroundRoll(first, second, 100.0f);
    EXPECT_EQ(first->getPositionX(), 0);
    EXPECT_EQ(second->getPositionX(), 200);
    EXPECT_FLOAT_EQ(second->getScaleX(), 2.0f);
    EXPECT_TRUE(director->getScheduler()->isScheduled("rolling", first));

    // One second at 100 points a second: 0 becomes -100 and 200 becomes 100. A 0.02 s step is 2
    // points, which the tolerance of 2.5 allows for.
    for (int i = 0; i < 60; ++i) director->mainLoop(1.0f / 60);
    EXPECT_NEAR(first->getPositionX(), -100, 2.5);  // within one 0.02 s step
    EXPECT_NEAR(second->getPositionX(), 100, 2.5);  // within one 0.02 s step
    // Past two seconds the first copy has left on the left and comes back behind the second.
    for (int i = 0; i < 90; ++i) director->mainLoop(1.0f / 60);
    // After 2.5 s both have rolled 250 points. The first would be at -250 and is moved on by both
    // widths, 400, to 150; the second is at 200 - 250 = -50.
    EXPECT_NEAR(first->getPositionX(), 150, 2.5);  // within one 0.02 s step
    EXPECT_NEAR(second->getPositionX(), -50, 2.5);  // within one 0.02 s step
}
