/*
 * Exercises the layer that other screens build on: sub-layers looked up by name, placement for a
 * window taller than the design, a cover that swallows touches, and a background picture. Most of
 * it works on a base that is in no scene. The cover test needs a running scene, because taps must
 * travel through the dispatcher to either the cover or the counting layer underneath.
 */
#include <gtest/gtest.h>

#include "Framework/BaseLayer.h"
#include "SceneSupport.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

using engine::Director;
using engine::RefPtr;
using engine::Vec2;

namespace {

using Floor = ndtest::CountingLayer;
using ndtest::tapAt;
using ndtest::useWindow;

RefPtr<engine::Texture2D> blank(int w, int h) {
    RefPtr<engine::Texture2D> t(engine::Texture2D::create());
    EXPECT_TRUE(t->initBlank(w, h));
    return t;
}

}  // namespace

TEST(BaseLayer, NamedSubLayersAreMadeOnceAndMoved) {
    RefPtr<qp::BaseLayer> base(qp::BaseLayer::create());
    engine::Layer* top = base->createLayer(5, "top");
    EXPECT_EQ(top->getLocalZOrder(), 5);
    EXPECT_EQ(base->createLayer(5, "top"), top);
    // The name alone identifies the layer; asking with another order returns the same one and
    // changes its order to 7.
    EXPECT_EQ(base->createLayer(7, "top"), top);
    EXPECT_EQ(top->getLocalZOrder(), 7);
    EXPECT_NE(base->createLayer(7, "other"), top);
    // An empty name always makes a new layer.
    engine::Layer* a = base->createLayer(1, "");
    engine::Layer* b = base->createLayer(1, "");
    EXPECT_NE(a, b);
    // A named layer taken out of the base is made afresh.
    top->removeFromParent();
    engine::Layer* again = base->createLayer(7, "top");
    EXPECT_NE(again, top);
    EXPECT_EQ(again->getParent(), base.get());
}

TEST(BaseLayer, PlacesSubLayersInTheWindow) {
    useWindow(320, 568);
    RefPtr<qp::BaseLayer> base(qp::BaseLayer::create());
    base->setContentSize(engine::Size(320, 480));
    engine::Layer* bottom = base->scaleOnMiddleBottom(2, "bar");
    EXPECT_EQ(bottom->getPosition(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(bottom->getScaleX(), 1.0f);
    engine::Layer* topRight = base->scaleOnRightTop(3, "menu");
    // The content is as wide as the window, so the scale is 1, and the spare height of 568 - 480 =
    // 88 lifts the layer to the top edge.
    EXPECT_EQ(topRight->getPosition(), Vec2(0, 88));
    EXPECT_EQ(topRight->getLocalZOrder(), 3);
}

TEST(BaseLayer, TheCoverTakesEveryTouchOnlyWhileShown) {
    useWindow(320, 480);
    engine::Scene* scene = engine::Scene::create();
    Floor* floor = Floor::create();
    qp::BaseLayer* base = qp::BaseLayer::create();
    scene->addChild(floor);
    scene->addChild(base);
    // The director outlives a single test, so a scene from an earlier one may still be running and
    // has to be replaced rather than started.
    if (Director::getInstance()->getRunningScene())
        Director::getInstance()->replaceScene(scene);
    else
        Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop(1.0f / 60);

    qp::CoverLayer* cover = base->getCover();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getLocalZOrder(), qp::BaseLayer::kCoverOrder);
    EXPECT_FALSE(cover->isVisible());
    EXPECT_EQ(cover->getOpacity(), 0);
    // The cover already exists here, but while hidden it lets the tap through to the floor.
    tapAt(Vec2(100, 100));
    EXPECT_EQ(floor->touches, 1);

    EXPECT_EQ(base->openCutTaIn(128), cover);
    EXPECT_TRUE(cover->isVisible());
    EXPECT_EQ(cover->getOpacity(), 128);
    tapAt(Vec2(100, 100));
    // The count stays at 1: the shown cover took the tap before the floor.
    EXPECT_EQ(floor->touches, 1);
    base->openCutTaIn(-1);  // keeps its opacity
    EXPECT_EQ(cover->getOpacity(), 128);
    // Values above 255 are cut to 255, while a negative one, as above, means no change.
    base->openCutTaIn(1000);
    EXPECT_EQ(cover->getOpacity(), 255);

    base->closeCutTaIn();
    EXPECT_FALSE(cover->isVisible());
    EXPECT_EQ(cover->getOpacity(), 0);
    tapAt(Vec2(100, 100));
    EXPECT_EQ(floor->touches, 2);
}

TEST(BaseLayer, ABackgroundCoversTheWindowBehindEverything) {
    useWindow(320, 568);
    RefPtr<qp::BaseLayer> base(qp::BaseLayer::create());
    RefPtr<engine::Texture2D> picture = blank(160, 240);
    qp::BackgroundLayer* background = base->setBackground(picture.get());
    ASSERT_NE(background, nullptr);
    // An order of -1 draws it before children of the default order 0.
    EXPECT_EQ(background->getLocalZOrder(), -1);
    engine::Sprite* sprite = background->getBackgroundSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getPosition(), Vec2(160, 284));
    // Of 320 / 160 = 2 and 568 / 240 = 2.37 the larger wins, so the height fits and the sides
    // overhang.
    EXPECT_NEAR(sprite->getScaleX(), 568.0f / 240, 1e-5);
    // A second picture changes the same sprite.
    RefPtr<engine::Texture2D> wide = blank(640, 200);
    EXPECT_EQ(base->setBackground(wide.get()), background);
    EXPECT_EQ(background->getBackgroundSprite(), sprite);
    EXPECT_EQ(sprite->getTexture(), wide.get());
    // The scale is worked out afresh for the new picture: 320 / 640 = 0.5 against 568 / 200 =
    // 2.84.
    EXPECT_NEAR(sprite->getScaleX(), 568.0f / 200, 1e-5);

    base->initAdLayer();  // the banner is never shown: a bar of no height
    EXPECT_FLOAT_EQ(base->getAdHeight(), 0.0f);

    RefPtr<qp::UILayer> ui(qp::UILayer::create());
    ui->addWidget(engine::Node::create());
    // A null widget is passed over, which leaves one child.
    ui->addWidget(nullptr);
    EXPECT_EQ(ui->getChildrenCount(), 1u);
}
