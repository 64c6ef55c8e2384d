/*
 * Shows a window onto an inner container that may be larger than the view, and moves that
 * container by drags, inertia and timed scrolls. Children go into the container, not into the view
 * itself. Presses reach handlePress, handleMove and handleRelease either from the view's own
 * touches or by interception from widgets inside it. Drags and timed scrolls both end in
 * setInnerContainerPosition, which reports movement and edge events. Y grows upwards, so the
 * lowest container position shows the top of the content. A table shared by the scroll views
 * records which of them follows a finger.
 */
#include "engine/ui/ScrollView.h"

#include <cmath>
#include <map>

#include "engine/core/ActionEase.h"
#include "engine/render/Renderer.h"

namespace engine::ui {

namespace {
/// Which scroll view follows each finger (by touch id). Only compared, never dereferenced.
std::map<int, const ScrollView*>& dragOwners() {
    static std::map<int, const ScrollView*> owners;
    return owners;
}
constexpr double kTimeTolerance = 1e-6;
constexpr double kVelocityWindow = 0.1;
}  // namespace

ScrollView* ScrollView::create() { return createObject<ScrollView>(); }

// An entry left behind would make other views decline that touch id, and a new view created at the
// same address would pass for the owner.
ScrollView::~ScrollView() {
    auto& owners = dragOwners();
    for (auto it = owners.begin(); it != owners.end();)
        it = it->second == this ? owners.erase(it) : std::next(it);
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    _inner = Layout::create();
    // With a zero anchor the position is the container's lower left corner, which the bounds
    // arithmetic relies on.
    _inner->setAnchorPoint(Vec2::ZERO);
    Layout::addChild(_inner, 1);
    setClippingEnabled(true);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

// ---- inner container ---------------------------------------------------------------------------

void ScrollView::setInnerContainerSize(const Size& size) {
    // The requested size is raised to at least the view's. In a view 200 high, growing from 500 to
    // 800 at y -300 gives -300 + 500 - 800 = -600, so the top edge stays at 200. The position is
    // written directly, so a resize does not go through the event reporting below.
    const Size old = _inner->getContentSize();
    Size s(std::max(size.width, _contentSize.width), std::max(size.height, _contentSize.height));
    // keep the top edge where it was
    Vec2 p = _inner->getPosition();
    // A container without height has no top edge to keep, so its top is lined up with the view's
    // top instead.
    if (old.height > 0) p.y = p.y + old.height - s.height;
    else p.y = _contentSize.height - s.height;
    // The size must be set before the clamp, because clampToBounds reads it from the container.
    _inner->setContentSize(s);
    _inner->setPosition(clampToBounds(p));
}

const Size& ScrollView::getInnerContainerSize() const { return _inner->getContentSize(); }

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    if (position == _inner->getPosition()) return;
    const Vec2 before = _inner->getPosition();
    _inner->setPosition(position);
    const Vec2 lo = minPosition(), hi = maxPosition();
    // A listener may drop the last outside reference to this view, and more events follow the
    // first one.
    RefPtr<ScrollView> keep(this);
    report(EventType::CONTAINER_MOVED);
    // An edge counts only on arrival, not while resting there. Exact comparison works because
    // clamped positions are taken from these same bounds. A bounce that overshoots an edge reports
    // it when the view settles back onto it.
    auto reached = [](float was, float now, float edge) { return was != edge && now == edge; };
    if (reached(before.y, position.y, lo.y)) report(EventType::SCROLL_TO_TOP);
    if (reached(before.y, position.y, hi.y)) report(EventType::SCROLL_TO_BOTTOM);
    if (reached(before.x, position.x, hi.x)) report(EventType::SCROLL_TO_LEFT);
    if (reached(before.x, position.x, lo.x)) report(EventType::SCROLL_TO_RIGHT);
}

const Vec2& ScrollView::getInnerContainerPosition() const { return _inner->getPosition(); }

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    // The container does not exist until init has made it. Passing its current size again enlarges
    // it if the view has outgrown it and clamps the position to the new bounds.
    if (_inner) setInnerContainerSize(_inner->getContentSize());
}

