#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Action.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/PtrList.h"
#include "Prefetch.h"

namespace engine {

// A target's actions: one cache line, the first two actions held in place (most nodes run one or two).
struct alignas(64) ActionManager::Element {
    Node* target = nullptr;
    PtrList<Action, 2> actions;  // null slots are actions removed during the tick
    // The actions from `firstNew` on were added during tick `newTick` (they get no step in it).
    uint64_t newTick = 0;
    uint32_t firstNew = 0;
    bool paused = false;
    bool dead = false;
    bool holed = false;  // has null slots (listed in _holed)
    uint32_t block : 26 = 0;  // where it lies in the pool
    uint32_t place : 6 = 0;
    uint32_t slot = 0;  // its place in _elements (and its bit in _stepping)

    size_t size() const { return actions.size(); }
    Action*& operator[](size_t i) { return actions[i]; }
    Action* const* begin() const { return actions.begin(); }
    Action* const* end() const { return actions.end(); }
    bool holds(const Action* a) const { return std::find(begin(), end(), a) != end(); }
    bool empty() const {
        return std::none_of(begin(), end(), [](const Action* a) { return a != nullptr; });
    }
};

// Elements come in blocks and are taken lowest place first, whatever order they came back in: a scene
// of thousands of nodes with actions costs no allocation per node, and the elements of targets that got
// their actions one after another lie side by side, scene after scene, for the tick to walk.
struct ActionManager::ElementPool {
    static constexpr uint32_t kBlock = 64;  // one bit each in a block's free mask
    static_assert(sizeof(Element) == 64, "an element is one cache line");
    std::vector<std::unique_ptr<Element[]>> blocks;
    std::vector<uint64_t> freeMask;
    size_t lowest = 0;  // no block before this one has a free element

