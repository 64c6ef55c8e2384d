#pragma once
// A text label with an outline and a drop shadow: the coloring book's and the drawing pad's titles.
//
//     auto* title = qp::Sticker::create(label, 2.0f, engine::Color4F(1, 1, 1, 1), engine::Size(2, -2),
//                                       engine::Color4F(0, 0, 0, 0.5f));
//
// The label sits in the middle of the sticker's content size, moved back by half the shadow offset,
// above the sticker's own picture (z-order 3). Changing a setting redraws the label; setting the value
// it already has does nothing.
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
class Label;
class RenderTexture;
}  // namespace engine

namespace qp {

class Sticker : public engine::Sprite {
public:
    /// Null (with a log line) without a label.
    static Sticker* create(engine::Label* label, float borderWidth, const engine::Color4F& borderColor,
                           const engine::Size& shadowOffset, const engine::Color4F& shadowColor);

    virtual bool initWithSprite(engine::Label* label, float borderWidth, const engine::Color4F& borderColor,
                                const engine::Size& shadowOffset, const engine::Color4F& shadowColor);
    virtual float getBorderWidth() const { return _borderWidth; }
    virtual void setBorderWidth(float width);
    virtual const engine::Color4F& getBorderColor() const { return _borderColor; }
    virtual void setBorderColor(const engine::Color4F& color);
    virtual const engine::Size& getShadowOffset() const { return _shadowOffset; }
    virtual void setShadowOffset(const engine::Size& offset);
    virtual const engine::Color4F& getShadowColor() const { return _shadowColor; }
    virtual void setShadowColor(const engine::Color4F& color);
    virtual engine::Label* getSprite() const { return _label.get(); }
    /// Swaps the label and redraws.
    virtual void setSprite(engine::Label* label);

    /// Puts the outline and the shadow on the label and places it.
    void reload();
    /// How many times the label has been drawn anew.
    int getReloadCount() const { return _reloads; }

    /// Kept for callers; the sticker does not draw them.
    engine::RenderTexture* getBorderRenderTexture() const { return _borderTexture.get(); }
    void setBorderRenderTexture(engine::RenderTexture* texture);
    engine::RenderTexture* getShadowRenderTexture() const { return _shadowTexture.get(); }
    void setShadowRenderTexture(engine::RenderTexture* texture);

protected:
    engine::RefPtr<engine::Label> _label;
    float _borderWidth = 0;
    engine::Color4F _borderColor;
    engine::Size _shadowOffset;
    engine::Color4F _shadowColor;
    engine::RefPtr<engine::RenderTexture> _borderTexture;
    engine::RefPtr<engine::RenderTexture> _shadowTexture;
    int _reloads = 0;
};

}  // namespace qp