Vec2 ScrollView::minPosition() const {
    // An 800 high container in a 200 high view can go down to y -600. Content that fits gives 0,
    // so there is no room to scroll.
    const Size s = _inner->getContentSize();
    return Vec2(std::min(0.0f, _contentSize.width - s.width), std::min(0.0f, _contentSize.height - s.height));
}

Vec2 ScrollView::clampToBounds(const Vec2& p) const {
    const Vec2 lo = minPosition(), hi = maxPosition();
    return Vec2(clampf(p.x, lo.x, hi.x), clampf(p.y, lo.y, hi.y));
}

bool ScrollView::isOutOfBounds() const { return clampToBounds(_inner->getPosition()) != _inner->getPosition(); }

Vec2 ScrollView::alongDirection(const Vec2& v) const {
    switch (_direction) {
        case Direction::VERTICAL: return Vec2(0, v.y);
        case Direction::HORIZONTAL: return Vec2(v.x, 0);
        case Direction::BOTH: return v;
        case Direction::NONE: break;
    }
    return Vec2::ZERO;
}

// Applies one drag step. Of the drag distance, only the part along the allowed direction is used.
void ScrollView::moveInnerBy(const Vec2& delta) {
    Vec2 d = alongDirection(delta);
    Vec2 p = _inner->getPosition();
    const Vec2 lo = minPosition(), hi = maxPosition();
    // Without bounce the step stops at the edge. With it, a step that would land outside is halved
    // as a whole: from -10 with step 30 and an upper bound of 0, the result is -10 + 15 = 5. Steps
    // back towards the content are halved too as long as they would still land outside.
    auto axis = [&](float pos, float step, float mn, float mx) {
        float next = pos + step;
        if (!_bounce) return clampf(next, mn, mx);
        if (next < mn || next > mx) next = pos + step * 0.5f;  // resisting past the end
        return next;
    };
    p.x = axis(p.x, d.x, lo.x, hi.x);
    p.y = axis(p.y, d.y, lo.y, hi.y);
    setInnerContainerPosition(p);
    // These repeat for each step that ends past an edge, unlike the edge events, which mark an
    // arrival.
    if (_bounce) {
        if (p.y < lo.y) report(EventType::BOUNCE_TOP);
        if (p.y > hi.y) report(EventType::BOUNCE_BOTTOM);
        if (p.x > hi.x) report(EventType::BOUNCE_LEFT);
        if (p.x < lo.x) report(EventType::BOUNCE_RIGHT);
    }
}

void ScrollView::report(EventType type) {
    if (!_callback) return;
    // The reference keeps the view alive during the call, and the copied callback lets a listener
    // replace or clear _callback while it is running.
    RefPtr<ScrollView> keep(this);
    auto cb = _callback;
    cb(this, type);
}

// ---- automatic scrolling -----------------------------------------------------------------------

void ScrollView::startAutoScrollToPosition(const Vec2& position, float time, bool attenuated) {
    // Clamping here means a timed scroll cannot aim past the content, whatever the caller asks
    // for.
    const Vec2 target = clampToBounds(position);
    // No time means a jump within this call. It ends a running scroll and reports neither
    // SCROLLING nor AUTOSCROLL_ENDED.
    if (time <= 0) {
        _autoScrolling = false;
        setInnerContainerPosition(target);
        return;
    }
    // Starting again replaces a running scroll from wherever the container is now, with no end
    // event for the old one.
    _autoScrolling = true;
    _autoAttenuated = attenuated;
    _autoStart = _inner->getPosition();
    _autoTarget = target;
    _autoTime = time;
    _autoElapsed = 0;
}

void ScrollView::stopAutoScroll() { _autoScrolling = false; }

