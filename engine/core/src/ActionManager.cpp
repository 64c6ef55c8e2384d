#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Action.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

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
        ++t->_actionEntriesElsewhere;
        _byTarget[t] = e;
    }
}

void ActionManager::unindex(Element* e) {
    Node* t = e->target;
    if (t->_actionEntryOwner == this && t->_actionEntry == e) {
        t->_actionEntryOwner = nullptr;
        t->_actionEntry = nullptr;
    } else if (_byTarget.erase(t)) {
        --t->_actionEntriesElsewhere;
    }
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        ENGINE_MISUSE("addAction without an action or a target");
        return;
    }
    Element* e = find(target);
    if (e) {
        if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) {
            ENGINE_MISUSE("the same action is already running on this node");
            return;
        }
    } else {
        auto el = std::make_unique<Element>();
        el->target = target;
        el->paused = paused;
        target->retain();
        e = el.get();
        index(e);
        _elements.push_back(std::move(el));
    }
    action->retain();
    if (e->newTick != _tick) {
        e->newTick = _tick;
        e->firstNew = e->actions.size();
    }
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAt(Element* e, size_t index) {
    Action* a = e->actions[index];
    if (!a) return;
    if (_ticking) {
        e->actions[index] = nullptr;
        if (!e->holed) {
            e->holed = true;
            _holed.push_back(e);
        }
    } else {
        e->actions.erase(e->actions.begin() + static_cast<long>(index));
        if (e->newTick == _tick && e->firstNew > index) --e->firstNew;
    }
    a->release();
    bool empty = std::none_of(e->actions.begin(), e->actions.end(), [](Action* x) { return x != nullptr; });
    if (empty) killElement(e);
}

void ActionManager::killElement(Element* e) {
    if (e->dead) return;
    e->dead = true;
    for (Action*& a : e->actions)
        if (a) {
            Action* x = a;
            a = nullptr;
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
        std::erase(e->actions, nullptr);
    }
    _holed.clear();
    if (_deadElements == 0) return;
    _elements.erase(std::remove_if(_elements.begin(), _elements.end(),
                                   [](const std::unique_ptr<Element>& e) { return e->dead; }),
                    _elements.end());
    _deadElements = 0;
}

void ActionManager::removeAllActions() {
    std::vector<Element*> all;
    for (auto& e : _elements)
        if (!e->dead) all.push_back(e.get());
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
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] == action) {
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
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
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
        for (; i < e->actions.size(); ++i)
            if (e->actions[i] && e->actions[i]->getTag() == tag) break;
        if (i == e->actions.size()) return;
        removeAt(e, i);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::INVALID_TAG) return nullptr;
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a != nullptr; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const auto& e : _elements)
        if (!e->dead) n += getNumberOfRunningActionsInTarget(e->target);
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* e = find(target);
    return e && e->paused;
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
        Element* e = _elements[ei].get();
        if (e->dead || e->paused) continue;
        RefPtr<Node> keepTarget(e->target);
        // Actions added to this target during the tick are appended after `firstNew`: skipped.
        for (size_t i = 0; i < e->actions.size() && !e->dead; ++i) {
            if (e->newTick == _tick && i >= e->firstNew) break;
            Action* a = e->actions[i];
            if (!a || e->paused) continue;
            RefPtr<Action> keepAction(a);
            a->step(dt);
            if (e->dead || e->actions[i] != a) continue;  // removed by its own step
            if (a->isDone()) {
                a->stop();
                if (!e->dead && e->actions[i] == a) removeAt(e, i);
            }
        }
    }
    _ticking = false;
    compact();
}

}  // namespace engine
