/*
 * Combines actions into larger ones: in a row, side by side, repeated, or at another speed.
 * Sequence, Spawn and Repeat turn frame time or an eased fraction into seconds for advanceTo(),
 * which starts, drives and stops the inner actions. RepeatForever and Speed pass step() on instead
 * and rely on the inner action's own clock. startWithTarget() must come before time advances, as
 * it resets the progress that stop() and advanceTo() share. Finished parts stay finished until the
 * next start.
 */
#include "engine/core/ActionsComposite.h"

#include <algorithm>
#include <cmath>

#include "ActionUtil.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

using actiondetail::finishCreate;
using actiondetail::kTimeEpsilon;

// ---- SegmentedAction ---------------------------------------------------------------------------------

bool SegmentedAction::checkParts(const char* what, const std::vector<FiniteTimeAction*>& in, std::vector<FiniteTimeAction*>& out) {
    // Trailing nulls are dropped, so {a, b, null} becomes {a, b}, while a null between two actions
    // fails the check. An empty list passes and gives a composite of zero duration.
    out = in;
    while (!out.empty() && !out.back()) out.pop_back();
    for (FiniteTimeAction* a : out) {
        if (!a) {
            log("%s: a null action in the list of actions", what);
            return false;
        }
        if (a->_endless) {
            log("%s: RepeatForever never ends and cannot be a part", what);
            return false;
        }
    }
    return true;
}

void SegmentedAction::step(float dt) {
    // Negative frame times count as zero. Near the end the time snaps to the duration, so a sum of
    // 0.9999995 s finishes a 1 s action, and step() itself does not overshoot.
    _elapsed += std::max(0.0f, dt);
    double seconds = _elapsed + kTimeEpsilon >= _duration ? static_cast<double>(_duration) : _elapsed;
    advanceTo(seconds);
}

void SegmentedAction::update(float t) {
    advanceTo(t == 1.0f ? static_cast<double>(_duration) : static_cast<double>(t) * _duration);
}

void SegmentedAction::driveTo(FiniteTimeAction* inner, double seconds, bool final) {
    // A nested composite gets plain seconds instead of a fraction, which spares its part
    // boundaries a round of division and multiplication in floats.
    if (inner->_segmented) {
        auto* seg = static_cast<SegmentedAction*>(inner);
        seg->advanceTo(final ? static_cast<double>(seg->getDuration()) : seconds);
        return;
    }
    double d = inner->getDuration();
    // A part of almost no length goes straight to 1, which avoids dividing by a duration near
    // zero. Otherwise 0.5 s into a 2 s part gives 0.25.
    if (final || d <= kTimeEpsilon)
        inner->update(1.0f);
    else
        inner->update(static_cast<float>(seconds / d));
}

// ---- Sequence ----------------------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new Sequence();
    return finishCreate(a, a->initWithActions(actions));
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list;
    if (!checkParts("Sequence", actions, list)) return false;
    // The sum is kept in double so that long lists gather little rounding. Durations 1, 0 and 2
    // give the spans 0..1, 1..1 and 1..3, and a sequence of 3 s.
    double t = 0;
    _parts.make(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        Part& p = _parts[i];
        p.action = list[i];
        p.start = t;
        p.end = t + list[i]->getDuration();
        t = p.end;
    }
    return initWithDuration(static_cast<float>(t));
}

FiniteTimeAction* Sequence::getActionAt(size_t index) const {
    return index < _parts.size() ? _parts[index].action.get() : nullptr;
}

Sequence* Sequence::clone() const {
    // keep holds a reference to the clones until create() has stored them, since list has only raw
    // pointers.
    std::vector<RefPtr<FiniteTimeAction>> keep;
    std::vector<FiniteTimeAction*> list;
    for (const Part& p : _parts) {
        FiniteTimeAction* c = p.action->clone();
        if (!c) {
            log("Sequence: a part cannot be cloned");
            return nullptr;
        }
        keep.emplace_back(c);
        list.push_back(c);
    }
    return create(list);
}