void ScrollView::update(float dt) {
    // The clock runs even when nothing scrolls, since drag samples are stamped with it.
    _clock += dt;
    if (!_autoScrolling) return;
    _autoElapsed += dt;
    // Summed frame times can fall a hair short of the duration, and the tolerance avoids an extra
    // frame for that. The last step uses the target itself, not an interpolated value, so the edge
    // comparison matches exactly.
    const bool done = _autoElapsed + kTimeTolerance >= _autoTime;
    const float t = done ? 1.0f : float(_autoElapsed / _autoTime);
    const float f = _autoAttenuated ? easing::cubicOut(t) : t;
    RefPtr<ScrollView> keep(this);
    setInnerContainerPosition(done ? _autoTarget : _autoStart + (_autoTarget - _autoStart) * f);
    report(EventType::SCROLLING);
    if (done) {
        // Cleared before the end event, so a listener can start the next scroll from there without
        // it being switched off again.
        _autoScrolling = false;
        report(EventType::AUTOSCROLL_ENDED);
        onAutoScrollEnded();
    }
}

void ScrollView::scrollToTop(float time, bool att) {
    startAutoScrollToPosition(Vec2(_inner->getPositionX(), minPosition().y), time, att);
}
void ScrollView::scrollToBottom(float time, bool att) {
    startAutoScrollToPosition(Vec2(_inner->getPositionX(), 0), time, att);
}
void ScrollView::scrollToLeft(float time, bool att) {
    startAutoScrollToPosition(Vec2(0, _inner->getPositionY()), time, att);
}
void ScrollView::scrollToRight(float time, bool att) {
    startAutoScrollToPosition(Vec2(minPosition().x, _inner->getPositionY()), time, att);
}
void ScrollView::scrollToTopLeft(float time, bool att) {
    startAutoScrollToPosition(Vec2(0, minPosition().y), time, att);
}
void ScrollView::scrollToBottomRight(float time, bool att) {
    startAutoScrollToPosition(Vec2(minPosition().x, 0), time, att);
}
void ScrollView::scrollToPercentVertical(float percent, float time, bool att) {
    // Percent counts from the top: 0 is the top and 100 the bottom. With a minimum of -600, 25
    // percent gives -600 * 0.75 = -450.
    const float f = clampf(percent, 0, 100) / 100.0f;
    startAutoScrollToPosition(Vec2(_inner->getPositionX(), minPosition().y * (1 - f)), time, att);
}
void ScrollView::scrollToPercentHorizontal(float percent, float time, bool att) {
    // Percent counts from the left, so no inversion is needed: with a minimum of -400, 25 percent
    // gives -100.
    const float f = clampf(percent, 0, 100) / 100.0f;
    startAutoScrollToPosition(Vec2(minPosition().x * f, _inner->getPositionY()), time, att);
}
// The jumps pass zero time and so take the immediate path of startAutoScrollToPosition.
void ScrollView::jumpToTop() { scrollToTop(0, false); }
void ScrollView::jumpToBottom() { scrollToBottom(0, false); }
void ScrollView::jumpToLeft() { scrollToLeft(0, false); }
void ScrollView::jumpToRight() { scrollToRight(0, false); }
void ScrollView::jumpToPercentVertical(float percent) { scrollToPercentVertical(percent, 0, false); }
void ScrollView::jumpToPercentHorizontal(float percent) { scrollToPercentHorizontal(percent, 0, false); }

// ---- children ----------------------------------------------------------------------------------

void ScrollView::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }
void ScrollView::addChild(Node* child, int z) {
    // The container itself must go to the base class, or it would be added to itself. The same
    // holds before the container exists.
    if (_inner && child != _inner) _inner->addChild(child, z);
    else Layout::addChild(child, z);
}
void ScrollView::addChild(Node* child, int z, int tag) {
    if (_inner && child != _inner) _inner->addChild(child, z, tag);
    else Layout::addChild(child, z, tag);
}
void ScrollView::addChild(Node* child, int z, const std::string& name) {
    if (_inner && child != _inner) _inner->addChild(child, z, name);
    else Layout::addChild(child, z, name);
}
void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child == _inner || !_inner) Layout::removeChild(child, cleanup);
    else _inner->removeChild(child, cleanup);
}
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    // Empties the container but leaves it in place, as the rest of the class needs it.
    if (_inner) _inner->removeAllChildrenWithCleanup(cleanup);
}

