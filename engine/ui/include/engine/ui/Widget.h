#pragma once
// The base of every touchable UI element.
//
// Touch handling. A widget whose touch is enabled owns a one-by-one touch listener bound to itself
// (scene-graph priority, so the top-most widget hears a touch first). onTouchBegan claims the touch
// when the point lies inside the widget's box, the widget and every widget above it are enabled, the
// widget and every node above it are visible, and every clipping ancestor contains the point. A
// claiming widget swallows the touch unless setSwallowTouches(false).
//
// The four handlers are virtual; an override calls the Widget version first and then does its own
// work. Each handler also passes the event up to the nearest widget ancestor (interceptTouchEvent),
// so a scroll view can follow a drag that started on a button inside it: when it takes the drag it
// cancels the button's touch (the button's callback hears CANCELED and no click follows).
//
// Events heard by the callbacks: BEGAN when claimed; MOVED on each move; on release ENDED and then one
// click when the finger is still inside, CANCELED otherwise (and when the touch is cancelled).
//
// Enabled vs touch enabled: a disabled widget ignores touches and shows its disabled look (a button
// its disabled picture, or its normal one in grey); a widget with touch disabled keeps its normal look
// and lets touches through to what lies below.
//
// Following the parent. Positions and sizes may be absolute or a fraction of the parent's content size
// (setPositionType / setSizeType); the widget is placed when it enters and whenever the parent
// widget's size changes. Layout containers (Layout) also place their children by LayoutParameter.
// Placement from layout files is a LayoutComponent's (LayoutComponent.h), placed by the layout pass.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/ui/LayoutParameter.h"

namespace engine {
class Renderer;
}

namespace engine::ui {

enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
/// Pictures come from files (LOCAL) or from frames of loaded sprite sheets (PLIST).
enum class TextureResType { LOCAL = 0, PLIST = 1 };
enum class BrightStyle { NONE, NORMAL, HIGHLIGHT };
enum class SizeType { ABSOLUTE, PERCENT };
enum class PositionType { ABSOLUTE, PERCENT };

class Widget : public Node {
public:
    using TouchEventCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();
    bool init() override;

    // ---- switches -----------------------------------------------------------------------------
    /// A disabled widget takes no touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    /// Whether the widget listens to touches at all (its look does not change).
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    /// On by default: a claimed touch does not reach listeners below.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    /// On by default: touch events are passed up to the widget ancestors.
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return _brightStyle; }
    bool isHighlighted() const { return _highlight; }
    virtual void setHighlighted(bool highlight);
    /// Whether this widget and every widget above it are enabled.
    bool isAncestorsEnabled() const;
    static bool isAncestorsVisible(const Node* node);

