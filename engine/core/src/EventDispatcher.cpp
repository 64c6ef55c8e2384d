#include "engine/core/EventDispatcher.h"

#include <algorithm>

#include "engine/core/Device.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "Prefetch.h"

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
    EventListenerList& list = _listeners[keyFor(listener)];
    list.listeners.emplace_back(listener);
    listener->_list = &list;
    ++_listed;
    if (listener->_node) listener->_node->_boundListeners.push_back(listener);
    displace(listener);
}

void EventDispatcher::sweep() const {
    if (_unswept == 0) return;
    _unswept = 0;
    // On a large scene the listeners are a wait on memory each: those a few places on are fetched whole
    // (a touch listener's size; the retired ones go here, and a listener's destruction reads all of it).
    for (auto& [key, list] : _listeners) {
        std::vector<RefPtr<EventListener>>& v = list.listeners;
        const size_t count = v.size();
        size_t kept = 0;
        for (size_t i = 0; i < count; ++i) {
            if (i + 8 < count) detail::fetchAhead(v[i + 8].get(), sizeof(EventListenerTouchOneByOne));
            EventListener* l = v[i].get();
            if (l->_registered) {
                if (kept != i) v[kept] = std::move(v[i]);
                ++kept;
                continue;
            }
            l->_listed = false;
            l->_list = nullptr;
            --_listed;
        }
        v.resize(kept);
    }
}

void EventDispatcher::displace(EventListener* l) {
    EventListenerList* list = l->_list;
    if (!list || !list->order || l->_unplaced) return;
    l->_unplaced = true;
    list->pending.emplace_back(l);
    // Many changes at once (a scene built while another runs): building the order afresh is cheaper,
    // and nothing piles up while no event comes.
    if (list->pending.size() > 64 && list->pending.size() * 4 > list->order->size()) dropOrder(*list);
}

void EventDispatcher::dropOrder(EventListenerList& list) {
    for (auto& l : list.pending) l->_unplaced = false;
    list.pending.clear();
    list.retired.clear();
    if (!list.order) return;
    list.order.reset();
    // With no order to mend, the tree's changes need not be noted (an order is built from the trees).
    if (--_keptOrders == 0) Node::setMovesNoted(false);
}

// Retired listeners are swept at the next read of the lists, and also once they are most of the lists,
// so that they do not pile up while nothing is dispatched (scenes come and go without a touch).
void EventDispatcher::sweepIfMostlyRetired() {
    if (_unswept * 2 > _listed) sweep();
}

void EventDispatcher::unindex(EventListener* l) {
    if (l->_node) l->_node->_boundListeners.erase(l);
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
    if (EventListenerList* list = l->_list; list && list->order) {
        // It leaves the order at the next mend; an order that is mostly retired listeners goes.
        list->retired.push_back(l);
        if (list->retired.size() > 64 && list->retired.size() * 2 > list->order->size()) dropOrder(*list);
    }
    l->_registered = false;
    ++_unswept;
    if (l->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
        auto* touch = static_cast<EventListenerTouchOneByOne*>(l);
        touch->_claimed.clear();
        dropClaimantIfDone(touch);
    }
}

// A removed listener is only marked (retired); its entry leaves the lists at the next sweep, before the
// lists are read again, so removing the listeners of many nodes one by one is not quadratic.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_registered) return;
    retire(listener);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    for (auto& [key, list] : _listeners)
        for (auto& l : list.listeners)
            if (l->_registered && l->getType() == type) retire(l.get());
    sweep();
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    auto it = _listeners.find(keyFor(EventListener::Type::CUSTOM, eventName));
    if (it == _listeners.end()) return;
    for (auto& l : it->second.listeners)
        if (l->_registered) retire(l.get());
    sweep();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& [key, list] : _listeners)
        for (auto& l : list.listeners)
            if (l->_registered) retire(l.get());
    for (auto& [key, list] : _listeners) {
        dropOrder(list);
        for (auto& l : list.listeners) {
            l->_listed = false;
            l->_list = nullptr;
        }
    }
    _listeners.clear();
    _unswept = 0;
    _listed = 0;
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
    constexpr size_t kFew = 4;
    const size_t count = node->_boundListeners.size();
    EventListener* few[kFew];
    std::vector<EventListener*> many;
    EventListener** doomed = few;
    if (count > kFew) {
        many.assign(node->_boundListeners.begin(), node->_boundListeners.end());
        doomed = many.data();
    } else {
        std::copy(node->_boundListeners.begin(), node->_boundListeners.end(), few);
    }
    node->_boundListeners.clear();
    for (size_t i = 0; i < count; ++i) {
        EventListener* l = doomed[i];
        if (l->_registered) retire(l);
        l->_node = nullptr;
    }
    sweepIfMostlyRetired();
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    if (!listener || !listener->_registered || listener->_node) return;
    if (fixedPriority == 0) return ENGINE_MISUSE("fixed priority 0 belongs to the scene graph");
    listener->_fixedPriority = fixedPriority;
    displace(listener);
}