Sequence* Sequence::reverse() const {
    std::vector<RefPtr<FiniteTimeAction>> keep;
    std::vector<FiniteTimeAction*> list;
    for (auto it = _parts.rbegin(); it != _parts.rend(); ++it) {
        FiniteTimeAction* r = it->action->reverse();
        if (!r) {
            log("Sequence: a part has no reverse");
            return nullptr;
        }
        keep.emplace_back(r);
        list.push_back(r);
    }
    return create(list);
}

void Sequence::startWithTarget(Node* target) {
    SegmentedAction::startWithTarget(target);
    // No part is started here. advanceTo() starts a part when its turn comes, so a second MoveBy
    // begins where the first one left the node.
    for (Part& p : _parts) p.running = false;
    _current = 0;
    _stepsInto = _parts.size() ? _parts[0].action.get() : nullptr;
}

void Sequence::stop() {
    // At most one part is running, the one at _current. Clearing its flag first prevents a nested
    // stop() from stopping it twice.
    if (_current < _parts.size() && _parts[_current].running) {
        _parts[_current].running = false;
        _parts[_current].action->stop();
    }
    SegmentedAction::stop();
}

// Finishes the parts whose end has been reached, then drives the current one at its local time.
// With spans 0..1 and 1..3, a jump from 0.4 to 1.5 s plays the first part to its end and stops it,
// then starts the second at 0.5 s, a fraction of 0.25. Skipped instant parts still take effect
// this way.
void Sequence::advanceTo(double seconds) {
    const size_t n = _parts.size();
    if (!_target || _current >= n) return;
    RefPtr<Node> target(_target);  // a part may remove the node
    const double total = _duration;

    size_t goal = 0;  // parts before this index are to be finished
    // With spans 0..1 and 1..3, a time of 3.3 s leaves the last part open and drives it at 2.3 s,
    // a fraction of 1.15. A later call at 3 s finishes it. An instant last part is finished at
    // once.
    if (seconds + kTimeEpsilon >= total) {
        goal = n;
        // Beyond the end (an easing overshooting): the last part is driven past its end.
        if (seconds > total + kTimeEpsilon && _parts[n - 1].end - _parts[n - 1].start > kTimeEpsilon) goal = n - 1;
    } else {
        while (goal < n && _parts[goal].end <= seconds + kTimeEpsilon) ++goal;
    }
    // When an easing swings back, finished parts are not replayed; the current part may then get a
    // time before its start.
    goal = std::max(goal, _current);

    for (; _current < goal; ++_current) {
        Part& p = _parts[_current];
        if (!p.running) {
            p.action->startWithTarget(target.get());
            p.running = true;
        }
        driveTo(p.action.get(), p.end - p.start, true);
        p.running = false;
        p.action->stop();
    }
    _stepsInto = _current < n ? _parts[_current].action.get() : nullptr;
    if (_current >= n) return;
    Part& p = _parts[_current];
    if (p.end - p.start <= kTimeEpsilon) return;  // an instant part that is not due yet
    double local = seconds - p.start;
    // Rounding at a boundary can leave a tiny negative time for a part that has just begun.
    if (std::fabs(local) <= kTimeEpsilon) local = 0;
    if (!p.running) {
        p.action->startWithTarget(target.get());
        p.running = true;
    }
    driveTo(p.action.get(), local, false);
}

// ---- Spawn -------------------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new Spawn();
    return finishCreate(a, a->initWithActions(actions));
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list;
    if (!checkParts("Spawn", actions, list)) return false;
    float longest = 0;
    _parts.make(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        _parts[i].action = list[i];
        longest = std::max(longest, list[i]->getDuration());
    }
    return initWithDuration(longest);
}

FiniteTimeAction* Spawn::getActionAt(size_t index) const {
    return index < _parts.size() ? _parts[index].action.get() : nullptr;
}

Spawn* Spawn::clone() const {
    std::vector<RefPtr<FiniteTimeAction>> keep;
    std::vector<FiniteTimeAction*> list;
    for (const Part& p : _parts) {
        FiniteTimeAction* c = p.action->clone();
        if (!c) {
            log("Spawn: a part cannot be cloned");
            return nullptr;
        }
        keep.emplace_back(c);
        list.push_back(c);
    }
    return create(list);
}

