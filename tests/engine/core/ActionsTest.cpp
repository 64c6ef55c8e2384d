// The single-property actions stepped frame by frame at 1/60 s: values at chosen frames, the exact end
// value, and the frame on which each one completes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CoreTestHelpers.h"
#include "TestSupport.h"
#include "engine/core/Actions.h"
#include "engine/core/Layer.h"

using namespace engine;
using namespace coretest;

namespace {

using Reading = std::vector<float>;

// Each reader flattens one property into floats, whole-number opacity and colour channels and the
// visible flag (1 or 0) included, so that a single table and a single comparison loop can serve
// the whole set of actions.
Reading pos(Node* n) { return {n->getPositionX(), n->getPositionY()}; }
Reading scale(Node* n) { return {n->getScaleX(), n->getScaleY()}; }
Reading rotation(Node* n) { return {n->getRotation()}; }
Reading skew(Node* n) { return {n->getSkewX(), n->getSkewY()}; }
Reading opacity(Node* n) { return {static_cast<float>(n->getOpacity())}; }
Reading color(Node* n) {
    return {static_cast<float>(n->getColor().r), static_cast<float>(n->getColor().g), static_cast<float>(n->getColor().b)};
}
Reading visible(Node* n) { return {n->isVisible() ? 1.0f : 0.0f}; }

// One row of the table. The action comes from a function so that it is made in the frame that runs
// it. The checks must be in ascending frame order and no later than doneFrame: the loop keeps one
// cursor into them, so a frame that is out of order is passed over together with the checks behind
// it.
struct Case {
    const char* name;
    std::function<Action*()> make;
    std::function<Reading(Node*)> read;
    std::vector<std::pair<int, Reading>> checks;  // (frame, value) with a small tolerance
    int doneFrame;
    Reading end;  // compared exactly on the done frame
    std::function<void(Node*)> setup = nullptr;
};

}  // namespace