    Element* take() {
        size_t b = lowest;
        while (b < blocks.size() && freeMask[b] == 0) ++b;
        if (b == blocks.size()) {
            blocks.push_back(std::make_unique<Element[]>(kBlock));
            freeMask.push_back(~uint64_t{0});
            for (uint32_t i = 0; i < kBlock; ++i) {
                blocks[b][i].block = static_cast<uint32_t>(b);
                blocks[b][i].place = i;
            }
        }
        lowest = b;
        const uint64_t mask = freeMask[b];
        freeMask[b] = mask & (mask - 1);
        return &blocks[b][static_cast<unsigned>(__builtin_ctzll(mask))];
    }
    void give(Element* e) {
        e->actions.clear();
        e->target = nullptr;
        e->newTick = 0;
        e->firstNew = 0;
        e->paused = e->dead = e->holed = false;
        freeMask[e->block] |= uint64_t{1} << e->place;
        if (e->block < lowest) lowest = e->block;
    }
};

ActionManager::ActionManager() : _pool(std::make_unique<ElementPool>()) {}

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

// A target's entry sits on the node itself for the first manager that runs actions on it; entries in
// any further manager are kept in that manager's map.
ActionManager::Element* ActionManager::find(const Node* target) const {
    if (!target) return nullptr;
    if (target->_actionEntryOwner == this) return static_cast<Element*>(target->_actionEntry);
    if (target->_actionEntriesElsewhere == 0) return nullptr;
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

void ActionManager::index(Element* e) {
    Node* t = e->target;
    if (!t->_actionEntryOwner) {
        t->_actionEntryOwner = this;
        t->_actionEntry = e;
    } else {
        if (t->_actionEntriesElsewhere != UINT16_MAX) ++t->_actionEntriesElsewhere;
        _byTarget[t] = e;
    }
}

void ActionManager::unindex(Element* e) {
    Node* t = e->target;
    if (t->_actionEntryOwner == this && t->_actionEntry == e) {
        t->_actionEntryOwner = nullptr;
        t->_actionEntry = nullptr;
    } else if (_byTarget.erase(t)) {
        if (t->_actionEntriesElsewhere != UINT16_MAX) --t->_actionEntriesElsewhere;
    }
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        ENGINE_MISUSE("addAction without an action or a target");
        return;
    }
    Element* e = find(target);
    if (e) {
        if (e->holds(action)) {
            ENGINE_MISUSE("the same action is already running on this node");
            return;
        }
    } else {
        e = _pool->take();
        e->target = target;
        e->paused = paused;
        target->retain();
        index(e);
        e->slot = static_cast<uint32_t>(_elements.size());
        _elements.push_back(e);
        if (_stepping.size() * 64 < _elements.size()) _stepping.push_back(0);
        markStepping(e);
    }
    action->retain();
    if (e->newTick != _tick) {
        e->newTick = _tick;
        e->firstNew = static_cast<uint32_t>(e->size());
    }
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAt(Element* e, size_t index) {
    Action* a = (*e)[index];
    if (!a) return;
    if (_ticking) {
        (*e)[index] = nullptr;
        if (!e->holed) {
            e->holed = true;
            _holed.push_back(e);
        }
    } else {
        e->actions.eraseAt(index);
        if (e->newTick == _tick && e->firstNew > index) --e->firstNew;
    }
    a->release();
    if (e->empty()) killElement(e);
}

void ActionManager::killElement(Element* e) {
    if (e->dead) return;
    e->dead = true;
    markStepping(e);
    for (size_t i = 0; i < e->size(); ++i)
        if (Action* x = (*e)[i]) {
            (*e)[i] = nullptr;
            x->release();
        }
    unindex(e);
    Node* target = e->target;
    // Dead elements are swept once they are half the list (and after every tick), so removing the
    // actions of many targets one by one costs each removal a constant, not a walk of the list.
    ++_deadElements;
    if (!_ticking && _deadElements * 2 > _elements.size()) compact();
    target->release();
}

// Null slots come only from removals during a tick, so only the elements that got one are closed up.
void ActionManager::compact() {
    for (Element* e : _holed) {
        e->holed = false;
        if (e->dead) continue;
        e->actions.erase(nullptr);
    }
    _holed.clear();
    if (_deadElements == 0) return;
    for (size_t i = 0; i < _elements.size(); ++i)
        if (_elements[i]->dead) {
            _pool->give(_elements[i]);
            _elements[i] = nullptr;
        }
    std::erase(_elements, nullptr);
    _deadElements = 0;
    _stepping.assign((_elements.size() + 63) / 64, 0);
    for (size_t i = 0; i < _elements.size(); ++i) {
        _elements[i]->slot = static_cast<uint32_t>(i);
        markStepping(_elements[i]);
    }
}

void ActionManager::removeAllActions() {
    std::vector<Element*> all;
    for (Element* e : _elements)
        if (!e->dead) all.push_back(e);
    for (Element* e : all) killElement(e);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Element* e = find(target)) killElement(e);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->size(); ++i)
        if ((*e)[i] == action) {
            removeAt(e, i);
            return;
        }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) {
        ENGINE_MISUSE("removeActionByTag with the invalid tag");
        return;
    }
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->size(); ++i)
        if ((*e)[i] && (*e)[i]->getTag() == tag) {
            removeAt(e, i);
            return;
        }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) {
        ENGINE_MISUSE("removeAllActionsByTag with the invalid tag");
        return;
    }
    RefPtr<Node> keep(target);
    for (;;) {
        Element* e = find(target);
        if (!e) return;
        size_t i = 0;
        for (; i < e->size(); ++i)
            if ((*e)[i] && (*e)[i]->getTag() == tag) break;
        if (i == e->size()) return;
        removeAt(e, i);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::INVALID_TAG) return nullptr;
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : *e)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(std::count_if(e->begin(), e->end(), [](const Action* a) { return a != nullptr; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const Element* e : _elements)
        if (!e->dead) n += getNumberOfRunningActionsInTarget(e->target);
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) {
        e->paused = true;
        markStepping(e);
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) {
        e->paused = false;
        markStepping(e);
    }
}

void ActionManager::markStepping(const Element* e) {
    const uint64_t bit = uint64_t{1} << (e->slot % 64);
    if (e->paused || e->dead)
        _stepping[e->slot / 64] &= ~bit;
    else
        _stepping[e->slot / 64] |= bit;
}

