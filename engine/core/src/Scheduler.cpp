#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "Prefetch.h"

namespace engine {

namespace {
// Frame times are sums of floats: a timer due at 0.5 s must fire on the 30th frame of 1/60 s even when
// the sum lands a hair below.
constexpr double kTimeEpsilon = 1e-6;

// Keeps a Ref-derived target alive while its callback runs.
struct KeepAlive {
    explicit KeepAlive(Ref* r) : ref(r) { if (ref) ref->retain(); }
    ~KeepAlive() { if (ref) ref->release(); }
    Ref* ref;
};
}  // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (auto& [target, info] : _targets)
        if (info.node) info.node->_schedulerEntry = nullptr;
}

Scheduler::TargetInfo& Scheduler::infoFor(const void* target, Ref* ref, bool paused) {
    auto it = _targets.find(target);
    if (it != _targets.end()) return it->second;
    Node* node = ref ? asNode(ref) : nullptr;
    // A node that paused with nothing scheduled hands its pause over to its new entry.
    if (_heldNodes && node && releaseHold(node)) paused = true;
    TargetInfo& info = _targets[target];
    info.paused = paused;
    if (!ref) {
        info.untyped = true;
        ++_untypedEntries;
    } else if (node && node->_scheduler == this && static_cast<const void*>(node) == target) {
        info.node = node;
        node->_schedulerEntry = &info;
    }
    return info;
}

void Scheduler::eraseInfo(std::unordered_map<const void*, TargetInfo>::iterator it) {
    if (it->second.node) it->second.node->_schedulerEntry = nullptr;
    if (it->second.untyped) --_untypedEntries;
    _targets.erase(it);
}

Scheduler::TargetInfo* Scheduler::nodeInfo(const Node* node) const {
    if (node->_scheduler == this && _untypedEntries == 0) return static_cast<TargetInfo*>(node->_schedulerEntry);
    return findInfo(node);
}

void Scheduler::adoptNode(Node* node) {
    auto it = _targets.find(static_cast<const void*>(node));
    if (it == _targets.end()) return;
    it->second.node = node;
    node->_schedulerEntry = &it->second;
}

Node* Scheduler::asNode(const Ref* ref) { return dynamic_cast<Node*>(const_cast<Ref*>(ref)); }

bool Scheduler::releaseHold(Node* node) {
    if (!node->_pauseHeld || node->_scheduler != this) return false;
    node->_pauseHeld = false;
    --_heldNodes;
    return true;
}

void Scheduler::pauseNode(Node* node) {
    if (TargetInfo* info = nodeInfo(node)) {
        info->paused = true;
    } else if (node->_scheduler == this) {
        if (!node->_pauseHeld) {
            node->_pauseHeld = true;
            ++_heldNodes;
        }
    } else {
        infoFor(node, node, true).paused = true;
    }
}

void Scheduler::resumeNode(Node* node) {
    releaseHold(node);
    // Most nodes that enter have nothing scheduled: their own entry says so without a lookup.
    if (nodeInfo(node)) resumeTarget(static_cast<const void*>(node));
}

bool Scheduler::isNodePaused(const Node* node) const {
    if (node->_pauseHeld && node->_scheduler == this) return true;
    const TargetInfo* info = nodeInfo(node);
    return info && info->paused;
}

void Scheduler::unscheduleAllForNode(Node* node) {
    releaseHold(node);
    if (nodeInfo(node)) unscheduleAllForTarget(static_cast<const void*>(node));
}

void Scheduler::pauseRef(const Ref* ref) {
    if (Node* node = asNode(ref)) pauseNode(node);
    else pauseTarget(static_cast<const void*>(ref));
}

void Scheduler::resumeRef(const Ref* ref) {
    if (Node* node = asNode(ref)) resumeNode(node);
    else resumeTarget(static_cast<const void*>(ref));
}

