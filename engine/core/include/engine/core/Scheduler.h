#pragma once
// The scheduler: per-frame updates and timers, ticked once per frame by the director.
//
// Rules (pinned by tests in tests/engine/core):
// - A tick runs, in this order: per-frame updates (lowest priority value first; equal priorities in the
//   order they were scheduled), then timers (in the order they were scheduled), then the functions queued
//   with performFunctionInEngineThread. The action manager is itself a per-frame update with the system
//   priority, so actions step before every other update.
// - Anything scheduled during a tick starts on the next tick.
// - A timer fires on the first tick at or past its delay (delay 0: the next tick), then every `interval`
//   seconds; `repeat` k means k + 1 calls in all (REPEAT_FOREVER: until unscheduled). The dt handed to a
//   timer is the time since its last call (the first call after a delay gets the whole delay); the dt of
//   a per-frame update is the frame's dt. Paused targets do not accumulate time.
// - A keyed callback is unique per (key, target): scheduling it again while it is pending does nothing.
//   A selector scheduled again on the same target keeps its place and takes the new interval, repeat and
//   delay.
// - Targets are plain pointers. Nodes pause their target when they exit and resume it when they enter;
//   any other pointer (a service, a manager) is a global target, paused only if someone pauses it.
//   A target that derives from Ref is retained for the length of each of its callbacks, so a callback
//   may remove (and release) its own node.
// - The time scale multiplies every dt handed out by the tick.
#include <climits>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Node;

/// A member function of an engine object taking the dt, as timers call it.
using SEL_SCHEDULE = void (Ref::*)(float);

/// Turns `&MyNode::tick` into a selector the scheduler can store.
template <class T>
SEL_SCHEDULE scheduleSelector(void (T::*method)(float)) {
    static_assert(std::is_base_of_v<Ref, T>, "selectors belong to engine objects");
    return static_cast<SEL_SCHEDULE>(method);
}

class Scheduler : public Ref {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX;
    /// Priority of the engine's own per-frame work (the action manager): before everything else.
    static constexpr int PRIORITY_SYSTEM = INT_MIN;

    Scheduler();
    ~Scheduler() override;

    /// One frame: dt in seconds (before the time scale).
    void update(float dt);

    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // ---- keyed callbacks -------------------------------------------------------------------------
    /// Calls `callback` every `interval` seconds (0: every frame), `repeat` + 1 times, the first time
    /// after `delay`. Does nothing when `key` is already scheduled on `target`.
    template <class T>
    void schedule(Callback callback, T* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key) {
        scheduleKey(std::move(callback), target, asRef(target), interval, repeat, delay, paused, key);
    }
    /// Repeats for ever.
    template <class T>
    void schedule(Callback callback, T* target, float interval, bool paused, const std::string& key) {
        scheduleKey(std::move(callback), target, asRef(target), interval, REPEAT_FOREVER, 0, paused, key);
    }
    /// Paused like the target's other timers: a node that has not entered (or has left) holds it too.
    template <class T>
    void scheduleOnce(Callback callback, T* target, float delay, const std::string& key) {
        scheduleKey(std::move(callback), target, asRef(target), 0, 0, delay,
                    isTargetPaused(target) || waitsForEntry(asRef(target)), key);
    }
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // ---- selectors -------------------------------------------------------------------------------
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay, bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
        schedule(selector, target, interval, REPEAT_FOREVER, 0, paused);
    }
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;

    // ---- per-frame updates -----------------------------------------------------------------------
    /// One per target; scheduling again while scheduled does nothing.
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused, Callback callback) {
        scheduleUpdateImpl(target, asRef(target), priority, paused, std::move(callback));
    }
    /// Calls target->update(dt) every frame.
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        scheduleUpdateImpl(target, asRef(target), priority, paused, [target](float dt) { target->update(dt); });
    }
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    // ---- targets ---------------------------------------------------------------------------------
    // A node that pauses (exits) with nothing scheduled keeps its pause on itself rather than as an entry
    // here, so a scene of thousands of nodes that exits adds no entry per node; whatever is scheduled on
    // it later still starts paused. These calls see that pause when the target is passed as what it is
    // (a node, or any engine object); a node passed as an untyped pointer is taken as a plain target.
    void unscheduleAllForTarget(const void* target);
    template <class T>
    void unscheduleAllForTarget(T* target) {
        if constexpr (std::is_base_of_v<Ref, T>) unscheduleAllForRef(target);
        else unscheduleAllForTarget(static_cast<const void*>(target));
    }
    /// Everything except the engine's system-priority updates.
    void unscheduleAll();
    void pauseTarget(const void* target);
    template <class T>
    void pauseTarget(T* target) {
        if constexpr (std::is_base_of_v<Ref, T>) pauseRef(target);
        else pauseTarget(static_cast<const void*>(target));
    }
    void resumeTarget(const void* target);
    template <class T>
    void resumeTarget(T* target) {
        if constexpr (std::is_base_of_v<Ref, T>) resumeRef(target);
        else resumeTarget(static_cast<const void*>(target));
    }
    bool isTargetPaused(const void* target) const;
    template <class T>
    bool isTargetPaused(T* target) const {
        if constexpr (std::is_base_of_v<Ref, T>) return isRefPaused(target);
        else return isTargetPaused(static_cast<const void*>(target));
    }

    /// Thread-safe: `fn` runs on the engine thread during the next tick, after the timers.
    void performFunctionInEngineThread(std::function<void()> fn);

    /// Number of live timers and updates (for tests and diagnostics).
    size_t timerCount() const;
    size_t updateCount() const;