// ---- touches -----------------------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    handlePress(touch);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    // Listeners called during the move may release the view, and the base handler still has to run
    // afterwards.
    RefPtr<ScrollView> keep(this);
    // its own drag is decided before the scroll views around it hear of it
    handleMove(touch, this);
    Widget::onTouchMoved(touch, event);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    RefPtr<ScrollView> keep(this);
    handleRelease(touch);
    Widget::onTouchEnded(touch, event);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<ScrollView> keep(this);
    handleRelease(touch);
    Widget::onTouchCancelled(touch, event);
}

// Receives touches that began on widgets inside the view. The base call comes last, after this
// view has had its chance to claim the finger.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    RefPtr<ScrollView> keep(this);
    switch (type) {
        case TouchEventType::BEGAN:
            // only touches that start inside the view count
            if (hitTest(touch->getLocation()) && isClippingParentContainsPoint(touch->getLocation())) handlePress(touch);
            break;
        case TouchEventType::MOVED: handleMove(touch, sender); break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED: handleRelease(touch); break;
    }
    Widget::interceptTouchEvent(type, sender, touch);
}

// Starts following this touch from a clean state. Pressing also halts a timed scroll where it is,
// without an end event.
void ScrollView::handlePress(Touch* touch) {
    _pressed = true;
    _dragging = false;
    _declined = false;
    _touchId = touch->getID();
    _touchStart = touch->getLocation();
    _samples.assign(1, {_clock, _touchStart});
    stopAutoScroll();
}

void ScrollView::handleMove(Touch* touch, Widget* sender) {
    // Other fingers are ignored, and a declined touch stays declined until it is released or a new
    // press begins.
    if (!_pressed || _declined || touch->getID() != _touchId) return;
    const Vec2 location = touch->getLocation();
    Vec2 delta = touch->getDelta();
    if (!_dragging) {
        const Vec2 total = location - _touchStart;
        // Small movements leave the touch to the widget under the finger, so a slightly shaky tap
        // is not a drag.
        if (total.length() < kDragThreshold) return;
        auto& owners = dragOwners();
        if (auto it = owners.find(_touchId); it != owners.end() && it->second != this) {
            _declined = true;  // a scroll view inside this one follows the finger
            return;
        }
        // A tie counts as vertical, so a total of (20, -20) can start a vertical view but not a
        // horizontal one.
        const bool horizontal = std::fabs(total.x) > std::fabs(total.y);
        const bool along = _direction == Direction::BOTH || (_direction == Direction::HORIZONTAL && horizontal) ||
                           (_direction == Direction::VERTICAL && !horizontal);
        if (!along) {
            _declined = true;
            return;
        }
        _dragging = true;
        // Claimed before the events below, so a view that handles this move afterwards finds the
        // owner and declines.
        owners[_touchId] = this;
        RefPtr<ScrollView> keep(this);
        // The widget that took the touch has to give it up now that it has become a drag. The
        // view's own touches need no such notice.
        if (sender && sender != this) sender->cancelTouchByParent();
        report(EventType::SCROLLING_BEGAN);
        // The first step covers the whole way since the press, so the distance spent on reaching
        // the threshold is not lost.
        delta = total;
    }
    _samples.push_back({_clock, location});
    // Dropping the oldest sample bounds the list on long drags and keeps it in time order.
    if (_samples.size() > 32) _samples.erase(_samples.begin());
    moveInnerBy(delta);
    report(EventType::SCROLLING);
}

