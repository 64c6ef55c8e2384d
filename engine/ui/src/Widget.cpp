/*
 * Base behaviour of UI nodes: look states, touch handling, sizes and positions relative to the
 * parent, and a second child list for a widget's own parts. A touch that passes the tests in
 * onTouchBegan() sets the highlight, is reported to the parent widgets and then to the callbacks;
 * the highlight at release decides between click and cancel. _customSize holds the requested size
 * while _contentSize may follow the drawn content, and each size change runs through
 * onSizeChanged() to the child widgets. Protected children are retained here, follow the node's
 * enter and exit calls, and are drawn by visit() in layers around the ordinary children.
 */
#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"

namespace engine::ui {

Widget* Widget::create() { return createObject<Widget>(); }

Widget::Widget() = default;

Widget::~Widget() {
    // The listener's lambdas hold a bare this, so it must leave the dispatcher before the widget
    // is gone.
    if (_touchListener) Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener.get());
    for (Node* c : _protectedChildren) {
        // A child that someone else still retains would otherwise keep a pointer to the destroyed
        // parent.
        c->setParent(nullptr);
        c->release();
    }
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setBright(true);
    return true;
}

// ---- switches ----------------------------------------------------------------------------------

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    _bright = bright;
    if (_bright) {
        // setBrightStyle() ignores an unchanged style, so NONE is put in first to force the normal
        // look back after the disabled one.
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    if (_brightStyle == style) return;
    _brightStyle = style;
    switch (style) {
        case BrightStyle::NORMAL: onPressStateChangedToNormal(); break;
        case BrightStyle::HIGHLIGHT: onPressStateChangedToPressed(); break;
        case BrightStyle::NONE: break;
    }
}

void Widget::setHighlighted(bool highlight) {
    if (highlight == _highlight) return;
    _highlight = highlight;
    // Only a bright widget shows the highlight; otherwise the flag changes but the disabled look
    // stays.
    if (_bright) setBrightStyle(_highlight ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    else onPressStateChangedToDisabled();
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (_touchEnabled) {
        RefPtr<EventListenerTouchOneByOne> l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(_swallowTouches);
        l->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        l->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        l->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        l->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        _touchListener = l;
        dispatcher->addEventListenerWithSceneGraphPriority(l.get(), this);
    } else if (_touchListener) {
        dispatcher->removeEventListener(_touchListener.get());
        _touchListener.reset();
        _highlight = false;
    }
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    // A live listener is updated at once; without one, setTouchEnabled() copies the flag when it
    // creates the next.
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool Widget::isAncestorsEnabled() const {
    // Starts at the parent, so callers test the widget itself separately. Nodes that are not
    // widgets are passed over and do not end the walk.
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n); w && !w->isEnabled()) return false;
    return true;
}

bool Widget::isAncestorsVisible(const Node* node) {
    // Unlike isAncestorsEnabled(), this includes the node passed in.
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

Widget* Widget::getWidgetParent() const { return dynamic_cast<Widget*>(getParent()); }

// ---- hit testing -------------------------------------------------------------------------------

bool Widget::hitTest(const Vec2& worldPoint) const {
    bool ok = true;
    // The point is taken into local coordinates, so the plain rectangle test below also holds for
    // rotated or scaled widgets. A transform that cannot be undone counts as a miss.
    Vec2 p = getNodeToWorldTransform().unprojectPoint(worldPoint, &ok);
    if (!ok) return false;
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* n = getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<Widget*>(n);
        // Content scrolled out of a clipping ancestor is not visible there, so a point outside
        // that ancestor must not hit it.
        if (w && w->isClippingEnabled() && !w->hitTest(worldPoint)) return false;
    }
    return true;
}

