/*
 * Blends a float from one value to another and hands each result, with its key, to the target
 * node, which takes part through the ActionTweenDelegate interface found at start.
 */
#include "engine/core/ActionTween.h"

#include "ActionUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

using actiondetail::finishCreate;
using actiondetail::lerpExact;

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
    auto* a = new ActionTween();
    bool ok = a->initWithDuration(duration);
    a->_key = key;
    a->_from = from;
    a->_to = to;
    return finishCreate(a, ok);
}

ActionTween* ActionTween::clone() const { return create(_duration, _key, _from, _to); }
ActionTween* ActionTween::reverse() const { return create(_duration, _key, _to, _from); }

void ActionTween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _delegate = dynamic_cast<ActionTweenDelegate*>(target);
    // On a node of another kind the cast gives null, and update() then skips its call for the
    // whole run.
    if (!_delegate) ENGINE_MISUSE("ActionTween run on a node that is not an ActionTweenDelegate");
}

void ActionTween::update(float t) {
    if (_delegate && _target) _delegate->updateTweenAction(lerpExact(_from, _to, t), _key);
}

}  // namespace engine
