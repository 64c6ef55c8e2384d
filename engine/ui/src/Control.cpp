/*
 * Turns single touches into control events and keeps the look of buttons and sliders in step with
 * their state. The setters store a flag or value and call needsLayout, which reads the stored
 * state again and updates the child sprites and label. A touch enters at onTouchBegan, where
 * returning true claims it for the later move, end or cancel calls. These change the highlight
 * first and then pass the event to the registered handlers. Since a handler may release the
 * control, the touch methods hold a reference to it until they finish.
 */
#include "engine/ext/Control.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"

namespace engine::ext {

// ---- Control -----------------------------------------------------------------------------------

Control::~Control() = default;

bool Control::init() {
    if (!Layer::init()) return false;
    // With the anchor point honoured and set to the middle, setPosition places the centre of the
    // control, and the button's zoom grows evenly around that centre.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Opacity and colour set on the control must also reach the label and sprites that are its
    // children.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // The layer's own touch listener serves the control while it runs (one listener, so a touch that is
    // not swallowed is still handled once).
    setTouchMode(TouchMode::ONE_BY_ONE);
    setTouchEnabled(true);
    return true;
}


// Empty handlers are dropped here, so the sending loop can call its entries without a test.
// Several handlers may share one event and run in the order they were added.
void Control::addHandler(EventType event, Handler handler) {
    if (handler) _handlers[unsigned(event)].push_back(std::move(handler));
}

void Control::removeHandlers(EventType event) { _handlers.erase(unsigned(event)); }

void Control::sendActionsForControlEvents(EventType event) {
    auto it = _handlers.find(unsigned(event));
    if (it == _handlers.end()) return;
    // A handler may drop the last outside reference to the control. This one keeps it alive until
    // the loop ends.
    RefPtr<Control> keep(this);
    // The loop runs over a copy because a handler may add or remove handlers, which would
    // invalidate iterators into the stored list. One added during the loop first runs at the next
    // event, and one removed still runs this time.
    std::vector<Handler> handlers = it->second;
    for (auto& h : handlers) h(this, event);
}

void Control::setEnabled(bool enabled) {
    _enabled = enabled;
    needsLayout();
}
void Control::setSelected(bool selected) {
    _selected = selected;
    needsLayout();
}
void Control::setHighlighted(bool highlighted) {
    _highlighted = highlighted;
    needsLayout();
}

// The order of the tests is the priority: disabled hides the other flags, and a button both
// highlighted and selected reports HIGH_LIGHTED.
Control::State Control::getState() const {
    if (!_enabled) return State::DISABLED;
    if (_highlighted) return State::HIGH_LIGHTED;
    if (_selected) return State::SELECTED;
    return State::NORMAL;
}

bool Control::isTouchInside(Touch* touch) const {
    // In node space the box starts at (0, 0), so the test holds for a moved, scaled or rotated
    // control.
    Vec2 p = convertToNodeSpace(touch->getLocation());
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(p);
}

bool Control::isAncestorsVisible() const {
    // The walk starts at the control itself and goes up to the root, because a hidden parent hides
    // its children without changing their own flags.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// ---- ControlButton -----------------------------------------------------------------------------

ControlButton* ControlButton::create() { return createObject<ControlButton>(); }

ControlButton* ControlButton::create(Scale9Sprite* background) { return create(nullptr, background); }

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize) {
    return create(Label::createWithSystemFont(title, fontName, fontSize), Scale9Sprite::create());
}

ControlButton* ControlButton::create(Label* title, Scale9Sprite* background) {
    return createObject<ControlButton>([&](ControlButton& o) { return o.initWithLabelAndBackground(title, background); });
}

bool ControlButton::init() { return initWithLabelAndBackground(nullptr, nullptr); }

// A null title gets an empty default label, since the layout needs one to work with. The label's
// text and colour become the NORMAL entries, which other states fall back to.
bool ControlButton::initWithLabelAndBackground(Label* title, Scale9Sprite* background) {
    if (!Control::init()) return false;
    if (!title) {
        FontDefinition def;
        def.fontName = "Arial";
        def.fontSize = 14;
        title = new Label();
        title->initWithDefinition("", def);
        // Gives up the reference from new. addChild below takes its own, so the label lives as
        // long as it stays a child.
        title->autorelease();
    }
    _title = title;
    addChild(_title, 1);
    _titles[State::NORMAL] = _title->getString();
    _titleColors[State::NORMAL] = _title->getColor();
    if (background) setBackgroundSpriteForState(background, State::NORMAL);
    needsLayout();
    return true;
}

// A null sprite removes the entry for the state. A different sprite takes the old one out of the
// button, while setting the same sprite again leaves it attached.
void ControlButton::setBackgroundSpriteForState(Scale9Sprite* sprite, State state) {
    if (auto it = _backgrounds.find(state); it != _backgrounds.end() && it->second.get() != sprite) {
        // Cleared before the old sprite is detached, so the pointer does not outlive it.
        // needsLayout chooses the current background again.
        if (it->second.get() == _currentBackground) _currentBackground = nullptr;
        it->second->removeFromParent();
    }
    if (!sprite) {
        _backgrounds.erase(state);
    } else {
        _backgrounds[state] = sprite;
        if (!sprite->getParent()) addChild(sprite, -1);
        // Stays hidden until needsLayout finds that its state is the one to show.
        sprite->setVisible(false);
    }
    needsLayout();
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(State state) const {
    if (auto it = _backgrounds.find(state); it != _backgrounds.end()) return it->second.get();
    if (auto it = _backgrounds.find(State::NORMAL); it != _backgrounds.end()) return it->second.get();
    return nullptr;
}

void ControlButton::setTitleForState(const std::string& title, State state) {
    _titles[state] = title;
    needsLayout();
}

// An empty title set for a state counts as found and shows no text. Only a state without an entry
// falls back to NORMAL.
std::string ControlButton::getTitleForState(State state) const {
    if (auto it = _titles.find(state); it != _titles.end()) return it->second;
    if (auto it = _titles.find(State::NORMAL); it != _titles.end()) return it->second;
    return {};
}

void ControlButton::setTitleColorForState(const Color3B& color, State state) {
    _titleColors[state] = color;
    needsLayout();
}

// The size takes effect only if both sides are positive. With Size(100, 0), needsLayout works out
// both width and height from the content.
void ControlButton::setPreferredSize(const Size& size) {
    _preferredSize = size;
    needsLayout();
}

void ControlButton::setAdjustBackgroundImage(bool adjust) {
    _adjustBackground = adjust;
    needsLayout();
}

void ControlButton::setMargins(float horizontal, float vertical) {
    _marginH = horizontal;
    _marginV = vertical;
    needsLayout();
}

void ControlButton::setEnabled(bool enabled) { Control::setEnabled(enabled); }
void ControlButton::setSelected(bool selected) { Control::setSelected(selected); }

void ControlButton::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    // The scale is set outright, not multiplied: 1.1 while an enabled, unselected button is
    // highlighted, and 1.0 otherwise.
    if (_zoomOnTouchDown) setScale(highlighted && _enabled && !_selected ? 1.1f : 1.0f);
}

void ControlButton::needsLayout() {
    // Setters may get here before the title exists, and then there is nothing to lay out yet.
    if (!_title) return;
    const State state = getState();
    // title of the state
    const std::string text = getTitleForState(state);
    if (_title->getString() != text) _title->setString(text);
    auto color = _titleColors.find(state);
    if (color == _titleColors.end()) color = _titleColors.find(State::NORMAL);
    if (color != _titleColors.end()) _title->setColor(color->second);
    // background of the state
    for (auto& [s, sprite] : _backgrounds) sprite->setVisible(false);
    _currentBackground = getBackgroundSpriteForState(state);
    // size: preferred, or the title with margins (at least the background's own size)
    Size size = _preferredSize;
    // For a 60x20 title with margins 10 and 5 the result is 80x30. A background with an original
    // size of 100x24 then raises it to 100x30, as the two sides are compared separately.
    if (size.width <= 0 || size.height <= 0) {
        const Size t = text.empty() ? Size::ZERO : _title->getContentSize();
        size = Size(t.width + 2 * _marginH, t.height + 2 * _marginV);
        if (_currentBackground) {
            const Size o = _currentBackground->getOriginalSize();
            size = Size(std::max(size.width, o.width), std::max(size.height, o.height));
        }
    }
    Layer::setContentSize(size);
    const Vec2 mid(size.width / 2, size.height / 2);
    _title->setPosition(mid);
    if (_currentBackground) {
        // The backgrounds were all hidden above, so this one shows even if the same sprite is
        // registered for several states.
        _currentBackground->setVisible(true);
        _currentBackground->setPosition(mid);
        if (_adjustBackground) _currentBackground->setPreferredSize(size);
    }
}

bool ControlButton::onTouchBegan(Touch* touch, Event*) {
    // Returning false leaves the touch to other listeners. The hidden-parent test is needed
    // because a hidden control still has a position and size that can be hit.
    if (!isTouchInside(touch) || !_enabled || !isAncestorsVisible() || !_running) return false;
    RefPtr<ControlButton> keep(this);
    _isPushed = true;
    // The highlight comes before the event, so TOUCH_DOWN handlers already see the pressed state.
    setHighlighted(true);
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch, Event*) {
    RefPtr<ControlButton> keep(this);
    // If a handler disables or selects the button during the touch, the highlight goes out and no
    // more drag events are sent.
    if (!_enabled || !_isPushed || _selected) {
        if (_highlighted) setHighlighted(false);
        return;
    }
    // _highlighted remembers whether the last position was inside. Comparing it with the new
    // position tells entering and leaving from staying inside or outside.
    const bool inside = isTouchInside(touch);
    if (inside && !_highlighted) {
        setHighlighted(true);
        sendActionsForControlEvents(EventType::DRAG_ENTER);
    } else if (inside) {
        sendActionsForControlEvents(EventType::DRAG_INSIDE);
    } else if (_highlighted) {
        setHighlighted(false);
        sendActionsForControlEvents(EventType::DRAG_EXIT);
    } else {
        sendActionsForControlEvents(EventType::DRAG_OUTSIDE);
    }
}

void ControlButton::onTouchEnded(Touch* touch, Event*) {
    RefPtr<ControlButton> keep(this);
    _isPushed = false;
    setHighlighted(false);
    // The hit test runs after the highlight is off, so with zooming on it measures the button at
    // scale 1.0.
    sendActionsForControlEvents(isTouchInside(touch) ? EventType::TOUCH_UP_INSIDE : EventType::TOUCH_UP_OUTSIDE);
}

void ControlButton::onTouchCancelled(Touch*, Event*) {
    RefPtr<ControlButton> keep(this);
    _isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(EventType::TOUCH_CANCEL);
}

// ---- ControlSlider -----------------------------------------------------------------------------

ControlSlider* ControlSlider::create(const std::string& backgroundFile, const std::string& progressFile,
                                     const std::string& thumbFile) {
    Sprite* bg = Sprite::create(backgroundFile);
    Sprite* progress = Sprite::create(progressFile);
    Sprite* thumb = Sprite::create(thumbFile);
    if (!bg || !progress || !thumb) {
        log("ControlSlider: missing pictures (%s, %s, %s)", backgroundFile.c_str(), progressFile.c_str(),
            thumbFile.c_str());
        return nullptr;
    }
    return create(bg, progress, thumb);
}

ControlSlider* ControlSlider::create(Sprite* background, Sprite* progress, Sprite* thumb) {
    return createObject<ControlSlider>([&](ControlSlider& o) { return o.initWithSprites(background, progress, thumb); });
}

// A null sprite makes the set-up fail, and layout and hit tests rely on that by using the sprites
// without checks.
bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb) {
    if (!Control::init() || !background || !progress || !thumb) return false;
    _background = background;
    _progress = progress;
    _thumb = thumb;
    // Must be read before the first needsLayout, which narrows the sprite's own texture rectangle.
    // Each layout cuts from this full one.
    _progressRect = progress->getTextureRect();
    const Size size = background->getContentSize();
    Layer::setContentSize(size);
    background->setAnchorPoint(Vec2(0.5f, 0.5f));
    background->setPosition(Vec2(size.width / 2, size.height / 2));
    addChild(background, 0);
    // Anchored at its left edge, the bar stays put there and grows to the right as its rectangle
    // widens.
    progress->setAnchorPoint(Vec2(0, 0.5f));
    progress->setPosition(Vec2(0, size.height / 2));
    addChild(progress, 1);
    thumb->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(thumb, 2);
    needsLayout();
    return true;
}