Rect Widget::getWorldBox() const {
    return getNodeToWorldTransform().transformRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// ---- touches -----------------------------------------------------------------------------------

bool Widget::onTouchBegan(Touch* touch, Event*) {
    _hitted = false;
    _touchCancelledByParent = false;
    _touchBeganPosition = touch->getLocation();
    // The cheap state checks come first; the transforms for hit testing are worked out only if
    // they pass.
    if (isVisible() && isEnabled() && isAncestorsEnabled() && isAncestorsVisible(this) &&
        hitTest(_touchBeganPosition) && isClippingParentContainsPoint(_touchBeganPosition))
        _hitted = true;
    if (!_hitted) return false;
    // Parents and callbacks may drop the last outside reference to the widget; this one keeps it
    // alive until the method returns. The other touch methods do the same.
    RefPtr<Widget> keep(this);
    setHighlighted(true);
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    _touchMovePosition = touch->getLocation();
    // Sliding off the widget clears the highlight and sliding back restores it, which is what
    // onTouchEnded() later goes by.
    if (!_touchCancelledByParent)
        setHighlighted(hitTest(_touchMovePosition) && isClippingParentContainsPoint(_touchMovePosition));
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::MOVED, this, touch);
    // The flag is tested again because a parent may have called cancelTouchByParent() while
    // handling the event just propagated.
    if (!_touchCancelledByParent) moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    _touchEndPosition = touch->getLocation();
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // cancelTouchByParent() has already sent CANCELED, so neither a release nor a second cancel
    // may follow; only the flag is reset for the next touch.
    if (_touchCancelledByParent) {
        _touchCancelledByParent = false;
        return;
    }
    // Copied first, since the next call clears it. A release over the widget leads to ENDED and
    // the click, one outside it to CANCELED.
    const bool highlight = _highlight;
    setHighlighted(false);
    if (highlight) releaseUpEvent();
    else cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    setHighlighted(false);
    if (_touchCancelledByParent) {
        _touchCancelledByParent = false;
        return;
    }
    cancelUpEvent();
}

void Widget::cancelTouchByParent() {
    // A parent may call this on every move of a drag; the flag lets CANCELED out only once per
    // touch.
    if (_touchCancelledByParent) return;
    RefPtr<Widget> keep(this);
    _touchCancelledByParent = true;
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // By default an event just travels on upwards; an override can act on it first. The chain ends
    // at a widget with propagation off or at a parent that is not a widget.
    if (_propagateTouchEvents) propagateTouchEvent(type, sender, touch);
}

void Widget::propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::pushDownEvent() {
    RefPtr<Widget> keep(this);
    if (_touchEventCallback) {
        // Runs a copy, so the callback may replace or clear _touchEventCallback without destroying
        // the function being executed.
        auto cb = _touchEventCallback;
        cb(this, TouchEventType::BEGAN);
    }
}

void Widget::moveEvent() {
    RefPtr<Widget> keep(this);
    if (_touchEventCallback) {
        auto cb = _touchEventCallback;
        cb(this, TouchEventType::MOVED);
    }
}

void Widget::releaseUpEvent() {
    RefPtr<Widget> keep(this);
    if (_touchEventCallback) {
        auto cb = _touchEventCallback;
        cb(this, TouchEventType::ENDED);
    }
    // Read only after the touch callback has run, so a click callback set or removed there already
    // counts for this release.
    if (_clickCallback) {
        auto cb = _clickCallback;
        cb(this);
    }
}

void Widget::cancelUpEvent() {
    RefPtr<Widget> keep(this);
    if (_touchEventCallback) {
        auto cb = _touchEventCallback;
        cb(this, TouchEventType::CANCELED);
    }
}

// ---- layout ------------------------------------------------------------------------------------

void Widget::setContentSize(const Size& size) {
    // The request is remembered even while the content decides the size, so that
    // ignoreContentAdaptWithSize(false) can return to it.
    _customSize = size;
    if (_ignoreSize) Node::setContentSize(getVirtualRendererSize());
    else Node::setContentSize(size);
    if (Node* p = getParent(); p && _sizeType == SizeType::ABSOLUTE) {
        const Size ps = p->getContentSize();
        // An absolute size also keeps its share of the parent up to date: 50 wide in a parent of
        // 200 gives 0.25. A parent side of zero gives 0 and avoids the division.
        _sizePercent = Vec2(ps.width > 0 ? _customSize.width / ps.width : 0,
                            ps.height > 0 ? _customSize.height / ps.height : 0);
    }
    onSizeChanged();
}

void Widget::setContentSizeFromRenderer(const Size& size) {
    // Leaves _customSize and the percentages alone, as this size comes from the content and not
    // from a caller.
    Node::setContentSize(size);
    onSizeChanged();
}

