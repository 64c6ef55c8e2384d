/*
 * Reshapes the timing of another interval action: the wrapper keeps its own clock over the same
 * duration, maps its progress through a curve and hands the result to the inner action's update.
 * The curves are stateless functions running from 0 to 1, though the back and elastic ones leave
 * that range on the way. Macros generate the concrete classes, tying each to its curve and to the
 * class that mirrors it in reverse. Starting the wrapper also starts the inner action, so it must
 * happen before the first step.
 */
#include "engine/core/ActionEase.h"

#include <cmath>

#include "ActionUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine {

using actiondetail::finishCreate;

// ---- curves ------------------------------------------------------------------------------------------

namespace easing {

namespace {
// Sets how far the back curves overshoot. At 0 they would reduce to the plain cubic curves.
constexpr float kBack = 1.70158f;
constexpr float kHalfPi = kPi / 2;
}  // namespace

float linear(float t) { return t; }

float rateIn(float t, float rate) { return std::pow(t, rate); }
// The In curve turned end for end, 1 - in(1 - t). With rate 2, t = 0.25 gives 1 - 0.75 * 0.75 =
// 0.4375.
float rateOut(float t, float rate) { return 1.0f - std::pow(1.0f - t, rate); }
float rateInOut(float t, float rate) {
    // Each half is the In or Out curve squeezed into half the time and half the height. With rate
    // 2, t = 0.25 gives 0.5 * 0.25 = 0.125 and t = 0.75 gives 0.875; the halves meet at 0.5.
    if (t < 0.5f) return 0.5f * std::pow(2.0f * t, rate);
    return 1.0f - 0.5f * std::pow(2.0f * (1.0f - t), rate);
}

float sineIn(float t) { return 1.0f - std::cos(t * kHalfPi); }
float sineOut(float t) { return std::sin(t * kHalfPi); }
float sineInOut(float t) { return 0.5f * (1.0f - std::cos(t * kPi)); }

float quadIn(float t) { return t * t; }
// Equal to 1 - (1 - t)^2, so t = 0.5 gives 0.75 where quadIn gives 0.25.
float quadOut(float t) { return t * (2.0f - t); }
float quadInOut(float t) {
    if (t < 0.5f) return 2.0f * t * t;
    float u = 1.0f - t;
    return 1.0f - 2.0f * u * u;
}

float cubicIn(float t) { return t * t * t; }
float cubicOut(float t) {
    float u = 1.0f - t;
    return 1.0f - u * u * u;
}
float cubicInOut(float t) {
    // The factor 4 makes both halves reach 0.5 at t = 0.5, as 4 * 0.125 = 0.5, so there is no jump
    // between the branches.
    if (t < 0.5f) return 4.0f * t * t * t;
    float u = 1.0f - t;
    return 1.0f - 4.0f * u * u * u;
}

// The power alone would give 2^-10, about 0.001, at t = 0, so the start is set to 0 explicitly.
// expoOut has the same gap at t = 1.
float expoIn(float t) { return t <= 0 ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)); }
float expoOut(float t) { return t >= 1 ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }
float expoInOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // The exponent is 0 at t = 0.5 in both formulas, so they join at 0.5. At the outer ends they
    // miss 0 and 1 by about 0.0005, which the two early returns cover.
    if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
    return 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
}

// Goes below 0 before rising: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088. backOut
// mirrors this and passes 1, reaching about 1.088 at the same t.
float backIn(float t) { return t * t * ((kBack + 1.0f) * t - kBack); }
float backOut(float t) {
    float u = t - 1.0f;
    return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
}
float backInOut(float t) {
    // The overshoot is enlarged because each half is scaled to half height. At t = 0.25 the result
    // is about -0.1.
    const float s = kBack * 1.525f;
    if (t < 0.5f) {
        float u = 2.0f * t;
        return 0.5f * u * u * ((s + 1.0f) * u - s);
    }
    float u = 2.0f * t - 2.0f;
    return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
}

