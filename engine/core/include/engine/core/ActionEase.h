#pragma once
// Easings: an eased action runs an interval action with its progress reshaped. Every easing maps 0 to 0
// and 1 to 1 exactly, so the inner action still ends exactly on its target (back and elastic easings
// overshoot in between). The reverse of an "In" easing is the matching "Out" easing of the reversed
// action and the other way round; "InOut" easings are their own mirror.
#include "engine/core/Action.h"

namespace engine {

/// The easing curves themselves, for code that eases something other than an action. t in [0, 1].
namespace easing {
float linear(float t);
float rateIn(float t, float rate);     ///< t^rate
float rateOut(float t, float rate);    ///< 1 - (1 - t)^rate
float rateInOut(float t, float rate);  ///< rateIn on the first half, rateOut on the second
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float quadIn(float t);
float quadOut(float t);
float quadInOut(float t);
float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);
float expoIn(float t);
float expoOut(float t);
float expoInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float elasticIn(float t, float period = 0.3f);
float elasticOut(float t, float period = 0.3f);
float elasticInOut(float t, float period = 0.3f);
}  // namespace easing

/// Runs an inner interval action with its progress passed through ease().
class ActionEase : public ActionInterval {
public:
    ActionInterval* getInnerAction() const { return _inner.get(); }
    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    /// The easing curve: progress in, eased progress out.
    virtual float ease(float t) const = 0;

protected:
    bool initWithAction(ActionInterval* action);
    RefPtr<ActionInterval> _inner;
};

/// Easings with a rate (the exponent of the curve).
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return _rate; }
    void setRate(float rate) { _rate = rate > 0 ? rate : _rate; }

protected:
    bool initWithAction(ActionInterval* action, float rate);
    float _rate = 2;
};

#define ENGINE_EASE_RATE_CLASS(Name)                                  \
    class Name : public EaseRateAction {                              \
    public:                                                           \
        /** nullptr (and a log line) without an action or for a rate <= 0. */ \
        static Name* create(ActionInterval* action, float rate);     \
        Name* clone() const override;                                 \
        ActionEase* reverse() const override;                         \
        float ease(float t) const override;                           \
    };

ENGINE_EASE_RATE_CLASS(EaseIn)
ENGINE_EASE_RATE_CLASS(EaseOut)
ENGINE_EASE_RATE_CLASS(EaseInOut)
#undef ENGINE_EASE_RATE_CLASS

#define ENGINE_EASE_CLASS(Name)                                       \
    class Name : public ActionEase {                                  \
    public:                                                           \
        static Name* create(ActionInterval* action);                  \
        Name* clone() const override;                                 \
        ActionEase* reverse() const override;                         \
        float ease(float t) const override;                           \
    };

ENGINE_EASE_CLASS(EaseSineIn)
ENGINE_EASE_CLASS(EaseSineOut)
ENGINE_EASE_CLASS(EaseSineInOut)
ENGINE_EASE_CLASS(EaseQuadraticIn)
ENGINE_EASE_CLASS(EaseQuadraticOut)
ENGINE_EASE_CLASS(EaseQuadraticInOut)
ENGINE_EASE_CLASS(EaseCubicIn)
ENGINE_EASE_CLASS(EaseCubicOut)
ENGINE_EASE_CLASS(EaseCubicInOut)
ENGINE_EASE_CLASS(EaseExponentialIn)
ENGINE_EASE_CLASS(EaseExponentialOut)
ENGINE_EASE_CLASS(EaseExponentialInOut)
ENGINE_EASE_CLASS(EaseBackIn)
ENGINE_EASE_CLASS(EaseBackOut)
ENGINE_EASE_CLASS(EaseBackInOut)
ENGINE_EASE_CLASS(EaseBounceIn)
ENGINE_EASE_CLASS(EaseBounceOut)
ENGINE_EASE_CLASS(EaseBounceInOut)
#undef ENGINE_EASE_CLASS

/// Elastic easings, with the period of the oscillation (0.3 by default).
class EaseElastic : public ActionEase {
public:
    float getPeriod() const { return _period; }
    void setPeriod(float period) { _period = period > 0 ? period : _period; }

protected:
    bool initWithAction(ActionInterval* action, float period);
    float _period = 0.3f;
};

#define ENGINE_EASE_ELASTIC_CLASS(Name)                                 \
    class Name : public EaseElastic {                                   \
    public:                                                             \
        static Name* create(ActionInterval* action, float period = 0.3f); \
        Name* clone() const override;                                   \
        ActionEase* reverse() const override;                           \
        float ease(float t) const override;                             \
    };

ENGINE_EASE_ELASTIC_CLASS(EaseElasticIn)
ENGINE_EASE_ELASTIC_CLASS(EaseElasticOut)
ENGINE_EASE_ELASTIC_CLASS(EaseElasticInOut)
#undef ENGINE_EASE_ELASTIC_CLASS

}  // namespace engine
