// The director's view (frame, design resolution, visible area) and its overlay node.
#include <gtest/gtest.h>

#include "CoreTestHelpers.h"
#include "TestSupport.h"

using namespace engine;
using namespace coretest;

TEST(Director, NoBorderDesignFollowingTheScreenProportion) {
    Director* d = Director::getInstance();
    d->setFrameSize(Size(1080, 1920));
    Size frame = d->getFrameSize();
    // The design height is worked out from the frame, 320 * 1920 / 1080 = 568.9, so both axes need
    // the same scale, 1080 / 320 = 3.375. Nothing is cropped, which is why the visible size equals
    // the design size and the origin is zero.
    d->setDesignResolutionSize(320, 320 * frame.height / frame.width, ResolutionPolicy::NO_BORDER);
    EXPECT_NEAR(d->getWinSize().height, 568.9, 0.1);
    EXPECT_NEAR(d->getVisibleSize().height, 568.9, 0.1);
    EXPECT_FLOAT_EQ(d->getVisibleSize().width, 320);
    EXPECT_EQ(d->getVisibleOrigin(), Vec2::ZERO);
    EXPECT_FLOAT_EQ(d->getScaleX(), 3.375f);
    // A scene takes its size from the director when it is created, so it has to be made after the
    // resolution is set.
    EXPECT_NEAR(Scene::create()->getContentSize().height, 568.9, 0.1);
}

TEST(Director, ResolutionPolicies) {
    Director* d = Director::getInstance();
    d->setFrameSize(Size(1080, 1920));
    struct Case { ResolutionPolicy policy; Size win, visible; Vec2 origin; };
    // The frame allows scale 1080 / 320 = 3.375 across and 1920 / 480 = 4 up. Fixed width keeps
    // 3.375 and stretches the design height to 568.9; fixed height keeps 4 and narrows the width
    // to 270. The no-border origin of 25 is half of the 50 hidden units.
    const Case cases[] = {
        // no border: scale 4 fills the height, a 270-wide slice of the 320 design width shows
        {ResolutionPolicy::NO_BORDER, {320, 480}, {270, 480}, {25, 0}},
        {ResolutionPolicy::SHOW_ALL, {320, 480}, {320, 480}, {0, 0}},
        {ResolutionPolicy::EXACT_FIT, {320, 480}, {320, 480}, {0, 0}},
        {ResolutionPolicy::FIXED_WIDTH, {320, 1920 / 3.375f}, {320, 1920 / 3.375f}, {0, 0}},
        {ResolutionPolicy::FIXED_HEIGHT, {270, 480}, {270, 480}, {0, 0}},
    };
    for (const Case& c : cases) {
        // The full design size is passed again for each policy because the fixed ones change the
        // window size, and the next case must not build on that.
        d->setDesignResolutionSize(320, 480, c.policy);
        EXPECT_NEAR(d->getWinSize().width, c.win.width, 1e-3) << int(c.policy);
        EXPECT_NEAR(d->getWinSize().height, c.win.height, 1e-3) << int(c.policy);
        EXPECT_NEAR(d->getVisibleSize().width, c.visible.width, 1e-3) << int(c.policy);
        EXPECT_NEAR(d->getVisibleSize().height, c.visible.height, 1e-3) << int(c.policy);
        EXPECT_NEAR(d->getVisibleOrigin().x, c.origin.x, 1e-3) << int(c.policy);
        EXPECT_NEAR(d->getVisibleOrigin().y, c.origin.y, 1e-3) << int(c.policy);
    }
}

TEST(Director, SettingsAndTheirMisuse) {
    ndtest::LogCapture log;
    Director* d = Director::getInstance();
    d->setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 30);
    d->setAnimationInterval(0);
    d->setContentScaleFactor(2);
    d->setContentScaleFactor(-1);
    d->setFrameSize(Size(0, 10));
    // The zero interval, the negative factor and the frame without width are each refused with one
    // log line, and the earlier valid values stay in force.
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 30);
    EXPECT_FLOAT_EQ(d->getContentScaleFactor(), 2);
    EXPECT_EQ(d->getWinSizeInPixels(), d->getWinSize() * 2);
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST(Director, NotificationNodeIsDrawnAfterTheSceneAndEnteredByHand) {
    struct Surface : FrameSurface {
        Node *scene = nullptr, *overlay = nullptr;
        void drawFrame(Node* s, Node* o) override { scene = s; overlay = o; }
    } surface;
    Director* d = Director::getInstance();
    d->setFrameSurface(&surface);
    Scene* s = runEmptyScene();
    auto* overlay = Node::create();
    int calls = 0;
    overlay->schedule([&](float) { ++calls; }, "o");
    d->setNotificationNode(overlay);
    tick(2);
    EXPECT_EQ(surface.scene, s);
    EXPECT_EQ(surface.overlay, overlay);
    EXPECT_EQ(calls, 0);  // not entered yet
    // Setting the notification node does not enter it, so its schedule stays silent until these
    // two calls, made in the order a scene would make them.
    overlay->onEnter();
    overlay->onEnterTransitionDidFinish();
    tick();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(overlay->isRunning());
    d->setNotificationNode(nullptr);
    // The director outlives this test while the surface is a local, so the pointer must be cleared
    // before the surface goes out of scope.
    d->setFrameSurface(nullptr);
}
