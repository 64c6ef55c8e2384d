/*
 * Drives three kinds of pop-up container (drop-down, scaling and fading) through show and hide,
 * and checks them frame by frame at 60 frames a second. The fixture puts a fresh scene in place,
 * and its place helper adds a pop-up, gives it content and registers a listener that writes down
 * the hide callbacks. Tests then call show or hide, run a counted number of frames and compare the
 * content's position, scale or opacity, the mask's opacity and the callbacks heard. A pop-up is
 * held by the scene, so tests that look at one after its removal take their own reference first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/KMPopLayer.h"
#include "SceneSupport.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"

using engine::Director;
using engine::RefPtr;
using engine::Vec2;
using namespace VemiraDraw;

namespace {

using ndtest::tick;
using ndtest::useWindow;

// Records the hide callbacks in order. A call from a pop-up other than the expected one is written
// with "(other)", so a wrong sender fails the same comparison as a wrong order.
class Listener : public engine::Ref {
public:
    void willHide(KMPopLayer* sender) { heard.push_back(sender == expected ? "will" : "will(other)"); }
    void didHide(KMPopLayer* sender) { heard.push_back(sender == expected ? "did" : "did(other)"); }
    KMPopLayer* expected = nullptr;
    std::vector<std::string> heard;
};

class PopUps : public ::testing::Test {
protected:
    void SetUp() override {
        useWindow(320, 480);
        Director* director = Director::getInstance();
        scene = engine::Scene::create();
        // The director outlives a single test, so a scene from an earlier test may still be
        // running and has to be replaced rather than started.
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        tick(1);
        content = RefPtr<engine::Node>(engine::Node::create());
        // Half of the height of 80 is the 40 that separates the drop-down's hidden place at y 400
        // from its shown place at y 360.
        content->setContentSize(engine::Size(100, 80));
    }

    // Returns the concrete type so that a test keeps access to it. The listener expects one pop-up
    // at a time: placing another makes it the expected sender.
    template <class T>
    T* place(T* popup) {
        scene->addChild(popup);
        popup->setSubNode(content.get());
        listener.expected = popup;
        popup->setWillHideTarget(&listener, popLayerCallback(&Listener::willHide), popLayerCallback(&Listener::didHide));
        return popup;
    }

    engine::Scene* scene = nullptr;
    RefPtr<engine::Node> content;
    Listener listener;
};

}  // namespace

TEST_F(PopUps, AContainerHoldsItsContentOverAMask) {
    KMDropDownPopLayer* popup = KMDropDownPopLayer::create(300, 400);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->getContentSize(), engine::Size(300, 400));
    engine::LayerColor* mask = popup->getMaskLayer();
    ASSERT_TRUE(mask);
    // Far below the default order of 0, so the mask is drawn behind the content.
    EXPECT_EQ(mask->getLocalZOrder(), -999);
    EXPECT_EQ(mask->getContentSize(), engine::Size(300, 400));
    EXPECT_EQ(mask->getOpacity(), 0);
    EXPECT_EQ(mask->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(popup->getSubNode(), nullptr);

    scene->addChild(popup);
    popup->setSubNode(content.get());
    EXPECT_FALSE(content->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(content->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // With the anchor in its middle, the content starts half above the top edge, which is where a
    // drop-down begins its slide.
    EXPECT_EQ(content->getPosition(), Vec2(150, 400));  // its centre on the top edge
    // The same node again changes nothing.
    content->setPosition(Vec2(10, 20));
    popup->setSubNode(content.get());
    EXPECT_EQ(content->getPosition(), Vec2(10, 20));
    EXPECT_EQ(content->getParent(), popup);
    // Another node takes its place.
    engine::Node* other = engine::Node::create();
    popup->setSubNode(other);
    // The content stays valid after losing its parent because the fixture holds a reference to it.
    EXPECT_EQ(content->getParent(), nullptr);
    EXPECT_EQ(popup->getSubNode(), other);

    EXPECT_EQ(KMPopUpPopLayer::create(-1, 10), nullptr);
}

TEST_F(PopUps, ADropDownHangsFromTheTopEdgeWhenShownAtOnce) {
    KMDropDownPopLayer* popup = place(KMDropDownPopLayer::create(300, 400));
    popup->show(false);
    // 400 - 80 / 2 = 360 puts the content's upper edge exactly on the container's.
    EXPECT_EQ(content->getPosition(), Vec2(150, 360));
    EXPECT_FLOAT_EQ(content->getPositionY() + content->getContentSize().height / 2, 400);
    EXPECT_EQ(popup->getMaskLayer()->getOpacity(), 90);
}

TEST_F(PopUps, ADropDownBouncesInOnItsFrames) {
    KMDropDownPopLayer* popup = place(KMDropDownPopLayer::create(300, 400));
    popup->show(true);
    EXPECT_FLOAT_EQ(content->getScaleY(), 0.8f);
    struct Mark {
        int frame;
        float y, scaleY;
    };
    // Three steps of 2/15 s (8 frames each): down past its place, up past it, back onto it.
    const std::vector<Mark> marks = {{8, 300, 1.1f}, {16, 400, 0.9f}, {24, 360, 1.0f}};
    int at = 0;
    for (const Mark& m : marks) {
        // Stops one frame short of the mark, so that arriving early fails as well as arriving
        // late: for the first mark 7 frames, then 1.
        tick(m.frame - at - 1);
        EXPECT_NE(content->getPositionY(), m.y) << "frame " << m.frame - 1;
        tick(1);
        at = m.frame;
        EXPECT_NEAR(content->getPositionY(), m.y, 1e-3) << "frame " << m.frame;
        EXPECT_NEAR(content->getScaleY(), m.scaleY, 1e-5) << "frame " << m.frame;
        EXPECT_FLOAT_EQ(content->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(content->getPositionX(), 150);
    }
    EXPECT_EQ(popup->getMaskLayer()->getOpacity(), 90);  // 0.4 s
    tick(10);
    EXPECT_NEAR(content->getPositionY(), 360, 1e-3);
}

TEST_F(PopUps, ADropDownSlidesBackUpAndIsRemoved) {
    KMDropDownPopLayer* popup = place(KMDropDownPopLayer::create(300, 400));
    popup->show(false);
    // Removal drops the scene's reference, and the checks after it still read the pop-up.
    RefPtr<KMPopLayer> held(popup);
    popup->hide(true, true);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"will"});
    // The hide lasts 0.4 s, which is 24 frames, so at 23 the pop-up must still be in the scene and
    // its mask still visible.
    tick(23);
    EXPECT_EQ(popup->getParent(), scene);
    EXPECT_GT(popup->getMaskLayer()->getOpacity(), 0);
    EXPECT_LT(content->getPositionY(), 400);
    tick(1);  // 0.4 s: the mask has faded and the pop-up is gone
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(popup->getMaskLayer()->getOpacity(), 0);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"will", "did"}));
}

TEST_F(PopUps, EveryKindRemovedAtTheEndOfItsHideTellsItsTargetOnce) {
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        listener.heard.clear();
        KMPopLayer* made = kind == 0   ? static_cast<KMPopLayer*>(KMDropDownPopLayer::create(300, 400))
                           : kind == 1 ? static_cast<KMPopLayer*>(KMPopUpPopLayer::create(300, 400))
                                       : static_cast<KMPopLayer*>(KMFadePopLayer::create(300, 400));
        // Fresh content for each kind, since the hide before it has left the old node moved,
        // shrunk or faded.
        content = RefPtr<engine::Node>(engine::Node::create());
        KMPopLayer* popup = place(made);
        popup->show(false);
        RefPtr<KMPopLayer> held(popup);
        popup->hide(true, true);
        // 30 frames are 0.5 s, past the 0.4 s of the hide, so a second callback shortly after the
        // end would be caught too.
        tick(30);
        EXPECT_EQ(popup->getParent(), nullptr);
        EXPECT_EQ(listener.heard, (std::vector<std::string>{"will", "did"}));
    }
}

TEST_F(PopUps, ADropDownHiddenWithoutRemovalTellsItsTargetAtTheEnd) {
    KMDropDownPopLayer* popup = place(KMDropDownPopLayer::create(300, 400));
    popup->show(false);
    popup->hide(true, false);
    // The second callback belongs to the end of the animation, not to the removal: it comes on
    // frame 24 here as well, with the pop-up still in the scene.
    tick(23);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"will"});
    tick(1);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"will", "did"}));
    EXPECT_NEAR(content->getPositionY(), 400, 1e-3);
    EXPECT_EQ(popup->getParent(), scene);
}

TEST_F(PopUps, APopUpScalesInAndShrinksAway) {
    KMPopUpPopLayer* popup = place(KMPopUpPopLayer::create(300, 400));
    // Giving this kind its content already shrinks it to nothing in the middle of the container,
    // before show is called.
    EXPECT_FLOAT_EQ(content->getScale(), 0.0f);
    EXPECT_EQ(content->getPosition(), Vec2(150, 200));
    popup->show(true);
    tick(29);
    EXPECT_LT(content->getScale(), 1.0f);
    EXPECT_GT(content->getScale(), 0.5f);
    tick(1);  // 0.5 s
    EXPECT_FLOAT_EQ(content->getScale(), 1.0f);
    EXPECT_EQ(popup->getMaskLayer()->getOpacity(), 90);

    popup->hide(true, false);
    tick(21);
    EXPECT_GT(content->getScale(), 0.0f);
    // 0.36 s is 21.6 frames, so the scale is still above 0 on frame 21 and reaches it on frame 22.
    // The callback waits for the fade that ends on frame 24.
    tick(1);  // past 0.36 s: shrunk away; then a 0.04 s fade
    EXPECT_FLOAT_EQ(content->getScale(), 0.0f);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"will"});
    tick(2);  // 0.4 s
    EXPECT_EQ(content->getOpacity(), 0);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"will", "did"}));

    // The same pop-up can be shown again after a hide without removal; show has to undo the scale
    // of 0.
    popup->show(false);
    EXPECT_FLOAT_EQ(content->getScale(), 1.0f);
}

TEST_F(PopUps, AFadeFadesItsContentInAndOut) {
    KMFadePopLayer* popup = place(KMFadePopLayer::create(300, 400));
    EXPECT_EQ(content->getOpacity(), 0);
    popup->show(true);
    tick(14);
    EXPECT_GT(content->getOpacity(), 0);
    EXPECT_LT(content->getOpacity(), 255);
    tick(1);  // 0.25 s
    EXPECT_EQ(content->getOpacity(), 255);
    // The content is done after 15 frames, while the mask takes 0.4 s: 14 + 1 + 9 = 24 frames.
    tick(9);
    EXPECT_EQ(popup->getMaskLayer()->getOpacity(), 90);

    popup->hide(true, false);
    // Fading out is slower than fading in: the content now takes the same 24 frames as the mask.
    tick(23);
    EXPECT_GT(content->getOpacity(), 0);
    tick(1);
    EXPECT_EQ(content->getOpacity(), 0);
    EXPECT_EQ(popup->getMaskLayer()->getOpacity(), 0);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"will", "did"}));

    popup->show(false);
    EXPECT_EQ(content->getOpacity(), 255);
}

TEST_F(PopUps, HidingAtOnceRemovesThePopUpAndOnlyWarns) {
    KMPopUpPopLayer* popup = place(KMPopUpPopLayer::create(300, 400));
    popup->show(false);
    RefPtr<KMPopLayer> held(popup);
    // Without animation the removal happens inside the call. The listener hears only the first
    // callback, and the 30 frames that follow show that no late one arrives.
    popup->hide(false, true);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(popup->getMaskLayer()->getOpacity(), 0);
    tick(30);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"will"});
}

TEST_F(PopUps, WithoutATargetHidingCallsNothing) {
    // Built without the place helper, so that no hide target is registered.
    KMFadePopLayer* popup = KMFadePopLayer::create(300, 400);
    scene->addChild(popup);
    popup->setSubNode(content.get());
    popup->show(false);
    popup->hide(true, true);
    tick(30);
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(PopUps, WhileAnimatingTheMaskIsLeftAlone) {
    KMPopUpPopLayer* popup = place(KMPopUpPopLayer::create(300, 400));
    // With this flag set, show and hide leave out the mask's step. Removal hangs on that step, so
    // hiding with removal leaves the pop-up in the scene.
    popup->setBAnimating(true);
    EXPECT_TRUE(popup->getBAnimating());
    popup->show(true);
    tick(30);
    EXPECT_EQ(popup->getMaskLayer()->getOpacity(), 0);
    EXPECT_FLOAT_EQ(content->getScale(), 1.0f);  // the content still animates
    // Set by hand to the shown value, so that a fade to 0 would be noticed.
    popup->getMaskLayer()->setOpacity(90);
    popup->hide(true, true);
    tick(30);
    EXPECT_EQ(popup->getMaskLayer()->getOpacity(), 90);
    EXPECT_EQ(popup->getParent(), scene);  // no mask step, so no removal
}

TEST_F(PopUps, ClaimsTheTouchesThatLandOnIt) {
    KMPopUpPopLayer* popup = place(KMPopUpPopLayer::create(100, 100));
    // The container now covers 50 to 150 on both axes, so (149, 149) is just inside, (20, 60) lies
    // to its left and (60, 200) above it.
    popup->setPosition(Vec2(50, 50));
    // A touch is created from view coordinates, so the world point has to be converted first.
    auto touchAt = [](const Vec2& world) {
        return RefPtr<engine::Touch>(engine::Touch::create(0, engine::EventDispatcher::convertWorldToView(world)));
    };
    EXPECT_TRUE(popup->onTouchBegan(touchAt(Vec2(60, 60)).get(), nullptr));
    EXPECT_TRUE(popup->onTouchBegan(touchAt(Vec2(149, 149)).get(), nullptr));
    EXPECT_FALSE(popup->onTouchBegan(touchAt(Vec2(20, 60)).get(), nullptr));
    EXPECT_FALSE(popup->onTouchBegan(touchAt(Vec2(60, 200)).get(), nullptr));
}