void ControlSlider::setMinimumValue(float value) {
    _min = _minAllowed = value;
    // Keeps the range from being empty. With a range of 0 to 1, a new minimum of 5 moves the
    // maximum to 6, and setValue then lifts a value of 0 to 5.
    if (_min >= _max) _max = _maxAllowed = _min + 1.0f;
    setValue(_value);
}

void ControlSlider::setMaximumValue(float value) {
    _max = _maxAllowed = value;
    // The mirror case: with a minimum of 0, a new maximum of -3 moves the minimum to -4.
    if (_max <= _min) _min = _minAllowed = _max - 1.0f;
    setValue(_value);
}

// Sends VALUE_CHANGED on each call, even if the clamped value is the same as before. The move and
// end handlers therefore compare first.
void ControlSlider::setValue(float value) {
    _value = clampf(value, _min, _max);
    needsLayout();
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlSlider::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_thumb) _thumb->setOpacity(enabled ? 255 : 128);
}

void ControlSlider::needsLayout() {
    if (!_thumb) return;
    // The filled share of the track: a value of 4 in a range of 0 to 10 gives 0.4, which puts the
    // thumb at 80 on a track 200 wide. An empty range gives 0 instead of dividing by zero.
    const float f = _max > _min ? (_value - _min) / (_max - _min) : 0;
    const float width = _contentSize.width;
    _thumb->setPosition(Vec2(width * f, _contentSize.height / 2));
    Rect r = _progressRect;
    // Measured from the stored full width. Starting from the sprite's current rectangle would
    // shrink the bar further at each layout.
    r.size.width = _progressRect.size.width * f;
    _progress->setTextureRect(r);
}