bool Scheduler::isRefPaused(const Ref* ref) const {
    if (const Node* node = asNode(ref)) return isNodePaused(node);
    return isTargetPaused(static_cast<const void*>(ref));
}

void Scheduler::unscheduleAllForRef(const Ref* ref) {
    if (Node* node = asNode(ref)) unscheduleAllForNode(node);
    else unscheduleAllForTarget(static_cast<const void*>(ref));
}

Scheduler::TargetInfo* Scheduler::findInfo(const void* target) const {
    auto it = _targets.find(target);
    return it == _targets.end() ? nullptr : const_cast<TargetInfo*>(&it->second);
}

void Scheduler::dropInfoIfEmpty(const void* target) {
    auto it = _targets.find(target);
    if (it != _targets.end() && it->second.timers.empty() && !it->second.update && !it->second.paused)
        eraseInfo(it);
}

void Scheduler::scheduleKey(Callback cb, const void* target, Ref* ref, float interval, unsigned repeat,
                            float delay, bool paused, const std::string& key) {
    if (!target || !cb) {
        ENGINE_MISUSE("schedule without a target or a callback");
        return;
    }
    if (key.empty()) {
        ENGINE_MISUSE("schedule of a callback without a key");
        return;
    }
    TargetInfo& info = infoFor(target, ref, paused);
    for (Timer* t : info.timers)
        if (!t->selector && t->key == key) return;  // still pending: one per key and target
    Timer& timer = addTimer(info, target, ref, interval, repeat, delay);
    timer.key = key;
    timer.callback = std::move(cb);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                         bool paused) {
    if (!target || !selector) {
        ENGINE_MISUSE("schedule without a target or a selector");
        return;
    }
    TargetInfo& info = infoFor(target, target, paused);
    for (Timer* t : info.timers)
        if (t->selector == selector) {
            setTiming(*t, interval, repeat, delay);
            return;
        }
    addTimer(info, target, target, interval, repeat, delay).selector = selector;
}

Scheduler::Timer& Scheduler::addTimer(TargetInfo& info, const void* target, Ref* ref, float interval,
                                      unsigned repeat, float delay) {
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->ref = ref;
    setTiming(*timer, interval, repeat, delay);
    timer->bornTick = _tick;
    timer->info = &info;
    info.timers.push_back(timer.get());
    _timers.push_back(std::move(timer));
    return *_timers.back();
}

void Scheduler::setTiming(Timer& timer, float interval, unsigned repeat, float delay) {
    timer.interval = std::max(0.0f, interval);
    timer.repeat = repeat;
    timer.delay = std::max(0.0f, delay);
}

void Scheduler::killTimer(Timer* t) {
    if (t->dead) return;
    t->dead = true;
    if (t->info) {
        auto& v = t->info->timers;
        v.erase(std::remove(v.begin(), v.end(), t), v.end());
    }
    t->info = nullptr;
    ++_deadEntries;
    if (_ticking) {
        _maybeEmpty.push_back(t->target);
    } else {
        t->callback = nullptr;  // what it holds goes now, as if the timer were swept at once
        sweepIfMostlyDead();
    }
}

void Scheduler::killUpdate(UpdateEntry* u) {
    if (u->dead) return;
    u->dead = true;
    if (u->info && u->info->update == u) u->info->update = nullptr;
    u->info = nullptr;
    ++_deadEntries;
    if (_ticking) {
        _maybeEmpty.push_back(u->target);
    } else {
        u->callback = nullptr;
        sweepIfMostlyDead();
    }
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    TargetInfo* info = findInfo(target);
    if (!info) return;
    for (Timer* t : info->timers)
        if (!t->selector && t->key == key) {
            killTimer(t);
            break;
        }
    dropInfoIfEmpty(target);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    TargetInfo* info = findInfo(target);
    if (!info) return false;
    for (Timer* t : info->timers)
        if (!t->selector && t->key == key) return true;
    return false;
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    TargetInfo* info = findInfo(target);
    if (!info) return;
    for (Timer* t : info->timers)
        if (t->selector == selector) {
            killTimer(t);
            break;
        }
    dropInfoIfEmpty(target);
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    TargetInfo* info = findInfo(target);
    if (!info) return false;
    for (Timer* t : info->timers)
        if (t->selector == selector) return true;
    return false;
}

