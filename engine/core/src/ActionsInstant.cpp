/*
 * Carries out single, immediate effects on a node: showing, hiding, placing or removing it, or
 * calling a function. The work is done in update(), which ignores the fraction it is given, so one
 * call is one effect and a second call would repeat it. create() returns an autoreleased action,
 * and null only when CallFunc or CallFuncN gets an empty function.
 */
#include "engine/core/ActionsInstant.h"

#include "ActionUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

using actiondetail::finishCreate;

Show* Show::create() { return finishCreate(new Show(), true); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return finishCreate(new Hide(), true); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return finishCreate(new ToggleVisibility(), true); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
// Toggling twice restores the first state, so the reverse is another toggle.
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }
void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->_position = position;
    return finishCreate(a, true);
}
Place* Place::clone() const { return create(_position); }
// The node's earlier position is not recorded, so there is nothing to build a reverse from.
Place* Place::reverse() const {
    Action::reverse();
    return nullptr;
}
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->_cleanup = cleanup;
    return finishCreate(a, true);
}
RemoveSelf* RemoveSelf::clone() const { return create(_cleanup); }
RemoveSelf* RemoveSelf::reverse() const { return create(_cleanup); }
void RemoveSelf::update(float) {
    if (!_target) return;
    // Removal can drop the last reference to the node and to this action, so both are held until
    // the call has returned.
    RefPtr<Node> keep(_target);
    RefPtr<Action> self(this);
    _target->removeFromParentAndCleanup(_cleanup);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    if (!function) {
        log("CallFunc: created without a function");
        return nullptr;
    }
    auto* a = new CallFunc();
    a->_function = std::move(function);
    return finishCreate(a, true);
}
CallFunc* CallFunc::clone() const { return create(_function); }
// A call cannot be undone; in a reversed sequence the same function runs at its mirrored place.
CallFunc* CallFunc::reverse() const { return create(_function); }
void CallFunc::update(float) { execute(); }
void CallFunc::execute() {
    if (!_function) return;
    RefPtr<Action> self(this);
    RefPtr<Node> keep(_target);
    auto fn = _function;  // the call may drop the last reference to this action's owner
    fn();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    if (!function) {
        log("CallFuncN: created without a function");
        return nullptr;
    }
    auto* a = new CallFuncN();
    a->_function = std::move(function);
    return finishCreate(a, true);
}
CallFuncN* CallFuncN::clone() const { return create(_function); }
CallFuncN* CallFuncN::reverse() const { return create(_function); }
void CallFuncN::update(float) { execute(); }
void CallFuncN::execute() {
    if (!_function) return;
    RefPtr<Action> self(this);
    RefPtr<Node> keep(_target);
    auto fn = _function;
    // The node is read from _target at the time of the call, so a clone run elsewhere passes its
    // own node.
    fn(_target);
}

}  // namespace engine
