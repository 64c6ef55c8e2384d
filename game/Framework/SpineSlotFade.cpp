/*
 * Runs timed fades of one skeleton slot's alpha, writing straight into the slot's color on each
 * update. The fade to a given alpha does the work; the fade-in and fade-out reuse it and differ
 * only in the end alpha they settle on at start. A reversed fade keeps a link to the fade it came
 * from and reads that one's start alpha when it starts itself, so the linked fade has to run
 * first.
 */
#include "Framework/SpineSlotFade.h"

#include "Framework/QPSkeletonAnimation.h"

namespace {

// Ends two-step creation: a failed init gives up the reference from new, a good one hands it to
// the autorelease pool, so a caller that keeps the action must retain it.
template <class T>
T* finish(T* action, bool ok) {
    if (!ok) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

// The slot is looked up by name on each call, so no slot pointer is held between frames.
engine::skeleton::Slot* slotOf(engine::Node* target, const std::string& name) {
    auto* skeleton = dynamic_cast<QPSkeletonAnimation*>(target);
    return skeleton ? skeleton->findSlot(name) : nullptr;
}

}  // namespace

// ---- SpineSlotFadeTo ----

SpineSlotFadeTo* SpineSlotFadeTo::create(float duration, float alpha, const std::string& slot) {
    auto* a = new SpineSlotFadeTo();
    return finish(a, a->initWithDuration(duration, alpha, slot));
}

bool SpineSlotFadeTo::initWithDuration(float duration, float alpha, const std::string& slot) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _toAlpha = alpha;
    _slotName = slot;
    return true;
}

SpineSlotFadeTo* SpineSlotFadeTo::clone() const { return create(_duration, _toAlpha, _slotName); }

SpineSlotFadeTo* SpineSlotFadeTo::reverse() const {
    Action::reverse();  // logs that there is none
    return nullptr;
}

void SpineSlotFadeTo::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    // Without a slot, _fromAlpha keeps its earlier value, 1.0 in a new action.
    if (engine::skeleton::Slot* slot = slotOf(target, _slotName)) _fromAlpha = slot->color.a;
}

void SpineSlotFadeTo::update(float t) {
    // From 0.8 to 0.0, t = 0.25 gives 0.6. At t >= 1 the target is assigned directly, so float
    // rounding cannot leave the slot slightly off.
    if (engine::skeleton::Slot* slot = slotOf(_target, _slotName))
        slot->color.a = t >= 1.0f ? _toAlpha : _fromAlpha + (_toAlpha - _fromAlpha) * t;
}

// ---- SpineSlotFadeIn ----

SpineSlotFadeIn* SpineSlotFadeIn::create(float duration, const std::string& slot) {
    auto* a = new SpineSlotFadeIn();
    return finish(a, a->initWithDuration(duration, 1.0f, slot));
}

SpineSlotFadeIn* SpineSlotFadeIn::clone() const { return create(_duration, _slotName); }

SpineSlotFadeTo* SpineSlotFadeIn::reverse() const {
    SpineSlotFadeOut* out = SpineSlotFadeOut::create(_duration, _slotName);
    // Only the link is stored here, because this fade's start alpha may not be known until it has
    // run.
    if (out) out->setReverseAction(const_cast<SpineSlotFadeIn*>(this));
    return out;
}

void SpineSlotFadeIn::startWithTarget(engine::Node* target) {
    SpineSlotFadeTo::startWithTarget(target);
    // Must follow the base start, which records this fade's own _fromAlpha; the end alpha is then
    // chosen afresh on each start.
    _toAlpha = _reverseAction ? _reverseAction->getStartAlpha() : 1.0f;
}

// ---- SpineSlotFadeOut ----

SpineSlotFadeOut* SpineSlotFadeOut::create(float duration, const std::string& slot) {
    auto* a = new SpineSlotFadeOut();
    return finish(a, a->initWithDuration(duration, 0.0f, slot));
}

SpineSlotFadeOut* SpineSlotFadeOut::clone() const { return create(_duration, _slotName); }

SpineSlotFadeTo* SpineSlotFadeOut::reverse() const {
    SpineSlotFadeIn* in = SpineSlotFadeIn::create(_duration, _slotName);
    if (in) in->setReverseAction(const_cast<SpineSlotFadeOut*>(this));
    return in;
}

void SpineSlotFadeOut::startWithTarget(engine::Node* target) {
    SpineSlotFadeTo::startWithTarget(target);
    _toAlpha = _reverseAction ? _reverseAction->getStartAlpha() : 0.0f;
}
