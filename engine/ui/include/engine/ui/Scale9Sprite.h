#pragma once
// A nine-slice picture: the corners keep their size, the edges stretch along one axis and the centre
// along both, so a small picture makes a frame of any size.
//
// The cap insets give the stretchable centre inside the picture's rect, in picture pixels from its
// top-left corner (x, y = left and top border; width, height = the centre). Zero insets mean the
// middle third of the picture on each axis. Sheet frames stored turned (rotated) are drawn upright. Below the borders' size the borders shrink to fit.
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace engine::ui {

class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    /// A frame of a loaded sprite sheet (see SpriteFrameCache).
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithTexture(Texture2D* texture, const Rect& rect = Rect::ZERO,
                                           const Rect& capInsets = Rect::ZERO);
    bool init() override;
    bool initWithFile(const std::string& file, const Rect& capInsets = Rect::ZERO);
    bool initWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets);

    /// Picture and rect (Rect::ZERO = the whole picture); keeps the current size unless none is set.
    void setTexture(Texture2D* texture, const Rect& rect = Rect::ZERO);
    /// Shows a sheet frame (rotated frames too; a trimmed frame shows its trimmed rect).
    void setSpriteFrame(SpriteFrame* frame);
    bool isTextureRectRotated() const { return _rotated; }
    Texture2D* getTexture() const { return _texture.get(); }
    const Rect& getTextureRect() const { return _rect; }
    const Size& getOriginalSize() const { return _rect.size; }
    void setCapInsets(const Rect& insets) { _capInsets = insets; }
    const Rect& getCapInsets() const { return _capInsets; }
    /// The drawn size (the content size).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return _contentSize; }
    /// Off: drawn as a plain stretched picture.
    void setScale9Enabled(bool enabled) { _scale9 = enabled; }
    bool isScale9Enabled() const { return _scale9; }
    /// Without nine-slicing: shows only the part of the picture from `from` to `to` (fractions of its
    /// width), stretched over the content size; progress bars use it.
    void setHorizontalCrop(float from, float to) {
        _cropFrom = from;
        _cropTo = to;
    }
    void setGreyscale(bool grey) { _greyscale = grey; }
    bool isGreyscale() const { return _greyscale; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

public:
    Scale9Sprite() = default;

protected:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    Rect _capInsets;
    bool _rotated = false;
    float _cropFrom = 0, _cropTo = 1;
    bool _scale9 = true;
    bool _greyscale = false;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine::ui
