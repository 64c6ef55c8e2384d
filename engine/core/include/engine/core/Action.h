#pragma once
// Action base classes. Concrete actions (moves, fades, sequences, easings...) derive from these.
//
// How the action manager drives an action:
//   node->runAction(a)        -> a->startWithTarget(node) at once
//   every tick after that     -> a->step(dt), then if a->isDone(): a->stop() and the action is dropped
//   stopAction / cleanup      -> the action is dropped as it stands: no last step and no stop() call
// An action is stepped for the first time on the tick after it was run, and only while its target runs
// (a node that has not entered, or has exited, keeps its actions paused).
//
// Writing an interval action: derive from ActionInterval, call initWithDuration() in your init, override
// startWithTarget (call the base first, then read the target's starting values), update(t) with t in
// [0, 1], and optionally stop(), clone() and reverse(). update(1.0) is always the last call a finishing
// interval action gets, so a move lands exactly on its target value.
#include <string>

#include "engine/core/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    /// A fresh, autoreleased copy that has not started. Actions that cannot be copied return nullptr
    /// (and log).
    virtual Action* clone() const;
    /// The action that undoes this one, autoreleased; nullptr (and a log line) when there is none.
    virtual Action* reverse() const;

    /// True when the action has nothing more to do; checked by the manager after each step.
    virtual bool isDone() const { return true; }
    /// Binds the action to its target; called once when it is run.
    virtual void startWithTarget(Node* target);
    /// Called when the action finishes or is stopped; the target is forgotten afterwards.
    virtual void stop();
    /// One tick of the action.
    virtual void step(float dt);
    /// Progress in [0, 1] (interval actions) or the single effect (instant actions).
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    /// Used by composite actions that run an inner action on another node.
    void setTarget(Node* target) { _target = target; }
    /// The node the action was run on, kept after stop().
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    /// Free bits for the action's owner (timelines use them to tell their actions apart).
    unsigned getFlags() const { return _flags; }
    void setFlags(unsigned flags) { _flags = flags; }

protected:
    Action() = default;
    ~Action() override = default;

    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
    unsigned _flags = 0;
    // The action that this one's next step steps in turn (a wrapper's inner action, a sequence's current
    // part), or null: the action manager fetches it ahead while it steps the targets before, since on a
    // large scene each level of a nested action is a wait on memory otherwise.
    Action* _stepsInto = nullptr;
    friend class ActionManager;
};

/// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;

protected:
    FiniteTimeAction() = default;
    float _duration = 0;
    // What a composite asks of its parts on every step, kept here instead of a type test each time:
    // the action measures its inner time in seconds (SegmentedAction) / never ends (RepeatForever).
    bool _segmented = false;
    bool _endless = false;
    friend class SegmentedAction;
    friend class Repeat;
    friend class RepeatForever;
};

/// An action that takes effect over its duration.
///
/// Each step adds dt to the elapsed time and calls update(min(1, elapsed / duration)); the step on which
/// the elapsed time reaches the duration calls update(1.0) and makes isDone() true. So at a fixed dt an
/// action of duration D finishes on step ceil(D / dt) (a duration of 0 finishes on its first step).
/// Sums of frame times are compared with a tolerance of 1e-6 s, so 60 steps of 1/60 s make exactly 1 s.
class ActionInterval : public FiniteTimeAction {
public:
    /// Call from the subclass's init; false for a negative duration.
    bool initWithDuration(float duration);

    float getElapsed() const { return static_cast<float>(_elapsed); }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInterval* clone() const override;
    ActionInterval* reverse() const override;

    /// Lets a composite action (repeat) rewind an inner action without running startWithTarget again.
    void resetElapsed() { _elapsed = 0; }

protected:
    ActionInterval() = default;
    double _elapsed = 0;
};

/// An action that takes effect at once: its single step calls update(1.0) and it is done.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return true; }
    void step(float dt) override;

    ActionInstant* clone() const override;
    ActionInstant* reverse() const override;

protected:
    ActionInstant() = default;
};

}  // namespace engine
