// Easings: exact endpoints, known values in between, in/out mirrors, reverse and clone, and eased
// composites that keep their parts' endings.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <vector>

#include "CoreTestHelpers.h"
#include "TestSupport.h"
#include "engine/core/Actions.h"

using namespace engine;
using namespace coretest;

namespace {

// One row for each easing: the bare curve, a maker of the action that uses it, and one value known
// in advance. The tests go through all rows, so a new easing is covered by adding a row whose
// mirror is also in the table.
struct EaseCase {
    const char* name;
    std::function<float(float)> curve;
    std::function<ActionEase*(ActionInterval*)> make;
    // The in-out curves are sampled at 0.25, because by their symmetry each of them gives 0.5 at
    // 0.5, which would not tell one from another.
    float midT, midValue;
    const char* mirror;  // the name of the curve that reverse() gives
};

const std::vector<EaseCase>& easeCases() {
    using namespace easing;
    // Built on the first call and kept until the program ends, so the pointers that findCase gives
    // out stay valid.
    static const std::vector<EaseCase> cases = {
        {"EaseIn", [](float t) { return rateIn(t, 2); }, [](ActionInterval* a) { return EaseIn::create(a, 2); }, 0.5f, 0.25f, "EaseOut"},
        {"EaseOut", [](float t) { return rateOut(t, 2); }, [](ActionInterval* a) { return EaseOut::create(a, 2); }, 0.5f, 0.75f, "EaseIn"},
        {"EaseInOut", [](float t) { return rateInOut(t, 2); }, [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 0.25f, 0.125f, "EaseInOut"},
        {"EaseSineIn", sineIn, [](ActionInterval* a) { return EaseSineIn::create(a); }, 0.5f, 0.2928932f, "EaseSineOut"},
        {"EaseSineOut", sineOut, [](ActionInterval* a) { return EaseSineOut::create(a); }, 0.5f, 0.7071068f, "EaseSineIn"},
        {"EaseSineInOut", sineInOut, [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.25f, 0.1464466f, "EaseSineInOut"},
        {"EaseQuadraticIn", quadIn, [](ActionInterval* a) { return EaseQuadraticIn::create(a); }, 0.5f, 0.25f, "EaseQuadraticOut"},
        {"EaseQuadraticOut", quadOut, [](ActionInterval* a) { return EaseQuadraticOut::create(a); }, 0.5f, 0.75f, "EaseQuadraticIn"},
        {"EaseQuadraticInOut", quadInOut, [](ActionInterval* a) { return EaseQuadraticInOut::create(a); }, 0.25f, 0.125f, "EaseQuadraticInOut"},
        {"EaseCubicIn", cubicIn, [](ActionInterval* a) { return EaseCubicIn::create(a); }, 0.5f, 0.125f, "EaseCubicOut"},
        {"EaseCubicOut", cubicOut, [](ActionInterval* a) { return EaseCubicOut::create(a); }, 0.5f, 0.875f, "EaseCubicIn"},
        {"EaseCubicInOut", cubicInOut, [](ActionInterval* a) { return EaseCubicInOut::create(a); }, 0.25f, 0.0625f, "EaseCubicInOut"},
        {"EaseExponentialIn", expoIn, [](ActionInterval* a) { return EaseExponentialIn::create(a); }, 0.5f, 0.03125f, "EaseExponentialOut"},
        {"EaseExponentialOut", expoOut, [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 0.5f, 0.96875f, "EaseExponentialIn"},
        {"EaseExponentialInOut", expoInOut, [](ActionInterval* a) { return EaseExponentialInOut::create(a); }, 0.25f, 0.015625f, "EaseExponentialInOut"},
        {"EaseBackIn", backIn, [](ActionInterval* a) { return EaseBackIn::create(a); }, 0.5f, -0.0876975f, "EaseBackOut"},
        {"EaseBackOut", backOut, [](ActionInterval* a) { return EaseBackOut::create(a); }, 0.5f, 1.0876975f, "EaseBackIn"},
        {"EaseBackInOut", backInOut, [](ActionInterval* a) { return EaseBackInOut::create(a); }, 0.25f, -0.0996818f, "EaseBackInOut"},
        {"EaseBounceIn", bounceIn, [](ActionInterval* a) { return EaseBounceIn::create(a); }, 0.5f, 0.234375f, "EaseBounceOut"},
        {"EaseBounceOut", bounceOut, [](ActionInterval* a) { return EaseBounceOut::create(a); }, 0.5f, 0.765625f, "EaseBounceIn"},
        {"EaseBounceInOut", bounceInOut, [](ActionInterval* a) { return EaseBounceInOut::create(a); }, 0.25f, 0.1171875f, "EaseBounceInOut"},
        {"EaseElasticIn", [](float t) { return elasticIn(t); }, [](ActionInterval* a) { return EaseElasticIn::create(a); }, 0.5f, -0.015625f, "EaseElasticOut"},
        {"EaseElasticOut", [](float t) { return elasticOut(t); }, [](ActionInterval* a) { return EaseElasticOut::create(a); }, 0.5f, 1.015625f, "EaseElasticIn"},
        {"EaseElasticInOut", [](float t) { return elasticInOut(t); }, [](ActionInterval* a) { return EaseElasticInOut::create(a); }, 0.25f, -0.0078125f, "EaseElasticInOut"},
    };
    return cases;
}

// Compares the text of the names and gives null for a name not in the table; one test checks for
// that, so a misspelt mirror shows up there.
const EaseCase* findCase(const std::string& name) {
    for (const EaseCase& c : easeCases())
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace

TEST(ActionEase, CurvesStartAtZeroEndAtOneAndPassTheirKnownValues) {
    for (const EaseCase& c : easeCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve(0), 0, 1e-6);
        EXPECT_NEAR(c.curve(1), 1, 1e-6);
        // The looser tolerance allows for the known values being written with about seven digits.
        EXPECT_NEAR(c.curve(c.midT), c.midValue, 1e-5);
    }
}

TEST(ActionEase, OutCurvesMirrorTheirInCurvesAndInOutCurvesMirrorThemselves) {
    for (const EaseCase& c : easeCases()) {
        SCOPED_TRACE(c.name);
        const EaseCase* m = findCase(c.mirror);
        ASSERT_NE(m, nullptr);
        // Turning a curve by half a turn about its middle gives its mirror. For rate 2 at t = 0.3,
        // the in curve at 0.7 is 0.49, so the out curve must give 0.51. An in-out curve names
        // itself as mirror and must pass the same check.
        for (float t : {0.1f, 0.3f, 0.45f, 0.6f, 0.85f}) EXPECT_NEAR(m->curve(t), 1 - c.curve(1 - t), 1e-5) << t;
    }
}

TEST(ActionEase, EasedMovesPassTheCurveAndLandExactlyOnTheirTarget) {
    for (const EaseCase& c : easeCases()) {
        SCOPED_TRACE(c.name);
        // A new scene for every easing, so that no action or node of the one before takes part.
        Scene* scene = runEmptyScene();
        auto* n = Node::create();
        scene->addChild(n);
        n->setPosition(3, 0);
        // Neither the start of 3 nor the distance of 97.3 is 0 or 1, so a curve that ignores the
        // start or rounds its end is noticed.
        n->runAction(c.make(MoveBy::create(1, Vec2(97.3f, 0))));
        // The move lasts 60 frames, so 0.5 is frame 30 and 0.25 is frame 15; both are whole
        // numbers and the cast loses nothing.
        int midFrame = static_cast<int>(c.midT * 60);
        tick(midFrame);
        // For EaseIn the curve is at 0.25 halfway, so the node stands at 3 + 97.3 * 0.25 = 27.325.
        EXPECT_NEAR(n->getPositionX(), 3 + 97.3f * c.midValue, 1e-3);
        tick(59 - midFrame);
        // After 59 frames the action must still be running, even for curves that have already
        // touched or passed the target.
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
        tick();
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        // An exact comparison on purpose: the last step has to land on the target itself, with no
        // rounding left over from the curve.
        EXPECT_EQ(n->getPositionX(), 3 + 97.3f);
    }
}

TEST(ActionEase, ReverseGivesTheMirrorEasingOfTheReversedActionAndCloneKeepsTheSettings) {
    Scene* scene = runEmptyScene();
    auto* n = Node::create();
    scene->addChild(n);
    for (const EaseCase& c : easeCases()) {
        SCOPED_TRACE(c.name);
        ActionEase* e = c.make(MoveBy::create(0.25f, Vec2(10, 0)));
        ActionEase* r = e->reverse();
        ASSERT_NE(r, nullptr);
        // Never run; it exists only so that its type can be compared. Wrapping a delay is enough,
        // since the type of the easing does not depend on the action inside.
        ActionEase* mirrorSample = findCase(c.mirror)->make(DelayTime::create(1));
        // Taking typeid of the object, not of the pointer, gives the class it really has instead
        // of ActionEase.
        EXPECT_EQ(typeid(*r), typeid(*mirrorSample));
        ActionEase* copy = e->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(typeid(*copy), typeid(*e));
        // Equal values at two points show that the copy has the same settings, such as the rate,
        // and not just the same class.
        for (float t : {0.2f, 0.7f}) EXPECT_EQ(copy->ease(t), e->ease(t));
        n->setPosition(0, 0);
        // A quarter of a second out and the same back make 30 frames, after which the node must be
        // at its start again.
        n->runAction(Sequence::create(e, r, nullptr));
        tick(30);
        EXPECT_NEAR(n->getPositionX(), 0, 1e-4);
    }
    auto* in = EaseIn::create(DelayTime::create(1), 3.5f);
    // The rate is carried over as it is, 3.5 and not its inverse, because the out curve is already
    // the mirror for the same rate.
    EXPECT_EQ(static_cast<EaseOut*>(in->reverse())->getRate(), 3.5f);
    auto* el = EaseElasticOut::create(DelayTime::create(1), 0.45f);
    // The period has to survive both ways of making a new action, reversing and cloning.
    EXPECT_EQ(static_cast<EaseElasticIn*>(el->reverse())->getPeriod(), 0.45f);
    EXPECT_EQ(el->clone()->getPeriod(), 0.45f);
}

TEST(ActionEase, EasedCompositesFireEachInstantOnceAndEndExactly) {
    Scene* scene = runEmptyScene();
    auto* n = Node::create();
    scene->addChild(n);
    // Bounce drives the sequence back over its split point several times; elastic beyond its end.
    std::vector<std::function<ActionInterval*(ActionInterval*)>> easings = {
        [](ActionInterval* a) { return EaseSineOut::create(a); },
        [](ActionInterval* a) { return EaseBounceOut::create(a); },
        [](ActionInterval* a) { return EaseElasticOut::create(a); },
        [](ActionInterval* a) { return EaseBackInOut::create(a); },
    };
    for (auto& ease : easings) {
        // The callback holds a reference to this counter, so the sequence must finish within the
        // same pass of the loop; the frames below see to that.
        int calls = 0;
        n->setPosition(0, 0);
        // The parts take 0.8 s and 0.2 s, so the call sits at 0.8 of the eased time. A curve that
        // swings back across that point could fire it again.
        auto* seq = Sequence::create(MoveBy::create(0.8f, Vec2(80, 0)), CallFunc::create([&] { ++calls; }),
                                     MoveBy::create(0.2f, Vec2(0, 20)), nullptr);
        n->runAction(ease(seq));
        tick(59);
        // Whether the call has come by now depends on the curve, so 0 and 1 are both right here; 2
        // would mean it was repeated.
        EXPECT_LE(calls, 1);
        tick();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        // Both parts must be complete: the first keeps its full 80 although the second was running
        // when the sequence ended.
        EXPECT_NEAR(n->getPositionX(), 80, 1e-3);
        EXPECT_NEAR(n->getPositionY(), 20, 1e-3);
    }
}

TEST(ActionEase, BadArgumentsSayAndReturnNull) {
    ndtest::LogCapture log;
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
    // A rate of 0 and a negative period are refused when the easing is made, so no action with an
    // unusable curve comes into being.
    EXPECT_EQ(EaseIn::create(DelayTime::create(1), 0), nullptr);
    EXPECT_EQ(EaseElasticOut::create(DelayTime::create(1), -1), nullptr);
    // Here the easing itself is made, and it is reversing that fails: MoveTo knows only where it
    // ends, so there is no opposite move to wrap.
    EXPECT_EQ(EaseBackOut::create(MoveTo::create(1, Vec2()))->reverse(), nullptr);
    // One line for each of the four failures: none is silent and none is reported twice.
    EXPECT_EQ(log.lines().size(), 4u);
}
