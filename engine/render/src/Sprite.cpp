/*
 * Builds a node that shows a texture, or a piece of one, as a single quad. The create functions
 * that take a picture hand createObject a lambda running an init method, and those lead to
 * setTextureRect, which stores the rect and sets the node's content size. A sprite frame also
 * brings its offset and rotation. When draw is called, quadVertices turns that state into four
 * corners. _spriteFrame only caches the frame matching that state, so setTextureRect clears it and
 * getSpriteFrame rebuilds it on demand.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

Sprite* Sprite::create() { return createObject<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    return createObject<Sprite>([&](Sprite& o) { return o.initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return createObject<Sprite>([&](Sprite& o) { return o.initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createObject<Sprite>([&](Sprite& o) { return o.initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return createObject<Sprite>([&](Sprite& o) { return o.initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createObject<Sprite>([&](Sprite& o) { return o.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createObject<Sprite>([&](Sprite& o) { return o.initWithSpriteFrameName(name); });
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) {
        log("Sprite: no sprite frame");
        return false;
    }
    if (!init()) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    // The cache logs an unknown name itself, so a null frame stops here and is not reported twice.
    return f && initWithSpriteFrame(f);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        ENGINE_MISUSE("Sprite::setSpriteFrame without a frame");
        return;
    }
    // setTextureRect below clears _spriteFrame, which may hold the last reference to this very
    // frame, as when a caller passes back what getSpriteFrame returned.
    RefPtr<SpriteFrame> keep(frame);
    _texture = frame->getTexture();
    _offset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    // Stored last, because setTextureRect has just set it to null.
    _spriteFrame = frame;
}

void Sprite::setSpriteFrame(const std::string& name) {
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) setSpriteFrame(f);
}

// A held frame is reused only while it matches the sprite in each field. After setContentSize, for
// example, its original size no longer fits and a new frame is made from the current state.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (!isFrameDisplayed(_spriteFrame.get()) && _texture)
        _spriteFrame = SpriteFrame::createWithTexture(_texture.get(), _rect, _rectRotated, _offset, _contentSize);
    return _spriteFrame.get();
}

void Sprite::setAnimationFrame(Ref* frame) {
    if (!frame) return;  // nothing was shown before the animation
    if (auto* f = dynamic_cast<SpriteFrame*>(frame)) setSpriteFrame(f);
    else ENGINE_MISUSE("Sprite: an animation frame that is not a sprite frame");
}

bool Sprite::isFrameDisplayed(SpriteFrame* f) const {
    return f && f->getTexture() == _texture.get() && f->getRect() == _rect && f->isRotated() == _rectRotated &&
           f->getOffset() == _offset && f->getOriginalSize() == _contentSize;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) {
        log("Sprite: cannot load %s", file.c_str());
        return false;
    }
    return initWithTexture(t);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) {
        log("Sprite: cannot load %s", file.c_str());
        return false;
    }
    return initWithTexture(t, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

// Unlike the overload above, this one accepts a null texture: the sprite takes the rect's size and
// draws nothing while it has no texture.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!init()) return false;
    _texture = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

// Null takes the picture away but leaves the rect and content size, so the layout does not move.
// The offset belonged to the previous frame's trimming and would shift the new picture.
void Sprite::setTexture(Texture2D* texture) {
    _texture = texture;
    _offset = Vec2::ZERO;
    if (texture) setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

void Sprite::setTexture(const std::string& file) {
    if (Texture2D* t = TextureCache::getInstance()->addImage(file)) setTexture(t);
}

// _offset is left alone here, so callers that change the picture set it themselves.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _spriteFrame = nullptr;
    _rect = rect;
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
}

bool Sprite::quadVertices(Color4B color, Vertex q[4]) const {
    if (!_texture || _texture->getPixelsWide() == 0) return false;
    const float tw = float(_texture->getPixelsWide()), th = float(_texture->getPixelsHigh());
    // the picture's corners in texture coordinates
    float l = _rect.getMinX() / tw, r = _rect.getMaxX() / tw;
    float t = _rect.getMinY() / th, b = _rect.getMaxY() / th;
    // The upright size, also for rotated frames. With content size 100 x 80, a 60 x 40 rect and
    // offset (5, -10), the quad starts at (20 + 5, 20 - 10) = (25, 10) and ends at (85, 50).
    const float w = _rect.size.width, h = _rect.size.height;
    // trimmed frames sit centred in the untrimmed size, moved by their offset
    const float x0 = (_contentSize.width - w) / 2 + _offset.x, y0 = (_contentSize.height - h) / 2 + _offset.y;
    q[0] = {x0, y0, 0, 0, 0, color};
    q[1] = {x0 + w, y0, 0, 0, 0, color};
    q[2] = {x0, y0 + h, 0, 0, 0, color};
    q[3] = {x0 + w, y0 + h, 0, 0, 0, color};
    // texture coordinates of bottom-left, bottom-right, top-left, top-right
    float uv[4][2];
    if (!_rectRotated) {
        uv[0][0] = l; uv[0][1] = b;
        uv[1][0] = r; uv[1][1] = b;
        uv[2][0] = l; uv[2][1] = t;
        uv[3][0] = r; uv[3][1] = t;
    } else {
        // stored turned clockwise: the rect is h wide and w high in the texture
        r = (_rect.getMinX() + h) / tw;
        b = (_rect.getMinY() + w) / th;
        // A 60 x 40 rect at (10, 20) covers 10 to 50 across and 20 to 80 down in the texture, so
        // going right along the quad means going down in the texture.
        uv[0][0] = l; uv[0][1] = t;
        uv[1][0] = l; uv[1][1] = b;
        uv[2][0] = r; uv[2][1] = t;
        uv[3][0] = r; uv[3][1] = b;
    }
    // Flips exchange texture coordinates after the rotation is resolved, so they act on the
    // upright picture in both cases.
    if (_flippedX) { std::swap(uv[0], uv[1]); std::swap(uv[2], uv[3]); }
    if (_flippedY) { std::swap(uv[0], uv[2]); std::swap(uv[1], uv[3]); }
    for (int i = 0; i < 4; ++i) { q[i].u = uv[i][0]; q[i].v = uv[i][1]; }
    return true;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer) return;
    Vertex q[4];
    // The colour is premultiplied to match the pixels, which Texture2D::initWithImage multiplies
    // by their alpha.
    if (!quadVertices(premultiplied(Color4B(getDisplayedColor(), getDisplayedOpacity())), q)) return;
    renderer->drawQuad(transform, q, _texture.get(), _blend, _greyscale ? uint32_t(RENDER_GREYSCALE) : 0u);
}

}  // namespace engine
