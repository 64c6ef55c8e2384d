#pragma once
// Input and custom events, and the touch objects they carry.
//
// Coordinates: a touch's "location" is in world points (the design area, origin at the bottom left);
// its "location in view" is in frame pixels as the device reports them (origin at the top left).
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace engine {

class Node;

/// One finger on the screen, from the moment it goes down until it is lifted.
class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& locationInView);
    int getID() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previousLocation; }
    Vec2 getStartLocation() const { return _startLocation; }
    Vec2 getLocationInView() const { return _locationInView; }
    Vec2 getPreviousLocationInView() const { return _previousLocationInView; }
    Vec2 getStartLocationInView() const { return _startLocationInView; }
    /// Location minus previous location (world points).
    Vec2 getDelta() const { return _location - _previousLocation; }
    /// Moves the touch to a new point of the view; the old one becomes the previous location.
    void moveTo(const Vec2& locationInView);

private:
    Touch() = default;
    int _id = 0;
    Vec2 _location, _previousLocation, _startLocation;
    Vec2 _locationInView, _previousLocationInView, _startLocationInView;
};

class Event {
public:
    enum class Type { TOUCH, KEYBOARD, ACCELERATION, CUSTOM };
    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;
    Type getType() const { return _type; }
    /// No further listener hears this event.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    /// The node of the scene-graph listener being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return _currentTarget; }

private:
    friend class EventDispatcher;
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    static constexpr size_t kMaxTouches = 10;
    EventTouch() : Event(Type::TOUCH) {}
    EventCode getEventCode() const { return _code; }
    void setEventCode(EventCode code) { _code = code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    EventCode _code = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

class EventKeyboard : public Event {
public:
    enum class KeyCode { KEY_NONE, KEY_BACK, KEY_MENU, KEY_ENTER, KEY_SPACE, KEY_ESCAPE };
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::KEYBOARD), _key(key), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _key; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _key;
    bool _pressed;
};

/// One accelerometer sample: g units on each axis, timestamp in seconds.
struct Acceleration {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;
};

class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION), _acc(acc) {}
    const Acceleration& getAcceleration() const { return _acc; }

private:
    Acceleration _acc;
};

/// An event of the game's own, by name, with a payload (a raw pointer and/or a Value).
class EventCustom : public Event {
public:
    explicit EventCustom(std::string name) : Event(Type::CUSTOM), _name(std::move(name)) {}
    const std::string& getEventName() const { return _name; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    void setValue(Value v) { _value = std::move(v); }
    const Value& getValue() const { return _value; }

private:
    std::string _name;
    void* _userData = nullptr;
    Value _value;
};

}  // namespace engine
