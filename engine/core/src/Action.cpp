/*
 * Supplies the shared behaviour of actions: starting binds a target, stopping unbinds it, and
 * timed actions turn elapsed time into a progress from 0 to 1 that is passed to update. An
 * interval has to be started before it is stepped, since starting rewinds its clock. The clone and
 * reverse defaults here only log and return null, so callers must expect null.
 */
#include "engine/core/Action.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

Action* Action::clone() const {
    log("Action: this action cannot be cloned");
    return nullptr;
}

Action* Action::reverse() const {
    log("Action: this action has no reverse");
    return nullptr;
}

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

// _originalTarget is left set, so the node can still be looked up after the stop.
void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

FiniteTimeAction* FiniteTimeAction::clone() const {
    Action::clone();
    return nullptr;
}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    Action::reverse();
    return nullptr;
}

bool ActionInterval::initWithDuration(float duration) {
    // The negated comparison also rejects NaN, which a plain duration < 0 would let through; zero
    // is accepted.
    if (!(duration >= 0)) {
        log("ActionInterval: negative or invalid duration %f", static_cast<double>(duration));
        return false;
    }
    _duration = duration;
    _elapsed = 0;
    return true;
}

bool ActionInterval::isDone() const { return _elapsed + kTimeEpsilon >= _duration; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
}

void ActionInterval::step(float dt) {
    _elapsed += std::max(0.0f, dt);
    float t = 1.0f;
    // Uses the same tolerance as isDone(), so the step that finishes the action delivers exactly
    // 1. A zero duration keeps t at 1 and never reaches the division.
    if (_elapsed + kTimeEpsilon < _duration) t = std::clamp(static_cast<float>(_elapsed / _duration), 0.0f, 1.0f);
    update(t);
}

ActionInterval* ActionInterval::clone() const {
    Action::clone();
    return nullptr;
}

ActionInterval* ActionInterval::reverse() const {
    Action::reverse();
    return nullptr;
}

void ActionInstant::step(float) { update(1.0f); }

ActionInstant* ActionInstant::clone() const {
    Action::clone();
    return nullptr;
}

ActionInstant* ActionInstant::reverse() const {
    Action::reverse();
    return nullptr;
}

}  // namespace engine
