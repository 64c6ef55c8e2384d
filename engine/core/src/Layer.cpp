/*
 * Ties a layer's input switches to listeners registered with the event dispatcher, and builds a
 * solid-coloured layer on top of that. The setters record what is wanted; updateListeners compares
 * it with whether the layer is running and creates or drops the touch, keyboard and acceleration
 * listeners to match. Entering and leaving the scene go through the same listener fields, where
 * null means not registered. The coloured layer keeps its colour and alpha in the node's own
 * colour and opacity, so a cascading parent affects what it draws.
 */
#include "engine/core/Layer.h"

#include "engine/core/Device.h"
#include "engine/core/Director.h"
#include "engine/core/DrawHooks.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"

namespace engine {

Layer* Layer::create() { return createObject<Layer>(); }

Layer::Layer() {
    // Written straight to the field; the setAnchorPoint call after it marks the transform dirty
    // for both. Position then places the layer's origin, while scaling and rotation still turn
    // around its middle.
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer() {
    // Normally gone at onExit; a layer destroyed while registered (never exited) cleans up here.
    dropListener(_touchListener);
    // The listeners' callbacks hold a bare pointer to this layer, so none may stay registered once
    // it is gone.
    dropListener(_keyboardListener);
    dropListener(_accelerationListener);
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

// ---- switches ----

void Layer::setTouchEnabled(bool enabled) {
    // An unchanged value returns early. A changed one on a layer that is not running is only
    // remembered, and onEnter registers the listener later.
    if (_touchEnabled == enabled) return;
    _touchEnabled = enabled;
    updateListeners();
}

void Layer::setTouchMode(TouchMode mode) {
    if (_touchMode == mode) return;
    _touchMode = mode;
    // Needed before updateListeners, which builds a listener only while the field is null and
    // would otherwise keep the one of the old mode.
    dropListener(_touchListener);  // the other kind of listener replaces it
    updateListeners();
}

void Layer::setSwallowsTouches(bool swallows) {
    // Kept even when no listener exists or the mode is all-at-once, because updateListeners passes
    // it to the next one-by-one listener it builds.
    _swallowsTouches = swallows;
    // The type check is what makes the cast below valid, since the same field holds either kind of
    // touch listener.
    if (_touchListener && _touchListener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
        static_cast<EventListenerTouchOneByOne*>(_touchListener.get())->setSwallowTouches(swallows);
}

void Layer::setKeypadEnabled(bool enabled) {
    if (_keypadEnabled == enabled) return;
    _keypadEnabled = enabled;
    updateListeners();
}

void Layer::setAccelerometerEnabled(bool enabled) {
    if (_accelerometerEnabled == enabled) return;
    _accelerometerEnabled = enabled;
    // The device is switched at once, running or not; only the listener waits for the layer to
    // run.
    Device::setAccelerometerEnabled(enabled);
    // Hands over an interval that may have been set while the accelerometer was off.
    if (enabled) Device::setAccelerometerInterval(static_cast<float>(_accelerometerInterval));
    updateListeners();
}

void Layer::setAccelerometerInterval(double seconds) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(seconds > 0)) return ENGINE_MISUSE("Layer::setAccelerometerInterval wants a positive number of seconds");
    _accelerometerInterval = seconds;
    if (_accelerometerEnabled) Device::setAccelerometerInterval(static_cast<float>(seconds));
}

// ---- listeners ----

void Layer::onEnter() {
    // The base call comes first because updateListeners registers only for a running layer.
    Node::onEnter();
    updateListeners();
}

void Layer::onExit() {
    // The switches stay as they are, so the next onEnter registers the same kinds of listener
    // again.
    dropListener(_touchListener);
    dropListener(_keyboardListener);
    dropListener(_accelerationListener);
    Node::onExit();
}

void Layer::dropListener(RefPtr<EventListener>& listener) {
    if (!listener) return;
    // Removed from the dispatcher while our reference still keeps the listener alive, then
    // released.
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener.get());
    listener.reset();
}

EventListenerTouchOneByOne* Layer::createTouchOneByOneListener(bool swallows) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallows);
    // The result goes back to the dispatcher and says whether this layer claims the touch.
    l->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    l->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    l->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    l->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    return l;
}

// Brings each of the three listeners in line with "running and enabled". Calling it again without
// a change does nothing, since a listener is created only when its field is null and dropped only
// when it is set.
void Layer::updateListeners() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    const bool running = isRunning();

    if (running && _touchEnabled && !_touchListener) {
        if (_touchMode == TouchMode::ONE_BY_ONE) {
            _touchListener = createTouchOneByOneListener(_swallowsTouches);
        } else {
            auto* l = EventListenerTouchAllAtOnce::create();
            l->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
            l->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
            l->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
            l->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) { onTouchesCancelled(t, e); };
            _touchListener = l;
        }
        dispatcher->addEventListenerWithSceneGraphPriority(_touchListener.get(), this);
    } else if ((!running || !_touchEnabled) && _touchListener) {
        dropListener(_touchListener);
    }

    if (running && _keypadEnabled && !_keyboardListener) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyPressed = [this](EventKeyboard::KeyCode k, Event* e) { onKeyPressed(k, e); };
        l->onKeyReleased = [this](EventKeyboard::KeyCode k, Event* e) { onKeyReleased(k, e); };
        _keyboardListener = l;
        dispatcher->addEventListenerWithSceneGraphPriority(l, this);
    } else if ((!running || !_keypadEnabled) && _keyboardListener) {
        dropListener(_keyboardListener);
    }

    if (running && _accelerometerEnabled && !_accelerationListener) {
        auto* l = EventListenerAcceleration::create([this](Acceleration* a, Event* e) { onAcceleration(a, e); });
        _accelerationListener = l;
        dispatcher->addEventListenerWithSceneGraphPriority(l, this);
    } else if ((!running || !_accelerometerEnabled) && _accelerationListener) {
        dropListener(_accelerationListener);
    }
}

// ---- default handlers: claim touches, ignore the rest ----

bool Layer::onTouchBegan(Touch*, Event*) { return true; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}
void Layer::onKeyPressed(EventKeyboard::KeyCode, Event*) {}
void Layer::onKeyReleased(EventKeyboard::KeyCode, Event*) {}
void Layer::onAcceleration(Acceleration*, Event*) {}

LayerColor::LayerColor() = default;
LayerColor::~LayerColor() = default;

LayerColor* LayerColor::create() { return createObject<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    return createObject<LayerColor>([&](LayerColor& l) { return l.initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createObject<LayerColor>([&](LayerColor& l) { return l.initWithColor(color, width, height); });
}

// Starts as transparent black; with alpha 0, draw returns early and submits nothing.
bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Colour and alpha are split: (255, 0, 0, 128) becomes colour (255, 0, 0) and opacity 128.
    _color = Color3B(color.r, color.g, color.b);
    _opacity = color.a;
    // Must follow Layer::init, which sets the size to the whole window.
    setContentSize(Size(width, height));
    return true;
}

Color4B LayerColor::getDisplayedColor4B() const { return Color4B(getDisplayedColor(), getDisplayedOpacity()); }

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    const Color4B c = getDisplayedColor4B();
    // Tests the displayed alpha, not the layer's own: opacity 1 below a cascading parent at 128
    // gives 1 * 128 / 255 = 0, so nothing is drawn.
    if (!renderer || c.a == 0 || !coreDrawHooks().solidRect) return;
    coreDrawHooks().solidRect(renderer, transform, Rect(Vec2::ZERO, _contentSize), c);
}

}  // namespace engine