bool ControlSlider::isTouchInside(Touch* touch) const {
    // the thumb may reach beyond the track
    Vec2 p = convertToNodeSpace(touch->getLocation());
    const Size t = _thumb->getContentSize();
    // A 200x10 track with a 30x40 thumb gives a box from -15 to 215 across and from -15 to 25
    // upwards. A thumb lower than the track leaves the track's own height.
    Rect box(-t.width / 2, std::min(0.0f, (_contentSize.height - t.height) / 2), _contentSize.width + t.width,
             std::max(_contentSize.height, t.height));
    return box.containsPoint(p);
}

float ControlSlider::valueAt(Touch* touch) const {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    // Positions beyond the ends count as the ends. At x = 50 on a track 200 wide, a range of 0 to
    // 10 gives 2.5.
    const float f = _contentSize.width > 0 ? clampf(p.x / _contentSize.width, 0, 1) : 0;
    // Touches must also stay within the allowed limits, which setValue does not check.
    return clampf(_min + f * (_max - _min), _minAllowed, _maxAllowed);
}

bool ControlSlider::onTouchBegan(Touch* touch, Event*) {
    if (!isTouchInside(touch) || !_enabled || !isAncestorsVisible() || !_running) return false;
    RefPtr<ControlSlider> keep(this);
    setHighlighted(true);
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    // The value jumps to the touched point at once, so handlers get TOUCH_DOWN first and
    // VALUE_CHANGED second.
    setValue(valueAt(touch));
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch, Event*) {
    RefPtr<ControlSlider> keep(this);
    // There is no hit test here: once claimed, the touch keeps steering the slider even when the
    // finger leaves the track.
    const float v = valueAt(touch);
    if (v != _value) setValue(v);
}

void ControlSlider::onTouchEnded(Touch* touch, Event*) {
    RefPtr<ControlSlider> keep(this);
    setHighlighted(false);
    const float v = valueAt(touch);
    // The last position is applied before the touch-up event, so its handlers read the final
    // value.
    if (v != _value) setValue(v);
    sendActionsForControlEvents(isTouchInside(touch) ? EventType::TOUCH_UP_INSIDE : EventType::TOUCH_UP_OUTSIDE);
}

}  // namespace engine::ext