void Scheduler::scheduleUpdateImpl(const void* target, Ref* ref, int priority, bool paused, Callback cb) {
    if (!target || !cb) {
        ENGINE_MISUSE("scheduleUpdate without a target or a callback");
        return;
    }
    TargetInfo& info = infoFor(target, ref, paused);
    if (info.update) return;
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->ref = ref;
    entry->priority = priority;
    entry->callback = std::move(cb);
    entry->bornTick = _tick;
    entry->info = &info;
    info.update = entry.get();
    // After every entry of the same or a lower priority: equal priorities keep scheduling order. The list
    // is sorted by priority, so the place is found from the end (most updates share one priority).
    auto pos = _updates.end();
    while (pos != _updates.begin() && (*std::prev(pos))->priority > priority) --pos;
    _updates.insert(pos, std::move(entry));
}

void Scheduler::unscheduleUpdate(const void* target) {
    TargetInfo* info = findInfo(target);
    if (!info || !info->update) return;
    killUpdate(info->update);
    dropInfoIfEmpty(target);
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    TargetInfo* info = findInfo(target);
    return info && info->update;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    // Each kill sweeps only when most entries are dead, so the killed ones stay valid to walk here.
    std::vector<Timer*> timers = std::move(it->second.timers);
    for (Timer* t : timers) killTimer(t);
    if (it->second.update) killUpdate(it->second.update);
    eraseInfo(it);
}

void Scheduler::unscheduleAll() {
    std::vector<const void*> targets;
    for (auto& [target, info] : _targets) {
        if (info.update && info.update->priority == PRIORITY_SYSTEM) {
            bool wasTicking = _ticking;
            _ticking = true;
            std::vector<Timer*> timers = info.timers;
            for (Timer* t : timers) killTimer(t);
            _ticking = wasTicking;
        } else {
            targets.push_back(target);
        }
    }
    for (const void* t : targets) unscheduleAllForTarget(t);
    if (!_ticking) sweep();
}

void Scheduler::pauseTarget(const void* target) {
    if (!target) return;
    infoFor(target, nullptr, true).paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    TargetInfo* info = findInfo(target);
    if (!info) return;
    info->paused = false;
    dropInfoIfEmpty(target);
}

bool Scheduler::waitsForEntry(Ref* ref) {
    auto* node = dynamic_cast<Node*>(ref);
    return node && !node->isRunning();
}

bool Scheduler::isTargetPaused(const void* target) const {
    TargetInfo* info = findInfo(target);
    return info && info->paused;
}

void Scheduler::performFunctionInEngineThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(_queueMutex);
    _queued.push_back(std::move(fn));
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (auto& t : _timers) n += t->dead ? 0 : 1;
    return n;
}

size_t Scheduler::updateCount() const {
    size_t n = 0;
    for (auto& u : _updates) n += u->dead ? 0 : 1;
    return n;
}

void Scheduler::sweep() {
    // Every entry is read and the dead ones go (a wait on memory each on a large scene): the entries a
    // few places on are fetched.
    constexpr size_t kAhead = 8;
    const size_t count = _timers.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) __builtin_prefetch(_timers[i + kAhead].get(), 1);
        if (_timers[i]->dead) continue;
        if (kept != i) _timers[kept] = std::move(_timers[i]);
        ++kept;
    }
    _timers.resize(kept);
    auto ahead = _updates.begin();
    for (size_t i = 0; i < kAhead && ahead != _updates.end(); ++i) ++ahead;
    for (auto it = _updates.begin(); it != _updates.end();) {
        if (ahead != _updates.end()) {
            __builtin_prefetch(ahead->get(), 1);
            ++ahead;
        }
        it = (*it)->dead ? _updates.erase(it) : std::next(it);
    }
    _deadEntries = 0;
}