TEST(Actions, EachActionHasItsValuesAndCompletesOnItsFrame) {
    // Expected values start from position (10, 20). JumpBy at frame 15 is a quarter through, the
    // top of the first of two hops: x is 10 + 25 and y is 20 + 50; at frame 30 it touches down
    // between hops. TintBy by -300 limits its destination to 0 before interpolating, so green
    // after a third is 255 - 85 = 170, not 155. RotateTo from 350 to 10 turns 20 degrees forward
    // and ends on 370 without wrapping. Each blink is hidden first, then shown.
    const std::vector<Case> cases = {
        {"MoveBy", [] { return MoveBy::create(0.5f, Vec2(60, -30)); }, pos, {{15, {40, 5}}}, 30, {70, -10}},
        {"MoveTo", [] { return MoveTo::create(1, Vec2(103.7f, -50.1f)); }, pos, {{30, {56.85f, -15.05f}}}, 60,
         {103.7f, -50.1f}},
        {"JumpBy", [] { return JumpBy::create(1, Vec2(100, 0), 50, 2); }, pos, {{15, {35, 70}}, {30, {60, 20}}}, 60,
         {110, 20}},
        {"JumpTo", [] { return JumpTo::create(0.5f, Vec2(0.3f, 0.7f), 10, 1); }, pos, {{15, {5.15f, 20.35f}}}, 30,
         {0.3f, 0.7f}},
        {"BezierBy", [] { return BezierBy::create(1, BezierConfig{{0, 100}, {100, 100}, {100, 0}}); }, pos,
         {{30, {60, 95}}}, 60, {110, 20}},
        {"BezierTo", [] { return BezierTo::create(1, BezierConfig{{10, 120}, {110, 120}, {110.3f, 20.1f}}); }, pos,
         {{30, {60.0375f, 95.0125f}}}, 60, {110.3f, 20.1f}},
        {"ScaleTo", [] { return ScaleTo::create(0.5f, 2); }, scale, {{15, {1.5f, 1.5f}}}, 30, {2, 2}},
        {"ScaleToXY", [] { return ScaleTo::create(0.5f, 0.3f, 3); }, scale, {{15, {0.65f, 2}}}, 30, {0.3f, 3}},
        {"ScaleBy", [] { return ScaleBy::create(1, 3, 0.5f); }, scale, {{30, {2, 0.75f}}}, 60, {3, 0.5f}},
        {"RotateTo", [] { return RotateTo::create(0.25f, 90); }, rotation, {{5, {30}}}, 15, {90}},
        {"RotateToShortWay", [] { return RotateTo::create(0.5f, 10); }, rotation, {{15, {360}}}, 30, {370},
         [](Node* n) { n->setRotation(350); }},
        {"RotateToNegative", [] { return RotateTo::create(0.5f, -90); }, rotation, {{15, {-45}}}, 30, {-90}},
        {"RotateBy", [] { return RotateBy::create(1, -45); }, rotation, {{30, {-22.5f}}}, 60, {-45}},
        {"SkewTo", [] { return SkewTo::create(0.5f, 10, -20); }, skew, {{15, {5, -10}}}, 30, {10, -20}},
        {"SkewBy", [] { return SkewBy::create(0.5f, 10, 20); }, skew, {{15, {10, 20}}}, 30, {15, 30},
         [](Node* n) { n->setSkewX(5); n->setSkewY(10); }},
        {"FadeOut", [] { return FadeOut::create(1); }, opacity, {{20, {170}}, {59, {4}}}, 60, {0}},
        {"FadeIn", [] { return FadeIn::create(0.5f); }, opacity, {{10, {85}}}, 30, {255},
         [](Node* n) { n->setOpacity(0); }},
        {"FadeTo", [] { return FadeTo::create(0.5f, 100); }, opacity, {{10, {203}}}, 30, {100}},
        {"TintTo", [] { return TintTo::create(1, 0, 100, 255); }, color, {{20, {170, 203, 255}}}, 60, {0, 100, 255}},
        {"TintBy", [] { return TintBy::create(1, -55, -300, 0); }, color, {{20, {237, 170, 255}}}, 60, {200, 0, 255}},
        {"Blink", [] { return Blink::create(1, 2); }, visible, {{10, {0}}, {16, {1}}, {40, {0}}, {46, {1}}}, 60, {1}},
        {"DelayTime", [] { return DelayTime::create(0.5f); }, pos, {{29, {10, 20}}}, 30, {10, 20}},
        {"Show", [] { return Show::create(); }, visible, {}, 1, {1}, [](Node* n) { n->setVisible(false); }},
        {"Hide", [] { return Hide::create(); }, visible, {}, 1, {0}},
        {"ToggleVisibility", [] { return ToggleVisibility::create(); }, visible, {}, 1, {0}},
        {"Place", [] { return Place::create(Vec2(-5, 7.5f)); }, pos, {}, 1, {-5, 7.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = runEmptyScene();
        // A new node for each row gives default scale, rotation, colour and opacity, so nothing
        // left by the previous action can shift the expected values.
        auto* n = Node::create();
        scene->addChild(n);
        n->setPosition(10, 20);
        // Runs after the common position is set and before the action is run, because relative and
        // interpolating actions work from the values the node holds when they start: SkewBy
        // expects 5 + 10 = 15, for example.
        if (c.setup) c.setup(n);
        Action* a = c.make();
        ASSERT_NE(a, nullptr);
        n->runAction(a);
        size_t next = 0;
        for (int frame = 1; frame <= c.doneFrame; ++frame) {
            // Counted before the step, which pins the completion frame from both sides: an action
            // that ends early fails here, and one that ends late fails the zero count after the
            // loop. Instant actions also count as running until their one step, hence their
            // doneFrame of 1.
            EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "frame " << frame;
            tick();
            if (next < c.checks.size() && c.checks[next].first == frame) {
                Reading got = c.read(n);
                for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.checks[next].second[i], 1e-3) << "frame " << frame;
                ++next;
            }
        }
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        // No tolerance here. Adding a scaled difference to the start can miss a destination such
        // as 103.7f by a rounding step, so the last update has to produce the end value itself.
        EXPECT_EQ(c.read(n), c.end);
    }
}

TEST(Actions, MovesAddUpWithOtherMovesOfTheSameNode) {
    Scene* scene = runEmptyScene();
    auto* n = Node::create();
    scene->addChild(n);
    // A hop running beside a move: the node hops along the moving path.
    n->runAction(Spawn::create(MoveBy::create(1, Vec2(120, 0)), JumpBy::create(1, Vec2(0, 0), 40, 1)));
    // Half of one second: the move has contributed x 60 and the single hop is at its top, 40. Both
    // show only if each action adds its own change to the current position; writing start plus
    // offset would wipe out the other's part.
    tick(30);
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 40, 1e-3);
    tick(30);
    EXPECT_NEAR(n->getPositionX(), 120, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 0, 1e-3);
    // Code moving the node during a move shifts the rest of the path.
    n->setPosition(0, 0);
    n->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    tick(15);
    // By now x is 15. The remaining 15 frames add the other 15 to x and nothing to y, so the
    // height set here survives to the end.
    n->setPositionY(100);
    tick(15);
    EXPECT_EQ(n->getPosition(), Vec2(30, 100));
}

