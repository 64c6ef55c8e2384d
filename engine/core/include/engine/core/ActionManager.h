#pragma once
// Runs every action of every node, once per tick (before any other per-frame update).
//
// Targets are stepped in the order they got their first action, and a target's actions in the order
// they were run. An action run during a tick gets its first step on the next tick. The manager keeps a
// reference to each action and to each target with actions; a finished or stopped action is released.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    /// Starts `action` on `target` (startWithTarget at once). `paused` applies when the target has no
    /// actions yet; otherwise the target keeps its current pause state.
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    /// The first action with `tag` on `target`.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    /// One tick: steps every action of every running target.
    void update(float dt);

private:
    struct Element;      // a target's actions (defined with the manager's code)
    struct ElementPool;  // where elements come from: blocks of them, reused
    Element* find(const Node* target) const;
    void index(Element* e);
    void unindex(Element* e);
    void removeAt(Element* e, size_t index);
    void killElement(Element* e);
    void compact();
    void fetchAhead(size_t ei, size_t count) const;
    void markStepping(const Element* e);
    /// The first target from `from` on (before `end`) that is neither paused nor gone, or `end`.
    size_t nextStepping(size_t from, size_t end) const;

    std::vector<Element*> _elements;  // in the order the targets got their first action
    std::vector<uint64_t> _stepping;  // a bit per element of _elements: neither paused nor dead
    std::unordered_map<const Node*, Element*> _byTarget;  // targets whose entry sits with another manager
    std::unique_ptr<ElementPool> _pool;
    size_t _deadElements = 0;  // dead elements not swept from _elements yet
    std::vector<Element*> _holed;  // elements that got null slots in this tick
    uint64_t _tick = 0;
    bool _ticking = false;
};

}  // namespace engine
