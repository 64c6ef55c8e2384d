/*
 * Draws a part of a texture, either stretched as a whole or as nine patches whose corners keep
 * their size. Creation from a file, texture or frame leads to setTexture, which stores the picture
 * part and gives the node its size if it has none yet. draw combines that part with the content
 * size, cap insets and crop range, and sends one quad or up to nine.
 */
#include "engine/ui/Scale9Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine::ui {

Scale9Sprite* Scale9Sprite::create() { return createObject<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::create(const std::string& file) { return create(file, Rect::ZERO); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    return createObject<Scale9Sprite>([&](Scale9Sprite& o) { return o.initWithFile(file, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets) {
    return createObject<Scale9Sprite>([&](Scale9Sprite& o) { return o.initWithTexture(texture, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame || !frame->getTexture()) return nullptr;
    Scale9Sprite* s = create();
    s->_capInsets = capInsets;
    s->setSpriteFrame(frame);
    return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), capInsets);
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return setTexture(nullptr);
    setTexture(frame->getTexture(), frame->getRect());
    // Must follow setTexture, which resets _rotated to false.
    _rotated = frame->isRotated();
}

bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& capInsets) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) {
        log("Scale9Sprite: cannot load %s", file.c_str());
        return false;
    }
    return initWithTexture(t, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets) {
    if (!init() || !texture) return false;
    _capInsets = capInsets;
    setTexture(texture, rect);
    return true;
}

void Scale9Sprite::setTexture(Texture2D* texture, const Rect& rect) {
    _texture = texture;
    _rect = rect;
    _rotated = false;
    // An empty rect selects the whole texture; initWithFile relies on this.
    if (texture && (rect.size.width <= 0 || rect.size.height <= 0))
        _rect = Rect(Vec2::ZERO, texture->getContentSize());
    // A size that is already set stays, so changing the picture does not resize the node.
    if (_contentSize.width <= 0 || _contentSize.height <= 0) setContentSize(_rect.size);
}

void Scale9Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || !_texture || _texture->getPixelsWide() == 0 || _rect.size.width <= 0 || _rect.size.height <= 0)
        return;
    const float tw = float(_texture->getPixelsWide()), th = float(_texture->getPixelsHigh());
    const float ow = _rect.size.width, oh = _rect.size.height;
    const float W = _contentSize.width, H = _contentSize.height;
    if (W <= 0 || H <= 0) return;
    const Color4B c = premultiplied(Color4B(getDisplayedColor(), getDisplayedOpacity()));
    const uint32_t flags = _greyscale ? uint32_t(RENDER_GREYSCALE) : 0u;

    // Positions are in node space with y pointing up. Cells without width or height are skipped,
    // so a zero inset causes no draw call.
    auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        // u/v in picture pixels inside the rect, v measured from the rect's top
        if (x1 <= x0 || y1 <= y0) return;
        // a picture point (u from the left, v from the top) in texture coordinates; a rotated frame
        // is stored turned clockwise, its left edge along the top of its texture rect
        auto tex = [&](float u, float v, float& s, float& t) {
            if (_rotated) {
                // The axes swap for a rotated frame. For a picture 40 wide and 30 high stored at
                // (10, 20), the top left corner (u 0, v 0) reads (40, 20), which is the top right
                // of the stored area.
                s = (_rect.getMinX() + (oh - v)) / tw;
                t = (_rect.getMinY() + u) / th;
            } else {
                s = (_rect.getMinX() + u) / tw;
                t = (_rect.getMinY() + v) / th;
            }
        };
        Vertex q[4];
        q[0] = {x0, y0, 0, 0, 0, c};
        q[1] = {x1, y0, 0, 0, 0, c};
        q[2] = {x0, y1, 0, 0, 0, c};
        q[3] = {x1, y1, 0, 0, 0, c};
        // The lower vertices take v1, because v grows downwards while y grows upwards.
        tex(u0, v1, q[0].u, q[0].v);
        tex(u1, v1, q[1].u, q[1].v);
        tex(u0, v0, q[2].u, q[2].v);
        tex(u1, v0, q[3].u, q[3].v);
        renderer->drawQuad(transform, q, _texture.get(), _blend, flags);
    };
    // The crop range limits which part of the picture's width is read, and that part is stretched
    // over the full node: with a width of 200, the range 0 to 0.5 shows pixels 0 to 100.
    if (!_scale9) return quad(0, 0, W, H, ow * _cropFrom, 0, ow * _cropTo, oh);

    Rect cap = _capInsets;
    // Without usable insets the picture is cut into thirds, so one 90 wide gets side borders of
    // 30.
    if (cap.size.width <= 0 || cap.size.height <= 0) cap = Rect(ow / 3, oh / 3, ow / 3, oh / 3);
    // The insets describe the stretchable centre, and the borders are what is left around it. In a
    // picture 50 wide, a centre from x 10 with a width of 20 leaves 10 on the left and 20 on the
    // right.
    float left = clampf(cap.getMinX(), 0, ow), top = clampf(cap.getMinY(), 0, oh);
    float right = clampf(ow - cap.getMaxX(), 0, ow), bottom = clampf(oh - cap.getMaxY(), 0, oh);
    // borders drawn at their size, shrunk when the frame is smaller than both of them together
    float kx = (left + right > W) ? W / (left + right) : 1.0f;
    // A top border of 20 and a bottom one of 30 in a height of 25 give 0.5, so they are drawn 10
    // and 15 high and the middle row vanishes. The texture side below keeps the full borders, so
    // the picture is squeezed, not cut.
    float ky = (top + bottom > H) ? H / (top + bottom) : 1.0f;
    const float xs[4] = {0, left * kx, W - right * kx, W};
    const float ys[4] = {0, bottom * ky, H - top * ky, H};  // y up: bottom row first
    const float us[4] = {0, left, ow - right, ow};
    const float vs[4] = {oh, oh - bottom, top, 0};  // from the picture's top
    // Rows run from the bottom up, so vs[row + 1] is a cell's upper edge in the picture and is
    // passed as v0.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            quad(xs[col], ys[row], xs[col + 1], ys[row + 1], us[col], vs[row + 1], us[col + 1], vs[row]);
}

}  // namespace engine::ui