// The opposite contract to the relative moves: interference may bend the path, but the last step
// must put the node exactly on the destination. The ticks around each disturbance add up to the
// full 30 frames of 0.5 s.
TEST(Actions, ToActionsLandOnTheirDestinationWhateverElseMovesTheNode) {
    Scene* scene = runEmptyScene();
    auto* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveTo::create(0.5f, Vec2(30, 40)));
    tick(1);
    n->setPosition(500, 500);  // code moves the node right after the move started
    tick(14);
    n->setPositionY(-7);
    tick(15);
    EXPECT_EQ(n->getPosition(), Vec2(30, 40));
    n->runAction(BezierTo::create(0.5f, BezierConfig{{0, 90}, {90, 90}, {-3.3f, 8.1f}}));
    tick(10);
    n->setPositionX(1000);
    tick(20);
    EXPECT_EQ(n->getPosition(), Vec2(-3.3f, 8.1f));
}

TEST(Actions, FadesAndTintsWorkOnColourLayersThroughTheirOpacity) {
    Scene* scene = runEmptyScene();
    auto* layer = LayerColor::create(Color4B(10, 20, 30, 255), 100, 100);
    scene->addChild(layer);
    layer->runAction(Sequence::create(FadeTo::create(0.5f, 51), TintTo::create(0.5f, 200, 100, 0), nullptr));
    // The fade's last frame. The tint that follows in the sequence must not have altered the
    // colour yet, so only alpha differs from the layer's starting colour.
    tick(30);
    EXPECT_EQ(layer->getOpacity(), 51);
    EXPECT_EQ(layer->getDisplayedColor4B(), Color4B(10, 20, 30, 51));
    tick(30);
    // The tint changes the three colour channels and keeps the alpha of 51 that the fade left
    // behind.
    EXPECT_EQ(layer->getDisplayedColor4B(), Color4B(200, 100, 0, 51));
    layer->runAction(FadeOut::create(0.1f));
    tick(6);
    EXPECT_EQ(layer->getDisplayedColor4B().a, 0);
}