Spawn* Spawn::reverse() const {
    std::vector<RefPtr<FiniteTimeAction>> keep;
    std::vector<FiniteTimeAction*> list;
    for (const Part& p : _parts) {
        FiniteTimeAction* r = p.action->reverse();
        if (!r) {
            log("Spawn: a part has no reverse");
            return nullptr;
        }
        // A part that ended early has to start late in reverse, so that the whole runs as a mirror
        // image. Beside a 3 s part, a reversed 1 s part first waits 2 s.
        float wait = _duration - r->getDuration();
        if (wait > kTimeEpsilon) r = Sequence::create(DelayTime::create(wait), r);
        if (!r) return nullptr;
        keep.emplace_back(r);
        list.push_back(r);
    }
    return create(list);
}

void Spawn::startWithTarget(Node* target) {
    SegmentedAction::startWithTarget(target);
    for (Part& p : _parts) {
        p.done = false;
        p.running = false;
    }
}

void Spawn::stop() {
    for (Part& p : _parts)
        if (p.running) {
            p.running = false;
            p.action->stop();
        }
    SegmentedAction::stop();
}

// Unfinished parts share one clock. With parts of 1 s and 2 s, a time of 1.5 s finishes the first
// and drives the second at 0.75. At 2.2 s the second goes to 1.1 but stays open until the time
// comes back to 2 s.
void Spawn::advanceTo(double seconds) {
    if (!_target) return;
    RefPtr<Node> target(_target);
    const double total = _duration;
    const bool beyond = seconds > total + kTimeEpsilon;
    const bool final = seconds + kTimeEpsilon >= total && !beyond;
    double local = std::fabs(seconds) <= kTimeEpsilon ? 0.0 : seconds;
    for (Part& p : _parts) {
        if (p.done) continue;
        double d = p.action->getDuration();
        // Beyond the end (an easing overshooting) the longest parts are driven past their end.
        bool longest = d + kTimeEpsilon >= total && d > kTimeEpsilon;
        bool finish = final || (seconds + kTimeEpsilon >= d && !(beyond && longest));
        // An instant part gets here only while seconds is below zero, and waits because it has no
        // state in between.
        if (!finish && d <= kTimeEpsilon) continue;
        if (!p.running) {
            p.action->startWithTarget(target.get());
            p.running = true;
        }
        driveTo(p.action.get(), finish ? d : local, finish);
        if (finish) {
            p.done = true;
            p.running = false;
            p.action->stop();
        }
    }
}

// ---- Repeat ------------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Repeat: no action to repeat");
        return nullptr;
    }
    if (action->_endless) {
        log("Repeat: RepeatForever never ends and cannot be repeated");
        return nullptr;
    }
    auto* a = new Repeat();
    a->_inner = action;
    a->_stepsInto = action;
    a->_times = times;
    // The product is taken in double and narrowed once. Zero times gives a zero duration, and
    // advanceTo() then returns without touching the inner action.
    return finishCreate(a, a->initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times)));
}

Repeat* Repeat::clone() const {
    FiniteTimeAction* c = _inner->clone();
    return c ? create(c, _times) : nullptr;
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = _inner->reverse();
    return r ? create(r, _times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    SegmentedAction::startWithTarget(target);
    _run = 0;
    _innerRunning = false;
}

void Repeat::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    SegmentedAction::stop();
}