size_t EventDispatcher::getListenerCount() const {
    sweep();
    size_t n = 0;
    for (const auto& [key, list] : _listeners) n += list.listeners.size();
    return n;
}

bool EventDispatcher::hasEventListener(EventListener::Type type, const std::string& customName) const {
    sweep();
    auto it = _listeners.find(keyFor(type, customName));
    return it != _listeners.end() && !it->second.listeners.empty();
}

// ---- ordering ----
//
// Each list keeps its dispatch order and mends it where something changed, so the first event after a
// change costs what changed: a listener that comes or gets a new priority is put in its place by a
// binary search, one that goes is dropped, and the listeners below a node that was added, removed or
// reordered are taken out and put back where the node now is (or left out, outside the drawn trees).
// The order is built afresh only when other trees are shown or most of it changed.

namespace {
bool siblingDrawnFirst(const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}
}  // namespace

void EventDispatcher::numberDrawnTrees(Node* scene, Node* overlay) {
    const uint64_t version = Node::getTreeVersion();
    if (_drawNumbered && version == _drawNumberedVersion && scene == _drawNumberedScene &&
        overlay == _drawNumberedOverlay)
        return;
    const uint64_t epoch = ++_drawEpoch;
    uint32_t next = 0;
    // Draw order: the children below zero, the node, then the other children, children sorted by local
    // z and then arrival as drawing sorts them (a copy is sorted where the node has not sorted them yet).
    auto number = [&](auto& self, Node* node) -> void {
        const std::vector<Node*>* children = &node->_children;
        std::vector<Node*> sorted;
        if (node->_reorderChildDirty) {
            sorted = node->_children;
            std::stable_sort(sorted.begin(), sorted.end(), siblingDrawnFirst);
            children = &sorted;
        }
        size_t i = 0;
        for (; i < children->size() && (*children)[i]->_localZOrder < 0; ++i) self(self, (*children)[i]);
        node->_drawEpoch = epoch;
        node->_drawSerial = next++;
        for (; i < children->size(); ++i) self(self, (*children)[i]);
    };
    if (scene) number(number, scene);
    if (overlay) number(number, overlay);
    _drawNumbered = true;
    _drawNumberedVersion = version;
    _drawNumberedScene = scene;
    _drawNumberedOverlay = overlay;
}

void EventDispatcher::rebuildOrder(EventListenerList& list, Node* scene, Node* overlay) {
    dropOrder(list);
    auto order = std::make_shared<std::vector<RefPtr<EventListener>>>();
    const bool sceneGraph = std::any_of(list.listeners.begin(), list.listeners.end(),
                                        [](const auto& l) { return l->_registered && l->_node; });
    if (sceneGraph) numberDrawnTrees(scene, overlay);
    order->reserve(list.listeners.size());
    for (const auto& l : list.listeners) {
        if (!l->_registered) continue;
        if (l->_node && l->_node->_drawEpoch != _drawEpoch) continue;  // outside the drawn trees: not served
        order->push_back(l);
    }
    auto band = [](const EventListener* l) { return l->_node ? 1 : (l->_fixedPriority < 0 ? 0 : 2); };
    std::stable_sort(order->begin(), order->end(), [&](const auto& a, const auto& b) {
        int ba = band(a.get()), bb = band(b.get());
        if (ba != bb) return ba < bb;
        if (ba == 1) {
            if (a->_node->_drawSerial != b->_node->_drawSerial)
                return a->_node->_drawSerial > b->_node->_drawSerial;  // drawn later = on top = first
        } else if (a->_fixedPriority != b->_fixedPriority) {
            return a->_fixedPriority < b->_fixedPriority;
        }
        return a->_order < b->_order;
    });
    list.order = std::move(order);
    list.scene = scene;
    list.overlay = overlay;
    if (_keptOrders++ == 0) Node::setMovesNoted(true);
}