float bounceOut(float t) {
    // Four arcs, each a parabola touching 1 at its ends, 3/4, 15/16 and 63/64 high at their tops.
    const float k = 7.5625f;
    // k is 2.75 squared, so the first arc reaches 1 exactly where t is 1 / 2.75.
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        // Moves t to the middle of the arc, so the square is 0 there and the value is 0.75. At
        // either end t is 0.5 / 2.75 away and k * t * t adds 0.25, which brings the arc back to 1
        // and joins it to its neighbours. The later arcs work the same way.
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}
float bounceIn(float t) { return 1.0f - bounceOut(1.0f - t); }
float bounceInOut(float t) {
    if (t < 0.5f) return 0.5f * bounceIn(2.0f * t);
    return 0.5f * bounceOut(2.0f * t - 1.0f) + 0.5f;
}

float elasticIn(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // A quarter period of shift puts the sine at -1 when u is 0, so the curve arrives at exactly 1
    // as t reaches 1. At t = 0 the power only shrinks the swing to about 0.001, hence the early
    // return of 0.
    float s = period / 4.0f;
    float u = t - 1.0f;
    return -std::pow(2.0f, 10.0f * u) * std::sin((u - s) * 2.0f * kPi / period);
}
float elasticOut(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}
float elasticInOut(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float s = period / 4.0f;
    float u = 2.0f * t - 1.0f;
    // u runs from -1 to 1, with the swing growing until the middle and fading after it. At u = 0
    // the sine is -1, so this branch tends to 0.5 and the next gives -0.5 + 1 = 0.5.
    if (u < 0) return -0.5f * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * 2.0f * kPi / period);
    return 0.5f * std::pow(2.0f, -10.0f * u) * std::sin((u - s) * 2.0f * kPi / period) + 1.0f;
}

}  // namespace easing

// ---- ActionEase --------------------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        log("Ease: no action to ease");
        return false;
    }
    // The duration is copied from the inner action here, so the wrapper finishes on its own clock.
    if (!initWithDuration(action->getDuration())) return false;
    _inner = action;
    // ActionManager::fetchAhead follows this pointer to prefetch the action that will be updated
    // next.
    _stepsInto = action;
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action is started but never stepped here; update() alone drives it, so its own
    // elapsed time plays no part.
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    float e;
    // Pins the ends, so whatever rounding the curve has, the inner action gets exactly 0 and 1.
    // Values in between are not clamped: EaseBackIn passes about -0.088 at t = 0.5, and the inner
    // update must cope with that.
    if (t <= 0)
        e = 0;
    else if (t >= 1)
        e = 1;
    else
        e = ease(t);
    _inner->update(e);
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    // A rate of 0 would make pow return 1 for every t, leaving no curve. The negated test rejects
    // NaN too.
    if (!(rate > 0)) {
        log("Ease: the rate must be above 0 (got %f)", static_cast<double>(rate));
        return false;
    }
    _rate = rate;
    return ActionEase::initWithAction(action);
}

bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    // The elastic curves divide by the period, so 0 must not get through.
    if (!(period > 0)) {
        log("Ease: the elastic period must be above 0 (got %f)", static_cast<double>(period));
        return false;
    }
    _period = period;
    return ActionEase::initWithAction(action);
}

// Reversing needs both the inner action reversed and the mirrored curve, because playing In
// backwards in time gives Out. A null from the inner clone or reverse is returned as null before
// any wrapper is created. The plain and elastic macros further down follow the same pattern,
// without a parameter or with the period.
#define ENGINE_EASE_RATE_IMPL(Name, Mirror, curve)                                                  \
    Name* Name::create(ActionInterval* action, float rate) {                                        \
        auto* a = new Name();                                                                       \
        return finishCreate(a, a->initWithAction(action, rate));                                    \
    }                                                                                               \
    Name* Name::clone() const {                                                                     \
        ActionInterval* c = _inner->clone();                                                        \
        return c ? create(c, _rate) : nullptr;                                                      \
    }                                                                                               \
    ActionEase* Name::reverse() const {                                                             \
        ActionInterval* r = _inner->reverse();                                                      \
        return r ? Mirror::create(r, _rate) : nullptr;                                              \
    }                                                                                               \
    float Name::ease(float t) const { return easing::curve(t, _rate); }