private:
    struct TargetInfo;
    struct Timer {
        const void* target = nullptr;
        Ref* ref = nullptr;
        std::string key;
        SEL_SCHEDULE selector = nullptr;
        Callback callback;
        double interval = 0, delay = 0;
        double elapsed = 0;    // towards the next call; what passed the due time counts for the one after
        double sinceCall = 0;  // since the last call (or the schedule): the dt handed to the next call
        unsigned repeat = 0, timesExecuted = 0;
        bool dead = false;
        uint64_t bornTick = 0;
        TargetInfo* info = nullptr;
    };
    struct UpdateEntry {
        const void* target = nullptr;
        Ref* ref = nullptr;
        int priority = 0;
        Callback callback;
        bool dead = false;
        uint64_t bornTick = 0;
        TargetInfo* info = nullptr;
    };
    struct TargetInfo {
        bool paused = false;
        bool untyped = false;  // made for a plain pointer (it may be a node's address)
        std::vector<Timer*> timers;
        UpdateEntry* update = nullptr;
        Node* node = nullptr;  // the node whose entry this is, when it is kept on the node
    };

    // Nodes' pauses held on the node (see the targets section); Node calls these for itself.
    friend class Node;
    void pauseNode(Node* node);
    void resumeNode(Node* node);
    bool isNodePaused(const Node* node) const;
    void unscheduleAllForNode(Node* node);
    /// Lets go of a pause held on `node` for this scheduler; true if there was one.
    bool releaseHold(Node* node);
    /// A node's entry, found on the node where that is certain (its own scheduler, and no entry made
    /// for a plain pointer that might be the node), else looked up.
    TargetInfo* nodeInfo(const Node* node) const;
    /// Keeps a node's existing entry on the node (it has just made this its scheduler).
    void adoptNode(Node* node);
    void eraseInfo(std::unordered_map<const void*, TargetInfo>::iterator it);
    static Node* asNode(const Ref* ref);
    void pauseRef(const Ref* ref);
    void resumeRef(const Ref* ref);
    bool isRefPaused(const Ref* ref) const;
    void unscheduleAllForRef(const Ref* ref);

    template <class T>
    static Ref* asRef(T* target) {
        if constexpr (std::is_base_of_v<Ref, T>) return static_cast<Ref*>(target);
        else return nullptr;
    }
    /// True for a node that is not running (its timers wait until it enters).
    static bool waitsForEntry(Ref* ref);
    void scheduleKey(Callback cb, const void* target, Ref* ref, float interval, unsigned repeat, float delay,
                     bool paused, const std::string& key);
    void scheduleUpdateImpl(const void* target, Ref* ref, int priority, bool paused, Callback cb);
    /// The target's entry, made (paused as asked, or as a pause held on the node `ref` is) when missing.
    TargetInfo& infoFor(const void* target, Ref* ref, bool paused);
    /// A new timer of `target` (listed in its info) with the given timing; the caller sets what it calls.
    Timer& addTimer(TargetInfo& info, const void* target, Ref* ref, float interval, unsigned repeat, float delay);
    /// Negative intervals and delays count as 0.
    static void setTiming(Timer& timer, float interval, unsigned repeat, float delay);
    TargetInfo* findInfo(const void* target) const;
    void killTimer(Timer* t);
    void killUpdate(UpdateEntry* u);
    void dropInfoIfEmpty(const void* target);
    void sweep();
    void sweepIfMostlyDead();

    float _timeScale = 1.0f;
    uint64_t _tick = 0;
    bool _ticking = false;
    std::vector<std::unique_ptr<Timer>> _timers;
    std::list<std::unique_ptr<UpdateEntry>> _updates;
    std::unordered_map<const void*, TargetInfo> _targets;
    size_t _deadEntries = 0;                // dead timers and updates not swept yet
    size_t _heldNodes = 0;                  // nodes holding a pause for this scheduler on themselves
    size_t _untypedEntries = 0;             // entries made for plain pointers
    std::vector<const void*> _maybeEmpty;  // targets that lost a timer or their update during this tick
    std::mutex _queueMutex;
    std::vector<std::function<void()>> _queued;
};

}  // namespace engine
