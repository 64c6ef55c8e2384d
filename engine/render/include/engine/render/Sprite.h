#pragma once
// A textured rectangle node.
//
// The texture rect is in texture pixels with its origin at the picture's top-left (y down), as sheets
// give it; it may reach past the picture, which then repeats when the texture's wrap is REPEAT. The
// sprite's colour and opacity (cascaded) tint the texels.
#include <string>

#include "engine/core/Animation.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite : public Node, public AnimationFrameTarget {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// A frame of the sprite frame cache; nullptr (logged) when there is no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    /// Shows a frame: its texture, rect, rotation, trim offset and untrimmed size (the content size).
    virtual void setSpriteFrame(SpriteFrame* frame);
    /// A frame of the sprite frame cache (a missing name is logged and changes nothing).
    void setSpriteFrame(const std::string& name);
    /// The frame shown: the one set last, or one describing the texture and rect shown.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;
    /// Frame animation (Animate): the frames are sprite frames; anything else is misuse and ignored.
    void setAnimationFrame(Ref* frame) override;
    Ref* getAnimationFrame() const override { return getSpriteFrame(); }

    /// Shows the whole new texture (or keeps the rect when `keepRect`).
    virtual void setTexture(Texture2D* texture);
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return _texture.get(); }
    /// `rotated`: the rect's pixels are stored turned 90 degrees clockwise (as sheets pack them).
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    /// Where the rect's pixels sit inside the untrimmed frame (trimmed sheet frames).
    void setOffsetInFrame(const Vec2& offset) { _offset = offset; }
    const Vec2& getOffsetInFrame() const { return _offset; }

    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    /// The grey shader: the sprite draws in luminance only.
    void setGreyscale(bool grey) { _greyscale = grey; }
    bool isGreyscale() const { return _greyscale; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    /// The quad the sprite draws, in its node space: bottom-left, bottom-right, top-left, top-right,
    /// with texture coordinates and the given (premultiplied) colour. False without a texture.
    bool quadVertices(Color4B color, Vertex q[4]) const;

    Sprite() = default;
    ~Sprite() override = default;

protected:
    RefPtr<Texture2D> _texture;
    mutable RefPtr<SpriteFrame> _spriteFrame;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offset;
    bool _flippedX = false, _flippedY = false;
    bool _greyscale = false;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
