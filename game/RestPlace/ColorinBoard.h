#pragma once
// The coloring scene's drawing surface: a white base, the card's region-fill layer and a stamp canvas.
// In fill mode a tap colours the region under the finger, in stamp mode it puts the current stamp
// there; either way a sparkle bursts at the finger. The board can capture itself into "temp.jpg" for
// the gallery or for sharing.
//
// ClipNode: a node that clips its children to a rectangle.
#include <string>
#include <vector>

#include "RestPlace/ColorinFillCards.h"
#include "RestPlace/DrawPenCanvas.h"
#include "engine/core/Layer.h"

enum ColorinBoardDrawType : int {
    ColorinBoardDrawTypeFill = 0,
    ColorinBoardDrawTypeStamp = 1,
};

class ColorinBoard : public engine::Layer {
public:
    static constexpr const char* kMagicParticle = "ColoringRes/magic.plist";
    static constexpr const char* kScreenshotFile = "temp.jpg";
    enum ScreenShotPurpose : int { ScreenShotToAlbum = 1, ScreenShotToShare = 2 };

    static ColorinBoard* create(int width, int height);
    virtual bool initWithWidthAndHeight(int width, int height);

    virtual ColorinFillPenType getFillPenType() const { return _fillPenType; }
    virtual void setFillPenType(ColorinFillPenType type);
    virtual const VemiraDraw::Card* getCard() const { return _card; }
    virtual void setCard(const VemiraDraw::Card* card);
    virtual VemiraDraw::Brush* getBrush() const { return _brush; }
    virtual void setBrush(VemiraDraw::Brush* brush);
    virtual const engine::Color3B& getColor() const { return _color; }
    virtual void setColor(const engine::Color3B& color);
    virtual std::string getStampName() const { return _stampName; }
    virtual void setStampName(const std::string& name) { _stampName = name; }
    virtual engine::LayerColor* getBgLayerColor() const { return _bgLayerColor; }
    virtual void setBgLayerColor(engine::LayerColor* layer) { _bgLayerColor = layer; }

    void setDrawType(ColorinBoardDrawType type) { _drawType = type; }
    ColorinBoardDrawType getDrawType() const { return _drawType; }
    /// The card as first loaded, and no stamps.
    void clearBoard();

    ColorinFillCards* getFillCards() const { return _fillCards; }
    VemiraDraw::DrawPenCanvas* getCanvas() const { return _canvas; }
    engine::RenderTexture* getScreenShotTexture() const { return _screenShotTexture; }

    /// Captures the board now and writes "temp.jpg" two frames later, then hands it to the gallery
    /// (purpose 1) or to sharing (2). A request while one is waiting is ignored (the board is hidden then).
    void vistScreenShot(int purpose);
    bool isScreenShotPending() const { return _frameCountdown != 0; }
    void update(float dt) override;
    void vistCallback(float dt);
    void saveToAlbum(const char* path);
    void saveToShare(const char* path);

    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) override {}

    ColorinBoard() = default;

private:
    void sparkleAt(const engine::Vec2& point);
    void showLayers(bool visible);

    int _screenShotPurpose = 0;
    ColorinFillPenType _fillPenType = ColorinFillPenTypeCrayon;
    const VemiraDraw::Card* _card = nullptr;
    VemiraDraw::Brush* _brush = nullptr;  // the canvas holds it
    engine::Color3B _color = engine::Color3B::WHITE;
    std::string _stampName;
    ColorinFillCards* _fillCards = nullptr;          // a child at z 1
    VemiraDraw::DrawPenCanvas* _canvas = nullptr;    // a child at z 2
    engine::LayerColor* _bgLayerColor = nullptr;     // a child at z 0
    engine::RenderTexture* _screenShotTexture = nullptr;  // a hidden child at z 0
    int _frameCountdown = 0;
    ColorinBoardDrawType _drawType = ColorinBoardDrawTypeFill;
};

class ClipNode : public engine::Node {
public:
    ENGINE_CREATE_FUNC(ClipNode)
    /// Moves the node to the rect's origin with its size, and clips to it (scaled as the node is).
    void setClippingRegion(const engine::Rect& rect);
    void setClippingScale(float scale);
    const engine::Rect& getClippingRegion() const { return _clippingRegion; }
    /// The clip in window pixels.
    const engine::Rect& getScissorRect() const { return _scissorRect; }
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;

private:
    engine::Rect _clippingRegion;
    engine::Rect _scissorRect;
};
