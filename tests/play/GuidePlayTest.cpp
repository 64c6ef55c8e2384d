// The finger guides: named tap and drag guides, their first points, the drag's timing and tilt.
#include "ScenePlay.h"
#include "UICommon/GameGuideLayer.h"

namespace {

// Plays the finger guides on a bare scene that holds only their layer. A test shows a guide by
// name, finds its finger by the same name and samples position, scale, opacity and rotation as
// frames pass. The name is the key: showing a name again restarts the guide that exists and
// ignores the new points. Hiding stops the motion but keeps the guide, so its finger can still be
// read afterwards.
class Guides : public ScenePlay {
protected:
    void SetUp() override {
        launch([this] {
            engine::Scene* scene = engine::Scene::create();
            guides = GameGuideLayer::create();
            scene->addChild(guides);
            return scene;
        });
        // The launch lambda fills in guides, so it can only be checked once launch has returned.
        ASSERT_NE(guides, nullptr);
    }
    engine::Node* finger(const std::string& name) const {
        GameGuideNode* guide = guides->getGuide(name);
        return guide ? guide->getFinger() : nullptr;
    }
    GameGuideLayer* guides = nullptr;
};

TEST_F(Guides, HidingBeforeAnyGuideDoesNothing) {
    guides->hideGuide("none");
    guides->hideAll();
    driver->step();
    EXPECT_EQ(guides->getChildrenCount(), 0u);
}

TEST_F(Guides, ATapGuideKeepsItsFirstPointAndPulsesUntilHidden) {
    guides->showClickGuide({100, 120}, "tool1");
    guides->showClickGuide({250, 300}, "tool1");
    ASSERT_NE(finger("tool1"), nullptr);
    EXPECT_EQ(guides->getChildrenCount(), 1u) << "one guide per name";
    EXPECT_EQ(finger("tool1")->getPosition(), engine::Vec2(100, 120));

    driver->advance(0.5);
    EXPECT_NEAR(finger("tool1")->getScale(), 0.3f, 0.01f);
    driver->advance(0.5);
    EXPECT_NEAR(finger("tool1")->getScale(), 0.5f, 0.01f);
    // Stops a quarter into the next pulse, between scales 0.5 and 0.3, so the hide has to restore
    // 0.5 itself.
    driver->advance(0.25);
    guides->hideGuide("tool1");
    EXPECT_FALSE(finger("tool1")->isVisible());
    EXPECT_FLOAT_EQ(finger("tool1")->getScale(), 0.5f);
    driver->advance(0.5);
    EXPECT_FLOAT_EQ(finger("tool1")->getScale(), 0.5f) << "the pulse stopped";

    guides->showClickGuide({0, 0}, "tool1");
    EXPECT_TRUE(finger("tool1")->isVisible());
    EXPECT_EQ(finger("tool1")->getPosition(), engine::Vec2(100, 120));
}

TEST_F(Guides, ADragOf200UnitsMovesInHalfASecondFromItsFirstPoints) {
    const engine::Vec2 start(60, 200), end(260, 200);
    guides->showMoveGuide(start, end, "drag");
    guides->showMoveGuide({10, 10}, {300, 400}, "drag");
    auto* guide = dynamic_cast<GameMoveGuideNode*>(guides->getGuide("drag"));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getStartWorldPos(), start);
    EXPECT_EQ(guide->getEndWorldPos(), end);
    EXPECT_FLOAT_EQ(guide->getDragSeconds(), 0.5f);
    EXPECT_FLOAT_EQ(guide->getTilt(), -10.0f) << "dragging to the right";

    // Press (0.2 s) and tilt (0.3 s) at the start point, then the drag, then the fade and the pause.
    engine::Node* f = finger("drag");
    int moving = 0, atEnd = 0;
    // 60 frames cover press, tilt and drag (0.2 + 0.3 + 0.5 s), 6 the fade of 0.1 s and 20 part of
    // the pause.
    for (int frame = 1; frame <= 60 + 6 + 20; ++frame) {
        driver->step();
        const float x = f->getPosition().x;
        // The drag starts after 0.5 s, which is frame 30; stopping at 29 leaves one frame of
        // slack.
        if (frame <= 29) {
            EXPECT_FLOAT_EQ(x, start.x) << "frame " << frame;
        }
        if (x > start.x + 1e-3f && x < end.x - 1e-3f) ++moving;
        // An exact comparison: the finger must land on the end point, not merely near it.
        if (x == end.x) ++atEnd;
    }
    EXPECT_NEAR(moving, 30, 1) << "frames of movement";
    EXPECT_GT(atEnd, 20) << "the finger waits at the end";
    EXPECT_FLOAT_EQ(f->getRotation(), -10.0f);

    driver->advance(0.2);  // back at the start, upright, larger
    EXPECT_EQ(f->getPosition(), start);
    EXPECT_FLOAT_EQ(f->getRotation(), 0.0f);

    // Hidden partway through a cycle, the finger must still return to its start point, full
    // opacity and the resting scale of 0.9.
    guides->hideAll();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->getPosition(), start);
    EXPECT_FLOAT_EQ(f->getScale(), 0.9f);
    EXPECT_EQ(f->getOpacity(), 255);
}

TEST_F(Guides, ADragShownAgainDuringItsFadeIsSeenAtOnce) {
    guides->showMoveGuide({60, 200}, {260, 200}, "drag");
    driver->advance(1.05);  // press, tilt, drag, halfway through the fade
    engine::Node* f = finger("drag");
    // Makes sure the fade is under way; otherwise the opacity check after the second show would
    // prove nothing.
    ASSERT_LT(f->getOpacity(), 255);
    guides->showMoveGuide({60, 200}, {260, 200}, "drag");
    EXPECT_EQ(f->getOpacity(), 255);
    driver->advance(0.5);
    EXPECT_EQ(f->getOpacity(), 255) << "pressing and tilting at full sight";
}

TEST_F(Guides, TheFingerTiltsTowardsTheDrag) {
    struct Row {
        engine::Vec2 end;
        float tilt;
    };
    // A fresh name for each row, since a reused one would keep the first row's points and tilt.
    int n = 0;
    // Starting from x 160, an end at 40 lies left and tilts +10, one at 300 lies right and tilts
    // -10, and the same x gives 0.
    for (const Row& row : {Row{{40, 100}, 10.0f}, Row{{160, 400}, 0.0f}, Row{{300, 100}, -10.0f}}) {
        const std::string name = "drag" + std::to_string(n++);
        guides->showMoveGuide({160, 100}, row.end, name);
        auto* guide = dynamic_cast<GameMoveGuideNode*>(guides->getGuide(name));
        ASSERT_NE(guide, nullptr);
        EXPECT_FLOAT_EQ(guide->getTilt(), row.tilt) << name;
    }
    // Press and tilt take 0.2 + 0.3 s, so the rotation is complete here.
    driver->advance(0.5);
    EXPECT_FLOAT_EQ(finger("drag1")->getRotation(), 0.0f) << "a vertical drag has no tilt";
    EXPECT_FLOAT_EQ(finger("drag0")->getRotation(), 10.0f);
}

}  // namespace
