#pragma once
// The scene-graph node: a transform, children in draw order, a lifecycle, timers and actions.
//
// Children: kept in insertion order; drawing and lifecycle use the order sorted by local z (stable, so
// equal z keeps insertion order; reorderChild moves the child after its new equals).
//
// Lifecycle (a node is "running" between onEnter and onExit):
//   onEnter -> onEnterTransitionDidFinish -> ... -> onExitTransitionDidStart -> onExit -> cleanup
// A node added to a running parent enters at once (and gets onEnterTransitionDidFinish at once when the
// parent's own entering transition has finished); a node removed from a running parent gets
// onExitTransitionDidStart and onExit, then cleanup when removed with cleanup. Overrides must call the
// base version. onEnter enters the children first (in child order) and then resumes the node's timers
// and actions; onExit pauses them and then exits the children. cleanup stops every action and timer
// of the node and its children. Timers and actions set on a node that is not running wait, paused,
// until it enters. Re-parenting a live node (remove without cleanup, add elsewhere) keeps its actions,
// timers and listeners.
//
// Transform (node to parent): translate to the position, rotate about x, then y (the node's 3D tilt),
// then z (setRotation: clockwise degrees), skew, scale, then move the anchor point to the origin. With
// the anchor ignored for position the position places the node's bottom-left corner.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/PtrList.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transform.h"

namespace engine {

class Action;
class ActionManager;
class EventListener;
class Node;
class Renderer;
class Scene;

/// Modules that keep state per node (event listeners) hear when a node pauses, resumes, is cleaned up
/// or is destroyed. Register with Node::addTargetObserver.
class NodeTargetObserver {
public:
    virtual ~NodeTargetObserver() = default;
    virtual void nodePaused(Node*) {}
    virtual void nodeResumed(Node*) {}
    virtual void nodeCleanedUp(Node*) {}
    virtual void nodeDestroyed(Node*) {}
};

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    /// Bits of the flags handed down by visit.
    static constexpr uint32_t FLAGS_TRANSFORM_DIRTY = 1u << 0;
    static constexpr uint32_t FLAGS_CONTENT_SIZE_DIRTY = 1u << 1;

    static Node* create();
    virtual bool init() { return true; }

    // ---- hierarchy -------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T getChildByName(const std::string& name) const { return static_cast<T>(getChildByName(name)); }
    template <class T>
    T getChildByTag(int tag) const { return static_cast<T>(getChildByTag(tag)); }
    /// In insertion order (sorted by z once the node has been visited or entered).
    const std::vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    /// Not for general use: hierarchy changes go through addChild/removeChild.
    void setParent(Node* parent) { _parent = parent; }

    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    /// Sorts the children by local z (stable); visit and onEnter do it when needed.
    virtual void sortAllChildren();
    /// The scene this node belongs to, or nullptr.
    Scene* getScene() const;

    // ---- identity --------------------------------------------------------------------------------
    int getTag() const { return _tag; }
    virtual void setTag(int tag) { _tag = tag; }
    const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    void* getUserData() const { return _userData; }
    void setUserData(void* data) { _userData = data; }
    /// A retained object of the owner's choosing.
    Ref* getUserObject() const { return _userObject; }
    void setUserObject(Ref* object);

    // ---- order -----------------------------------------------------------------------------------
    int getLocalZOrder() const { return _localZOrder; }
    /// Reorders within the parent (as reorderChild).
    virtual void setLocalZOrder(int z);
    float getGlobalZOrder() const { return _globalZOrder; }
    virtual void setGlobalZOrder(float z) { _globalZOrder = z; }
    uint64_t getOrderOfArrival() const { return _orderOfArrival; }

    // ---- geometry --------------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    /// Position as a fraction of the parent's content size (applied when set and on each visit).
    virtual void setNormalizedPosition(const Vec2& position);
    const Vec2& getNormalizedPosition() const { return _normalizedPosition; }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    /// The x scale; logs when x and y differ (read getScaleX/getScaleY then).
    float getScale() const;
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    /// Clockwise, in degrees.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotationZ; }
    /// Tilt about the x axis, degrees (the top leans away from the viewer for positive angles).
    virtual void setRotationX(float degrees);
    float getRotationX() const { return _rotationX; }
    /// Turn about the y axis, degrees.
    virtual void setRotationY(float degrees);
    float getRotationY() const { return _rotationY; }
    /// All three at once: about x, about y, and the 2D rotation.
    void setRotation3D(float xDegrees, float yDegrees, float zDegrees);

    /// Skew angles in degrees: x' = x + tan(skewX)·y, y' = y + tan(skewY)·x.
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    /// The content rectangle in the parent's space (bounding box of the transformed rectangle).
    virtual Rect getBoundingBox() const;

