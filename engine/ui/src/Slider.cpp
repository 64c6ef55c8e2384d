/*
 * Lets the user choose a whole number from 0 to a maximum by moving a ball along a bar. The stored
 * value is the source of truth, and placeBall derives the ball position and the visible part of
 * the progress picture from it. Touches are turned into a value by percentAt, stored through
 * setPercent and then reported. Setting the value from code moves the ball without an event. Press
 * states only switch which ball picture shows and whether the pictures are grey.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "UiResources.h"

namespace engine::ui {

Slider* Slider::create() { return createObject<Slider>(); }

Slider* Slider::create(const std::string& bar, const std::string& ball, TextureResType type) {
    Slider* s = create();
    if (s) {
        s->loadBarTexture(bar, type);
        s->loadSlidBallTextures(ball, "", "", type);
    }
    return s;
}

bool Slider::init() {
    if (!Widget::init()) return false;
    _ignoreSize = true;
    auto make = [this](int z, Vec2 anchor) {
        Scale9Sprite* s = detail::addPicture(this, z);
        s->setAnchorPoint(anchor);
        return s;
    };
    // The z orders stack the progress over the bar and the balls over both. The progress is
    // anchored at its left edge, where the value 0 lies.
    _bar = make(-3, Vec2(0.5f, 0.5f));
    _progress = make(-2, Vec2(0, 0.5f));
    _ballNormal = make(-1, Vec2(0.5f, 0.5f));
    _ballPressed = make(-1, Vec2(0.5f, 0.5f));
    _ballDisabled = make(-1, Vec2(0.5f, 0.5f));
    setTouchEnabled(true);
    onPressStateChangedToNormal();
    return true;
}

void Slider::loadBarTexture(const std::string& file, TextureResType type) {
    detail::replacePicture(_bar, file, type);
    adaptToRenderer();
}

void Slider::loadProgressBarTexture(const std::string& file, TextureResType type) {
    detail::replacePicture(_progress, file, type);
    onSizeChanged();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureResType type) {
    detail::loadInto(_ballNormal, normal, type);
    // Whether these two loaded decides if the normal ball must stand in for them, so the look is
    // refreshed afterwards.
    _ballPressedLoaded = detail::loadInto(_ballPressed, pressed, type);
    _ballDisabledLoaded = detail::loadInto(_ballDisabled, disabled, type);
    refreshStateLook();
}

void Slider::setMaxPercent(int maxPercent) {
    // The maximum is kept at 1 or more because placeBall divides by it. Setting the value again
    // clamps it: 80 becomes 50 when the maximum drops to 50.
    _maxPercent = maxPercent > 0 ? maxPercent : 1;
    setPercent(_percent);
}

void Slider::setPercent(int percent) {
    _percent = std::min(std::max(percent, 0), _maxPercent);
    placeBall();
}

Size Slider::getVirtualRendererSize() const { return _bar ? _bar->getOriginalSize() : Size::ZERO; }

void Slider::onSizeChanged() {
    Widget::onSizeChanged();
    // The size can change before init has made the pictures.
    if (!_bar) return;
    _bar->setContentSize(_contentSize);
    _bar->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
    placeBall();
}

void Slider::placeBall() {
    if (!_bar) return;
    // A value of 30 out of 120 gives 0.25, which puts the ball at x 50 on a bar 200 wide.
    const float f = float(_percent) / float(_maxPercent);
    const Vec2 at(_contentSize.width * f, _contentSize.height / 2);
    // The hidden balls move too, so a change of press state does not make the ball jump.
    for (Scale9Sprite* b : {_ballNormal, _ballPressed, _ballDisabled}) b->setPosition(at);
    _progress->setPosition(Vec2(0, _contentSize.height / 2));
    if (_progress->getTexture()) detail::showPart(_progress, f, false, _contentSize);
}

bool Slider::hitTest(const Vec2& worldPoint) const {
    if (Widget::hitTest(worldPoint)) return true;
    // the ball may stand out of the bar
    bool ok = true;
    // The normal ball serves for the test even when hidden, as it shares its position with the
    // others. A point that cannot be unprojected is a miss.
    Vec2 p = _ballNormal->getNodeToWorldTransform().unprojectPoint(worldPoint, &ok);
    const Size s = _ballNormal->getContentSize();
    return ok && Rect(0, 0, s.width, s.height).containsPoint(p);
}

int Slider::percentAt(const Vec2& worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    if (_contentSize.width <= 0) return 0;
    // Touches beyond either end give 0 or the maximum. Halves round up: x 50 of 200 with a maximum
    // of 10 is 2.5, which becomes 3.
    float f = clampf(p.x / _contentSize.width, 0, 1);
    return int(std::lround(f * float(_maxPercent)));
}

void Slider::report(EventType type) {
    RefPtr<Slider> keep(this);
    if (_callback) {
        auto cb = _callback;
        cb(this, type);
    }
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    RefPtr<Slider> keep(this);
    // The ball event comes before the value changes. The change event follows on each accepted
    // press, even if the value is the same.
    report(EventType::ON_SLIDEBALL_DOWN);
    setPercent(percentAt(touch->getLocation()));
    report(EventType::ON_PERCENTAGE_CHANGED);
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event) {
    RefPtr<Slider> keep(this);
    // The base handler goes first because a scroll view around the slider may take over the touch
    // during it. The value must then stay as it is.
    Widget::onTouchMoved(touch, event);
    if (_touchCancelledByParent) return;
    int p = percentAt(touch->getLocation());
    if (p != _percent) {
        setPercent(p);
        report(EventType::ON_PERCENTAGE_CHANGED);
    }
}

void Slider::onTouchEnded(Touch* touch, Event* event) {
    RefPtr<Slider> keep(this);
    // Read before the base call, so the choice of event does not depend on what that call does to
    // the flag.
    const bool cancelled = _touchCancelledByParent;
    Widget::onTouchEnded(touch, event);
    report(cancelled ? EventType::ON_SLIDEBALL_CANCEL : EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<Slider> keep(this);
    Widget::onTouchCancelled(touch, event);
    report(EventType::ON_SLIDEBALL_CANCEL);
}

void Slider::onPressStateChangedToNormal() {
    if (!_ballNormal) return;
    _ballNormal->setVisible(true);
    _ballNormal->setGreyscale(false);
    _ballPressed->setVisible(false);
    _ballDisabled->setVisible(false);
    _bar->setGreyscale(false);
    _progress->setGreyscale(false);
}

void Slider::onPressStateChangedToPressed() {
    if (!_ballNormal) return;
    // Without a pressed picture the normal ball stays visible, so there is still a ball to see.
    _ballNormal->setVisible(!_ballPressedLoaded);
    _ballPressed->setVisible(_ballPressedLoaded);
    _ballDisabled->setVisible(false);
}

void Slider::onPressStateChangedToDisabled() {
    if (!_ballNormal) return;
    // Without a disabled picture the normal ball is shown in grey instead. The normal state undoes
    // the grey again.
    _ballNormal->setVisible(!_ballDisabledLoaded);
    _ballNormal->setGreyscale(!_ballDisabledLoaded);
    _ballPressed->setVisible(false);
    _ballDisabled->setVisible(_ballDisabledLoaded);
    _bar->setGreyscale(true);
    _progress->setGreyscale(true);
}

}  // namespace engine::ui
