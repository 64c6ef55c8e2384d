#pragma once
// A picture inside a texture: the rect it takes (texture pixels, origin top-left, y down), whether it
// is stored turned 90 degrees clockwise, and — for frames trimmed of their transparent border — the
// untrimmed size and where the trimmed pixels sit in it.
//
// The rect's size is the frame as shown (a rotated frame takes rect.height x rect.width pixels of
// the texture). The offset is the trimmed rect's centre minus the untrimmed centre, in points, y up.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    /// The frame `rect` of a picture file (through the texture cache); nullptr when it cannot load.
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    /// The untrimmed size: the content size of a sprite showing the frame.
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }

    /// A new frame with the same fields (autoreleased).
    SpriteFrame* clone() const;

    SpriteFrame() = default;
    ~SpriteFrame() override = default;

private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace engine
