#pragma once
// Delivers input and custom events to listeners.
//
// Order for one event: fixed-priority listeners below zero (lowest first), then scene-graph listeners
// in reverse draw order (the top-most node first; the notification node is drawn after the running
// scene, so its listeners come before the scene's), then fixed-priority listeners above zero.
// Listeners of one node, or of one fixed priority, keep the order they were added in.
//
// Touches: each touch goes to the one-by-one listeners first (claim and swallow, see
// EventListenerTouchOneByOne); the touches nobody swallowed then go, all together, to the
// all-at-once listeners. stopPropagation() ends the dispatch of the event.
//
// Listeners bound to a node hear events only while the node runs (between onEnter and onExit) and is
// not paused; they go away with the node. Listeners may be added and removed during a dispatch: a
// removed listener is not called any more; an added one hears the next event. Custom events may be
// dispatched from inside a dispatch.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/EventListener.h"
#include "engine/core/Node.h"

namespace engine {

/// The listeners of one kind of event (of one name, for custom events) and their dispatch order.
struct EventListenerList {
    std::vector<RefPtr<EventListener>> listeners;  // in the order added; retired ones until a sweep
    // The dispatch order over the drawn trees `scene` and `overlay` (null until an event needs it). It is
    // mended where something changed: listeners that came, went or changed priority, and the listeners
    // below the nodes that were added, removed or reordered. A dispatch holds the order it reads, so a
    // change made meanwhile goes to a copy.
    std::shared_ptr<std::vector<RefPtr<EventListener>>> order;
    const Node* scene = nullptr;
    const Node* overlay = nullptr;
    std::vector<RefPtr<EventListener>> pending;  // to be put (again) in their place in `order`
    std::vector<const EventListener*> retired;   // listeners retired since (some may be in `order`)
};

class EventDispatcher : public NodeTargetObserver {
public:
    /// The dispatcher of the director (Director::getEventDispatcher()).
    static EventDispatcher* getInstance();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// `priority` must not be 0 (that is the scene graph's).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName, EventListenerCustom::Callback callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type type);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    void setPriority(EventListener* listener, int fixedPriority);

    /// While disabled, nothing is dispatched.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // ---- input from the host (view coordinates: frame pixels, origin at the top left) ----
    struct TouchPoint {
        int id;
        float x, y;
    };
    void handleTouchesBegin(const std::vector<TouchPoint>& points);
    void handleTouchesMove(const std::vector<TouchPoint>& points);
    void handleTouchesEnd(const std::vector<TouchPoint>& points);
    void handleTouchesCancel(const std::vector<TouchPoint>& points);
    /// Touches that are down now.
    size_t getActiveTouchCount() const { return _activeTouches.size(); }
    /// Cancels every touch that is down, where it is now (the view lost its touches).
    void cancelAllTouches();
    void dispatchKeyEvent(EventKeyboard::KeyCode key, bool pressed);
    /// A sample from the accelerometer: dispatched when the accelerometer is enabled (Device) and at
    /// least its interval has passed since the last dispatched sample (by the samples' timestamps).
    void handleAccelerationSample(const Acceleration& sample);

    static Vec2 convertViewToWorld(const Vec2& view);
    static Vec2 convertWorldToView(const Vec2& world);

    /// Registered listeners (tests and debugging).
    size_t getListenerCount() const;
    bool hasEventListener(EventListener::Type type, const std::string& customName = {}) const;

    // NodeTargetObserver
    void nodePaused(Node* node) override { pauseEventListenersForTarget(node, false); }
    void nodeResumed(Node* node) override { resumeEventListenersForTarget(node, false); }
    void nodeDestroyed(Node* node) override;

    ~EventDispatcher() override;

private:
    EventDispatcher();
    static std::string keyFor(EventListener::Type type, const std::string& name);
    static std::string keyFor(const EventListener* listener);
    void addListener(EventListener* listener);
    using Order = std::shared_ptr<const std::vector<RefPtr<EventListener>>>;
    /// The listeners of a key in dispatch order (registered ones of the drawn trees, and fixed ones).
    Order ordered(const std::string& key);
    bool isActive(const EventListener* listener) const;
    bool isClaimant(const EventListenerTouchOneByOne* listener) const;
    /// Takes a listener off the claimants once it holds no touch.
    void dropClaimantIfDone(EventListenerTouchOneByOne* listener);
    /// Numbers the nodes of the running scene and then the notification node in draw order (on the
    /// nodes: _drawEpoch, _drawSerial); kept while neither tree changes and the same two are shown.
    void numberDrawnTrees(Node* scene, Node* overlay);
    void rebuildOrder(EventListenerList& list, Node* scene, Node* overlay);
    void mendOrder(EventListenerList& list, Node* scene, Node* overlay);
    /// Lets go of a list's order (it is built afresh when next needed).
    void dropOrder(EventListenerList& list);
    /// Queues the listener to be put in its place in its list's order, if that order is kept.
    void displace(EventListener* listener);
    /// Reads the nodes moved since the last call and displaces the listeners below them.
    void absorbMovedNodes(const Node* scene, const Node* overlay);
    /// Whether `a` comes before `b` in a dispatch (over the drawn trees `_scene`/`_overlay`).
    bool comesFirst(const EventListener* a, const EventListener* b);
    /// Whether node `a` is drawn before node `b` (both in the drawn trees).
    bool drawnBefore(const Node* a, const Node* b);
    /// The drawn tree `node` is in (0 the running scene's, 1 the notification node's, -1 none); `path`
    /// gets the nodes from that tree's root down to `node`.
    int drawnPath(const Node* node, std::vector<const Node*>& path) const;
    /// Takes a listener off the dispatcher: it hears no more ends, so it lets go of the touches it claimed.
    void retire(EventListener* listener);
    /// Drops retired listeners from the lists.
    void sweep() const;
    void sweepIfMostlyRetired();
    /// Takes a listener out of the node index.
    void unindex(EventListener* listener);
    template <class Fn>
    void forTarget(Node* node, bool recursive, Fn&& fn);
    void dispatchTouch(EventTouch* event);
    void handleTouches(EventTouch::EventCode code, const std::vector<TouchPoint>& points);

    // Mutable for sweep(): dropping retired entries changes no listener anyone can see.
    mutable std::map<std::string, EventListenerList> _listeners;
    mutable size_t _unswept = 0;  // retired listeners still in _listeners
    mutable size_t _listed = 0;   // entries in _listeners, retired ones included
    bool _enabled = true;
    uint64_t _nextOrder = 1;
    std::map<int, RefPtr<Touch>> _activeTouches;
    // The one-by-one listeners holding a touch they claimed (a touch past its beginning goes to these alone).
    std::vector<RefPtr<EventListenerTouchOneByOne>> _claimants;
    uint64_t _drawEpoch = 0;  // the numbering of the drawn trees (Node::_drawEpoch)
    bool _drawNumbered = false;
    size_t _keptOrders = 0;  // lists with an order
    uint64_t _drawNumberedVersion = 0;
    const Node* _drawNumberedScene = nullptr;
    const Node* _drawNumberedOverlay = nullptr;
    // The drawn trees comesFirst() compares in, and its scratch paths.
    const Node* _scene = nullptr;
    const Node* _overlay = nullptr;
    std::vector<const Node*> _pathA, _pathB;
    bool _hasLastAcceleration = false;
    double _lastAccelerationTime = 0;
};

}  // namespace engine
