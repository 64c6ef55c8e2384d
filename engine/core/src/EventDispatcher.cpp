#include "engine/core/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Device.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

EventDispatcher* Director::getEventDispatcher() const { return EventDispatcher::getInstance(); }

EventDispatcher* EventDispatcher::getInstance() {
    static EventDispatcher* instance = new EventDispatcher();  // lives as long as the director
    return instance;
}

EventDispatcher::EventDispatcher() { Node::addTargetObserver(this); }

EventDispatcher::~EventDispatcher() { Node::removeTargetObserver(this); }

std::string EventDispatcher::keyFor(EventListener::Type type, const std::string& name) {
    switch (type) {
        case EventListener::Type::TOUCH_ONE_BY_ONE: return "#touch-one-by-one";
        case EventListener::Type::TOUCH_ALL_AT_ONCE: return "#touch-all-at-once";
        case EventListener::Type::KEYBOARD: return "#keyboard";
        case EventListener::Type::ACCELERATION: return "#acceleration";
        case EventListener::Type::CUSTOM: return "custom:" + name;
    }
    return {};
}

std::string EventDispatcher::keyFor(const EventListener* l) {
    return keyFor(l->getType(), l->getType() == EventListener::Type::CUSTOM
                                    ? static_cast<const EventListenerCustom*>(l)->getEventName()
                                    : std::string());
}

// ---- registration ----

void EventDispatcher::addListener(EventListener* listener) {
    if (listener->_listed) sweep();  // added again: its retired entry goes first
    else sweepIfMostlyRetired();
    listener->_registered = true;
    listener->_listed = true;
    listener->_order = _nextOrder++;
    listener->_key = keyFor(listener);
    _listeners[listener->_key].emplace_back(listener);
    ++_listed;
    if (listener->_node) listener->_node->_boundListeners.push_back(listener);
    _orderCache.erase(listener->_key);
}

void EventDispatcher::sweep() const {
    if (_unswept == 0) return;
    _unswept = 0;
    for (auto& [key, list] : _listeners)
        std::erase_if(list, [this](const RefPtr<EventListener>& l) {
            if (l->_registered) return false;
            l->_listed = false;
            --_listed;
            return true;
        });
}

// Retired listeners are swept at the next read of the lists, and also once they are most of the lists,
// so that they do not pile up while nothing is dispatched (scenes come and go without a touch).
void EventDispatcher::sweepIfMostlyRetired() {
    if (_unswept * 2 > _listed) sweep();
}

void EventDispatcher::unindex(EventListener* l) {
    if (l->_node) std::erase(l->_node->_boundListeners, l);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return ENGINE_MISUSE("addEventListenerWithSceneGraphPriority without a listener or node");
    if (listener->_registered) return ENGINE_MISUSE("the listener is registered already (clone it to reuse it)");
    if (!listener->checkAvailable()) return ENGINE_MISUSE("the listener lacks its callbacks");
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_paused = false;
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) return ENGINE_MISUSE("addEventListenerWithFixedPriority without a listener");
    if (priority == 0) return ENGINE_MISUSE("fixed priority 0 belongs to the scene graph");
    if (listener->_registered) return ENGINE_MISUSE("the listener is registered already (clone it to reuse it)");
    if (!listener->checkAvailable()) return ENGINE_MISUSE("the listener lacks its callbacks");
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    listener->_paused = false;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             EventListenerCustom::Callback callback) {
    auto* l = EventListenerCustom::create(eventName, std::move(callback));
    addEventListenerWithFixedPriority(l, 1);
    return l->isRegistered() ? l : nullptr;
}

void EventDispatcher::retire(EventListener* l) {
    unindex(l);
    _orderCache.erase(l->_key);
    l->_registered = false;
    ++_unswept;
    if (l->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
        static_cast<EventListenerTouchOneByOne*>(l)->_claimed.clear();
}

// A removed listener is only marked (retired); its entry leaves the lists at the next sweep, before the
// lists are read again, so removing the listeners of many nodes one by one is not quadratic.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_registered) return;
    retire(listener);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    for (auto& [key, list] : _listeners)
        for (auto& l : list)
            if (l->_registered && l->getType() == type) retire(l.get());
    sweep();
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    auto it = _listeners.find(keyFor(EventListener::Type::CUSTOM, eventName));
    if (it == _listeners.end()) return;
    for (auto& l : it->second)
        if (l->_registered) retire(l.get());
    sweep();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& [key, list] : _listeners)
        for (auto& l : list)
            if (l->_registered) retire(l.get());
    for (auto& [key, list] : _listeners)
        for (auto& l : list) l->_listed = false;
    _listeners.clear();
    _unswept = 0;
    _listed = 0;
    _orderCache.clear();
}

