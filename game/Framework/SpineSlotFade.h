#pragma once
// Fades of one slot of a QPSkeletonAnimation: the slot's alpha goes from where it stood when the fade
// started to the target, in a straight line over the duration. On any other node, or for a slot the
// skeleton lacks, a fade only takes its time.
//
// A fade-in made as the reverse of a fade-out (and the other way round) goes back to the alpha that
// fade started from, so a fade and its reverse return the slot to where it was.
#include <string>

#include "engine/core/ActionsInterval.h"
#include "engine/core/Ref.h"

class SpineSlotFadeTo : public engine::ActionInterval {
public:
    static SpineSlotFadeTo* create(float duration, float alpha, const std::string& slot);

    SpineSlotFadeTo* clone() const override;
    /// No reverse: null, with a log line.
    SpineSlotFadeTo* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

    const std::string& getSlotName() const { return _slotName; }
    float getTargetAlpha() const { return _toAlpha; }
    /// The slot's alpha when the fade started.
    float getStartAlpha() const { return _fromAlpha; }

protected:
    SpineSlotFadeTo() = default;
    bool initWithDuration(float duration, float alpha, const std::string& slot);

    float _toAlpha = 1.0f;
    float _fromAlpha = 1.0f;
    std::string _slotName;
};

class SpineSlotFadeIn : public SpineSlotFadeTo {
public:
    /// To alpha 1.0 (or, as a reverse, to the alpha its fade-out started from).
    static SpineSlotFadeIn* create(float duration, const std::string& slot);
    /// A fade-in of the same duration and slot, without reverse link.
    SpineSlotFadeIn* clone() const override;
    /// A fade-out back to the alpha this fade-in starts from.
    SpineSlotFadeTo* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    void setReverseAction(SpineSlotFadeTo* action) { _reverseAction = action; }
    SpineSlotFadeTo* getReverseAction() const { return _reverseAction.get(); }

protected:
    SpineSlotFadeIn() = default;
    engine::RefPtr<SpineSlotFadeTo> _reverseAction;
};

class SpineSlotFadeOut : public SpineSlotFadeTo {
public:
    /// To alpha 0.0 (or, as a reverse, to the alpha its fade-in started from).
    static SpineSlotFadeOut* create(float duration, const std::string& slot);
    SpineSlotFadeOut* clone() const override;
    /// A fade-in back to the alpha this fade-out starts from.
    SpineSlotFadeTo* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    void setReverseAction(SpineSlotFadeTo* action) { _reverseAction = action; }
    SpineSlotFadeTo* getReverseAction() const { return _reverseAction.get(); }

protected:
    SpineSlotFadeOut() = default;
    engine::RefPtr<SpineSlotFadeTo> _reverseAction;
};
