/*
 * Animates the percentage a node shows, by finding its PercentageTarget interface at the start and
 * writing an interpolated value on each update. ProgressTo reads its starting value from the node,
 * while ProgressFromTo is given both ends and can therefore be reversed by swapping them.
 */
#include "engine/core/ActionProgress.h"

#include "ActionUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

using actiondetail::finishCreate;
using actiondetail::lerpExact;

namespace {
PercentageTarget* percentageTargetOf(Node* target) {
    // The cast gives null for a node without the interface, and the update methods then do
    // nothing.
    auto* p = dynamic_cast<PercentageTarget*>(target);
    if (!p) ENGINE_MISUSE("a progress action run on a node that shows no percentage");
    return p;
}
}  // namespace

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* a = new ProgressTo();
    bool ok = a->initWithDuration(duration);
    a->_to = percent;
    return finishCreate(a, ok);
}

ProgressTo* ProgressTo::clone() const { return create(_duration, _to); }

ProgressTo* ProgressTo::reverse() const {
    Action::reverse();
    return nullptr;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _progress = percentageTargetOf(target);
    _from = _progress ? _progress->getPercentage() : 0;
    // A full display starts over from empty: going to 50 from 100 runs upwards from 0, not down.
    if (_from == 100) _from = 0;
}

void ProgressTo::update(float t) {
    // stop() clears _target, so an update arriving after it changes nothing.
    if (_progress && _target) _progress->setPercentage(lerpExact(_from, _to, t));
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* a = new ProgressFromTo();
    bool ok = a->initWithDuration(duration);
    a->_from = fromPercent;
    a->_to = toPercent;
    return finishCreate(a, ok);
}

ProgressFromTo* ProgressFromTo::clone() const { return create(_duration, _from, _to); }
ProgressFromTo* ProgressFromTo::reverse() const { return create(_duration, _to, _from); }

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _progress = percentageTargetOf(target);
}

void ProgressFromTo::update(float t) {
    if (_progress && _target) _progress->setPercentage(lerpExact(_from, _to, t));
}

}  // namespace engine