void Repeat::advanceTo(double seconds) {
    if (!_target || _run >= _times) return;
    RefPtr<Node> target(_target);
    RefPtr<FiniteTimeAction> inner(_inner);
    const double d = inner->getDuration();
    const double total = _duration;
    const bool beyond = seconds > total + kTimeEpsilon;
    const bool final = seconds + kTimeEpsilon >= total && !beyond;

    unsigned goal = _run;  // runs to have finished
    if (final || d <= kTimeEpsilon) {
        goal = _times;
    } else {
        // With 4 runs of 0.5 s, a time of 1.2 s means 2 finished runs and a third at 0.2 s. At 2.2
        // s the clamp to _times - 1 keeps the last run open, driven at 0.7 s. Clamping before the
        // cast also keeps negative values out of the unsigned conversion.
        double runs = std::floor((seconds + kTimeEpsilon) / d);
        goal = static_cast<unsigned>(std::clamp(runs, 0.0, static_cast<double>(_times - 1)));
        goal = std::max(goal, _run);
    }
    while (_run < goal) {
        if (!_innerRunning) {
            inner->startWithTarget(target.get());
            _innerRunning = true;
        }
        driveTo(inner.get(), d, true);
        _innerRunning = false;
        inner->stop();
        ++_run;
    }
    if (_run >= _times) return;
    double local = seconds - _run * d;
    if (std::fabs(local) <= kTimeEpsilon) local = 0;
    if (!_innerRunning) {
        inner->startWithTarget(target.get());
        _innerRunning = true;
    }
    driveTo(inner.get(), local, false);
}

// ---- RepeatForever -----------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever: no action to repeat");
        return nullptr;
    }
    if (action->_endless) {
        log("RepeatForever: an action that never ends cannot be repeated");
        return nullptr;
    }
    auto* a = new RepeatForever();
    a->_inner = action;
    a->_stepsInto = action;
    return finishCreate(a, a->initWithDuration(0));
}

RepeatForever* RepeatForever::clone() const {
    ActionInterval* c = _inner->clone();
    return c ? create(c) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _innerRunning = false;
}

void RepeatForever::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

// The inner action is started by the first frame, not by startWithTarget(). Once it has been
// stepped, only local references are used, because a callback inside it may let go of this action.
void RepeatForever::step(float dt) {
    if (!_target) return;
    RefPtr<Node> target(_target);
    RefPtr<ActionInterval> inner(_inner);
    if (!_innerRunning) {
        inner->startWithTarget(target.get());
        _innerRunning = true;
    }
    inner->step(dt);
    // Each finished run starts the next with the time left over; a very short action is not run
    // more than a bounded number of times per frame.
    for (int runs = 0; inner->isDone() && runs < 1000; ++runs) {
        // A 1 s run that has reached 1.2 s hands 0.2 s to the next one, so the repetition does not
        // drift.
        double left = static_cast<double>(inner->getElapsed()) - inner->getDuration();
        inner->stop();
        inner->startWithTarget(target.get());
        // An instant action would be done again at once without using up time, so it gets one run
        // per frame.
        if (inner->getDuration() <= kTimeEpsilon) break;
        // A backlog of more than 1000 runs is cut to its remainder: 2500.25 s of 1 s runs becomes
        // 0.25 s, which keeps the phase.
        if (left > inner->getDuration() * 1000) left = std::fmod(left, inner->getDuration());
        inner->step(static_cast<float>(std::max(0.0, left)));
    }
}

// ---- Speed -------------------------------------------------------------------------------------------

Speed* Speed::create(ActionInterval* action, float speed) {
    if (!action) {
        log("Speed: no action");
        return nullptr;
    }
    // The negated comparison refuses NaN along with negative values. Zero is accepted and holds
    // the inner action still.
    if (!(speed >= 0)) {
        log("Speed: negative or invalid speed %f", static_cast<double>(speed));
        return nullptr;
    }
    auto* a = new Speed();
    a->_inner = action;
    a->_stepsInto = action;
    a->_speed = speed;
    return finishCreate(a, true);
}

Speed* Speed::clone() const {
    ActionInterval* c = _inner->clone();
    return c ? create(c, _speed) : nullptr;
}

Speed* Speed::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? create(r, _speed) : nullptr;
}

void Speed::setSpeed(float speed) {
    // Unlike create(), this does not refuse a bad value but stores 0, which pauses the inner
    // action.
    if (!(speed >= 0)) {
        log("Speed: negative or invalid speed %f taken as 0", static_cast<double>(speed));
        speed = 0;
    }
    _speed = speed;
}

bool Speed::isDone() const { return _inner->isDone(); }

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Speed::stop() {
    _inner->stop();
    Action::stop();
}

void Speed::step(float dt) { _inner->step(dt * _speed); }

}  // namespace engine