int EventDispatcher::drawnPath(const Node* node, std::vector<const Node*>& path) const {
    path.clear();
    int tree = -1;
    for (const Node* n = node; n; n = n->_parent) {
        path.push_back(n);
        if (n == _overlay) {
            tree = 1;
            break;
        }
        if (n == _scene) {
            tree = 0;
            break;
        }
        if (!n->_listedChild) break;  // a tree of its own, or a widget's own part: not drawn as a child
    }
    std::reverse(path.begin(), path.end());
    return tree;
}

bool EventDispatcher::drawnBefore(const Node* a, const Node* b) {
    const int ta = drawnPath(a, _pathA), tb = drawnPath(b, _pathB);
    if (ta != tb) return ta < tb;
    const size_t na = _pathA.size(), nb = _pathB.size();
    size_t i = 0;
    while (i < na && i < nb && _pathA[i] == _pathB[i]) ++i;
    if (i == 0) return _pathA[0] < _pathB[0];  // two undrawn trees: any fixed order
    if (i == na && i == nb) return false;
    if (i == na) return _pathB[i]->_localZOrder >= 0;  // `a` holds `b`: drawn before its children of z >= 0
    if (i == nb) return _pathA[i]->_localZOrder < 0;
    return siblingDrawnFirst(_pathA[i], _pathB[i]);
}

bool EventDispatcher::comesFirst(const EventListener* a, const EventListener* b) {
    auto band = [](const EventListener* l) { return l->_node ? 1 : (l->_fixedPriority < 0 ? 0 : 2); };
    const int ba = band(a), bb = band(b);
    if (ba != bb) return ba < bb;
    if (ba == 1) {
        if (a->_node != b->_node) return drawnBefore(b->_node, a->_node);  // drawn later = on top = first
    } else if (a->_fixedPriority != b->_fixedPriority) {
        return a->_fixedPriority < b->_fixedPriority;
    }
    return a->_order < b->_order;
}

void EventDispatcher::mendOrder(EventListenerList& list, Node* scene, Node* overlay) {
    if (list.order.use_count() > 1)  // a dispatch reads it: change a copy
        list.order = std::make_shared<std::vector<RefPtr<EventListener>>>(*list.order);
    std::vector<RefPtr<EventListener>>& order = *list.order;
    // Out go the retired listeners and those to be placed again, found by their addresses alone (the
    // rest of the order is not read).
    std::vector<const EventListener*> leaving(list.retired.begin(), list.retired.end());
    for (const auto& l : list.pending) leaving.push_back(l.get());
    std::sort(leaving.begin(), leaving.end());
    std::erase_if(order, [&](const RefPtr<EventListener>& l) {
        return std::binary_search(leaving.begin(), leaving.end(), l.get()) && (!l->_registered || l->_unplaced);
    });
    list.retired.clear();
    _scene = scene;
    _overlay = overlay;
    std::vector<RefPtr<EventListener>> incoming;
    for (auto& l : list.pending) {
        if (!l->_unplaced) continue;  // queued twice
        l->_unplaced = false;
        if (!l->_registered || l->_list != &list) continue;
        if (l->_node && drawnPath(l->_node, _pathA) < 0) continue;  // outside the drawn trees: not served
        incoming.push_back(std::move(l));
    }
    list.pending.clear();
    auto first = [this](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        return comesFirst(a.get(), b.get());
    };
    if (incoming.size() <= 8) {
        for (auto& l : incoming) order.insert(std::upper_bound(order.begin(), order.end(), l, first), std::move(l));
        return;
    }
    std::sort(incoming.begin(), incoming.end(), first);
    std::vector<RefPtr<EventListener>> merged;
    merged.reserve(order.size() + incoming.size());
    std::merge(std::make_move_iterator(order.begin()), std::make_move_iterator(order.end()),
               std::make_move_iterator(incoming.begin()), std::make_move_iterator(incoming.end()),
               std::back_inserter(merged), first);
    order.swap(merged);
}

