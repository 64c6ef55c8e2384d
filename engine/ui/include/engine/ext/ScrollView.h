#pragma once
// The older scroll view: a layer showing a window (the view size) onto a container node that moves
// by its content offset (the container's position; 0 shows its bottom-left corner, negative values
// scroll towards its top-right end).
//
// Touches: with touch enabled (the default) the view listens itself; an owner that wants to route
// touches calls setTouchEnabled(false) and forwards them to onTouchBegan/Moved/Ended/Cancelled. A drag
// starts once the finger moved 7 points; the content follows the finger along the direction; without
// bounce the offset stays within [minContainerOffset, maxContainerOffset]. After a drag the content
// glides on with the last frame's movement, losing 5 % a frame, until it moves less than half a point
// a frame (or reaches an end). Animated offsets take 0.15 s (linear). The delegate hears
// scrollViewDidScroll after every change of the offset. The container's size is the scroll view's
// content size (setContentSize / getContentSize); the view size is the scroll view's own box.
#include "engine/core/EventListener.h"
#include "engine/core/Layer.h"

namespace engine::ext {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewDidZoom(ScrollView*) {}
};

class ScrollView : public Layer {
public:
    enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };
    static constexpr float kMoveThreshold = 7.0f;
    static constexpr float kAnimationTime = 0.15f;

    static ScrollView* create();
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init() override;
    virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    void setContentOffset(const Vec2& offset, bool animated = false);
    const Vec2& getContentOffset() const;
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return Vec2::ZERO; }

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return _viewSize; }
    /// The container's size.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;
    Node* getContainer() const { return _container; }
    void setContainer(Node* container);

    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    bool isBounceable() const { return _bounceable; }
    void setClippingToBounds(bool clipping) { _clipping = clipping; }
    bool isClippingToBounds() const { return _clipping; }
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }
    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }
    /// Whether the node's box (in world space) overlaps the visible window.
    bool isNodeVisible(Node* node) const;

    void setTouchEnabled(bool enabled) override;
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    void update(float dt) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void addChild(Node* child) override { addChild(child, child ? child->getLocalZOrder() : 0); }
    void addChild(Node* child, int z) override;
    void addChild(Node* child, int z, int tag) override;
    void addChild(Node* child, int z, const std::string& name) override;

    ScrollView() = default;
    ~ScrollView() override;

protected:
    Vec2 clamp(const Vec2& offset) const;
    Vec2 along(const Vec2& v) const;
    void didScroll();
    bool viewContains(const Vec2& world) const;

    Node* _container = nullptr;
    Size _viewSize;
    Direction _direction = Direction::BOTH;
    bool _bounceable = true;
    bool _clipping = true;
    ScrollViewDelegate* _delegate = nullptr;
    RefPtr<EventListenerTouchOneByOne> _listener;

    bool _dragging = false;
    bool _touchMoved = false;
    int _touchId = -1;
    Vec2 _touchStart;
    Vec2 _scrollDistance;
    bool _decelerating = false;
    bool _animating = false;
    Vec2 _animFrom, _animTo;
    double _animTime = 0, _animElapsed = 0;
};

}  // namespace engine::ext