TEST(Actions, BlinkStoppedEarlyOrFinishedLeavesTheNodeAsItWas) {
    Scene* scene = runEmptyScene();
    auto* n = Node::create();
    scene->addChild(n);
    n->setVisible(false);
    n->runAction(Blink::create(0.5f, 3));
    tick(14);
    tick(16);
    // Blink must give back the visibility it found, not simply end visible. The Blink row of the
    // table covers a node that starts shown; this one starts hidden.
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST(Actions, ReverseUndoesAndCloneRepeats) {
    Scene* scene = runEmptyScene();
    auto* n = Node::create();
    scene->addChild(n);
    n->setPosition(5, 5);
    // Created one at a time: what nothing retains is freed at the end of the frame.
    std::vector<std::function<FiniteTimeAction*()>> reversible = {
        [] { return MoveBy::create(0.2f, Vec2(10, -4)); },
        [] { return JumpBy::create(0.2f, Vec2(8, 2), 5, 2); },
        [] { return BezierBy::create(0.2f, BezierConfig{{1, 9}, {4, 9}, {6, 1}}); },
        [] { return ScaleBy::create(0.2f, 2, 4); },
        [] { return RotateBy::create(0.2f, 33); },
        [] { return SkewBy::create(0.2f, 4, 8); },
        [] { return TintBy::create(0.2f, -40, -80, 0); },
        [] { return DelayTime::create(0.2f); },
    };
    for (auto& make : reversible) {
        FiniteTimeAction* forward = make();
        // Taken before the forward action has run, so the reverse can depend only on the arguments
        // and not on any start value recorded from a node.
        FiniteTimeAction* back = forward->reverse();
        ASSERT_NE(back, nullptr);
        n->runAction(Sequence::create(forward, back, nullptr));
        // Twelve frames forward and twelve back. The same node goes on to the next pair, so a pair
        // that fails to restore it can make later ones fail too.
        tick(24);
        EXPECT_NEAR(n->getPositionX(), 5, 1e-4);
        EXPECT_NEAR(n->getPositionY(), 5, 1e-4);
        EXPECT_NEAR(n->getScaleX(), 1, 1e-5);
        EXPECT_NEAR(n->getScaleY(), 1, 1e-5);
        EXPECT_NEAR(n->getRotation(), 0, 1e-4);
        EXPECT_NEAR(n->getSkewX(), 0, 1e-4);
        EXPECT_EQ(n->getColor(), Color3B::WHITE);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
    // Fades and visibility reverse into their opposites.
    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<FadeIn*>(FadeOut::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Show*>(Hide::create()->reverse()), nullptr);

    // A clone runs on its own from the start, with the same arguments.
    auto* move = MoveBy::create(0.5f, Vec2(10, 0));
    // The clone waits ten frames before it is run. Without this reference nothing would retain it
    // and it would be freed at the end of the first frame.
    RefPtr<MoveBy> copy(move->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getDuration(), 0.5f);
    auto* m = Node::create();
    scene->addChild(m);
    n->runAction(move);
    tick(10);
    m->runAction(copy.get());
    tick(30);
    // The original started from x 5, where the loop left the node, and finished at frame 30. The
    // clone started ten frames later on a node at 0 and has had its own full 30 frames, so the two
    // share no elapsed time.
    EXPECT_EQ(n->getPositionX(), 15);
    EXPECT_EQ(m->getPositionX(), 10);
}

TEST(Actions, ActionsWithoutAReverseOrWithBadArgumentsSayAndReturnNull) {
    ndtest::LogCapture log;
    EXPECT_EQ(MoveTo::create(1, Vec2(1, 1))->reverse(), nullptr);
    EXPECT_EQ(ScaleTo::create(1, 2)->reverse(), nullptr);
    EXPECT_EQ(RotateTo::create(1, 2)->reverse(), nullptr);
    EXPECT_EQ(FadeTo::create(1, 2)->reverse(), nullptr);
    EXPECT_EQ(Place::create(Vec2())->reverse(), nullptr);
    // A scale by zero cannot be undone, since no factor brings the size back; ScaleBy with other
    // factors does have a reverse.
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
    EXPECT_TRUE(log.contains("no reverse"));
    // Drops the messages about reverses so that the final count covers only the six refused
    // creations, one line for each.
    log.clear();
    EXPECT_EQ(MoveBy::create(-1, Vec2()), nullptr);
    // NaN compares false with everything, so a test for a negative duration alone would not catch
    // it.
    EXPECT_EQ(FadeIn::create(std::nanf("")), nullptr);
    EXPECT_EQ(Blink::create(1, 0), nullptr);
    EXPECT_EQ(JumpBy::create(1, Vec2(), 10, -1), nullptr);
    EXPECT_EQ(CallFunc::create(nullptr), nullptr);
    EXPECT_EQ(CallFuncN::create(nullptr), nullptr);
    EXPECT_EQ(log.lines().size(), 6u);
}
