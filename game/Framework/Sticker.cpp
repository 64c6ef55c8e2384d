/*
 * Draws a text label with outline and shadow as a child of a sprite. The setters store a changed
 * setting and go through one redraw routine, which applies all settings to the label, centers it
 * and takes it in as a child if it is not one already. The sticker holds a counted reference to
 * the label, so the label survives being moved between parents.
 */
#include "Framework/Sticker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Label.h"
#include "engine/render/RenderTexture.h"

namespace qp {

namespace {

// Clamps before scaling, so values outside 0..1 cannot wrap round in the byte: 1.2 gives 255, and
// 0.5 gives 127.5, rounded to 128.
uint8_t byteOf(float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

// Exact float comparison: the slightest difference counts as a new color and causes a redraw.
bool sameColor(const engine::Color4F& a, const engine::Color4F& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

Sticker* Sticker::create(engine::Label* label, float borderWidth, const engine::Color4F& borderColor,
                         const engine::Size& shadowOffset, const engine::Color4F& shadowColor) {
    return engine::createObject<Sticker>([&](Sticker& sticker) { return sticker.initWithSprite(label, borderWidth, borderColor, shadowOffset, shadowColor); });
}

bool Sticker::initWithSprite(engine::Label* label, float borderWidth, const engine::Color4F& borderColor,
                             const engine::Size& shadowOffset, const engine::Color4F& shadowColor) {
    if (!label) {
        engine::log("sticker: no label");
        return false;
    }
    if (!Sprite::init()) return false;
    _label = label;
    _borderWidth = borderWidth;
    _borderColor = borderColor;
    _shadowOffset = shadowOffset;
    _shadowColor = shadowColor;
    reload();
    return true;
}

void Sticker::reload() {
    if (!_label) return;
    // Counted only when there is a label; the call from initWithSprite makes the first count 1.
    ++_reloads;
    // The outline is drawn opaque whatever alpha _borderColor has, and the cast drops the fraction
    // of the width: 2.7 becomes 2.
    _label->enableOutline(engine::Color4B(byteOf(_borderColor.r), byteOf(_borderColor.g), byteOf(_borderColor.b), 255),
                          static_cast<int>(_borderWidth));
    _label->enableShadow(engine::Color4B(byteOf(_shadowColor.r), byteOf(_shadowColor.g), byteOf(_shadowColor.b),
                                         byteOf(_shadowColor.a)),
                         _shadowOffset);
    const engine::Size size = getContentSize();
    // With a content size of 200 x 100 and a shadow offset of (2, -2) the label goes to (99, 51).
    // The size is read only here, so a later change of content size needs another reload() to
    // center the label again.
    _label->setPosition(engine::Vec2((size.width - _shadowOffset.width) / 2, (size.height - _shadowOffset.height) / 2));
    if (_label->getParent() != this) {
        // Detached without cleanup, so the label's running actions survive the change of parent.
        if (_label->getParent()) _label->removeFromParentAndCleanup(false);
        addChild(_label.get(), 3);
    }
}

void Sticker::setBorderWidth(float width) {
    if (width == _borderWidth) return;
    _borderWidth = width;
    reload();
}

void Sticker::setBorderColor(const engine::Color4F& color) {
    if (sameColor(color, _borderColor)) return;
    _borderColor = color;
    reload();
}

void Sticker::setShadowOffset(const engine::Size& offset) {
    if (offset.width == _shadowOffset.width && offset.height == _shadowOffset.height) return;
    _shadowOffset = offset;
    reload();
}

void Sticker::setShadowColor(const engine::Color4F& color) {
    if (sameColor(color, _shadowColor)) return;
    _shadowColor = color;
    reload();
}

void Sticker::setSprite(engine::Label* label) {
    if (label != _label.get()) {
        // The old label is removed while _label still refers to it, and only if it is still this
        // sticker's child. A null replacement leaves the sticker empty, since reload() then
        // returns at once.
        if (_label && _label->getParent() == this) removeChild(_label.get(), true);
        _label = label;
    }
    reload();
}

void Sticker::setBorderRenderTexture(engine::RenderTexture* texture) { _borderTexture = texture; }

void Sticker::setShadowRenderTexture(engine::RenderTexture* texture) { _shadowTexture = texture; }

}  // namespace qp