    // ---- callbacks ----------------------------------------------------------------------------
    void addTouchEventListener(TouchEventCallback callback) { _touchEventCallback = std::move(callback); }
    /// The one click handler: setting another replaces it.
    void addClickEventListener(ClickCallback callback) { _clickCallback = std::move(callback); }
    /// The name and kind ("Click", "Touch", "Event") of the handler a layout file asks for.
    void setCallbackName(const std::string& name) { _callbackName = name; }
    const std::string& getCallbackName() const { return _callbackName; }
    void setCallbackType(const std::string& type) { _callbackType = type; }
    const std::string& getCallbackType() const { return _callbackType; }
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }

    // ---- touches ------------------------------------------------------------------------------
    /// True when the world point is inside the widget's box.
    virtual bool hitTest(const Vec2& worldPoint) const;
    /// True when every clipping ancestor contains the world point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    /// A touch event of a descendant (`sender`) passed up; the default passes it further up.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    /// Called by an ancestor that takes over the current touch (a scroll view that starts to
    /// scroll): the widget hears CANCELED now and nothing more of this touch.
    virtual void cancelTouchByParent();
    bool isTouchCancelledByParent() const { return _touchCancelledByParent; }
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }
    EventListenerTouchOneByOne* getTouchListener() const { return _touchListener.get(); }

    // ---- layout -------------------------------------------------------------------------------
    void setContentSize(const Size& size) override;
    /// With the content adapted to the renderer (the default for pictures and text) the widget's size
    /// is its picture's; otherwise the size set by setContentSize.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    const Size& getCustomSize() const { return _customSize; }
    virtual Size getVirtualRendererSize() const { return _contentSize; }
    virtual Node* getVirtualRenderer() { return this; }

    void setSizeType(SizeType type);
    SizeType getSizeType() const { return _sizeType; }
    /// Width and height as fractions of the parent's content size (used with SizeType::PERCENT).
    void setSizePercent(const Vec2& percent);
    const Vec2& getSizePercent() const { return _sizePercent; }
    void setPositionType(PositionType type);
    PositionType getPositionType() const { return _positionType; }
    /// Position as fractions of the parent's content size (used with PositionType::PERCENT).
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent() const { return _positionPercent; }
    void setPosition(const Vec2& position) override;
    using Node::setPosition;
    /// Applies the percent size and position against the parent's content size.
    virtual void updateSizeAndPosition();
    virtual void updateSizeAndPosition(const Size& parentSize);

    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter() const { return _layoutParameter.get(); }
    /// The nearest ancestor that is a widget, or nullptr.
    Widget* getWidgetParent() const;
    /// Left/bottom/right/top of the box in the parent's space (anchor taken into account).
    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const { return getLeftBoundary() + _contentSize.width * _scaleX; }
    float getTopBoundary() const { return getBottomBoundary() + _contentSize.height * _scaleY; }

    // ---- renderers and drawing ----------------------------------------------------------------
    /// Nodes that belong to the widget's look (pictures, titles): drawn and entered with it but not
    /// among its children.
    void addProtectedChild(Node* child, int localZOrder = 0, int tag = INVALID_TAG);
    void removeProtectedChild(Node* child, bool cleanup = true);
    Node* getProtectedChildByTag(int tag) const;
    const std::vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;

    /// The widget's box in world space.
    Rect getWorldBox() const;

public:
    Widget();
    ~Widget() override;

protected:

    /// Hooks for the look of each state.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    /// The content size changed: resize renderers and lay the widget children out again.
    virtual void onSizeChanged();
    /// Scissor or other work around the children (a clipping layout).
    virtual bool beginChildren(Renderer*, const Mat4&) { return false; }
    virtual void endChildren(Renderer*) {}
    /// Run before the children are visited (a layout places them here).
    virtual void beforeVisit() {}
    /// Whether the widget clips its children (touches outside a clipping ancestor are ignored).
    virtual bool isClippingEnabled() const { return false; }

    void pushDownEvent();
    void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    void propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    /// Sets the content size without touching the custom size (renderers adapting the widget).
    void setContentSizeFromRenderer(const Size& size);
    /// After a renderer changed: takes its size when the content adapts to it, else lays the
    /// renderers out again at the set size.
    void adaptToRenderer();
    /// Shows the look of the current state again (disabled, pressed or normal).
    void refreshStateLook();

    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _highlight = false;
    bool _hitted = false;
    bool _touchCancelledByParent = false;
    BrightStyle _brightStyle = BrightStyle::NONE;
    RefPtr<EventListenerTouchOneByOne> _touchListener;

    Vec2 _touchBeganPosition, _touchMovePosition, _touchEndPosition;
    TouchEventCallback _touchEventCallback;
    ClickCallback _clickCallback;
    std::string _callbackName, _callbackType;
    int _actionTag = 0;

    bool _ignoreSize = false;
    Size _customSize;
    SizeType _sizeType = SizeType::ABSOLUTE;
    Vec2 _sizePercent;
    PositionType _positionType = PositionType::ABSOLUTE;
    Vec2 _positionPercent;
    RefPtr<LayoutParameter> _layoutParameter;

    std::vector<Node*> _protectedChildren;  // retained
    bool _protectedDirty = false;
};

}  // namespace engine::ui