void Widget::adaptToRenderer() {
    // To be called after a change of picture or text. With a fixed size the content still has to
    // be fitted again, hence onSizeChanged() without a new size.
    if (_ignoreSize) setContentSizeFromRenderer(getVirtualRendererSize());
    else onSizeChanged();
}

void Widget::refreshStateLook() {
    // Calls the hooks directly, because setBrightStyle() would do nothing when the style is
    // unchanged although its picture is new.
    if (!_bright) onPressStateChangedToDisabled();
    else if (_highlight) onPressStateChangedToPressed();
    else onPressStateChangedToNormal();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    if (_ignoreSize == ignore) return;
    _ignoreSize = ignore;
    Node::setContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
    onSizeChanged();
}

void Widget::onSizeChanged() {
    // Each child widget recomputes itself from the new size, and one sized in percent calls its
    // own onSizeChanged(), which carries the change down the tree. Protected children are not
    // reached here; overrides place them after calling this base method.
    for (Node* c : _children)
        if (auto* w = dynamic_cast<Widget*>(c)) w->updateSizeAndPosition(_contentSize);
}

void Widget::setSizeType(SizeType type) {
    _sizeType = type;
    if (type == SizeType::PERCENT) updateSizeAndPosition();
}

void Widget::setSizePercent(const Vec2& percent) {
    // With an absolute size type this value has no effect on the size and is overwritten when the
    // share is next computed from _customSize.
    _sizePercent = percent;
    if (_sizeType == SizeType::PERCENT) updateSizeAndPosition();
}

void Widget::setPositionType(PositionType type) {
    _positionType = type;
    if (type == PositionType::PERCENT) updateSizeAndPosition();
}

void Widget::setPositionPercent(const Vec2& percent) {
    _positionPercent = percent;
    if (_positionType == PositionType::PERCENT) updateSizeAndPosition();
}

void Widget::setPosition(const Vec2& position) {
    if (Node* p = getParent(); p && _positionType == PositionType::ABSOLUTE) {
        const Size ps = p->getContentSize();
        _positionPercent = Vec2(ps.width > 0 ? position.x / ps.width : 0, ps.height > 0 ? position.y / ps.height : 0);
    }
    // With a percent position type the move holds only until the next updateSizeAndPosition(),
    // which places the widget by _positionPercent again.
    Node::setPosition(position);
}

void Widget::updateSizeAndPosition() {
    if (Node* p = getParent()) updateSizeAndPosition(p->getContentSize());
}

void Widget::updateSizeAndPosition(const Size& parentSize) {
    if (_sizeType == SizeType::PERCENT) {
        // Percent (0.5, 0.25) in a parent of 400 x 200 gives 200 x 50. With _ignoreSize on, this
        // is only remembered and the content's size is used.
        _customSize = Size(parentSize.width * _sizePercent.x, parentSize.height * _sizePercent.y);
        Node::setContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
        onSizeChanged();
    } else if (parentSize.width > 0 && parentSize.height > 0) {
        // An absolute size stays as it is and only its share is refreshed. An empty parent leaves
        // the former share in place, since dividing by zero would spoil it.
        _sizePercent = Vec2(_customSize.width / parentSize.width, _customSize.height / parentSize.height);
    }
    if (_positionType == PositionType::PERCENT) {
        // Calls Node's version, as the percentage is the source here and must not be derived back
        // from the result.
        Node::setPosition(Vec2(parentSize.width * _positionPercent.x, parentSize.height * _positionPercent.y));
    } else if (parentSize.width > 0 && parentSize.height > 0) {
        _positionPercent = Vec2(_position.x / parentSize.width, _position.y / parentSize.height);
    }
}

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    _layoutParameter = parameter;
    if (auto* w = getWidgetParent()) w->updateSizeAndPosition();  // a layout parent places it again
}

// Edges are in the parent's coordinates, with scale but without rotation. At x 100, anchor 0.5,
// width 80 and scale 2, the left edge is 100 - 80 = 20.
float Widget::getLeftBoundary() const { return _position.x - _anchorPoint.x * _contentSize.width * _scaleX; }
float Widget::getBottomBoundary() const { return _position.y - _anchorPoint.y * _contentSize.height * _scaleY; }

