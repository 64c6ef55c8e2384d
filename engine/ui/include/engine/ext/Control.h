#pragma once
// The older control API: a control layer with states (normal, highlighted, disabled, selected) that
// reports touch events to handlers, a nine-slice push button and a slider with a value range.
//
// Control events for a touch that goes down inside: TOUCH_DOWN; while moving DRAG_INSIDE,
// DRAG_OUTSIDE, DRAG_ENTER, DRAG_EXIT; on release TOUCH_UP_INSIDE or TOUCH_UP_OUTSIDE; TOUCH_CANCEL
// when the touch is cancelled. Sliders report VALUE_CHANGED whenever their value changes.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/EventListener.h"
#include "engine/core/Layer.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine::ext {

using ui::Scale9Sprite;

class Control : public Layer {
public:
    enum class EventType : unsigned {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8,
    };
    enum class State { NORMAL = 1, HIGH_LIGHTED = 2, DISABLED = 4, SELECTED = 8 };
    using Handler = std::function<void(Ref* sender, EventType event)>;

    bool init() override;

    /// Adds a handler for an event (several handlers may listen to one event).
    void addHandler(EventType event, Handler handler);
    void removeHandlers(EventType event);
    void sendActionsForControlEvents(EventType event);

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    virtual void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    State getState() const;
    /// Whether the touch is inside the control's box.
    virtual bool isTouchInside(Touch* touch) const;
    /// Re-arranges the control after a state change.
    virtual void needsLayout() {}

    virtual bool onTouchBegan(Touch* touch, Event* event) = 0;
    virtual void onTouchMoved(Touch*, Event*) {}
    virtual void onTouchEnded(Touch*, Event*) {}
    virtual void onTouchCancelled(Touch*, Event*) {}

    ~Control() override;

protected:
    Control() = default;
    bool isAncestorsVisible() const;

    bool _enabled = true;
    bool _selected = false;
    bool _highlighted = false;
    std::map<unsigned, std::vector<Handler>> _handlers;
};

class ControlButton : public Control {
public:
    static ControlButton* create();
    static ControlButton* create(Scale9Sprite* background);
    static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize);
    static ControlButton* create(Label* title, Scale9Sprite* background);
    bool init() override;
    bool initWithLabelAndBackground(Label* title, Scale9Sprite* background);

    void setBackgroundSpriteForState(Scale9Sprite* sprite, State state);
    /// The state's own background, or the normal one when it has none.
    Scale9Sprite* getBackgroundSpriteForState(State state) const;
    Scale9Sprite* getBackgroundSprite() const { return _currentBackground; }
    void setTitleForState(const std::string& title, State state);
    std::string getTitleForState(State state) const;
    void setTitleColorForState(const Color3B& color, State state);
    Label* getTitleLabel() const { return _title; }

    /// A fixed size for the button (zero: fit the title with the margins, at least the background).
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return _preferredSize; }
    /// Grows to 110 % while pressed (on by default).
    void setZoomOnTouchDown(bool zoom) { _zoomOnTouchDown = zoom; }
    bool getZoomOnTouchDown() const { return _zoomOnTouchDown; }
    /// Whether the background is resized to the button (on by default).
    void setAdjustBackgroundImage(bool adjust);
    bool doesAdjustBackgroundImage() const { return _adjustBackground; }
    void setMargins(float horizontal, float vertical);
    bool isPushed() const { return _isPushed; }

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void needsLayout() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    ControlButton() = default;

protected:
    std::map<State, RefPtr<Scale9Sprite>> _backgrounds;
    std::map<State, std::string> _titles;
    std::map<State, Color3B> _titleColors;
    Scale9Sprite* _currentBackground = nullptr;
    Label* _title = nullptr;
    Size _preferredSize;
    bool _zoomOnTouchDown = true;
    bool _adjustBackground = true;
    bool _isPushed = false;
    float _marginH = 24, _marginV = 12;
};

class ControlSlider : public Control {
public:
    static ControlSlider* create(const std::string& backgroundFile, const std::string& progressFile,
                                 const std::string& thumbFile);
    static ControlSlider* create(Sprite* background, Sprite* progress, Sprite* thumb);
    bool initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb);

    /// Clamped to the allowed range; reports VALUE_CHANGED.
    void setValue(float value);
    float getValue() const { return _value; }
    void setMinimumValue(float value);
    float getMinimumValue() const { return _min; }
    void setMaximumValue(float value);
    float getMaximumValue() const { return _max; }
    /// The range a touch can set (defaults to minimum..maximum).
    void setMinimumAllowedValue(float value) { _minAllowed = value; }
    void setMaximumAllowedValue(float value) { _maxAllowed = value; }
    Sprite* getThumbSprite() const { return _thumb; }
    Sprite* getProgressSprite() const { return _progress; }
    Sprite* getBackgroundSprite() const { return _background; }

    bool isTouchInside(Touch* touch) const override;
    void setEnabled(bool enabled) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void needsLayout() override;

    ControlSlider() = default;

protected:
    float valueAt(Touch* touch) const;
    Sprite* _background = nullptr;
    Sprite* _progress = nullptr;
    Sprite* _thumb = nullptr;
    Rect _progressRect;
    float _value = 0, _min = 0, _max = 1;
    float _minAllowed = 0, _maxAllowed = 1;
};

}  // namespace engine::ext
