#pragma once
// The coloring card: line art over a paper background, and a colour layer that one tap fills region by
// region. Every region of a card is a ready-made picture of its shape (a region sprite), and a gray index
// map made from the card's gray image (half the picture's size) tells which region a point belongs to.
// A tap inside a region cuts the crayon or brush texture, tinted with the fill colour, to that region's
// shape and paints it onto the colour layer; a tap outside every region tints the paper.
//
//     auto* cards = ColorinFillCards::create(w, h);
//     cards->setCard(&card);                         // a VemiraDraw::Card the caller keeps alive
//     cards->setFillColor(engine::Color3B(255, 0, 0));
//     cards->fillWithColorAt(cards->getFrameSprite()->convertToNodeSpace(touchLocation));
#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "RestPlace/ResourcesLoader.h"
#include "engine/core/Layer.h"
#include "engine/render/MaskedDraw.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

/// The coloring pen: the texture fills and the paper are drawn with.
enum ColorinFillPenType : int {
    ColorinFillPenTypeCrayon = 0,
    ColorinFillPenTypeBrush = 1,
};

class ColorinFillCards : public engine::Layer {
public:
    static constexpr const char* kCrayonBrushFile = "ColoringRes/crayonbrush.png";
    static constexpr const char* kCanBrushFile = "ColoringRes/canbrush.png";
    /// The brush texture of a pen type (crayon for 0, the can brush for any other).
    static const char* brushFileFor(ColorinFillPenType type);

    static ColorinFillCards* create(int width, int height);
    virtual bool initWithWidthAndHeight(int width, int height);

    virtual const VemiraDraw::Card* getCard() const { return _card; }
    /// Shows the card (loaded by its type), with white as the fill colour, the crayon and a white paper.
    virtual void setCard(const VemiraDraw::Card* card);
    virtual const VemiraDraw::CardPenBrush& getCardPenBrush() const { return _cardPenBrush; }
    virtual void setCardPenBrush(const VemiraDraw::CardPenBrush& brush) { _cardPenBrush = brush; }
    virtual engine::Sprite* getCardBackgroundSprite() const { return _cardBackgroundSprite; }
    virtual void setCardBackgroundSprite(engine::Sprite* sprite);
    virtual engine::Sprite* getFrameSprite() const { return _frameSprite; }
    virtual void setFrameSprite(engine::Sprite* sprite);
    virtual engine::RenderTexture* getCardRenderTexture() const { return _cardRenderTexture; }
    virtual void setCardRenderTexture(engine::RenderTexture* texture);
    virtual const std::vector<engine::RefPtr<engine::Sprite>>& getCardSprites() const { return _cardSprites; }
    virtual void setCardSprites(std::vector<engine::RefPtr<engine::Sprite>> sprites) {
        _cardSprites = std::move(sprites);
        _drawnShapes.clear();
    }
    virtual engine::Sprite* getBrushSprite() const { return _brushSprite; }
    virtual void setBrushSprite(engine::Sprite* sprite);
    virtual int getImageWidth() const { return _imageWidth; }
    virtual void setImageWidth(int width) { _imageWidth = width; }
    virtual int getImageHeight() const { return _imageHeight; }
    virtual void setImageHeight(int height) { _imageHeight = height; }
    virtual int getGrayDataLength() const { return _grayDataLength; }
    virtual void setGrayDataLength(int length) { _grayDataLength = length; }

    /// The pen fills are made with; the paper keeps its texture until the next tap outside the regions.
    void setColorinFillPenType(ColorinFillPenType type);
    ColorinFillPenType getColorinFillPenType() const { return _penType; }
    ColorinFillPenType getBackgroundPenType() const { return _backgroundPenType; }
    void setFillColor(const engine::Color3B& color) { _fillColor = color; }
    const engine::Color3B& getFillColor() const { return _fillColor; }