template <class Fn>
void EventDispatcher::forTarget(Node* node, bool recursive, Fn&& fn) {
    if (!node) return;
    if (!node->_boundListeners.empty()) {
        std::vector<RefPtr<EventListener>> hits(node->_boundListeners.begin(), node->_boundListeners.end());
        for (auto& l : hits) fn(l.get());
    }
    if (recursive)
        for (Node* child : std::vector<Node*>(node->getChildren())) forTarget(child, true, fn);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    std::vector<RefPtr<EventListener>> doomed;
    forTarget(node, recursive, [&](EventListener* l) { doomed.emplace_back(l); });
    for (auto& l : doomed) removeEventListener(l.get());
    doomed.clear();
    sweepIfMostlyRetired();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    for (EventListener* l : node->_boundListeners) l->_paused = true;  // flags only: nothing is called
    if (recursive)
        for (Node* child : node->getChildren()) pauseEventListenersForTarget(child, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    for (EventListener* l : node->_boundListeners) l->_paused = false;
    if (recursive)
        for (Node* child : node->getChildren()) resumeEventListenersForTarget(child, true);
}

void EventDispatcher::nodeDestroyed(Node* node) {
    if (node->_boundListeners.empty()) return;
    // The key lists still hold each listener, so none goes away while it is retired here.
    std::vector<EventListener*> doomed;
    doomed.swap(node->_boundListeners);
    for (EventListener* l : doomed) {
        if (l->_registered) retire(l);
        l->_node = nullptr;
    }
    sweepIfMostlyRetired();
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    if (!listener || !listener->_registered || listener->_node) return;
    if (fixedPriority == 0) return ENGINE_MISUSE("fixed priority 0 belongs to the scene graph");
    listener->_fixedPriority = fixedPriority;
    _orderCache.erase(listener->_key);
}

size_t EventDispatcher::getListenerCount() const {
    sweep();
    size_t n = 0;
    for (const auto& [key, list] : _listeners) n += list.size();
    return n;
}

bool EventDispatcher::hasEventListener(EventListener::Type type, const std::string& customName) const {
    sweep();
    auto it = _listeners.find(keyFor(type, customName));
    return it != _listeners.end() && !it->second.empty();
}

// ---- ordering ----

namespace {
// Numbers the nodes in draw order: children below zero, the node, then the other children.
void numberInDrawOrder(Node* node, std::unordered_map<const Node*, size_t>& order) {
    std::vector<Node*> children = node->getChildren();
    std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberInDrawOrder(children[i], order);
    order[node] = order.size();
    for (; i < children.size(); ++i) numberInDrawOrder(children[i], order);
}
}  // namespace

const std::unordered_map<const Node*, size_t>& EventDispatcher::numberedDrawOrder() {
    Director* director = Director::getInstance();
    Node* scene = director->getRunningScene();
    Node* overlay = director->getNotificationNode();
    const uint64_t version = Node::getTreeVersion();
    if (_drawOrderValid && version == _drawOrderVersion && scene == _drawOrderScene && overlay == _drawOrderOverlay)
        return _drawOrder;
    _drawOrder.clear();
    if (scene) numberInDrawOrder(scene, _drawOrder);
    if (overlay) numberInDrawOrder(overlay, _drawOrder);
    _drawOrderValid = true;
    _drawOrderVersion = version;
    _drawOrderScene = scene;
    _drawOrderOverlay = overlay;
    return _drawOrder;
}

std::vector<RefPtr<EventListener>> EventDispatcher::ordered(const std::string& key) {
    sweep();
    auto it = _listeners.find(key);
    if (it == _listeners.end() || it->second.empty()) return {};
    Director* director = Director::getInstance();
    const OrderStamp stamp{Node::getTreeVersion(), director->getRunningScene(), director->getNotificationNode()};
    auto cached = _orderCache.find(key);
    if (cached != _orderCache.end() && cached->second.stamp == stamp) return cached->second.list;
    std::vector<RefPtr<EventListener>> list = it->second;
    bool sceneGraph = std::any_of(list.begin(), list.end(), [](const auto& l) { return l->_node != nullptr; });
    const std::unordered_map<const Node*, size_t>& drawOrder = sceneGraph ? numberedDrawOrder() : _drawOrder;
    if (sceneGraph) {
        // Listeners of nodes outside the drawn trees are not served.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const auto& l) { return l->_node && !drawOrder.count(l->_node); }),
                   list.end());
    }
    auto band = [](const EventListener* l) { return l->_node ? 1 : (l->_fixedPriority < 0 ? 0 : 2); };
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
        int ba = band(a.get()), bb = band(b.get());
        if (ba != bb) return ba < bb;
        if (ba == 1) {
            size_t oa = drawOrder.at(a->_node), ob = drawOrder.at(b->_node);
            if (oa != ob) return oa > ob;  // drawn later = on top = first
        } else if (a->_fixedPriority != b->_fixedPriority) {
            return a->_fixedPriority < b->_fixedPriority;
        }
        return a->_order < b->_order;
    });
    _orderCache[key] = {stamp, list};
    return list;
}

