#pragma once
// Actions made of actions: one after another (Sequence), side by side (Spawn), again and again (Repeat,
// RepeatForever) and faster or slower (Speed).
//
// Timing is kept in seconds with a tolerance of 1e-6 s, so split points are exact at any depth:
// - a part of a Sequence gets its update(1.0) on the frame its time is reached, before the next part
//   starts, even when one frame spans the end of several parts; the next part starts (startWithTarget,
//   then its update for the time already spent in it) on that same frame;
// - instant parts fire on the frame their turn is reached (a CallFunc after a 0.5 s move, at 1/60 s per
//   frame, fires on frame 30 together with the move's last step);
// - each part of a Spawn gets its update(1.0) on the frame its own duration is reached;
// - Repeat of k runs its action k times: startWithTarget, ..., update(1.0), stop() per run; a frame that
//   spans the end of a run finishes it and starts the next one with the rest of the frame.
// Parts start (startWithTarget) on the first frame they act on, so they read the node as it is then.
// Parts never go back: when an easing drives a composite backwards over a split point (bounce, elastic),
// the current part is driven backwards past its own start instead of restarting a finished part.
//
// create() logs and returns nullptr for a null part in the middle of the list and for RepeatForever as
// a part (it never ends); clone() and reverse() log and return nullptr when a part has none.
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/core/Action.h"

namespace engine {

/// An interval action whose inner timing works in seconds. Subclasses implement advanceTo(); step() and
/// update() feed it, and composites drive inner segmented actions in seconds too.
class SegmentedAction : public ActionInterval {
public:
    void step(float dt) override;
    void update(float t) override;

protected:
    SegmentedAction() { _segmented = true; }
    /// Brings the action to `seconds` since its start. advanceTo(getDuration()) is the final call.
    virtual void advanceTo(double seconds) = 0;
    /// Drives an inner action to `seconds` of its own time; `final` gives it its update(1.0).
    static void driveTo(FiniteTimeAction* inner, double seconds, bool final);
    /// The parts without trailing nulls; false (with a log line) for a null in the middle or a part
    /// that never ends.
    static bool checkParts(const char* what, const std::vector<FiniteTimeAction*>& in,
                           std::vector<FiniteTimeAction*>& out);

    /// A composite's parts, fixed once made: most composites have two, held in the action itself.
    template <class P>
    class PartList {
    public:
        PartList() = default;
        PartList(const PartList&) = delete;
        PartList& operator=(const PartList&) = delete;
        /// `n` fresh parts in place of any there were.
        void make(size_t n) {
            for (P& p : _inline) p = P();
            _heap.reset();
            _data = _inline;
            if (n > kInline) {
                _heap = std::make_unique<P[]>(n);
                _data = _heap.get();
            }
            _size = n;
        }
        size_t size() const { return _size; }
        P& operator[](size_t i) { return _data[i]; }
        const P& operator[](size_t i) const { return _data[i]; }
        P* begin() { return _data; }
        P* end() { return _data + _size; }
        const P* begin() const { return _data; }
        const P* end() const { return _data + _size; }
        std::reverse_iterator<const P*> rbegin() const { return std::reverse_iterator<const P*>(end()); }
        std::reverse_iterator<const P*> rend() const { return std::reverse_iterator<const P*>(begin()); }

    private:
        static constexpr size_t kInline = 2;
        P _inline[kInline];
        std::unique_ptr<P[]> _heap;
        P* _data = _inline;
        size_t _size = 0;
    };
};

/// Runs its parts one after another. A trailing nullptr in the argument list is accepted.
class Sequence : public SegmentedAction {
public:
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
        return create(std::vector<FiniteTimeAction*>{first, second});
    }

    Sequence* clone() const override;
    /// The reversed parts in reverse order.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;

    size_t getActionCount() const { return _parts.size(); }
    FiniteTimeAction* getActionAt(size_t index) const;

protected:
    void advanceTo(double seconds) override;

    struct Part {
        RefPtr<FiniteTimeAction> action;
        double start = 0, end = 0;
        bool running = false;
    };
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    PartList<Part> _parts;
    size_t _current = 0;  // parts before this one are done
};

/// Runs its parts side by side; it lasts as long as the longest.
class Spawn : public SegmentedAction {
public:
    template <class... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
        return create(std::vector<FiniteTimeAction*>{first, second});
    }

    Spawn* clone() const override;
    /// Each part reversed, shorter parts delayed so that they undo at the end, where they acted.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;

    size_t getActionCount() const { return _parts.size(); }
    FiniteTimeAction* getActionAt(size_t index) const;

protected:
    void advanceTo(double seconds) override;

    struct Part {
        RefPtr<FiniteTimeAction> action;
        bool running = false;
        bool done = false;
    };
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    PartList<Part> _parts;
};

/// Runs an action `times` times in a row.
class Repeat : public SegmentedAction {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;

    FiniteTimeAction* getInnerAction() const { return _inner.get(); }
    unsigned getTimes() const { return _times; }
    /// Runs finished so far.
    unsigned getCompletedRuns() const { return _run; }

protected:
    void advanceTo(double seconds) override;

    RefPtr<FiniteTimeAction> _inner;
    unsigned _times = 1;
    unsigned _run = 0;
    bool _innerRunning = false;
};

/// Runs an action again and again until stopped; the time left over at the end of a run goes to the next.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float) override {}

    ActionInterval* getInnerAction() const { return _inner.get(); }

protected:
    RepeatForever() { _endless = true; }
    RefPtr<ActionInterval> _inner;
    bool _innerRunning = false;
};

/// Runs an action at a multiple of the normal speed (2 = twice as fast).
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);

    Speed* clone() const override;
    Speed* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

    float getSpeed() const { return _speed; }
    /// A negative speed is logged and taken as 0.
    void setSpeed(float speed);
    ActionInterval* getInnerAction() const { return _inner.get(); }

protected:
    RefPtr<ActionInterval> _inner;
    float _speed = 1;
};

}  // namespace engine