    // ---- look ------------------------------------------------------------------------------------
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    virtual void setOpacity(uint8_t opacity) { _opacity = opacity; }
    uint8_t getOpacity() const { return _opacity; }
    /// The opacity after cascading: multiplied by the parent's displayed opacity while the parent
    /// cascades its opacity.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }
    Color3B getDisplayedColor() const;
    /// Whether this node passes its opacity/colour down to its children (off for plain nodes).
    virtual void setCascadeOpacityEnabled(bool enabled) { _cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    virtual void setCascadeColorEnabled(bool enabled) { _cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }

    // ---- transforms ------------------------------------------------------------------------------
    virtual Mat4 getNodeToParentTransform() const;
    Mat4 getParentToNodeTransform() const;
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const;
    AffineTransform getNodeToParentAffineTransform() const { return getNodeToParentTransform().toAffine(); }
    AffineTransform getNodeToWorldAffineTransform() const { return getNodeToWorldTransform().toAffine(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// As above, with node points measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // ---- drawing ---------------------------------------------------------------------------------
    /// Visits the tree: children with z < 0, then draw(), then the other children. Invisible nodes are
    /// skipped with their children.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    /// Draws this node alone; the default draws nothing.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);

    // ---- lifecycle -------------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    /// Stops every action and timer of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // ---- scheduling ------------------------------------------------------------------------------
    /// Calls update(dt) every frame (priority 0).
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    void schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f, Scheduler::REPEAT_FOREVER, 0.0f); }
    void schedule(SEL_SCHEDULE selector, float interval) { schedule(selector, interval, Scheduler::REPEAT_FOREVER, 0.0f); }
    void schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.0f, 0, delay); }
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;

    void schedule(const Scheduler::Callback& callback, const std::string& key) {
        schedule(callback, 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, key);
    }
    void schedule(const Scheduler::Callback& callback, float interval, const std::string& key) {
        schedule(callback, interval, Scheduler::REPEAT_FOREVER, 0.0f, key);
    }
    void schedule(const Scheduler::Callback& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const Scheduler::Callback& callback, float delay, const std::string& key) {
        schedule(callback, 0.0f, 0, delay, key);
    }
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    /// Pauses / resumes this node's timers, actions and listeners (not its children's).
    virtual void pause();
    virtual void resume();

    Scheduler* getScheduler() const { return _scheduler; }
    void setScheduler(Scheduler* scheduler);
    ActionManager* getActionManager() const { return _actionManager; }
    void setActionManager(ActionManager* manager);

    // ---- actions ---------------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- observers -------------------------------------------------------------------------------
    static void addTargetObserver(NodeTargetObserver* observer);
    static void removeTargetObserver(NodeTargetObserver* observer);
    /// Changes whenever a child is added, removed or reordered anywhere, or a node goes: what is cached
    /// about the draw order of the trees (the touch order) is good while this stays the same.
    static uint64_t getTreeVersion();

protected:
    friend struct ObjectFactory;
    Node();
    ~Node() override;

    /// Called after a child was added (hook for subclasses that track their children).
    virtual void childAdded(Node*) {}
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);
    void markTransformDirty() { _transformDirty = true; }
    void updateAnchorInPoints();
    /// Lifecycle calls go to a snapshot of the children, each kept alive during its call.
    void forEachChildSafely(const std::function<void(Node*)>& fn);

    // What a touch and each lifecycle pass read of every node comes first, beside the reference count:
    // on a large tree, each line of a node read in a pass is a trip to memory.
    Node* _parent = nullptr;
    bool _running = false;
    bool _isTransitionFinished = false;
    bool _reorderChildDirty = false;

private:
    // A node is "listed" while it is in its parent's children (a widget's own parts have the widget as
    // parent but are not listed, and are not drawn as its children are).
    bool _listedChild = false;
    // Its scheduler holds it paused without an entry for it (see Scheduler: a node that exits with
    // nothing scheduled adds nothing there).
    friend class Scheduler;
    bool _pauseHeld = false;
    // What the action manager and the event dispatcher keep for this node, held here so that pausing,
    // resuming, cleaning up or destroying a node reaches its own actions and listeners without a lookup.
    friend class ActionManager;
    friend class EventDispatcher;
    // Entries in other action managers (kept in their maps); once at its largest value it stays there and
    // only means "maybe some", so the maps are asked.
    uint16_t _actionEntriesElsewhere = 0;

protected:
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    std::vector<Node*> _children;

private:
    void* _actionEntry = nullptr;                    // its entry in _actionEntryOwner
    const ActionManager* _actionEntryOwner = nullptr;
    PtrList<EventListener, 1> _boundListeners;       // its registered listeners, in the order they were added
    // Its entry in its scheduler (timers, update, pause), kept by the scheduler: pausing, cleaning up or
    // destroying the node reaches it, or learns there is none, without a lookup.
    void* _schedulerEntry = nullptr;

protected:
    std::string _name;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;

private:
    // Its place in the journal of moved nodes + 1, or 0 (read as it goes): beside what a node's teardown
    // reads of this line anyway.
    uint32_t _movedSlot = 0;

protected:
    int _localZOrder = 0;
    int _tag = INVALID_TAG;
    float _globalZOrder = 0;
    uint64_t _orderOfArrival = 0;

    Vec2 _position;
    Vec2 _normalizedPosition;
    bool _usingNormalizedPosition = false;
    mutable bool _transformDirty = true;  // beside the position: a move writes both
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    bool _ignoreAnchorPointForPosition = false;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotationZ = 0, _rotationX = 0, _rotationY = 0;
    float _skewX = 0, _skewY = 0;

    bool _visible = true;
    uint8_t _opacity = 255;
    Color3B _color = Color3B::WHITE;
    bool _cascadeOpacity = false;
    bool _cascadeColor = false;

    mutable Mat4 _transform;

private:
    // Every node that is added, removed or reordered is noted in a journal until the event dispatcher
    // reads it (Node::takeMovedNodes), so the touch order is mended where the tree changed.
    uint64_t _drawEpoch = 0;   // the dispatcher's last numbering of the drawn trees this node was in
    uint32_t _drawSerial = 0;  // its number in that numbering (draw order)
    static void noteMoved(Node* node);
    static void forgetMoved(Node* node);
    /// The journal is kept only while the dispatcher keeps an order to mend; off, it is emptied.
    static void setMovesNoted(bool noted);
    /// The nodes added, removed or reordered since the last call (none destroyed meanwhile), once each.
    static std::vector<Node*> takeMovedNodes();
};

}  // namespace engine