// Dead entries are skipped by every walk, so outside a tick they are swept only once they make up half
// the lists: unscheduling the timers of many targets one by one costs each a constant, not a walk.
void Scheduler::sweepIfMostlyDead() {
    if (_deadEntries * 2 > _timers.size() + _updates.size()) sweep();
}

void Scheduler::update(float rawDt) {
    if (_ticking) {
        ENGINE_MISUSE("Scheduler::update called from inside a tick");
        return;
    }
    const float dt = rawDt * _timeScale;
    ++_tick;
    _ticking = true;

    // Per-frame updates. Entries inserted during the walk are born this tick and wait for the next one.
    // On a large scene each entry, its target's state and the target are a wait on memory: they are
    // fetched for the entries a few places on (the list's links are read a few places ahead for that).
    constexpr int kAhead = 4;
    auto ahead = _updates.begin();
    for (int i = 0; i < 2 * kAhead && ahead != _updates.end(); ++i) ++ahead;
    auto near = _updates.begin();
    for (int i = 0; i < kAhead && near != _updates.end(); ++i) ++near;
    for (auto it = _updates.begin(); it != _updates.end(); ++it) {
        if (ahead != _updates.end()) {
            detail::fetchAhead(ahead->get(), sizeof(UpdateEntry));
            ++ahead;
        }
        if (near != _updates.end()) {
            const UpdateEntry* n = near->get();
            __builtin_prefetch(n->info, 1);
            __builtin_prefetch(n->ref, 1);
            ++near;
        }
        UpdateEntry* u = it->get();
        if (u->dead || u->bornTick == _tick || !u->info || u->info->paused) continue;
        KeepAlive keep(u->ref);
        Callback cb = u->callback;  // the entry may be unscheduled by its own call
        cb(dt);
    }

    // Timers, in scheduling order; those added during the walk are beyond `count`.
    const size_t count = _timers.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 2 * kAhead < count) detail::fetchAhead(_timers[i + 2 * kAhead].get(), sizeof(Timer));
        if (i + kAhead < count) __builtin_prefetch(_timers[i + kAhead]->info, 1);
        Timer* t = _timers[i].get();
        if (t->dead || t->bornTick == _tick || !t->info || t->info->paused) continue;
        t->elapsed += dt;
        t->sinceCall += dt;
        // The first call waits for the delay when there is one, else for one interval.
        const double due = (t->timesExecuted == 0 && t->delay > 0) ? t->delay : t->interval;
        if (t->elapsed + kTimeEpsilon < due) continue;
        const float callDt = static_cast<float>(t->sinceCall);
        t->sinceCall = 0;
        // The phase is kept: the time past the due one counts towards the next call. At most one call a
        // tick, so a timer shorter than a frame fires every frame and never runs up a debt of calls.
        t->elapsed = std::clamp(t->elapsed - due, 0.0, t->interval);
        ++t->timesExecuted;
        const bool last = t->repeat != REPEAT_FOREVER && t->timesExecuted > t->repeat;
        KeepAlive keep(t->ref);
        if (t->selector) {
            Ref* target = t->ref;
            SEL_SCHEDULE sel = t->selector;
            if (last) killTimer(t);
            (target->*sel)(callDt);
        } else {
            Callback cb = t->callback;
            if (last) killTimer(t);
            cb(callDt);
        }
    }

    std::vector<std::function<void()>> queued;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        queued.swap(_queued);
    }
    for (auto& fn : queued) fn();

    _ticking = false;
    sweep();
    // Only targets that lost a timer or their update during the tick can have become empty.
    std::vector<const void*> touched;
    touched.swap(_maybeEmpty);
    for (const void* target : touched) dropInfoIfEmpty(target);
}

}  // namespace engine