void EventDispatcher::absorbMovedNodes(const Node* scene, const Node* overlay) {
    bool kept = false;
    for (auto& [key, list] : _listeners) {
        if (!list.order) continue;
        if (list.scene != scene || list.overlay != overlay) dropOrder(list);  // other trees are shown now
        else kept = true;
    }
    const std::vector<Node*> moved = Node::takeMovedNodes();
    if (!kept) return;
    // Every listener below a moved node may have a new place, or none (outside the drawn trees).
    std::vector<Node*> stack;
    for (Node* top : moved) {
        stack.push_back(top);
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            for (EventListener* l : n->_boundListeners) displace(l);
            stack.insert(stack.end(), n->_children.begin(), n->_children.end());
        }
    }
}

EventDispatcher::Order EventDispatcher::ordered(const std::string& key) {
    static const Order none = std::make_shared<const std::vector<RefPtr<EventListener>>>();
    sweep();
    Director* director = Director::getInstance();
    Node* scene = director->getRunningScene();
    Node* overlay = director->getNotificationNode();
    absorbMovedNodes(scene, overlay);
    auto it = _listeners.find(key);
    if (it == _listeners.end() || it->second.listeners.empty()) return none;
    EventListenerList& list = it->second;
    if (!list.order) rebuildOrder(list, scene, overlay);
    else if (!list.pending.empty() || !list.retired.empty()) mendOrder(list, scene, overlay);
    return list.order;
}

bool EventDispatcher::isClaimant(const EventListenerTouchOneByOne* l) const {
    return std::find(_claimants.begin(), _claimants.end(), l) != _claimants.end();
}

void EventDispatcher::dropClaimantIfDone(EventListenerTouchOneByOne* l) {
    if (!l->_claimed.empty()) return;
    auto it = std::find(_claimants.begin(), _claimants.end(), l);
    if (it != _claimants.end()) _claimants.erase(it);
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
    const Order order = ordered(key);
    for (auto& l : *order) {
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

    const Order oneByOneOrder = ordered(keyFor(EventListener::Type::TOUCH_ONE_BY_ONE, {}));
    const std::vector<RefPtr<EventListener>>& oneByOne = *oneByOneOrder;
    // A touch that ends is no listener's any more, also of those that did not hear the end (paused, removed
    // or below a swallower), so nothing keeps it alive.
    struct ForgetEnded {
        EventDispatcher* dispatcher;
        const std::vector<RefPtr<Touch>>& touches;
        bool ended;
        ~ForgetEnded() {
            if (!ended) return;
            const std::vector<RefPtr<EventListenerTouchOneByOne>> claimants = dispatcher->_claimants;
            for (auto& l : claimants) {
                std::erase_if(l->_claimed, [&](const RefPtr<Touch>& t) {
                    return std::find(touches.begin(), touches.end(), t) != touches.end();
                });
                dispatcher->dropClaimantIfDone(l.get());
            }
        }
    } forgetEnded{this, keepTouches, code == Code::ENDED || code == Code::CANCELLED};
    if (!oneByOne.empty()) {
        for (Touch* touch : event->getTouches()) {
            bool swallowed = false;
            for (auto& base : oneByOne) {
                auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
                // Past its beginning a touch is heard by its claimant alone: the others are passed over
                // without a look at them.
                if (code != Code::BEGAN && !isClaimant(l)) continue;
                if (!isActive(l)) continue;
                RefPtr<Node> keepNode(l->_node);
                event->_currentTarget = l->_node;
                bool claimed = false;
                if (code == Code::BEGAN) {
                    auto call = l->onTouchBegan;
                    claimed = call(touch, event);
                    if (claimed && l->_registered) {
                        l->_claimed.emplace_back(touch);
                        if (!isClaimant(l)) _claimants.emplace_back(l);
                    }
                } else if (auto claimedAt = std::find(l->_claimed.begin(), l->_claimed.end(), touch);
                           claimedAt != l->_claimed.end()) {
                    claimed = true;
                    auto call = code == Code::MOVED ? l->onTouchMoved
                                : code == Code::ENDED ? l->onTouchEnded
                                                      : l->onTouchCancelled;
                    if (code != Code::MOVED) {
                        l->_claimed.erase(claimedAt);
                        dropClaimantIfDone(l);
                    }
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

    const Order allAtOnce = ordered(keyFor(EventListener::Type::TOUCH_ALL_AT_ONCE, {}));
    for (auto& base : *allAtOnce) {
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