Vec2 ScrollView::releaseVelocity() const {
    // Speed needs two points. The loop picks the oldest sample within the window: with samples at
    // 0, 0.05, 0.12 and 0.2 it starts from 0.12, so 40 units over 0.08 seconds make 500 per
    // second.
    if (_samples.size() < 2) return Vec2::ZERO;
    const Sample& last = _samples.back();
    const Sample* from = &_samples.front();
    for (const Sample& s : _samples)
        if (last.time - s.time <= kVelocityWindow + kTimeTolerance) {
            from = &s;
            break;
        }
    double span = last.time - from->time;
    // Samples taken in one frame carry the same clock value, and the minimum span prevents a
    // division by zero.
    if (span < 1.0 / 60) span = 1.0 / 60;  // moves within one frame
    return (last.location - from->location) / float(span);
}

void ScrollView::handleRelease(Touch* touch) {
    if (!_pressed || touch->getID() != _touchId) return;
    _pressed = false;
    _declined = false;
    // The press never became a drag, so there is no end event to send and no finger to give back.
    if (!_dragging) return;
    _dragging = false;
    auto& owners = dragOwners();
    if (auto it = owners.find(_touchId); it != owners.end() && it->second == this) owners.erase(it);
    RefPtr<ScrollView> keep(this);
    report(EventType::SCROLLING_ENDED);
    // Returning to the bounds takes precedence over inertia, which is considered only when the
    // content is within them.
    if (isOutOfBounds()) {
        startAutoScrollToPosition(clampToBounds(_inner->getPosition()), kBounceBackTime, true);
    } else if (_inertia) {
        const Vec2 v = alongDirection(releaseVelocity());
        // Slower releases count as a stop. Otherwise the distance is speed * time / 3: at 600
        // units per second the average is 200, and the curve begins at three times that, matching
        // the finger. The target is clamped, so a strong fling ends at the edge.
        if (v.length() > 50.0f) {
            // cubic ease-out starts at three times its average speed
            startAutoScrollToPosition(_inner->getPosition() + v * (kInertiaTime / 3.0f), kInertiaTime, true);
        }
    }
}

// ---- drawing -----------------------------------------------------------------------------------

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    Layout::visit(renderer, parentTransform, parentFlags);
    if (!_visible || !_scrollBar || !renderer) return;
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    const Size inner = _inner->getContentSize();
    const Vec2 p = _inner->getPosition();
    // Combines both opacities on the 0 to 255 scale: 200 and 128 give 200 * 128 / 255, cut to 100.
    const Color4B c(_scrollBarColor, uint8_t(_scrollBarOpacity * getDisplayedOpacity() / 255));
    if ((_direction == Direction::VERTICAL || _direction == Direction::BOTH) && inner.height > _contentSize.height) {
        // The bar takes the same share of the view as the view does of the content. With 200 and
        // 800 it is 50 high, and at y -150 of a travel of 600 it sits at 0.25 * 150 = 37.5. The
        // check above keeps travel positive.
        const float h = _contentSize.height * _contentSize.height / inner.height;
        const float travel = inner.height - _contentSize.height;
        const float f = clampf(-p.y / travel, 0, 1);  // 0 at the bottom end
        renderer->drawSolidRect(transform, Rect(_contentSize.width - _scrollBarWidth, f * (_contentSize.height - h),
                                                _scrollBarWidth, h), c);
    }
    if ((_direction == Direction::HORIZONTAL || _direction == Direction::BOTH) && inner.width > _contentSize.width) {
        const float w = _contentSize.width * _contentSize.width / inner.width;
        const float travel = inner.width - _contentSize.width;
        // Here 0 is the left end. The clamp holds the bar at its end while the content is bounced
        // past the edge.
        const float f = clampf(-p.x / travel, 0, 1);
        renderer->drawSolidRect(transform, Rect(f * (_contentSize.width - w), 0, w, _scrollBarWidth), c);
    }
}

}  // namespace engine::ui