// ---- protected children ------------------------------------------------------------------------

void Widget::addProtectedChild(Node* child, int localZOrder, int tag) {
    if (!child) return ENGINE_MISUSE("addProtectedChild without a node");
    if (child->getParent()) return ENGINE_MISUSE("addProtectedChild: the node has a parent already");
    // Balanced by the release in removeProtectedChild() or in the destructor.
    child->retain();
    child->setParent(this);
    child->setLocalZOrder(localZOrder);
    if (tag != INVALID_TAG) child->setTag(tag);
    _protectedChildren.push_back(child);
    // Sorting waits for the next visit(), so adding several parts costs one sort.
    _protectedDirty = true;
    // A widget already on stage gets no further onEnter() to pass on, so a late child is brought
    // to the same stage here.
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }
}

void Widget::removeProtectedChild(Node* child, bool cleanup) {
    auto it = std::find(_protectedChildren.begin(), _protectedChildren.end(), child);
    // A null pointer or a node that is not in the list is ignored.
    if (it == _protectedChildren.end()) return;
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    _protectedChildren.erase(it);
    // Comes last because it may destroy the child, which the steps above still use.
    child->release();
}

Node* Widget::getProtectedChildByTag(int tag) const {
    for (Node* c : _protectedChildren)
        if (c->getTag() == tag) return c;
    return nullptr;
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    RefPtr<Widget> keep(this);
    beforeVisit();
    uint32_t flags = parentFlags | (_transformDirty ? FLAGS_TRANSFORM_DIRTY : 0u);
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    sortAllChildren();
    if (_protectedDirty) {
        // Stable, so parts of equal depth keep the order in which they were added.
        std::stable_sort(_protectedChildren.begin(), _protectedChildren.end(),
                         [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
        _protectedDirty = false;
    }
    // Retained snapshots: a child's visit may remove its siblings; one removed meanwhile is not drawn.
    const std::vector<RefPtr<Node>> prot(_protectedChildren.begin(), _protectedChildren.end());
    const std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    auto visitChild = [&](Node* child) {
        if (child->getParent() == this) child->visit(renderer, transform, flags);
    };
    size_t i = 0, j = 0;
    // Drawing order is: protected children below 0, children below 0, the widget itself, remaining
    // protected children, remaining children. With protected depths -1 and 3 and children at -2
    // and 0, that is -1, -2, own drawing, 3, 0. Both indices carry on where the first loops
    // stopped, which relies on the lists being sorted.
    for (; j < prot.size() && prot[j]->getLocalZOrder() < 0; ++j) visitChild(prot[j].get());
    // Clipping encloses the ordinary children only, in two separate spans, so the widget's own
    // parts are never cut by it. endChildren() must be called only when beginChildren() returned
    // true.
    const bool clipped = beginChildren(renderer, transform);
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visitChild(children[i].get());
    if (clipped) endChildren(renderer);
    draw(renderer, transform, flags);
    for (; j < prot.size(); ++j) visitChild(prot[j].get());
    const bool clipped2 = beginChildren(renderer, transform);
    for (; i < children.size(); ++i) visitChild(children[i].get());
    if (clipped2) endChildren(renderer);
}

void Widget::onEnter() {
    // Sizes and positions in percent are brought in line with the parent before the children
    // enter.
    updateSizeAndPosition();
    Node::onEnter();
    for (Node* c : std::vector<Node*>(_protectedChildren))
        if (!c->isRunning()) c->onEnter();
}

void Widget::onExit() {
    Node::onExit();
    for (Node* c : std::vector<Node*>(_protectedChildren))
        if (c->isRunning()) c->onExit();
}

void Widget::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    for (Node* c : std::vector<Node*>(_protectedChildren)) c->onEnterTransitionDidFinish();
}

void Widget::onExitTransitionDidStart() {
    Node::onExitTransitionDidStart();
    for (Node* c : std::vector<Node*>(_protectedChildren)) c->onExitTransitionDidStart();
}

void Widget::cleanup() {
    Node::cleanup();
    for (Node* c : std::vector<Node*>(_protectedChildren)) c->cleanup();
}

}  // namespace engine::ui
