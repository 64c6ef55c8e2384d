/*
 * A container that lines up its child widgets in a column or a row, can clip them, and puts a
 * colour, a gradient or a picture behind them. Changing the layout type, the size or the set of
 * children only marks _doLayoutDirty. The positions are then worked out in one go by onEnter or
 * beforeVisit, or at once through forceDoLayout.
 */
#include "engine/ui/Layout.h"

#include "UiResources.h"
#include "engine/render/Renderer.h"

namespace engine::ui {

Layout* Layout::create() { return createObject<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    _ignoreSize = false;
    setAnchorPoint(Vec2::ZERO);
    return true;
}

void Layout::setLayoutType(Type type) {
    _layoutType = type;
    _doLayoutDirty = true;
}

void Layout::setBackGroundImage(const std::string& file, TextureResType type) {
    // The sprite is created on the first call and reused by later ones. It starts with the
    // scale-nine setting stored so far, and onSizeChanged gives it its place and size.
    if (!_bgImage) {
        _bgImage = Scale9Sprite::create();
        _bgImage->setScale9Enabled(_bgScale9);
        addProtectedChild(_bgImage, -2);
    }
    detail::loadInto(_bgImage, file, type);
    onSizeChanged();
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    _bgScale9 = enabled;
    if (_bgImage) _bgImage->setScale9Enabled(enabled);
    onSizeChanged();
}

void Layout::setBackGroundImageCapInsets(const Rect& insets) {
    if (_bgImage) _bgImage->setCapInsets(insets);
}

void Layout::removeBackGroundImage() {
    if (_bgImage) removeProtectedChild(_bgImage);
    _bgImage = nullptr;
}

void Layout::onSizeChanged() {
    Widget::onSizeChanged();
    _doLayoutDirty = true;
    if (_bgImage) {
        _bgImage->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
        // With scale-nine on, the picture fills the layout; with it off, it keeps its original
        // size and is only centred.
        _bgImage->setContentSize(_bgScale9 ? _contentSize : _bgImage->getOriginalSize());
    }
}

void Layout::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }
void Layout::addChild(Node* child, int localZOrder) {
    Widget::addChild(child, localZOrder);
    _doLayoutDirty = true;
}
void Layout::addChild(Node* child, int localZOrder, int tag) {
    Widget::addChild(child, localZOrder, tag);
    _doLayoutDirty = true;
}
void Layout::addChild(Node* child, int localZOrder, const std::string& name) {
    Widget::addChild(child, localZOrder, name);
    _doLayoutDirty = true;
}
void Layout::removeChild(Node* child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    _doLayoutDirty = true;
}
void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    Widget::removeAllChildrenWithCleanup(cleanup);
    _doLayoutDirty = true;
}

void Layout::forceDoLayout() {
    doLayout();
    _doLayoutDirty = false;
}

void Layout::onEnter() {
    Widget::onEnter();
    if (_doLayoutDirty) forceDoLayout();
}

void Layout::beforeVisit() {
    if (_doLayoutDirty) forceDoLayout();
}

