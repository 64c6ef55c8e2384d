/*
 * Checks how a pop-up layer takes touches, closes itself and tidies up. Each test puts a pop-up at
 * order 1 over a counting floor layer at order 0, so the floor's count tells whether a tap was
 * swallowed or went through. The pop-up's parent tells whether it is still open. Further tests
 * cover a background picture placed in another node, the title bar with its back buttons, and the
 * enter and exit notices.
 */
#include <gtest/gtest.h>

#include "PictureSupport.h"
#include "RestPlace/GZPopLayer.h"
#include "SceneSupport.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

using engine::Rect;
using engine::RefPtr;
using engine::Vec2;

namespace {

// Receives the pop-up's selectors and writes each call to the test's journal, which keeps their
// order. The journal pointer must be set before the pop-up enters a scene.
class Notices : public engine::Ref {
public:
    void entered(GZPopLayer*) { journal->add("enter"); }
    void left(GZPopLayer*) { journal->add("exit"); }
    ndtest::Journal* journal = nullptr;
};

struct PopUps : ndtest::SceneTest {
    void SetUp() override {
        // The window size is set before the base SetUp; the tests count on 320 by 480 for frames,
        // scales and tap positions.
        ndtest::useWindow(320, 480);
        ndtest::SceneTest::SetUp();
        floor = ndtest::CountingLayer::create();
        scene->addChild(floor, 0);
    }
    void TearDown() override {
        ndtest::SceneTest::TearDown();
        // Test pictures are cached as textures, so they are dropped once the scene is down and do
        // not reach the next test.
        engine::TextureCache::getInstance()->removeAllTextures();
    }
    void tap(Vec2 p) {
        down(p);
        up(p);
    }
    ndtest::CountingLayer* floor = nullptr;
};

}  // namespace

TEST_F(PopUps, ASelfDismissingPopUpClosesOnAnyTapAndSwallowsIt) {
    GZPopLayer* popup = GZPopLayer::create();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->getContentSize(), engine::Size(320, 480));
    EXPECT_EQ(popup->getOpacity(), 0);
    // Frames are kept in a stored form: frameRect turns one into a Rect, and storedFrame goes the
    // other way. The default touch frame is the whole window.
    EXPECT_EQ(GZPopLayer::frameRect(popup->getTouchFrame()), Rect(0, 0, 320, 480));
    EXPECT_TRUE(popup->getIsSelfDismiss());
    scene->addChild(popup, 1);
    tap(Vec2(200, 300));
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(floor->touches, 0);
    // The same tap again now reaches the floor, which shows that the first one was held back by
    // the pop-up and not lost.
    tap(Vec2(200, 300));
    EXPECT_EQ(floor->touches, 1) << "gone, it takes no more touches";
}

TEST_F(PopUps, WithoutSelfDismissTheTapIsSwallowedAndThePopUpStays) {
    GZPopLayer* popup = GZPopLayer::create();
    popup->setIsSelfDismiss(false);
    scene->addChild(popup, 1);
    tap(Vec2(10, 10));
    EXPECT_EQ(popup->getParent(), scene);
    EXPECT_EQ(floor->touches, 0);
}

TEST_F(PopUps, TouchesInTheUntouchFrameOrOutsideTheTouchFrameGoThrough) {
    GZPopLayer* popup = GZPopLayer::create();
    popup->setIsSelfDismiss(false);
    // The two frames overlap in the lower left 100 by 100 square, so the first tap shows which of
    // them has priority.
    popup->setUnTouchFrame(GZPopLayer::storedFrame(Rect(0, 0, 100, 100)));
    popup->setTouchFrame(GZPopLayer::storedFrame(Rect(0, 0, 320, 400)));
    scene->addChild(popup, 1);
    tap(Vec2(50, 50));  // inside both frames: the untouch frame wins
    EXPECT_EQ(floor->touches, 1);
    tap(Vec2(200, 450));  // above the touch frame
    EXPECT_EQ(floor->touches, 2);
    // Inside the touch frame and outside the untouch frame, so the floor's count stays at 2.
    tap(Vec2(200, 200));
    EXPECT_EQ(floor->touches, 2);
}

TEST_F(PopUps, AHiddenAncestorTurnsThePopUpDeaf) {
    auto* holder = engine::Node::create();
    scene->addChild(holder, 1);
    GZPopLayer* popup = GZPopLayer::create();
    holder->addChild(popup);
    // The pop-up itself stays visible and self-dismissing; just its parent is hidden. It must
    // neither close nor swallow the tap.
    holder->setVisible(false);
    tap(Vec2(100, 100));
    EXPECT_EQ(popup->getParent(), holder);
    EXPECT_EQ(floor->touches, 1);
}

TEST_F(PopUps, ABackgroundInAnotherSceneLeavesWithThePopUp) {
    // Half the window in both directions, so the picture is scaled by 2 and centred at (160, 240)
    // to fill it.
    ndtest::makePicture("pop/bg.png", 160, 240);
    GZPopLayer* popup = GZPopLayer::create("pop/bg.png", scene, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(popup);
    engine::Sprite* bg = popup->getBackgroundSprite();
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->getParent(), scene);
    EXPECT_FLOAT_EQ(bg->getScale(), 2.0f);
    EXPECT_EQ(bg->getPosition(), Vec2(160, 240));
    scene->addChild(popup, 1);
    // The background is a child of the scene and not of the pop-up, so removing the pop-up alone
    // would leave it behind.
    tap(Vec2(5, 5));
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(bg->getParent(), nullptr);
}

TEST_F(PopUps, TheTitleBarCarriesBackButtonsAndAnIcon) {
    ndtest::makePicture("pop/bar.png", 320, 40);
    ndtest::makePicture("pop/back.png", 30, 30);
    ndtest::makePicture("pop/icon.png", 20, 20);
    GZPopLayer* popup = GZPopLayer::create(nullptr, nullptr, "pop/bar.png", "pop/back.png", "pop/back.png", nullptr,
                                           nullptr, "pop/icon.png");
    ASSERT_TRUE(popup && popup->getTitleBackground() && popup->getIconSprite());
    // The bar hangs by its top left corner from the window's top and covers y 440 to 480. The
    // icon's (160, 20) is the middle in the bar's own coordinates.
    EXPECT_EQ(popup->getTitleBackground()->getPosition(), Vec2(0, 480));
    EXPECT_EQ(popup->getTitleBackground()->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(popup->getIconSprite()->getPosition(), Vec2(160, 20));
    EXPECT_FALSE(popup->getIsSelfDismiss()) << "a back button closes it instead";
    scene->addChild(popup, 1);
    tap(Vec2(100, 200));
    EXPECT_EQ(popup->getParent(), scene);
    tap(Vec2(15, 460));  // the left back button
    EXPECT_EQ(popup->getParent(), nullptr);
}

TEST_F(PopUps, TheTargetHearsTheEntryAndTheExit) {
    RefPtr<Notices> notices(new Notices());
    // The RefPtr holds its own reference, so the one from new is given up here and the object goes
    // when the RefPtr does.
    notices->release();
    notices->journal = &journal;
    GZPopLayer* popup = GZPopLayer::create();
    popup->setTarget(notices.get());
    popup->setOnEnterSelector(gzPopLayerSelector(&Notices::entered));
    popup->setOnExitSelector(gzPopLayerSelector(&Notices::left));
    scene->addChild(popup, 1);
    // Closes the pop-up from code, without a tap; the exit notice must come this way as well.
    popup->closeView(nullptr);
    EXPECT_EQ(journal.joined(), "enter exit");
}
