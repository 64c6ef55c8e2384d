/*
 * Captures the screen without a frame surface: one call before a scene runs must fail, then a
 * scene and a notification node are drawn and saved. The request is queued first and the file is
 * read back only after another mainLoop has run the callback.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/render/CpuFrameSurface.h"
#include "engine/render/Image.h"

using namespace engine;

TEST(Screenshot, CapturesTheRunningSceneAndOverlayWithoutAFrameSurface) {
    auto dir = ndtest::testFolder();
    FileUtils::getInstance()->setWritablePath(dir.string());
    Director* d = Director::getInstance();
    ndtest::LogCapture logs;
    EXPECT_EQ(newScreenImage(), nullptr);  // nothing runs yet
    EXPECT_FALSE(captureScreen("none.png"));

    d->setFrameSize(Size(8, 4));
    d->setDesignResolutionSize(16, 8, ResolutionPolicy::EXACT_FIT);  // two points a pixel
    Scene* scene = Scene::create();
    // Two design points make one pixel, so 8 x 8 points cover pixels 0 to 3 across all four rows;
    // the 16 x 2 overlay covers only image row 3.
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 8, 8));  // the left half
    d->runWithScene(scene);
    RefPtr<Node> overlay = LayerColor::create(Color4B(0, 0, 255, 255), 16, 2);  // the bottom row
    d->setNotificationNode(overlay.get());
    d->mainLoop(1.0f / 60);

    std::string saved;
    ASSERT_TRUE(captureScreen("screen.png", [&](bool ok, const std::string& path) { saved = ok ? path : "failed"; }));
    EXPECT_TRUE(saved.empty());  // the callback waits for the engine thread
    d->mainLoop(1.0f / 60);
    EXPECT_EQ(saved, (dir / "screen.png").string());
    Image png;
    ASSERT_TRUE(png.initWithImageFile(saved));
    ASSERT_EQ(png.getWidth(), 8);
    ASSERT_EQ(png.getHeight(), 4);
    auto px = [&](int x, int y) {  // top row first, RGBA
        const uint8_t* p = png.getData() + (size_t(y) * 8 + size_t(x)) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    EXPECT_EQ(px(0, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(px(3, 2), Color4B(255, 0, 0, 255));
    // Pixel (4, 0) is outside both layers, so it shows the opaque black background.
    EXPECT_EQ(px(4, 0), Color4B(0, 0, 0, 255));
    EXPECT_EQ(px(0, 3), Color4B(0, 0, 255, 255));
    EXPECT_EQ(px(7, 3), Color4B(0, 0, 255, 255));
    // The Director is a shared instance, so an overlay left set would outlive this test.
    d->setNotificationNode(nullptr);
}