size_t ActionManager::nextStepping(size_t from, size_t end) const {
    size_t w = from / 64;
    if (from >= end) return end;
    uint64_t bits = _stepping[w] & (~uint64_t{0} << (from % 64));
    const size_t lastWord = (end - 1) / 64;
    while (bits == 0) {
        if (++w > lastWord) return end;
        bits = _stepping[w];
    }
    return std::min(end, w * 64 + static_cast<unsigned>(__builtin_ctzll(bits)));
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

// On a large scene each step is a chain of waits on memory: the entry, its action, the action that one
// steps (a sequence's current part...), the target. The tick fetches each link for a target a few places
// on, the outer links further ahead, so that a link's address is at hand by the time it is fetched. The
// sizes are what a wrapper, a sequence and a move take (a hint: larger actions get their first lines).
namespace {
constexpr size_t kFetchedEntriesAhead = 16;
constexpr size_t kSkippedEntriesAhead = 128;  // waiting targets among running ones, read at a skip's pace
}  // namespace

void ActionManager::fetchAhead(size_t ei, size_t count) const {
    using detail::fetchAhead;
    // Only for the targets this tick steps: the entries of a scene that waits to enter (all paused) cost
    // the tick one line each, not their actions and nodes as well.
    auto steps = [](const Element* e) { return !e->dead && !e->paused && e->size(); };
    constexpr size_t kStage = kFetchedEntriesAhead / 4;
    if (ei + 4 * kStage < count) __builtin_prefetch(_elements[ei + 4 * kStage], 1);
    if (ei + 3 * kStage < count) {
        const Element* e = _elements[ei + 3 * kStage];
        if (steps(e) && e->actions[0]) fetchAhead(e->actions[0], 80);
    }
    if (ei + 2 * kStage < count) {
        const Element* e = _elements[ei + 2 * kStage];
        if (steps(e) && e->actions[0])
            if (const Action* inner = e->actions[0]->_stepsInto) fetchAhead(inner, 160);
    }
    if (ei + kStage < count) {
        const Element* e = _elements[ei + kStage];
        if (!steps(e)) return;
        __builtin_prefetch(e->target, 1);
        __builtin_prefetch(&e->target->_position, 1);
        if (e->actions[0])
            if (const Action* inner = e->actions[0]->_stepsInto)
                if (const Action* innermost = inner->_stepsInto) fetchAhead(innermost, 112);
    }
}

void ActionManager::update(float dt) {
    if (_ticking) {
        ENGINE_MISUSE("ActionManager::update called from inside a tick");
        return;
    }
    ++_tick;
    _ticking = true;
    const size_t elementCount = _elements.size();
    for (size_t ei = 0; ei < elementCount; ++ei) {
        // Targets that wait (paused, as a scene built to enter or one pushed under another, or gone) are
        // passed over 64 at a time by their bits, without reading their entries: a frame costs what the
        // running targets do. A run is passed over only as it is reached, with no step in between, so a
        // step that resumes a target further on counts as before.
        if (ei % 64 == 0) {
            ei = nextStepping(ei, elementCount);
            if (ei == elementCount) break;
        }
        Element* e = _elements[ei];
        if (e->dead || e->paused) {
            if (ei + kSkippedEntriesAhead < elementCount) __builtin_prefetch(_elements[ei + kSkippedEntriesAhead]);
            continue;
        }
        fetchAhead(ei, elementCount);
        RefPtr<Node> keepTarget(e->target);
        // Actions added to this target during the tick are appended after `firstNew`: skipped.
        for (size_t i = 0; i < e->size() && !e->dead; ++i) {
            if (e->newTick == _tick && i >= e->firstNew) break;
            Action* a = (*e)[i];
            if (!a || e->paused) continue;
            RefPtr<Action> keepAction(a);
            a->step(dt);
            if (e->dead || (*e)[i] != a) continue;  // removed by its own step
            if (a->isDone()) {
                a->stop();
                if (!e->dead && (*e)[i] == a) removeAt(e, i);
            }
        }
    }
    _ticking = false;
    compact();
}

}  // namespace engine
