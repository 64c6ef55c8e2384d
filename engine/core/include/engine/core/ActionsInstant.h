#pragma once
// Instant actions: one effect on their single step (inside a Sequence, on the frame their turn comes).
//
// Callbacks run while the node is kept alive, so a callback may remove its own node (RemoveSelf does
// just that). create() with an empty callback logs and returns nullptr.
#include <functional>

#include "engine/core/Action.h"
#include "engine/core/Math.h"

namespace engine {

/// Makes the node visible; its reverse is Hide.
class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;
};

/// Makes the node invisible; its reverse is Show.
class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;
};

/// Flips the node's visibility; its reverse is itself.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float t) override;
};

/// Puts the node at a point.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    Place* reverse() const override;
    void update(float t) override;

protected:
    Vec2 _position;
};

/// Removes the node from its parent (with cleanup by default, which also stops this action and every
/// other action of the node). Its reverse is itself.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float t) override;

protected:
    bool _cleanup = true;
};

/// Calls a function. Its reverse is itself.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float t) override;
    /// Calls the function now.
    virtual void execute();

protected:
    std::function<void()> _function;
};

/// Calls a function with the node the action runs on. Its reverse is itself.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
    void update(float t) override;
    virtual void execute();

protected:
    std::function<void(Node*)> _function;
};

}  // namespace engine
