#pragma once
// A clipped view onto a larger inner container that the finger drags.
//
// The inner container is a Layout whose bottom-left corner sits at getInnerContainerPosition() in the
// view; children added to the scroll view go into it. It is never smaller than the view. Positions
// run from (view - inner) (showing the right/top end) to 0 (showing the left/bottom end); a new scroll
// view shows the top-left of its content.
//
// Dragging. A drag counts once the finger has moved 10 points from where it went down; its axis is
// the larger component of that movement. The scroll view takes the drag when it scrolls along that
// axis and no scroll view inside it has taken it already (so in nested views the inner one wins
// along its own direction and the outer one along the other). Taking the drag cancels the touch of
// the widget it started on: a button under the finger hears CANCELED and does not click. The
// content then follows the finger (the first step includes the 10 points). Past an end the content
// moves at half speed with bounce enabled and stops at the end without it.
//
// On release: out of bounds, it slides back to the end over 0.3 s; otherwise, with inertia, it glides
// on at the release speed (measured over the last 0.1 s) for 0.6 s, slowing down (cubic ease-out),
// stopping at the ends. scrollTo* move over a given time, eased (cubic ease-out) when attenuated;
// they are stepped by the scroll view's per-frame update and land exactly on their target on the
// frame their time is reached. jumpTo* move at once.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Layout.h"

namespace engine::ui {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED,
    };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static constexpr float kDragThreshold = 10.0f;
    static constexpr float kBounceBackTime = 0.3f;
    static constexpr float kInertiaTime = 0.6f;

    static ScrollView* create();
    bool init() override;

    virtual void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    Layout* getInnerContainer() const { return _inner; }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    void setBounceEnabled(bool enabled) { _bounce = enabled; }
    bool isBounceEnabled() const { return _bounce; }
    void setInertiaScrollEnabled(bool enabled) { _inertia = enabled; }
    bool isInertiaScrollEnabled() const { return _inertia; }
    void setScrollBarEnabled(bool enabled) { _scrollBar = enabled; }
    bool isScrollBarEnabled() const { return _scrollBar; }
    void setScrollBarWidth(float width) { _scrollBarWidth = width; }
    void setScrollBarColor(const Color3B& color) { _scrollBarColor = color; }
    void setScrollBarOpacity(uint8_t opacity) { _scrollBarOpacity = opacity; }

    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToTopLeft(float time, bool attenuated);
    void scrollToBottomRight(float time, bool attenuated);
    /// 0 = top, 100 = bottom.
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    /// 0 = left, 100 = right.
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    /// Moves the inner container to `position` (clamped to the bounds) over `time`.
    void startAutoScrollToPosition(const Vec2& position, float time, bool attenuated);
    void stopAutoScroll();
    bool isAutoScrolling() const { return _autoScrolling; }
    /// True while a finger drags the content.
    bool isScrolling() const { return _dragging; }

    void addEventListener(Callback callback) { _callback = std::move(callback); }

    // children go into the inner container
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    const std::vector<Node*>& getChildren() const { return _inner->getChildren(); }
    size_t getChildrenCount() const { return _inner->getChildrenCount(); }
    Node* getChildByName(const std::string& name) const { return _inner->getChildByName(name); }
    Node* getChildByTag(int tag) const { return _inner->getChildByTag(tag); }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    void update(float dt) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    ScrollView() = default;
    ~ScrollView() override;

protected:
    void onSizeChanged() override;
    /// Lowest and highest inner container positions.
    Vec2 minPosition() const;
    Vec2 maxPosition() const { return Vec2::ZERO; }
    Vec2 clampToBounds(const Vec2& p) const;
    bool isOutOfBounds() const;
    /// Keeps the axes this direction scrolls along.
    Vec2 alongDirection(const Vec2& v) const;
    void moveInnerBy(const Vec2& delta);
    void report(EventType type);

    virtual void handlePress(Touch* touch);
    virtual void handleMove(Touch* touch, Widget* sender);
    virtual void handleRelease(Touch* touch);
    /// The release speed in points per second.
    Vec2 releaseVelocity() const;
    virtual void onAutoScrollEnded() {}

    Layout* _inner = nullptr;
    Direction _direction = Direction::VERTICAL;
    bool _bounce = false;
    bool _inertia = true;
    bool _scrollBar = true;
    float _scrollBarWidth = 4;
    Color3B _scrollBarColor{52, 65, 87};
    uint8_t _scrollBarOpacity = 100;
    Callback _callback;

    // the current drag
    Vec2 _touchStart;
    bool _pressed = false;
    bool _dragging = false;
    bool _declined = false;
    int _touchId = -1;
    struct Sample {
        double time;
        Vec2 location;
    };
    std::vector<Sample> _samples;
    double _clock = 0;

    // the current automatic scroll
    bool _autoScrolling = false;
    bool _autoAttenuated = true;
    Vec2 _autoStart, _autoTarget;
    double _autoTime = 0, _autoElapsed = 0;
};

}  // namespace engine::ui