    /// One tap at a point of the line art's own space (unscaled picture points, origin bottom-left).
    void fillWithColorAt(const engine::Vec2& point);
    /// A new paper of the pen type's texture, tinted with the fill colour.
    void resetBackgroundSprite(ColorinFillPenType type);
    /// Starts the picture afresh from the card's files and tints the paper white.
    void clearCard();
    /// Draws the paper, the colour layer and the line art into the render texture the caller has begun.
    void drawToRenderTexture(engine::RenderTexture* renderTexture);

    /// A fill is drawn in one pass straight onto the colour layer wherever that gives the same pixels
    /// as drawing it through a cut picture (on by default); off, always through the cut picture.
    void setOnePassFill(bool onePass) { _onePassFill = onePass; }
    bool isOnePassFill() const { return _onePassFill; }

    /// The gray index map: one byte a pixel, row by row from the top (0: no region).
    const std::vector<uint8_t>& getGrayData() const { return _grayData; }
    /// The region under a point of the line art's space (0 for none or outside the picture).
    int regionAt(const engine::Vec2& point) const;

    void loadXianConfigData();
    void loadShanghaiConfigData();
    /// `grayToRegion`: the region of each gray value (0 for none).
    void loadGrayIndexData(const char* grayImagePath, const std::array<uint8_t, 256>& grayToRegion);
    void loadShanghaiGrayIndexData(const char* grayImagePath);

    ColorinFillCards() = default;
    ~ColorinFillCards() override;

private:
    /// Forgets the loaded picture (colour layer, line art, regions, gray map).
    void unloadCard();
    /// The colour layer of the picture size, scaled to fit the layer; false when the size is unusable.
    bool makeColorLayer(const engine::Size& pictureSize);
    void placeLineArt(engine::Sprite* lineArt);
    float fitScale(const engine::Size& pictureSize) const;
    /// The map index of a point, or -1 when the point is off the map.
    long grayIndexAt(const engine::Vec2& point) const;
    void fillRegion(int region);
    bool fillInOnePass(int region, int cutW, int cutH, int cutX, int cutY);

    const VemiraDraw::Card* _card = nullptr;
    VemiraDraw::CardPenBrush _cardPenBrush;
    engine::Sprite* _cardBackgroundSprite = nullptr;   // retained, child at z 1
    engine::Sprite* _frameSprite = nullptr;            // retained, child at z 3
    engine::RenderTexture* _cardRenderTexture = nullptr;  // retained, child at z 2
    std::vector<engine::RefPtr<engine::Sprite>> _cardSprites;
    engine::Sprite* _brushSprite = nullptr;  // retained, never in the scene
    int _imageWidth = 0;
    int _imageHeight = 0;
    int _grayDataLength = 0;
    ColorinFillPenType _penType = ColorinFillPenTypeCrayon;
    ColorinFillPenType _backgroundPenType = ColorinFillPenTypeCrayon;
    std::vector<uint8_t> _grayData;
    engine::RefPtr<engine::RenderTexture> _cutTexture;  // scratch of the last fill
    // each region's shape as the cut's first pass draws it, for regions whose sheet pixels do not land
    // one a pixel (drawn at a region's first one-pass fill, kept while the card is shown)
    struct DrawnShape {
        engine::RefPtr<engine::RenderTexture> picture;
        // what it was drawn from: redrawn when the region's sprite shows something else
        const engine::Texture2D* texture = nullptr;
        uint32_t revision = 0;
        engine::Rect rect;
        engine::Mat4 transform;
        bool rotated = false, flippedX = false, flippedY = false, grey = false;
        engine::Color4B color;
        std::unique_ptr<engine::PixelRuns> runs;  // of the shape as it is laid
    };
    std::vector<DrawnShape> _drawnShapes;
    std::unique_ptr<engine::PixelRuns> _brushRuns;  // of the brush as it is laid
    engine::Color3B _fillColor = engine::Color3B::WHITE;
    bool _onePassFill = true;
};
