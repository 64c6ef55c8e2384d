/*
 * Keeps the scene tree: owned child lists with unowned parent links, transforms, displayed colour
 * and opacity, the lifecycle passes, and each node's timers and actions. Structural changes raise
 * a global tree version and, while noting is on, put the affected node in a global moved list.
 * Lifecycle calls run down the tree over retained snapshots, so callbacks may change the child
 * lists. Whether a node is running decides whether its new timers and actions start paused.
 * Visiting sorts the children if needed and draws in z order, with transforms recomputed only when
 * dirty.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "Prefetch.h"

namespace engine {

namespace {
// Shared by the whole program, so a later arrival has a higher number whichever parent it joins.
uint64_t g_arrivalCounter = 0;
uint64_t g_treeVersion = 0;  // see Node::getTreeVersion

std::vector<Node*>& movedNodes() {  // see Node::noteMoved
    static auto* list = new std::vector<Node*>();  // outlives every node
    return *list;
}

struct Observers {
    std::vector<NodeTargetObserver*> list;
    int notifying = 0;  // notifications under way (an observer may cause another one)
    bool holes = false; // observers that went during a notification, left as null until it ends
};

Observers& observers() {
    static auto* o = new Observers();  // outlives every node
    return *o;
}

// Called for each node that pauses, resumes, is cleaned up or goes, so it copies nothing: an observer
// that unregisters meanwhile is left out, one that registers meanwhile hears the next notification.
template <class F>
void notifyObservers(F&& f) {
    Observers& o = observers();
    // The count is fixed up front and the list read by index, so an observer appended during the
    // loop neither disturbs it nor gets called by it.
    const size_t count = o.list.size();
    ++o.notifying;
    for (size_t i = 0; i < count; ++i)
        if (NodeTargetObserver* observer = o.list[i]) f(observer);
    // Only the outermost notification closes the gaps; doing so in a nested one would shift
    // entries under the loops still running.
    if (--o.notifying == 0 && o.holes) {
        std::erase(o.list, nullptr);
        o.holes = false;
    }
}
}  // namespace

Node* Node::create() { return createObject<Node>(); }

Node::Node() {
    Director* d = Director::getInstance();
    _scheduler = d->getScheduler();
    // Each node holds its own reference to its scheduler and action manager, released in the
    // destructor or when a setter replaces them.
    _scheduler->retain();
    _actionManager = d->getActionManager();
    _actionManager->retain();
}

uint64_t Node::getTreeVersion() { return g_treeVersion; }

namespace {
bool g_notingMoves = false;
}  // namespace

void Node::setMovesNoted(bool noted) {
    g_notingMoves = noted;
    // Drains the list so that no node keeps a slot number into it after noting stops.
    if (!noted) takeMovedNodes();
}

void Node::noteMoved(Node* node) {
    if (!g_notingMoves || node->_movedSlot) return;
    movedNodes().push_back(node);
    // The slot is the list position plus one, so 0 can mean "not listed". A node already listed is
    // not added twice.
    node->_movedSlot = static_cast<uint32_t>(movedNodes().size());
}

// Removes a node in constant time by moving the last entry into its place. From [A, B, C],
// forgetting A puts C in slot 1 and leaves [C, B].
void Node::forgetMoved(Node* node) {
    if (!node->_movedSlot) return;
    Node* last = movedNodes().back();
    movedNodes()[node->_movedSlot - 1] = last;
    last->_movedSlot = node->_movedSlot;
    movedNodes().pop_back();
    // Has to come last: when the node is itself the last entry, the line that updates the moved
    // entry writes its slot again.
    node->_movedSlot = 0;
}

std::vector<Node*> Node::takeMovedNodes() {
    std::vector<Node*> moved;
    moved.swap(movedNodes());
    // Clearing the slots lets these nodes be noted again. The returned pointers carry no
    // reference, and a node destroyed from now on is no longer taken out of them.
    for (Node* n : moved) n->_movedSlot = 0;
    return moved;
}

Node::~Node() {
    ++g_treeVersion;
    // The moved list holds bare pointers, so a node must leave it before it goes.
    forgetMoved(this);
    // A tree that goes lets its nodes go one after another, each a wait on memory on a large scene: what
    // a node's teardown reads of it is fetched for the child a few places on, and its first listener
    // (found through the child's lines fetched before) for the one nearer.
    const size_t count = _children.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 8 < count) {
            const Node* ahead = _children[i + 8];
            detail::fetchAhead(ahead, static_cast<size_t>(reinterpret_cast<const char*>(&ahead->_userObject + 1) -
                                                          reinterpret_cast<const char*>(ahead)));
        }
        if (i + 4 < count)
            if (const Node* next = _children[i + 4]; !next->_boundListeners.empty())
                detail::fetchAhead(next->_boundListeners[0], sizeof(EventListenerTouchOneByOne));
        Node* child = _children[i];
        child->_parent = nullptr;
        child->_listedChild = false;
        noteMoved(child);  // it goes on (someone else holds it) as a tree of its own
        // Drops the reference taken in insertChild. If it was the last one, the child's own
        // destructor takes it off the moved list again.
        child->release();
    }
    _children.clear();
    if (_userObject) _userObject->release();
    // The action manager keeps a reference to nodes with actions, so only timers can be left here.
    _scheduler->unscheduleAllForNode(this);
    // Observers get the address of a node already in its destructor: its children are released and
    // its timers gone.
    notifyObservers([this](NodeTargetObserver* o) { o->nodeDestroyed(this); });
    _actionManager->release();
    _scheduler->release();
}

void Node::addTargetObserver(NodeTargetObserver* observer) {
    auto& list = observers().list;
    // Null and repeated registrations are ignored, so an observer is called at most once per
    // notification.
    if (observer && std::find(list.begin(), list.end(), observer) == list.end()) list.push_back(observer);
}

void Node::removeTargetObserver(NodeTargetObserver* observer) {
    Observers& o = observers();
    if (o.notifying) {
        // Nulled in place instead of erased, because erasing would shift the entries that a
        // running loop reads by index.
        std::replace(o.list.begin(), o.list.end(), observer, static_cast<NodeTargetObserver*>(nullptr));
        o.holes = true;
    } else {
        std::erase(o.list, observer);
    }
}

// ---- hierarchy -----------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0, child ? child->_tag : INVALID_TAG); }

void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->_tag : INVALID_TAG); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        ENGINE_MISUSE("addChild: null child");
        return;
    }
    child->_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) {
        ENGINE_MISUSE("addChild: null child");
        return;
    }
    // This overload sets the name and leaves the child's tag as it was.
    child->_name = name;
    insertChild(child, localZOrder);
}

// Shared end of the addChild overloads, taking a child that is not null. It refuses a child that
// has a parent, links and marks the node completely, and only then runs callbacks, so onEnter sees
// the finished tree.
void Node::insertChild(Node* child, int z) {
    if (child->_parent) {
        ENGINE_MISUSE("addChild: the node already has a parent");
        return;
    }
    // The walk starts at this node, so adding a node to itself is caught as well as adding one of
    // its ancestors. Either would make a reference cycle and an endless parent walk.
    for (const Node* n = this; n; n = n->_parent)
        if (n == child) {
            ENGINE_MISUSE("addChild: a node cannot be added below itself");
            return;
        }
    child->retain();
    _children.push_back(child);
    ++g_treeVersion;
    child->_localZOrder = z;
    child->_orderOfArrival = ++g_arrivalCounter;
    child->_parent = this;
    child->_listedChild = true;
    noteMoved(child);
    child->markTransformDirty();
    // Sorting waits for the next sortAllChildren, so adding many children costs one sort.
    _reorderChildDirty = true;
    if (_running) {
        child->onEnter();
        // A child joining after the transition has finished gets the call it missed; one joining
        // earlier gets it with the parent's pass.
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }
    childAdded(child);
}

Node* Node::getChildByTag(int tag) const {
    // INVALID_TAG matches nothing, even though children may carry it. With duplicate tags the
    // first in the current child order is returned.
    if (tag == INVALID_TAG) return nullptr;
    for (Node* c : _children)
        if (c->_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* c : _children)
        if (c->_name == name) return c;
    return nullptr;
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    (void)index;
    // The callbacks below may drop other references to the child, so this one keeps it alive until
    // the function returns.
    RefPtr<Node> keep(child);
    // Exit and cleanup run while the child is still linked, so its callbacks can reach the parent.
    if (_running && child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The child's own callbacks may have moved it meanwhile: look it up again.
    auto it = std::find(_children.begin(), _children.end(), child);
    // A callback has already detached the child, and the list's reference was released then;
    // releasing again would be one too many.
    if (it == _children.end()) return;
    _children.erase(it);
    ++g_treeVersion;
    child->_parent = nullptr;
    child->_listedChild = false;
    noteMoved(child);
    // Gives up the list's reference; the local one is still held.
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) {
        ENGINE_MISUSE("removeChild: null child");
        return;
    }
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) {
        ENGINE_MISUSE("removeChild: the node is not a child of this node (removed twice?)");
        return;
    }
    detachChild(child, static_cast<size_t>(it - _children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
    else log("Node::removeChildByTag: no child with tag %d", tag);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
    else log("Node::removeChildByName: no child named \"%s\"", name.c_str());
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // Taking the list away first means callbacks see a parent without children, and a child they
    // add goes into the fresh list and stays. The references move along with the local vector and
    // are released one by one below.
    children.swap(_children);
    if (!children.empty()) ++g_treeVersion;
    for (Node* child : children) {
        child->_listedChild = false;
        noteMoved(child);
    }
    for (Node* child : children) {
        if (_running && child->_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        // Cleared only after the callbacks, so getParent-style walks still work inside them.
        child->_parent = nullptr;
        child->release();
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (!_parent) {
        ENGINE_MISUSE("removeFromParent: the node has no parent (removed twice?)");
        return;
    }
    // May destroy this node if the parent held the last reference, so nothing may touch it
    // afterwards.
    _parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) {
        ENGINE_MISUSE("reorderChild: not a child of this node");
        return;
    }
    child->_localZOrder = localZOrder;
    // A fresh arrival number puts the child behind siblings with the same z. With A and B both at
    // 0, reordering A to 0 gives B, A.
    child->_orderOfArrival = ++g_arrivalCounter;
    ++g_treeVersion;
    noteMoved(child);
    _reorderChildDirty = true;
}

void Node::setLocalZOrder(int z) {
    // Goes through the parent so that arrival order, tree version and the sort flag change too.
    // Without a parent there is nothing to sort, and the value waits for addChild.
    if (_parent) _parent->reorderChild(this, z);
    else _localZOrder = z;
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        // Lower z comes first and equal z falls back to arrival: (z 1, arrival 5), (z 0, arrival
        // 9), (z 1, arrival 3) sorts to arrivals 9, 3, 5.
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderChildDirty = false;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    // Null when the topmost node is not a Scene, as in a tree that has not been attached to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setUserObject(Ref* object) {
    // Retain before release, so that setting the object already held cannot destroy it in between.
    if (object) object->retain();
    if (_userObject) _userObject->release();
    _userObject = object;
}

namespace {
// The node whose subtree the running lifecycle pass walks once the current node's children are done
// (null when none is known). Each pass sets it for the child it calls and puts it back when its loop
// ends; it is only ever used to fetch memory ahead, and always names a node that an enclosing pass
// holds a reference to. Lifecycle passes run on the engine thread only.
Node* g_walkedNext = nullptr;

// Saves the hint on construction and restores it on scope exit, so nested passes do not leave
// theirs behind.
struct WalkedNextScope {
    Node* saved = g_walkedNext;
    ~WalkedNextScope() { g_walkedNext = saved; }
};
}  // namespace

// Calls fn for the children present at the start, each retained until the whole loop is over. A
// callback may add, remove or reorder children: additions are not called, and removed ones still
// are, which is why callers check the running state where it matters.
void Node::forEachChildSafely(const std::function<void(Node*)>& fn) {
    const size_t count = _children.size();
    if (count == 0) return;  // most nodes: nothing to copy
    // A snapshot on the stack for a few children (no allocation per parent per lifecycle call).
    constexpr size_t kOnStack = 16;
    Node* onStack[kOnStack];
    std::vector<Node*> onHeap;
    Node** snapshot = onStack;
    if (count > kOnStack) {
        onHeap.assign(_children.begin(), _children.end());
        snapshot = onHeap.data();
    } else {
        std::copy(_children.begin(), _children.end(), onStack);
    }
    // On a large tree each child of a pass is a wait on memory. While the children are retained, the rest
    // of what a pass reads of them (up to their listeners) is fetched; while one child's call runs, the
    // action entry and first listener of a child a few places on (what pausing, resuming and cleaning it
    // up reach); and, spread over this loop, the children of the subtree the pass walks next, so that its
    // loop finds them at hand (a group of leaves after a group of leaves, as scenes are built, streams
    // instead of waiting at the start of each group).
    auto fetchHead = [](const Node* n) {
        __builtin_prefetch(n, 1);
        __builtin_prefetch(reinterpret_cast<const char*>(n) + 64, 1);
        __builtin_prefetch(reinterpret_cast<const char*>(&n->_boundListeners + 1) - 1, 1);
    };
    WalkedNextScope walk;
    Node* const after = walk.saved;
    const size_t afterCount = after ? after->_children.size() : 0;
    constexpr size_t kMostPerCall = 8;
    // Rounded up so that the next subtree's children are spread over this loop: 10 children here
    // and 35 there give (35 + 9) / 10 = 4 per call, at most 8. Without a next node, or with one
    // that has no children, it is 0 and the block that reads that node is skipped.
    const size_t perCall = std::min(kMostPerCall, (afterCount + count - 1) / count);
    for (size_t i = 0; i < count; ++i) {
        // All are retained before the first call, since that call may already remove a later
        // sibling.
        snapshot[i]->retain();
        __builtin_prefetch(reinterpret_cast<const char*>(snapshot[i]) + 64);
        __builtin_prefetch(reinterpret_cast<const char*>(&snapshot[i]->_boundListeners + 1) - 1);
    }
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            const Node* next = snapshot[i + kAhead];
            if (next->_actionEntry) __builtin_prefetch(next->_actionEntry, 1);
            if (!next->_boundListeners.empty()) __builtin_prefetch(next->_boundListeners[0], 1);
        }
        if (perCall) {
            // Read afresh each time: a call may change that node's children (what is fetched is only a guess).
            Node* const* kids = after->_children.data();
            const size_t kidCount = after->_children.size();
            // Call i covers children i * perCall up to the next multiple, cut to the current
            // count; with 4 per call, call 2 fetches children 8 to 11. If the list has shrunk
            // below the start, the loop does not run.
            for (size_t k = i * perCall, end = std::min(kidCount, k + perCall); k < end; ++k) {
                if (k % 8 == 0) __builtin_prefetch(kids + std::min(kidCount - 1, k + 16));
                fetchHead(kids[k]);
            }
        }
        // While a child is being walked its next sibling is the hint; the last child passes on the
        // one from the enclosing pass.
        g_walkedNext = i + 1 < count ? snapshot[i + 1] : after;
        fn(snapshot[i]);
    }
    for (size_t i = 0; i < count; ++i) snapshot[i]->release();
}

// ---- geometry ------------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    _position = position;
    // An explicit position ends normalized positioning; otherwise the next transform would
    // overwrite it from the parent's size.
    _usingNormalizedPosition = false;
    markTransformDirty();
}

void Node::setNormalizedPosition(const Vec2& position) {
    _normalizedPosition = position;
    _usingNormalizedPosition = true;
    markTransformDirty();
}

void Node::updateAnchorInPoints() {
    // Derived from both size and anchor, so the setters of each call this before the transform is
    // rebuilt. A 100 by 50 node anchored at (0.5, 0.5) gets (50, 25).
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    updateAnchorInPoints();
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    updateAnchorInPoints();
    markTransformDirty();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    _scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    _scaleY = scaleY;
    markTransformDirty();
}

float Node::getScale() const {
    if (_scaleX != _scaleY) log("Node::getScale: x and y scales differ; returning the x scale");
    return _scaleX;
}

void Node::setRotation(float degrees) {
    _rotationZ = degrees;
    markTransformDirty();
}

void Node::setRotationX(float degrees) {
    _rotationX = degrees;
    markTransformDirty();
}

void Node::setRotationY(float degrees) {
    _rotationY = degrees;
    markTransformDirty();
}

void Node::setRotation3D(float xDegrees, float yDegrees, float zDegrees) {
    setRotationX(xDegrees);
    setRotationY(yDegrees);
    setRotation(zDegrees);
}

void Node::setSkewX(float degrees) {
    _skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    _skewY = degrees;
    markTransformDirty();
}

Rect Node::getBoundingBox() const {
    // The box is in the parent's space: the content rectangle put through this node's own
    // transform.
    return getNodeToParentTransform().transformRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// ---- look ----------------------------------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
    if (_parent && _parent->_cascadeOpacity)
        return static_cast<uint8_t>(_opacity * _parent->getDisplayedOpacity() / 255);
    return _opacity;
}

Color3B Node::getDisplayedColor() const {
    // The walk stops at the first parent that does not cascade colour, so tints further up have no
    // effect here.
    if (_parent && _parent->_cascadeColor) {
        Color3B p = _parent->getDisplayedColor();
        return {static_cast<uint8_t>(_color.r * p.r / 255), static_cast<uint8_t>(_color.g * p.g / 255),
                static_cast<uint8_t>(_color.b * p.b / 255)};
    }
    return _color;
}

// ---- transforms ----------------------------------------------------------------------------------

Mat4 Node::getNodeToParentTransform() const {
    // Normalized positions are resolved here, on demand, so a changed parent size is picked up
    // without the parent telling its children. With a parent of 800 by 600, (0.5, 0.25) becomes
    // (400, 150), and the cached matrix is rebuilt only if that differs from the stored position.
    if (_usingNormalizedPosition && _parent) {
        const Size& ps = _parent->getContentSize();
        Vec2 p(ps.width * _normalizedPosition.x, ps.height * _normalizedPosition.y);
        if (p != _position) {
            const_cast<Node*>(this)->_position = p;
            _transformDirty = true;
        }
    }
    if (!_transformDirty) return _transform;
    float x = _position.x, y = _position.y;
    // The last translation below subtracts the anchor; adding it here cancels that for an
    // unscaled, unrotated node. With anchor (50, 25) and position (200, 100), the node's origin
    // lands on (200, 100) when the anchor is ignored and on (150, 75) when it is not.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    // Factors are appended on the right, so a point meets them in reverse: anchor shift, scale,
    // skew, rotations, then position. Changing this order changes how the parts combine. Identity
    // parts are skipped to save multiplications.
    Mat4 m = Mat4::translation(x, y);
    if (_rotationX != 0) m = m * Mat4::rotationX(degreesToRadians(_rotationX));
    if (_rotationY != 0) m = m * Mat4::rotationY(degreesToRadians(_rotationY));
    // The Z angle is negated while X and Y are passed as they are, so its sign convention is the
    // opposite of theirs.
    if (_rotationZ != 0) m = m * Mat4::rotationZ(-degreesToRadians(_rotationZ));
    if (_skewX != 0 || _skewY != 0) {
        Mat4 skew;
        skew.m[4] = std::tan(degreesToRadians(_skewX));
        skew.m[1] = std::tan(degreesToRadians(_skewY));
        m = m * skew;
    }
    if (_scaleX != 1 || _scaleY != 1) m = m * Mat4::scaling(_scaleX, _scaleY);
    if (_anchorPointInPoints != Vec2::ZERO) m = m * Mat4::translation(-_anchorPointInPoints.x, -_anchorPointInPoints.y);
    _transform = m;
    _transformDirty = false;
    return _transform;
}

Mat4 Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

Mat4 Node::getNodeToWorldTransform() const {
    Mat4 t = getNodeToParentTransform();
    // Each ancestor is multiplied on the left, up to the root, so the result maps this node's
    // space to that of the whole tree. Nothing is cached across levels, so the cost grows with
    // depth.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getNodeToWorldTransform().unprojectPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().transformPoint(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Relative to the anchor point: with anchor (50, 25), a world point at the node's origin gives
    // (-50, -25).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

// ---- drawing -------------------------------------------------------------------------------------

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    // Read before getNodeToParentTransform, which clears the dirty flag. The flags are handed
    // down, so a moved parent marks its whole visited subtree.
    uint32_t flags = parentFlags | (_transformDirty ? FLAGS_TRANSFORM_DIRTY : 0u);
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    sortAllChildren();
    // Drawing or a child's visit may drop the last outside reference to this node, which is still
    // used until the loop ends.
    RefPtr<Node> keep(this);
    // A retained snapshot: a child's visit may remove its siblings (or itself); one removed meanwhile is
    // not drawn.
    const std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    auto visitChild = [&](Node* child) {
        // Skips a child that was removed or moved to another parent after the snapshot was taken.
        if (child->_parent == this) child->visit(renderer, transform, flags);
    };
    size_t i = 0;
    // Children with negative z go behind this node's own drawing, the others in front: z values
    // -1, 0 and 2 give -1, the node, 0, 2. It relies on the sort above.
    for (; i < children.size() && children[i]->_localZOrder < 0; ++i) visitChild(children[i].get());
    draw(renderer, transform, flags);
    for (; i < children.size(); ++i) visitChild(children[i].get());
}

void Node::draw(Renderer*, const Mat4&, uint32_t) {}

// ---- lifecycle -----------------------------------------------------------------------------------

void Node::onEnter() {
    // Reported and refused, because a second pass would resume the node and reset its transition
    // state.
    if (_running) {
        ENGINE_MISUSE("onEnter: the node is already running");
        return;
    }
    _isTransitionFinished = false;
    forEachChildSafely([](Node* c) {
        // A child that is already running is skipped, since entering it twice counts as misuse.
        if (!c->_running) c->onEnter();
    });
    // Children enter before their parent resumes and counts as running, so a child's onEnter still
    // sees a parent that is not running.
    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish() {
    _isTransitionFinished = true;
    forEachChildSafely([](Node* c) { c->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    forEachChildSafely([](Node* c) { c->onExitTransitionDidStart(); });
}

void Node::onExit() {
    if (!_running) {
        ENGINE_MISUSE("onExit: the node is not running");
        return;
    }
    // The node itself stops before its children exit, the reverse of onEnter. Timers and actions
    // are only paused here; cleanup is what removes them.
    pause();
    _running = false;
    forEachChildSafely([](Node* c) {
        if (c->_running) c->onExit();
    });
}

void Node::cleanup() {
    // Actions and timers go for good, so a node removed with cleanup comes back without them,
    // while one removed without it resumes them on its next onEnter.
    stopAllActions();
    unscheduleAllCallbacks();
    notifyObservers([this](NodeTargetObserver* o) { o->nodeCleanedUp(this); });
    forEachChildSafely([](Node* c) { c->cleanup(); });
}

// ---- scheduling ----------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    // The paused argument is the negated running state: a node outside a running scene can
    // schedule, and onEnter's resume starts the timer. The other schedule calls follow the same
    // rule.
    _scheduler->scheduleUpdate(this, priority, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { _scheduler->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::unschedule(SEL_SCHEDULE selector) { _scheduler->unschedule(selector, this); }

bool Node::isScheduled(SEL_SCHEDULE selector) const { return _scheduler->isScheduled(selector, this); }

void Node::schedule(const Scheduler::Callback& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::unschedule(const std::string& key) { _scheduler->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return _scheduler->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { _scheduler->unscheduleAllForNode(this); }

// Pauses timers and actions together and tells the observers. It does not touch the running flag,
// so anything scheduled during a manual pause is still passed on as not paused.
void Node::pause() {
    _scheduler->pauseNode(this);
    _actionManager->pauseTarget(this);
    notifyObservers([this](NodeTargetObserver* o) { o->nodePaused(this); });
}

void Node::resume() {
    _scheduler->resumeNode(this);
    _actionManager->resumeTarget(this);
    notifyObservers([this](NodeTargetObserver* o) { o->nodeResumed(this); });
}

void Node::setScheduler(Scheduler* scheduler) {
    if (!scheduler || scheduler == _scheduler) return;
    // Timers on the old scheduler are dropped, not carried over, so the caller has to schedule
    // them again.
    _scheduler->unscheduleAllForNode(this);
    // The new scheduler is retained before the old one is released, and the pointer changes only
    // after that, so the field never names an unowned object.
    scheduler->retain();
    _scheduler->release();
    _scheduler = scheduler;
    _scheduler->adoptNode(this);
}

void Node::setActionManager(ActionManager* manager) {
    if (!manager || manager == _actionManager) return;
    // Running actions are removed and not moved to the new manager. It has to happen while the
    // field still names the old one.
    _actionManager->removeAllActionsFromTarget(this);
    manager->retain();
    _actionManager->release();
    _actionManager = manager;
}

// ---- actions -------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        ENGINE_MISUSE("runAction: null action");
        return nullptr;
    }
    // On a node that is not running the action is added paused and waits for the resume in
    // onEnter.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { _actionManager->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { _actionManager->removeAction(action); }

void Node::stopActionByTag(int tag) { _actionManager->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { _actionManager->removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return _actionManager->getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const { return _actionManager->getNumberOfRunningActionsInTarget(this); }

}  // namespace engine