// Places the children one after another with a cursor that starts at the top edge for a column and
// at the left edge for a row. Hidden children and nodes that are not widgets take no room. In a
// column 100 high, with two children 30 high and all margins 5, the first spans 95 down to 65 and
// moves the cursor to 60, so the second spans 55 down to 25.
void Layout::doLayout() {
    if (_layoutType == Type::ABSOLUTE) return;
    // The cursor follows the order of _children, so sorting has to come before the loop.
    sortAllChildren();
    using G = LinearLayoutParameter::LinearGravity;
    const bool vertical = _layoutType == Type::VERTICAL;
    float cursor = vertical ? _contentSize.height : 0;
    for (Node* c : _children) {
        auto* w = dynamic_cast<Widget*>(c);
        if (!w || !w->isVisible()) continue;
        Margin m;
        G gravity = G::NONE;
        if (auto* p = w->getLayoutParameter()) {
            m = p->getMargin();
            // The type check is what makes the static_cast valid; other parameter types contribute
            // their margin only.
            if (p->getLayoutType() == LayoutParameter::Type::LINEAR) gravity = static_cast<LinearLayoutParameter*>(p)->getGravity();
        }
        const Size s(w->getContentSize().width * w->getScaleX(), w->getContentSize().height * w->getScaleY());
        const Vec2 a = w->getAnchorPoint();
        Vec2 pos;
        if (vertical) {
            // Gravity acts across the line only. In a column, a gravity other than RIGHT or
            // CENTER_HORIZONTAL leaves the child at its left margin.
            float left = m.left;
            if (gravity == G::RIGHT) left = _contentSize.width - m.right - s.width;
            else if (gravity == G::CENTER_HORIZONTAL) left = (_contentSize.width - s.width) / 2 + m.left - m.right;
            const float top = cursor - m.top;
            // left and top are edges of the child's scaled box, but a position refers to the
            // anchor point, so the anchor's share of the box is added.
            pos = Vec2(left + a.x * s.width, top - s.height + a.y * s.height);
            cursor = top - s.height - m.bottom;
        } else {
            float top = _contentSize.height - m.top;
            if (gravity == G::BOTTOM) top = m.bottom + s.height;
            else if (gravity == G::CENTER_VERTICAL) top = (_contentSize.height + s.height) / 2 - m.top + m.bottom;
            const float left = cursor + m.left;
            pos = Vec2(left + a.x * s.width, top - s.height + a.y * s.height);
            cursor = left + s.width + m.right;
        }
        w->setPosition(pos);
    }
}

// True means that a scissor was pushed. endChildren pops without checking, so it belongs only
// after a call that returned true; otherwise pushes and pops no longer match.
bool Layout::beginChildren(Renderer* renderer, const Mat4& transform) {
    if (!_clipping || !renderer) return false;
    renderer->pushScissor(transform.transformRect(Rect(0, 0, _contentSize.width, _contentSize.height)));
    return true;
}

void Layout::endChildren(Renderer* renderer) { renderer->popScissor(); }

void Layout::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || _colorType == BackGroundColorType::NONE) return;
    // Multiplies two values of 0 to 255 and scales back: 128 and 128 give 16384 / 255, cut to 64.
    const uint8_t alpha = uint8_t(_bgOpacity * getDisplayedOpacity() / 255);
    const Rect box(0, 0, _contentSize.width, _contentSize.height);
    if (_colorType == BackGroundColorType::SOLID) {
        Color3B tint = getDisplayedColor();
        Color3B c(uint8_t(_bgColor.r * tint.r / 255), uint8_t(_bgColor.g * tint.g / 255), uint8_t(_bgColor.b * tint.b / 255));
        renderer->drawSolidRect(transform, box, Color4B(c, alpha));
        return;
    }
    // gradient: each corner gets the mix along the direction vector
    Vec2 v = _gradientVector.normalized();
    // A zero vector is replaced by straight down, which puts the start colour at the top and the
    // end colour at the bottom.
    if (v == Vec2::ZERO) v = Vec2(0, -1);
    const Vec2 corners[4] = {{0, 0}, {box.size.width, 0}, {0, box.size.height}, {box.size.width, box.size.height}};
    // Projects the corners onto the direction and later maps the smallest result to 0 and the
    // largest to 1. For a box of 200 by 100 and the direction (1, 0), the left corners give 0 and
    // the right ones 200, so the colour runs from left to right.
    float lo = 1e30f, hi = -1e30f, d[4];
    for (int i = 0; i < 4; ++i) {
        d[i] = corners[i].dot(v);
        lo = std::min(lo, d[i]);
        hi = std::max(hi, d[i]);
    }
    Vertex q[4];
    for (int i = 0; i < 4; ++i) {
        // hi equals lo when the box has no extent along v; t is then 0 instead of the result of a
        // division by zero.
        const float t = hi > lo ? (d[i] - lo) / (hi - lo) : 0;
        auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(a + (b - a) * t); };
        Color4B c(mix(_gradientStart.r, _gradientEnd.r), mix(_gradientStart.g, _gradientEnd.g),
                  mix(_gradientStart.b, _gradientEnd.b), alpha);
        q[i] = {corners[i].x, corners[i].y, 0, 0, 0, premultiplied(c)};
    }
    renderer->drawQuad(transform, q, nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
}

}  // namespace engine::ui
