#pragma once
// Layers: full-screen containers that a scene holds. Their input switches are stored here; the event
// module reads them when it wires listeners.
#include "engine/core/Color.h"
#include "engine/core/Node.h"

namespace engine {

class Layer : public Node {
public:
    enum class TouchMode { ALL_AT_ONCE, ONE_BY_ONE };

    static Layer* create();
    bool init() override;

    virtual void setTouchEnabled(bool enabled) { _touchEnabled = enabled; }
    bool isTouchEnabled() const { return _touchEnabled; }
    virtual void setTouchMode(TouchMode mode) { _touchMode = mode; }
    TouchMode getTouchMode() const { return _touchMode; }
    /// One-by-one mode: whether a claimed touch stops lower listeners (on by default).
    virtual void setSwallowsTouches(bool swallows) { _swallowsTouches = swallows; }
    bool isSwallowsTouches() const { return _swallowsTouches; }
    virtual void setKeypadEnabled(bool enabled) { _keypadEnabled = enabled; }
    bool isKeypadEnabled() const { return _keypadEnabled; }
    virtual void setAccelerometerEnabled(bool enabled) { _accelerometerEnabled = enabled; }
    bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    /// Seconds between acceleration samples.
    virtual void setAccelerometerInterval(double seconds) { _accelerometerInterval = seconds; }
    double getAccelerometerInterval() const { return _accelerometerInterval; }

protected:
    Layer();
    ~Layer() override;

    bool _touchEnabled = false;
    TouchMode _touchMode = TouchMode::ALL_AT_ONCE;
    bool _swallowsTouches = true;
    bool _keypadEnabled = false;
    bool _accelerometerEnabled = false;
    double _accelerometerInterval = 1.0 / 60;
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
    LayerColor();
    ~LayerColor() override;
};

}  // namespace engine
