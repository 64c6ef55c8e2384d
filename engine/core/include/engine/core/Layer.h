#pragma once
// Layers: full-screen containers that a scene holds, with input switches.
//
// While a layer runs, each switch that is on is a listener on the director's event dispatcher, bound
// to the layer (so served in the layer's draw order, overlay first, and quiet while it is paused):
//   - touch: one-by-one mode calls onTouchBegan (claims with true; the default claims every touch) and
//     then onTouchMoved/Ended/Cancelled for the claimed touch, swallowing it when isSwallowsTouches();
//     all-at-once mode calls onTouchesBegan/Moved/Ended/Cancelled with the touches nobody swallowed;
//   - keypad: onKeyPressed / onKeyReleased (the back key arrives as KEY_BACK);
//   - accelerometer: onAcceleration with each sample; turning it on also turns on the device's
//     accelerometer at the layer's interval.
// Switches and the touch mode may change at any time; the listeners follow at once when the layer
// runs, or when it enters. Leaving the tree (onExit) removes them.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/core/EventListener.h"
#include "engine/core/Node.h"

namespace engine {

class Layer : public Node {
public:
    enum class TouchMode { ALL_AT_ONCE, ONE_BY_ONE };

    static Layer* create();
    bool init() override;

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    virtual void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return _touchMode; }
    /// One-by-one mode: whether a claimed touch stops lower listeners (on by default).
    virtual void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return _swallowsTouches; }
    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return _keypadEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    /// Seconds between acceleration samples (positive; passed on to the device while enabled).
    virtual void setAccelerometerInterval(double seconds);
    double getAccelerometerInterval() const { return _accelerometerInterval; }

    // ---- input handlers (override what the layer needs) ----
    /// One-by-one mode: true claims the touch. The default claims it.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    /// All-at-once mode.
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);
    virtual void onKeyPressed(EventKeyboard::KeyCode key, Event* event);
    /// The back key comes here when it is let go.
    virtual void onKeyReleased(EventKeyboard::KeyCode key, Event* event);
    virtual void onAcceleration(Acceleration* acceleration, Event* event);

    void onEnter() override;
    void onExit() override;

    /// The layer's listeners while registered (null otherwise), for tests and debugging.
    EventListener* getTouchListener() const { return _touchListener.get(); }
    EventListener* getKeyboardListener() const { return _keyboardListener.get(); }
    EventListener* getAccelerationListener() const { return _accelerationListener.get(); }

protected:
    friend struct ObjectFactory;
    Layer();
    ~Layer() override;

    /// Brings the registered listeners in line with the switches (none unless running).
    void updateListeners();
    void dropListener(RefPtr<EventListener>& listener);
    /// A new one-by-one touch listener (not yet registered) that hands each touch to this layer's
    /// onTouchBegan/Moved/Ended/Cancelled.
    EventListenerTouchOneByOne* createTouchOneByOneListener(bool swallows);

    bool _touchEnabled = false;
    TouchMode _touchMode = TouchMode::ALL_AT_ONCE;
    bool _swallowsTouches = true;
    bool _keypadEnabled = false;
    bool _accelerometerEnabled = false;
    double _accelerometerInterval = 1.0 / 60;
    RefPtr<EventListener> _touchListener;
    RefPtr<EventListener> _keyboardListener;
    RefPtr<EventListener> _accelerationListener;
};

/// A layer filled with one colour. Its opacity is the colour's alpha; opacity and colour actions work
/// on it like on any node.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    /// The window size.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }
    void changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }
    /// The fill colour with the displayed opacity as alpha.
    Color4B getDisplayedColor4B() const;

    /// Fills the content rectangle with the displayed colour and opacity.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    friend struct ObjectFactory;
    LayerColor();
    ~LayerColor() override;
};

}  // namespace engine