bool EventDispatcher::isActive(const EventListener* l) const {
    if (!l->_registered || !l->_enabled || l->_paused) return false;
    return !l->_node || l->_node->isRunning();
}

// ---- dispatch ----

void EventDispatcher::dispatchEvent(Event* event) {
    if (!_enabled || !event) return;
    if (event->getType() == Event::Type::TOUCH) return dispatchTouch(static_cast<EventTouch*>(event));
    std::string key;
    switch (event->getType()) {
        case Event::Type::KEYBOARD: key = keyFor(EventListener::Type::KEYBOARD, {}); break;
        case Event::Type::ACCELERATION: key = keyFor(EventListener::Type::ACCELERATION, {}); break;
        case Event::Type::CUSTOM:
            key = keyFor(EventListener::Type::CUSTOM, static_cast<EventCustom*>(event)->getEventName());
            break;
        case Event::Type::TOUCH: break;
    }
    for (auto& l : ordered(key)) {
        if (!isActive(l.get())) continue;
        RefPtr<Node> keepNode(l->_node);
        event->_currentTarget = l->_node;
        switch (event->getType()) {
            case Event::Type::KEYBOARD: {
                auto* k = static_cast<EventListenerKeyboard*>(l.get());
                auto* e = static_cast<EventKeyboard*>(event);
                auto& fn = e->isPressed() ? k->onKeyPressed : k->onKeyReleased;
                if (fn) {
                    auto call = fn;
                    call(e->getKeyCode(), event);
                }
                break;
            }
            case Event::Type::ACCELERATION: {
                auto* a = static_cast<EventListenerAcceleration*>(l.get());
                Acceleration acc = static_cast<EventAcceleration*>(event)->getAcceleration();
                auto call = a->_callback;
                call(&acc, event);
                break;
            }
            case Event::Type::CUSTOM: {
                auto call = static_cast<EventListenerCustom*>(l.get())->_callback;
                call(static_cast<EventCustom*>(event));
                break;
            }
            case Event::Type::TOUCH: break;
        }
        event->_currentTarget = nullptr;
        if (event->isStopped()) break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchTouch(EventTouch* event) {
    using Code = EventTouch::EventCode;
    const Code code = event->getEventCode();
    std::vector<Touch*> rest = event->getTouches();
    std::vector<RefPtr<Touch>> keepTouches(rest.begin(), rest.end());

    auto oneByOne = ordered(keyFor(EventListener::Type::TOUCH_ONE_BY_ONE, {}));
    // A touch that ends is no listener's any more, also of those that did not hear the end (paused, removed
    // or below a swallower), so nothing keeps it alive.
    struct ForgetEnded {
        const std::vector<RefPtr<EventListener>>& listeners;
        const std::vector<RefPtr<Touch>>& touches;
        bool ended;
        ~ForgetEnded() {
            if (!ended) return;
            for (auto& base : listeners) {
                auto& claimed = static_cast<EventListenerTouchOneByOne*>(base.get())->_claimed;
                std::erase_if(claimed, [&](const RefPtr<Touch>& t) {
                    return std::find(touches.begin(), touches.end(), t) != touches.end();
                });
            }
        }
    } forgetEnded{oneByOne, keepTouches, code == Code::ENDED || code == Code::CANCELLED};
    if (!oneByOne.empty()) {
        for (Touch* touch : event->getTouches()) {
            bool swallowed = false;
            for (auto& base : oneByOne) {
                if (!isActive(base.get())) continue;
                auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
                RefPtr<Node> keepNode(l->_node);
                event->_currentTarget = l->_node;
                bool claimed = false;
                auto claimedAt = std::find(l->_claimed.begin(), l->_claimed.end(), touch);
                if (code == Code::BEGAN) {
                    auto call = l->onTouchBegan;
                    claimed = call(touch, event);
                    if (claimed && l->_registered) l->_claimed.emplace_back(touch);
                } else if (claimedAt != l->_claimed.end()) {
                    claimed = true;
                    auto call = code == Code::MOVED ? l->onTouchMoved
                                : code == Code::ENDED ? l->onTouchEnded
                                                      : l->onTouchCancelled;
                    if (code != Code::MOVED) l->_claimed.erase(claimedAt);
                    if (call) call(touch, event);
                }
                event->_currentTarget = nullptr;
                if (event->isStopped()) return;
                if (claimed && l->_swallow) {
                    swallowed = true;
                    break;
                }
            }
            if (swallowed) rest.erase(std::remove(rest.begin(), rest.end(), touch), rest.end());
        }
    }
    if (rest.empty()) return;

    for (auto& base : ordered(keyFor(EventListener::Type::TOUCH_ALL_AT_ONCE, {}))) {
        if (!isActive(base.get())) continue;
        auto* l = static_cast<EventListenerTouchAllAtOnce*>(base.get());
        auto call = code == Code::BEGAN   ? l->onTouchesBegan
                    : code == Code::MOVED ? l->onTouchesMoved
                    : code == Code::ENDED ? l->onTouchesEnded
                                          : l->onTouchesCancelled;
        if (!call) continue;
        RefPtr<Node> keepNode(l->_node);
        event->_currentTarget = l->_node;
        call(rest, event);
        event->_currentTarget = nullptr;
        if (event->isStopped()) return;
    }
}

// ---- host input ----

Vec2 EventDispatcher::convertViewToWorld(const Vec2& view) {
    Director* d = Director::getInstance();
    Rect vp = d->getViewportRect();
    float sx = d->getScaleX() > 0 ? d->getScaleX() : 1, sy = d->getScaleY() > 0 ? d->getScaleY() : 1;
    return {(view.x - vp.origin.x) / sx, (d->getFrameSize().height - view.y - vp.origin.y) / sy};
}

Vec2 EventDispatcher::convertWorldToView(const Vec2& world) {
    Director* d = Director::getInstance();
    Rect vp = d->getViewportRect();
    return {world.x * d->getScaleX() + vp.origin.x, d->getFrameSize().height - (world.y * d->getScaleY() + vp.origin.y)};
}

void EventDispatcher::handleTouches(EventTouch::EventCode code, const std::vector<TouchPoint>& points) {
    using Code = EventTouch::EventCode;
    std::vector<Touch*> touches;
    for (const auto& p : points) {
        auto it = _activeTouches.find(p.id);
        if (code == Code::BEGAN) {
            if (it != _activeTouches.end()) {
                log("touch %d began twice; ignored", p.id);
                continue;
            }
            if (_activeTouches.size() >= EventTouch::kMaxTouches) {
                log("touch %d: more than %zu touches at once; ignored", p.id, EventTouch::kMaxTouches);
                continue;
            }
            Touch* t = Touch::create(p.id, Vec2(p.x, p.y));
            _activeTouches[p.id] = t;
            touches.push_back(t);
        } else {
            if (it == _activeTouches.end()) continue;  // a touch that never began (or was ignored)
            it->second->moveTo(Vec2(p.x, p.y));
            touches.push_back(it->second.get());
        }
    }
    if (touches.empty()) return;
    std::vector<RefPtr<Touch>> keep(touches.begin(), touches.end());
    if (code == Code::ENDED || code == Code::CANCELLED)
        for (Touch* t : touches) _activeTouches.erase(t->getID());
    EventTouch event;
    event.setEventCode(code);
    event.setTouches(touches);
    dispatchEvent(&event);
}

void EventDispatcher::handleTouchesBegin(const std::vector<TouchPoint>& p) { handleTouches(EventTouch::EventCode::BEGAN, p); }
void EventDispatcher::handleTouchesMove(const std::vector<TouchPoint>& p) { handleTouches(EventTouch::EventCode::MOVED, p); }
void EventDispatcher::handleTouchesEnd(const std::vector<TouchPoint>& p) { handleTouches(EventTouch::EventCode::ENDED, p); }
void EventDispatcher::handleTouchesCancel(const std::vector<TouchPoint>& p) {
    handleTouches(EventTouch::EventCode::CANCELLED, p);
}

void EventDispatcher::cancelAllTouches() {
    std::vector<TouchPoint> points;
    for (const auto& [id, touch] : _activeTouches) {
        const Vec2 at = touch->getLocationInView();
        points.push_back({id, at.x, at.y});
    }
    if (!points.empty()) handleTouchesCancel(points);
}

void EventDispatcher::dispatchKeyEvent(EventKeyboard::KeyCode key, bool pressed) {
    EventKeyboard event(key, pressed);
    dispatchEvent(&event);
}

void EventDispatcher::handleAccelerationSample(const Acceleration& sample) {
    if (!Device::isAccelerometerEnabled()) return;
    const double interval = Device::getAccelerometerInterval();
    // Float intervals: allow rounding. A timestamp before the last one starts a new run of samples (the
    // sensor was started again), so it is not held back until the old clock is caught up with.
    if (_hasLastAcceleration && sample.timestamp >= _lastAccelerationTime &&
        sample.timestamp - _lastAccelerationTime < interval - 1e-6)
        return;
    _hasLastAcceleration = true;
    _lastAccelerationTime = sample.timestamp;
    EventAcceleration event(sample);
    dispatchEvent(&event);
}

}  // namespace engine
