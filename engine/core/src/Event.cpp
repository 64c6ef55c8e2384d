/*
 * Creates touches and event listeners and makes copies of listeners. The objects come back
 * autoreleased, so a caller that keeps one must retain it. A clone takes over the callbacks and
 * settings but not the registration, which is how a listener already in use can serve a second
 * node.
 */
#include "engine/core/Event.h"

#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& locationInView) {
    auto* t = new Touch();
    t->_id = id;
    // The three positions start equal, so a touch that has not moved shows no displacement.
    t->_locationInView = t->_previousLocationInView = t->_startLocationInView = locationInView;
    t->_location = t->_previousLocation = t->_startLocation = EventDispatcher::convertViewToWorld(locationInView);
    t->autorelease();
    return t;
}

// The current position is saved before it is overwritten, and the start stays put. World positions
// are stored rather than derived later, so a viewport change does not alter the previous one.
void Touch::moveTo(const Vec2& locationInView) {
    _previousLocationInView = _locationInView;
    _previousLocation = _location;
    _locationInView = locationInView;
    _location = EventDispatcher::convertViewToWorld(locationInView);
}

namespace {
template <class T>
T* autoreleased(T* p) {
    p->autorelease();
    return p;
}
}  // namespace

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return autoreleased(new EventListenerTouchOneByOne());
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const {
    auto* l = create();
    l->onTouchBegan = onTouchBegan;
    l->onTouchMoved = onTouchMoved;
    l->onTouchEnded = onTouchEnded;
    l->onTouchCancelled = onTouchCancelled;
    // Needed besides the callbacks: without it the copy could let claimed touches through to
    // listeners below.
    l->_swallow = _swallow;
    return l;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return autoreleased(new EventListenerTouchAllAtOnce());
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() const {
    // There is no swallow flag to copy: this kind receives the touches that one-by-one listeners
    // did not swallow.
    auto* l = create();
    l->onTouchesBegan = onTouchesBegan;
    l->onTouchesMoved = onTouchesMoved;
    l->onTouchesEnded = onTouchesEnded;
    l->onTouchesCancelled = onTouchesCancelled;
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() { return autoreleased(new EventListenerKeyboard()); }

EventListenerKeyboard* EventListenerKeyboard::clone() const {
    auto* l = create();
    l->onKeyPressed = onKeyPressed;
    l->onKeyReleased = onKeyReleased;
    return l;
}

EventListenerAcceleration* EventListenerAcceleration::create(Callback callback) {
    auto* l = new EventListenerAcceleration();
    l->_callback = std::move(callback);
    return autoreleased(l);
}

EventListenerAcceleration* EventListenerAcceleration::clone() const { return create(_callback); }

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, Callback callback) {
    auto* l = new EventListenerCustom();
    l->_name = eventName;
    l->_callback = std::move(callback);
    return autoreleased(l);
}

// The name goes along because the dispatcher files custom listeners under it.
EventListenerCustom* EventListenerCustom::clone() const { return create(_name, _callback); }

}  // namespace engine
