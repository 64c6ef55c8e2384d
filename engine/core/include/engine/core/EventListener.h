#pragma once
// Listeners: callbacks for one kind of event, registered with the event dispatcher either bound to a
// node (scene-graph priority: served in reverse draw order, active only while the node runs and is
// not paused) or with a fixed priority (negative: before every scene-graph listener; positive: after).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class Node;
struct EventListenerList;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD, ACCELERATION, CUSTOM };

    Type getType() const { return _type; }
    /// Disabled listeners hear nothing but stay registered.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isRegistered() const { return _registered; }
    bool isPaused() const { return _paused; }
    int getFixedPriority() const { return _fixedPriority; }
    Node* getSceneGraphNode() const { return _node; }
    /// True when the callbacks needed for this kind are set.
    virtual bool checkAvailable() const = 0;
    /// A fresh, unregistered listener with the same callbacks and settings.
    virtual EventListener* clone() const = 0;

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    bool _registered = false;
    bool _listed = false;  // in the dispatcher's lists (a retired listener stays there until a sweep)
    bool _paused = false;
    int _fixedPriority = 0;
    Node* _node = nullptr;
    bool _unplaced = false;  // waits to be put in its place in the dispatch order (EventListenerList::pending)
    uint64_t _order = 0;
    EventListenerList* _list = nullptr;  // the dispatcher's list it is in, while it is listed
};

/// Each touch on its own: onTouchBegan claims it by returning true; the claimant alone then hears its
/// moves, end or cancel. A claimant that swallows stops the touch from reaching lower listeners.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }
    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }
    EventListenerTouchOneByOne* clone() const override;

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    bool _swallow = false;
    std::vector<RefPtr<Touch>> _claimed;
};

/// Every touch of a phase together (those not swallowed by one-by-one listeners).
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();
    using Callback = std::function<void(const std::vector<Touch*>&, Event*)>;
    Callback onTouchesBegan, onTouchesMoved, onTouchesEnded, onTouchesCancelled;
    bool checkAvailable() const override {
        return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
    }
    EventListenerTouchAllAtOnce* clone() const override;

private:
    EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE) {}
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;
    bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }
    EventListenerKeyboard* clone() const override;

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

class EventListenerAcceleration : public EventListener {
public:
    using Callback = std::function<void(Acceleration*, Event*)>;
    static EventListenerAcceleration* create(Callback callback);
    bool checkAvailable() const override { return static_cast<bool>(_callback); }
    EventListenerAcceleration* clone() const override;

private:
    friend class EventDispatcher;
    EventListenerAcceleration() : EventListener(Type::ACCELERATION) {}
    Callback _callback;
};

class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;
    static EventListenerCustom* create(const std::string& eventName, Callback callback);
    const std::string& getEventName() const { return _name; }
    bool checkAvailable() const override { return !_name.empty() && _callback; }
    EventListenerCustom* clone() const override;

private:
    friend class EventDispatcher;
    EventListenerCustom() : EventListener(Type::CUSTOM) {}
    std::string _name;
    Callback _callback;
};

}  // namespace engine
