/*
 * Draws solid colour layers and reads single pixels back. One test renders a small node tree into
 * a texture several times, changing colour, opacity and size between passes. The other runs the
 * director's main loop on a 4x4 surface and follows a fade between scenes frame by frame.
 */
#include <gtest/gtest.h>

#include "ColorPrint.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/render/CpuFrameSurface.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

using namespace engine;

// A 4x3 layer at (2, 1) covers x 2 to 5 and y 1 to 3, so the probes sit on two opposite corners
// and just outside three edges.
TEST(LayerColor, FillsItsRectangleWithColourAndCascadedOpacity) {
    RefPtr<Node> root = Node::create();
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 255), 4, 3);
    layer->setPosition(Vec2(2, 1));
    root->addChild(layer);
    RefPtr<RenderTexture> rt = RenderTexture::create(8, 6);
    rt->beginWithClear(1, 1, 1, 1);
    rt->visitNode(root.get());
    rt->end();
    Texture2D* t = rt->getTexture();
    EXPECT_EQ(t->pixelAt(2, 1), Color4B(255, 0, 0, 255));
    EXPECT_EQ(t->pixelAt(5, 3), Color4B(255, 0, 0, 255));
    EXPECT_EQ(t->pixelAt(6, 3), Color4B(255, 255, 255, 255));
    EXPECT_EQ(t->pixelAt(1, 1), Color4B(255, 255, 255, 255));
    EXPECT_EQ(t->pixelAt(2, 4), Color4B(255, 255, 255, 255));

    // half opacity on the parent cascades: red 128 over white
    root->setCascadeOpacityEnabled(true);
    root->setOpacity(128);
    layer->setColor(Color3B(0, 0, 255));
    rt->beginWithClear(1, 1, 1, 1);
    rt->visitNode(root.get());
    rt->end();
    // Blue at 128 over white leaves 255 - 128 = 127 of red and green.
    EXPECT_EQ(t->pixelAt(3, 2), Color4B(127, 127, 255, 255));

    // a transparent layer leaves the picture alone; the size follows changeWidthAndHeight
    layer->setOpacity(0);
    // Back to full, so the layer's own opacity is what hides it.
    root->setOpacity(255);
    rt->beginWithClear(0, 1, 0, 1);
    rt->visitNode(root.get());
    rt->end();
    EXPECT_EQ(t->pixelAt(3, 2), Color4B(0, 255, 0, 255));
    layer->setOpacity(255);
    layer->changeWidthAndHeight(1, 1);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(root.get());
    rt->end();
    EXPECT_EQ(t->pixelAt(2, 1), Color4B(0, 0, 255, 255));
    EXPECT_EQ(t->pixelAt(3, 1), Color4B(0, 0, 0, 0));
}

TEST(LayerColor, FadeTransitionCoversTheOldSceneWithItsColour) {
    Director* d = Director::getInstance();
    // Frame and design size are equal, so one unit is one pixel.
    d->setFrameSize(Size(4, 4));
    d->setDesignResolutionSize(4, 4, ResolutionPolicy::EXACT_FIT);
    CpuFrameSurface surface;
    d->setFrameSurface(&surface);
    Scene* a = Scene::create();
    a->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));  // the window size
    d->runWithScene(a);
    d->mainLoop(1.0f / 60);
    EXPECT_EQ(surface.pixelAt(0, 0), Color4B(255, 255, 255, 255));
    EXPECT_EQ(surface.pixelAt(3, 3), Color4B(255, 255, 255, 255));

    Scene* b = Scene::create();
    d->replaceScene(TransitionFade::create(1.0f, b, Color3B(255, 0, 0)));
    // Above any channel value, so the first comparison passes.
    int previousGreen = 256;
    // 25 frames are about 0.42 s of the one-second fade: partly covered, as the checks after the
    // loop require.
    for (int i = 0; i < 25; ++i) {
        d->mainLoop(1.0f / 60);
        Color4B c = surface.pixelAt(1, 1);
        EXPECT_EQ(c.r, 255);
        EXPECT_LE(c.g, previousGreen);  // the red comes in a little more every frame
        previousGreen = c.g;
    }
    EXPECT_GT(previousGreen, 0);
    EXPECT_LT(previousGreen, 255);
    // 85 frames in total, about 1.42 s, well past the end of the fade.
    for (int i = 0; i < 60; ++i) d->mainLoop(1.0f / 60);
    EXPECT_EQ(surface.pixelAt(1, 1), Color4B(0, 0, 0, 255));  // the empty new scene over the clear colour
    // The surface is a local variable, so the director must let go of it before it is destroyed.
    d->setFrameSurface(nullptr);
}
