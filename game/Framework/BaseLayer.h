#pragma once
// Base layers of the framework:
//   qp::CoverLayer       an opaque black layer that takes every touch while it is shown;
//   qp::BackgroundLayer  a picture centred in the window and scaled to cover it;
//   qp::BaseLayer        a layer with a hidden cover on top, an ad bar, a background and named
//                        sub-layers placed in the window's corners;
//   qp::UILayer          a layer that widgets are added to.
#include <map>
#include <string>

#include "engine/core/Layer.h"
#include "engine/core/Ref.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

namespace qp {

class CoverLayer : public engine::LayerColor {
public:
    ENGINE_CREATE_FUNC(CoverLayer)
    bool init() override;
    /// Every touch while the cover is shown; none while it is hidden.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
};

class BackgroundLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(BackgroundLayer)
    /// Shows `texture` at the window's middle, scaled to cover the window.
    void setBackground(engine::Texture2D* texture);
    /// The same with a picture file, through the texture cache.
    void setBackground(const char* file);
    engine::Sprite* getBackgroundSprite() const { return _background; }

protected:
    engine::Sprite* _background = nullptr;  // a child, made on the first picture
};

class BaseLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(BaseLayer)
    static constexpr int kCoverOrder = 999998;
    static constexpr int kAdBarOrder = 999999;

    bool init() override;
    /// A rewarded video was closed; nothing by default.
    virtual void videoDismiss() {}

    /// An opaque black bar of the banner's height across the top edge.
    void initAdLayer();
    float getAdHeight() const { return _adHeight; }

    /// Shows the cover, at `opacity` (0..255) when it is 0 or more; answers the cover.
    CoverLayer* openCutTaIn(int opacity);
    /// Hides the cover (opacity 0); answers it.
    CoverLayer* closeCutTaIn();
    CoverLayer* getCover() const { return _cover; }

    /// The background layer (made on first use, behind everything) showing the picture.
    BackgroundLayer* setBackground(engine::Texture2D* texture);
    BackgroundLayer* setBackground(const char* file);

    /// The sub-layer called `name` (moved to `zOrder` when it lies elsewhere), or a new layer at
    /// `zOrder` recorded under that name. An empty name always makes a new layer (recorded under "",
    /// in place of the last one).
    engine::Layer* createLayer(int zOrder, const char* name);
    /// createLayer, then the layer fitted to the window and placed in that corner or edge middle
    /// against this layer's size (see qp::Utilities::scaleLayerTo...).
    engine::Layer* scaleOnLeftBottom(int zOrder, const char* name);
    engine::Layer* scaleOnLeftTop(int zOrder, const char* name);
    engine::Layer* scaleOnMiddleTop(int zOrder, const char* name);
    engine::Layer* scaleOnMiddleBottom(int zOrder, const char* name);
    engine::Layer* scaleOnRightTop(int zOrder, const char* name);
    engine::Layer* scaleOnRightBottom(int zOrder, const char* name);

protected:
    std::map<std::string, engine::RefPtr<engine::Layer>> _layers;
    CoverLayer* _cover = nullptr;                 // a child
    BackgroundLayer* _backgroundLayer = nullptr;  // a child, made on first use
    float _adHeight = 0;
};

class UILayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(UILayer)
    void addWidget(engine::Node* widget);
};

}  // namespace qp
