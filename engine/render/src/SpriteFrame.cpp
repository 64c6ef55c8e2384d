/*
 * Describes a piece of a texture: its rect, whether it is stored turned, and where it sits in the
 * untrimmed picture. The factories and clone all go through the five-argument createWithTexture,
 * which returns an autoreleased frame, or null without a texture.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) {
        log("SpriteFrame: cannot load %s", file.c_str());
        return nullptr;
    }
    return createWithTexture(t, rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // With no offset and the rect's own size as original size, the frame counts as untrimmed.
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    auto* f = new SpriteFrame();
    if (f->initWithTexture(texture, rect, rotated, offset, originalSize))
        return static_cast<SpriteFrame*>(f->autorelease());
    // The frame has not been autoreleased yet, so it is deleted directly.
    delete f;
    return nullptr;
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize) {
    if (!texture) {
        log("SpriteFrame: no texture");
        return false;
    }
    _texture = texture;
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

SpriteFrame* SpriteFrame::clone() const {
    return createWithTexture(_texture.get(), _rect, _rotated, _offset, _originalSize);
}

}  // namespace engine
