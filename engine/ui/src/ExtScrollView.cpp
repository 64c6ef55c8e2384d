/*
 * Scrolls a container node behind a fixed view window; the scroll offset is simply the container's
 * position. Children added to the view go into the container, and visit clips the drawing to the
 * window. A drag moves the container directly, while update carries out timed animations and the
 * glide after a release. The flags for dragging, gliding and animating decide which of these moves
 * the container, and a new touch stops the other two. The container must be set before offsets are
 * read or changed.
 */
#include "engine/ext/ScrollView.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/render/Renderer.h"

namespace engine::ext {

ScrollView* ScrollView::create() { return create(Size(200, 200)); }

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return createObject<ScrollView>([&](ScrollView& o) { return o.initWithViewSize(viewSize, container); });
}

ScrollView::~ScrollView() {
    // The dispatcher must not keep a listener that leads to a destroyed view.
    if (_listener) Director::getInstance()->getEventDispatcher()->removeEventListener(_listener.get());
}

bool ScrollView::init() { return initWithViewSize(Size(200, 200)); }

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ZERO);
    if (!container) {
        container = Layer::create();
        container->setIgnoreAnchorPointForPosition(false);
        container->setAnchorPoint(Vec2::ZERO);
        // Content of zero size leaves no room to scroll until setContentSize is called.
        container->setContentSize(Size::ZERO);
    }
    // Comes before the calls that let touches and update in, since those use the container without
    // a null check.
    setContainer(container);
    setViewSize(viewSize);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

void ScrollView::setContainer(Node* container) {
    // Null is ignored, so a container once set can be replaced but not taken away.
    if (!container || container == _container) return;
    if (_container) Layer::removeChild(_container, true);
    _container = container;
    container->setIgnoreAnchorPointForPosition(false);
    // With a zero anchor the container's position is its lower left corner, which the offset
    // arithmetic relies on.
    container->setAnchorPoint(Vec2::ZERO);
    Layer::addChild(container, 0, INVALID_TAG);
    container->setPosition(Vec2::ZERO);
}

void ScrollView::addChild(Node* child, int z) { addChild(child, z, INVALID_TAG); }
void ScrollView::addChild(Node* child, int z, int tag) {
    // Only the container itself becomes a direct child. Other nodes go inside it and so scroll
    // with it.
    if (_container && child != _container) _container->addChild(child, z, tag);
    else Layer::addChild(child, z, tag);
}
void ScrollView::addChild(Node* child, int z, const std::string& name) {
    if (_container && child != _container) _container->addChild(child, z, name);
    else Layer::addChild(child, z, name);
}

void ScrollView::setViewSize(const Size& size) {
    _viewSize = size;
    Layer::setContentSize(size);
}

void ScrollView::setContentSize(const Size& size) {
    // Before a container exists, as during the base set-up, the size is the layer's own. Later it
    // means the size of the scrolled content.
    if (!_container) return Layer::setContentSize(size);
    _container->setContentSize(size);
    // Smaller content can leave the old offset out of range, so it is clamped again.
    setContentOffset(clamp(getContentOffset()));
}

const Size& ScrollView::getContentSize() const { return _container ? _container->getContentSize() : _contentSize; }

const Vec2& ScrollView::getContentOffset() const { return _container->getPosition(); }

// The lowest offset shows the far end of the content. A view 200 wide over content 500 wide at
// scale 1 gives -300, and content smaller than the view gives 0.
Vec2 ScrollView::minContainerOffset() const {
    const Size c = _container->getContentSize();
    return Vec2(std::min(0.0f, _viewSize.width - c.width * _container->getScaleX()),
                std::min(0.0f, _viewSize.height - c.height * _container->getScaleY()));
}

Vec2 ScrollView::clamp(const Vec2& o) const {
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return Vec2(clampf(o.x, lo.x, hi.x), clampf(o.y, lo.y, hi.y));
}

Vec2 ScrollView::along(const Vec2& v) const {
    switch (_direction) {
        case Direction::HORIZONTAL: return Vec2(v.x, 0);
        case Direction::VERTICAL: return Vec2(0, v.y);
        case Direction::BOTH: return v;
        case Direction::NONE: break;
    }
    return Vec2::ZERO;
}

void ScrollView::didScroll() {
    if (_delegate) {
        // The delegate may release the view during the callback.
        RefPtr<ScrollView> keep(this);
        _delegate->scrollViewDidScroll(this);
    }
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) return setContentOffsetInDuration(offset, kAnimationTime);
    // A direct jump cancels a running animation, which would otherwise overwrite the new position
    // at the next update.
    _animating = false;
    const Vec2 o = _bounceable ? offset : clamp(offset);
    if (o == _container->getPosition()) return;
    _container->setPosition(o);
    didScroll();
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    // A jump is the right result for no duration, and it keeps update from dividing by zero.
    if (seconds <= 0) return setContentOffset(offset, false);
    _decelerating = false;
    _animating = true;
    _animFrom = _container->getPosition();
    // The target is stored without clamping. Callers that need it in range, such as onTouchEnded,
    // clamp it first.
    _animTo = offset;
    _animTime = seconds;
    _animElapsed = 0;
}