// In and Out name each other as mirrors. InOut names itself, since its curve is symmetric about
// the middle: at rate 2 the values at 0.25 and 0.75, 0.125 and 0.875, add up to 1.
ENGINE_EASE_RATE_IMPL(EaseIn, EaseOut, rateIn)
ENGINE_EASE_RATE_IMPL(EaseOut, EaseIn, rateOut)
ENGINE_EASE_RATE_IMPL(EaseInOut, EaseInOut, rateInOut)

#define ENGINE_EASE_IMPL(Name, Mirror, curve)                                                       \
    Name* Name::create(ActionInterval* action) {                                                    \
        auto* a = new Name();                                                                       \
        return finishCreate(a, a->initWithAction(action));                                          \
    }                                                                                               \
    Name* Name::clone() const {                                                                     \
        ActionInterval* c = _inner->clone();                                                        \
        return c ? create(c) : nullptr;                                                             \
    }                                                                                               \
    ActionEase* Name::reverse() const {                                                             \
        ActionInterval* r = _inner->reverse();                                                      \
        return r ? Mirror::create(r) : nullptr;                                                     \
    }                                                                                               \
    float Name::ease(float t) const { return easing::curve(t); }

ENGINE_EASE_IMPL(EaseSineIn, EaseSineOut, sineIn)
ENGINE_EASE_IMPL(EaseSineOut, EaseSineIn, sineOut)
ENGINE_EASE_IMPL(EaseSineInOut, EaseSineInOut, sineInOut)
ENGINE_EASE_IMPL(EaseQuadraticIn, EaseQuadraticOut, quadIn)
ENGINE_EASE_IMPL(EaseQuadraticOut, EaseQuadraticIn, quadOut)
ENGINE_EASE_IMPL(EaseQuadraticInOut, EaseQuadraticInOut, quadInOut)
ENGINE_EASE_IMPL(EaseCubicIn, EaseCubicOut, cubicIn)
ENGINE_EASE_IMPL(EaseCubicOut, EaseCubicIn, cubicOut)
ENGINE_EASE_IMPL(EaseCubicInOut, EaseCubicInOut, cubicInOut)
ENGINE_EASE_IMPL(EaseExponentialIn, EaseExponentialOut, expoIn)
ENGINE_EASE_IMPL(EaseExponentialOut, EaseExponentialIn, expoOut)
ENGINE_EASE_IMPL(EaseExponentialInOut, EaseExponentialInOut, expoInOut)
ENGINE_EASE_IMPL(EaseBackIn, EaseBackOut, backIn)
ENGINE_EASE_IMPL(EaseBackOut, EaseBackIn, backOut)
ENGINE_EASE_IMPL(EaseBackInOut, EaseBackInOut, backInOut)
ENGINE_EASE_IMPL(EaseBounceIn, EaseBounceOut, bounceIn)
ENGINE_EASE_IMPL(EaseBounceOut, EaseBounceIn, bounceOut)
ENGINE_EASE_IMPL(EaseBounceInOut, EaseBounceInOut, bounceInOut)

#define ENGINE_EASE_ELASTIC_IMPL(Name, Mirror, curve)                                               \
    Name* Name::create(ActionInterval* action, float period) {                                      \
        auto* a = new Name();                                                                       \
        return finishCreate(a, a->initWithAction(action, period));                                  \
    }                                                                                               \
    Name* Name::clone() const {                                                                     \
        ActionInterval* c = _inner->clone();                                                        \
        return c ? create(c, _period) : nullptr;                                                    \
    }                                                                                               \
    ActionEase* Name::reverse() const {                                                             \
        ActionInterval* r = _inner->reverse();                                                      \
        return r ? Mirror::create(r, _period) : nullptr;                                            \
    }                                                                                               \
    float Name::ease(float t) const { return easing::curve(t, _period); }

ENGINE_EASE_ELASTIC_IMPL(EaseElasticIn, EaseElasticOut, elasticIn)
ENGINE_EASE_ELASTIC_IMPL(EaseElasticOut, EaseElasticIn, elasticOut)
ENGINE_EASE_ELASTIC_IMPL(EaseElasticInOut, EaseElasticInOut, elasticInOut)

}  // namespace engine
