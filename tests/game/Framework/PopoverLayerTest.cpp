/*
 * Drives popovers through their life with simulated frames and taps: show puts the content above a
 * dimming mask, close hides the content first and fades the mask only after the content has
 * reported back. The popover manager lists the open popovers and holds them in a layer under the
 * notification overlay, outside the running scene, which is why they outlast a scene change.
 * Timing is counted in ticks, where 6 ticks make 0.1 s and 12 ticks the 0.2 s of a mask fade.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Framework/NotificationScene.h"
#include "Framework/PopoverLayer.h"
#include "SceneSupport.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/render/CpuFrameSurface.h"
#include "engine/render/Image.h"
#include "engine/ui/Widget.h"

using engine::Director;
using engine::RefPtr;
using engine::Vec2;

namespace {

using ndtest::tapAt;
using ndtest::tick;
using ndtest::useWindow;

// A content node 100 x 60 points around its centre with a touchable panel, which shrinks away in
// 0.1 s when hidden (or never reports its hiding, when told so).
class Dialog : public qp::PopoverContentNode {
public:
    static Dialog* create(bool reportsHiding = true) {
        auto* d = new Dialog();
        d->_reports = reportsHiding;
        d->init();
        d->autorelease();
        return d;
    }
    bool init() override {
        _panel = engine::ui::Widget::create();
        _panel->setContentSize(engine::Size(100, 60));
        _panel->setTouchEnabled(true);
        // Only BEGAN counts, so a whole tap, press and release, adds one.
        _panel->addTouchEventListener([this](engine::Ref*, engine::ui::TouchEventType type) {
            if (type == engine::ui::TouchEventType::BEGAN) ++panelTouches;
        });
        addChild(_panel);
        return true;
    }
    void show() override { ++shows; }
    void hide() override {
        ++hides;
        // Without the report the popover's closing stops here, which one test relies on.
        if (!_reports) return;
        runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.0f), engine::CallFunc::create([this] {
                                               // The callback is fetched when the shrinking ends,
                                               // not when it starts, and it may be empty.
                                               if (auto done = getHidingFinishedCallback()) done();
                                           })));
    }
    int shows = 0, hides = 0, panelTouches = 0;

private:
    bool _reports = true;
    engine::ui::Widget* _panel = nullptr;
};

// A full-window layer of the running scene that counts the touches it hears.
using Floor = ndtest::CountingLayer;

// The director and the popover manager are shared by all tests, so each test starts with a fresh
// scene and leaves the manager's list empty.
class Popovers : public ::testing::Test {
protected:
    void SetUp() override {
        useWindow(320, 480);
        Director* director = Director::getInstance();
        sceneA = engine::Scene::create();
        floorA = Floor::create();
        sceneA->addChild(floorA);
        // runWithScene is for the very first scene only; later tests find one running and have to
        // replace it.
        if (director->getRunningScene())
            director->replaceScene(sceneA);
        else
            director->runWithScene(sceneA);
        tick(1);
    }
    void TearDown() override {
        // The list is read anew on each turn, because every removal changes it. The loop ends only
        // because removing a listed popover takes it off the list at once, without waiting for a
        // fade.
        QPPopoverManager* manager = QPPopoverManager::getInstance();
        while (!manager->getPopoverLayers().empty()) manager->removePopoverLayer(manager->getPopoverLayers().back());
    }
    // Borrowed pointers: the director keeps the scene and the scene keeps the floor, so neither
    // may be used once another scene has taken over.
    engine::Scene* sceneA = nullptr;
    Floor* floorA = nullptr;
};

}  // namespace

TEST_F(Popovers, APopoverShownOverOneSceneStaysAboveTheNext) {
    Dialog* dialog = Dialog::create();
    // The test holds its own reference, so it can still look at the popover after the manager has
    // let it go.
    RefPtr<qp::PopoverLayer> popover(qp::PopoverLayer::createWithContentNode(dialog));
    ASSERT_TRUE(popover);
    // The content is centred in the 320 x 480 window, and its z order of 1 keeps it above the mask
    // at 0.
    EXPECT_EQ(dialog->getPosition(), Vec2(160, 240));
    EXPECT_EQ(dialog->getLocalZOrder(), 1);
    // The mask does not exist until the first show.
    EXPECT_EQ(popover->getMask(), nullptr);
    popover->show();
    EXPECT_EQ(dialog->shows, 1);
    QPPopoverManager* manager = QPPopoverManager::getInstance();
    ASSERT_EQ(manager->getPopoverLayers(), std::vector<qp::PopoverLayer*>{popover.get()});
    // The layer hangs under the overlay and not under scene A, so replacing the scene does not
    // take it down.
    EXPECT_EQ(manager->getPopoverLayer()->getParent(), NotificationScene::getInstance());
    ASSERT_NE(popover->getMask(), nullptr);
    EXPECT_EQ(popover->getMask()->getLocalZOrder(), 0);
    // The fade starts from 0 and reaches 120 after 12 ticks.
    EXPECT_EQ(popover->getMask()->getOpacity(), 0);
    tick(12);
    EXPECT_EQ(popover->getMask()->getOpacity(), 120);

    // Scene B takes scene A's place; the popover stays on screen, drawn over B.
    engine::Scene* sceneB = engine::Scene::create();
    sceneB->addChild(engine::LayerColor::create(engine::Color4B(255, 0, 0, 255)));
    Director::getInstance()->replaceScene(sceneB);
    tick(2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), sceneB);
    EXPECT_TRUE(popover->isRunning());
    EXPECT_EQ(manager->getPopoverLayers().size(), 1u);

    engine::CpuFrameSurface surface;
    // The overlay is passed beside the scene, since it is not one of the scene's children.
    surface.drawFrame(sceneB, Director::getInstance()->getNotificationNode());
    RefPtr<engine::Image> shot(surface.newScreenshot());
    // newScreenshot hands over a reference of its own and the RefPtr adds a second; this drops the
    // first, so that the image goes away with the pointer.
    shot->release();  // held by the RefPtr
    ASSERT_TRUE(shot);
    const uint8_t* corner = shot->getData();  // top-left pixel: red under the dimming mask
    // A mask of opacity 120 leaves 135 of the red 255; the 3 allows for rounding in the blending.
    // Green stays 0, so the mask adds no colour of its own.
    EXPECT_NEAR(corner[0], 255 * (255 - 120) / 255, 3);
    EXPECT_EQ(corner[1], 0);

    // Showing it again fades the mask in again without listing it twice.
    popover->show();
    EXPECT_EQ(dialog->shows, 2);
    EXPECT_EQ(manager->getPopoverLayers().size(), 1u);
}

TEST_F(Popovers, SwallowsTouchesOutsideItsContent) {
    Dialog* dialog = Dialog::create();
    RefPtr<qp::PopoverLayer> popover(qp::PopoverLayer::createWithContentNode(dialog));
    popover->show();
    tick(12);

    tapAt(Vec2(20, 20));  // on the mask, far from the dialog
    EXPECT_EQ(floorA->touches, 0);
    EXPECT_EQ(dialog->panelTouches, 0);
    // The panel covers x from 110 to 210 and y from 210 to 270, so (190, 260) hits it while (20,
    // 20) above did not.
    tapAt(Vec2(160 + 30, 240 + 20));  // on the dialog's panel
    EXPECT_EQ(dialog->panelTouches, 1);
    EXPECT_EQ(floorA->touches, 0);

    // Once closed, the scene hears its touches again.
    popover->close();
    // 6 ticks for the dialog to shrink and report, then 12 for the mask to fade; until both are
    // over the popover is still listed.
    tick(6 + 12);
    EXPECT_TRUE(QPPopoverManager::getInstance()->getPopoverLayers().empty());
    tapAt(Vec2(20, 20));
    EXPECT_EQ(floorA->touches, 1);
}

TEST_F(Popovers, ClosesWhenItsMaskHasFadedForAFifthOfASecond) {
    Dialog* dialog = Dialog::create();
    RefPtr<qp::PopoverLayer> popover(qp::PopoverLayer::createWithContentNode(dialog));
    popover->show();
    tick(12);
    popover->close();
    EXPECT_EQ(dialog->hides, 1);
    tick(6);  // the dialog's own 0.1 s; it reports its hiding now
    // The mask is still at full strength, because its fade begins with the report and not with
    // close().
    EXPECT_EQ(popover->getMask()->getOpacity(), 120);
    // One tick short of the fade's 12: the mask is partly gone and the popover still has its
    // parent.
    tick(11);
    EXPECT_EQ(popover->getParent(), QPPopoverManager::getInstance()->getPopoverLayer());
    EXPECT_LT(popover->getMask()->getOpacity(), 120);
    EXPECT_GT(popover->getMask()->getOpacity(), 0);
    tick(1);  // 0.2 s after the report
    EXPECT_EQ(popover->getParent(), nullptr);
    EXPECT_FALSE(popover->getMask()->isVisible());
    EXPECT_TRUE(QPPopoverManager::getInstance()->getPopoverLayers().empty());
    // A higher count would mean that the manager, the parent or a finished action still kept the
    // popover alive.
    EXPECT_EQ(popover->getReferenceCount(), 1u);  // only the test holds it now
}

TEST_F(Popovers, AContentThatNeverReportsItsHidingKeepsThePopover) {
    Dialog* dialog = Dialog::create(false);
    RefPtr<qp::PopoverLayer> popover(qp::PopoverLayer::createWithContentNode(dialog));
    popover->show();
    tick(12);
    popover->close();
    // 120 ticks are 2 s, ten times the mask's fade, so a close on a timer would have shown by now.
    tick(120);
    EXPECT_EQ(dialog->hides, 1);
    EXPECT_EQ(QPPopoverManager::getInstance()->getPopoverLayers().size(), 1u);
    EXPECT_EQ(popover->getMask()->getOpacity(), 120);
}

TEST_F(Popovers, StackInTheOrderShownAndCloseOneByOne) {
    RefPtr<qp::PopoverLayer> first(qp::PopoverLayer::createWithContentNode(Dialog::create()));
    RefPtr<qp::PopoverLayer> second(qp::PopoverLayer::createWithContentNode(Dialog::create()));
    first->show();
    second->show();
    QPPopoverManager* manager = QPPopoverManager::getInstance();
    EXPECT_EQ(manager->getPopoverLayers(), (std::vector<qp::PopoverLayer*>{first.get(), second.get()}));
    // Later children are drawn over earlier ones, so the child order has to match the order of
    // showing.
    const auto& drawn = manager->getPopoverLayer()->getChildren();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], first.get());
    EXPECT_EQ(drawn[1], second.get());

    // The lower popover closes first, which shows that closing takes out that one popover and not
    // simply the last in the list.
    first->close();
    tick(6 + 12);
    EXPECT_EQ(manager->getPopoverLayers(), std::vector<qp::PopoverLayer*>{second.get()});
    EXPECT_TRUE(second->isRunning());

    // Removing what is not listed, or null, does nothing.
    manager->removePopoverLayer(first.get());
    manager->removePopoverLayer(nullptr);
    manager->addPopoverLayer(nullptr);
    EXPECT_EQ(manager->getPopoverLayers().size(), 1u);
    EXPECT_EQ(qp::PopoverLayer::createWithContentNode(nullptr), nullptr);
}