void ScrollView::update(float dt) {
    if (_animating) {
        _animElapsed += dt;
        // The small tolerance keeps rounding in the summed times from costing an extra frame. The
        // last step uses the target itself, so the container lands on it exactly.
        const bool done = _animElapsed + 1e-6 >= _animTime;
        const Vec2 p = done ? _animTo : _animFrom + (_animTo - _animFrom) * float(_animElapsed / _animTime);
        _container->setPosition(p);
        // Cleared before didScroll, so an animation started by the delegate in that call is not
        // cancelled.
        if (done) _animating = false;
        didScroll();
        return;
    }
    if (!_decelerating || _dragging) return;
    Vec2 next = _container->getPosition() + _scrollDistance;
    // The step shrinks by 5% per update and the glide ends below 0.5. A first step of 10 takes 59
    // updates to get there.
    _scrollDistance *= 0.95f;
    const Vec2 clamped = clamp(next);
    bool stop = _scrollDistance.length() < 0.5f;
    if (clamped != next) {
        next = clamped;  // gliding stops at the ends
        stop = true;
    }
    _container->setPosition(next);
    didScroll();
    if (stop) _decelerating = false;
}

// ---- touches -----------------------------------------------------------------------------------

void ScrollView::setTouchEnabled(bool enabled) {
    Layer::setTouchEnabled(enabled);
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    // Testing the listener makes repeated calls harmless: there is one listener at most.
    if (enabled && !_listener) {
        _listener = createTouchOneByOneListener(true);
        d->addEventListenerWithSceneGraphPriority(_listener.get(), this);
    } else if (!enabled && _listener) {
        d->removeEventListener(_listener.get());
        _listener.reset();
        // No end event will come without a listener, so an open drag is closed here. Otherwise
        // onTouchBegan would go on refusing touches.
        _dragging = _touchMoved = false;
    }
}

bool ScrollView::viewContains(const Vec2& world) const {
    Vec2 p = convertToNodeSpace(world);
    return Rect(0, 0, _viewSize.width, _viewSize.height).containsPoint(p);
}

bool ScrollView::isNodeVisible(Node* node) const {
    if (!node) return false;
    // Compares the two bounding boxes in world space. Only overlap counts: the visible flags of
    // the node and its parents are not read.
    const Rect view = getNodeToWorldTransform().transformRect(Rect(0, 0, _viewSize.width, _viewSize.height));
    const Size s = node->getContentSize();
    return view.intersectsRect(node->getNodeToWorldTransform().transformRect(Rect(0, 0, s.width, s.height)));
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    // One finger scrolls at a time, so a second touch is refused while a drag is open.
    if (_dragging || !_visible || !viewContains(touch->getLocation())) return false;
    for (Node* n = _parent; n; n = n->getParent())
        if (!n->isVisible()) return false;
    _dragging = true;
    _touchMoved = false;
    _decelerating = false;
    _animating = false;
    _touchId = touch->getID();
    _touchStart = touch->getLocation();
    _scrollDistance = Vec2::ZERO;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!_dragging || touch->getID() != _touchId) return;
    Vec2 delta = touch->getDelta();
    if (!_touchMoved) {
        const Vec2 total = touch->getLocation() - _touchStart;
        // Small movements do not scroll. Only the part along the allowed direction counts, so a
        // vertical swipe never starts a horizontal scroll.
        if (along(total).length() < kMoveThreshold) return;
        _touchMoved = true;
        // The first step covers the whole way since the touch began, so the content catches up
        // with the finger.
        delta = total;
    }
    delta = along(delta);
    // The last step is kept as the starting speed of the glide.
    _scrollDistance = delta;
    Vec2 next = _container->getPosition() + delta;
    if (!_bounceable) next = clamp(next);
    if (next != _container->getPosition()) {
        _container->setPosition(next);
        didScroll();
    }
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (!_dragging || touch->getID() != _touchId) return;
    _dragging = false;
    if (_touchMoved) {
        // Content pulled past an end is animated back to it. Otherwise it glides on, if the last
        // step was long enough.
        if (clamp(_container->getPosition()) != _container->getPosition()) {
            setContentOffsetInDuration(clamp(_container->getPosition()), kAnimationTime);
        } else {
            _decelerating = _scrollDistance.length() >= 0.5f;
        }
    }
    _touchMoved = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    if (!_dragging || touch->getID() != _touchId) return;
    _dragging = false;
    _touchMoved = false;
    // A cancelled touch starts no glide, but content pulled past an end must still return.
    if (clamp(_container->getPosition()) != _container->getPosition())
        setContentOffsetInDuration(clamp(_container->getPosition()), kAnimationTime);
}

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    // Decided once and stored, so that push and pop stay paired even if a flag changes while the
    // children are visited.
    const bool clip = _clipping && renderer && renderer->targetDepth() > 0;
    if (clip) {
        const Mat4 t = parentTransform * getNodeToParentTransform();
        renderer->pushScissor(t.transformRect(Rect(0, 0, _viewSize.width, _viewSize.height)));
    }
    Layer::visit(renderer, parentTransform, parentFlags);
    if (clip) renderer->popScissor();
}

}  // namespace engine::ext
