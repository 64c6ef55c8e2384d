#pragma once
// A background layer: a colour layer with a picture centred in the window and scaled to cover it.
#include "engine/core/Color.h"
#include "engine/core/Layer.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

class LXBgLayer : public engine::LayerColor {
public:
    static LXBgLayer* layerWithFile(const char* file);
    static LXBgLayer* layerWithTexture(engine::Texture2D* texture);
    static LXBgLayer* layerWithColor(const engine::Color4B& color);

    /// The picture from a file through the texture cache; false when it cannot be loaded.
    virtual bool initWithFile(const char* file);
    /// A sprite of the texture at the window's centre, scaled to cover the window.
    virtual bool initWithTexture(engine::Texture2D* texture);
    /// A plain colour layer at (0, 0), scaled to cover the window with the design size.
    virtual bool initWithColor(const engine::Color4B& color);

    /// Changes the picture (nothing without one).
    void setBackground(engine::Texture2D* texture);
    void setBackground(const char* file);
    engine::Texture2D* getBackgroundTexture() const;
    /// min(layer width / picture width, layer height / picture height) in pixels; 1 without a picture.
    float getLScale() const;

protected:
    LXBgLayer() = default;
    engine::Sprite* _background = nullptr;  // a child
};
