/*
 * Loads a card into three stacked children (paper, colour layer, line art) and paints taps into
 * them. Loading fills two things that must agree: the region sprites, where region k sits at index
 * k - 1, and the gray map, whose bytes hold those same k. A tap goes from fillWithColorAt through
 * grayIndexAt to a region number, then either tints the paper (region 0) or goes on to fillRegion.
 * fillRegion sets up the shape and brush sprites once, tries fillInOnePass, and falls back to a
 * cut texture drawn in two passes. Fills pile up in the colour layer's pixels, so starting afresh
 * means loading the card again.
 */
#include "RestPlace/ColorinFillCards.h"

#include "RestPlace/RefHelpers.h"

#include <algorithm>
#include <cmath>

#include "RestPlace/ColorinCardData.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/MaskedDraw.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

using namespace engine;
using VemiraDraw::assignRetained;

namespace {

// The blend that keeps the source where the destination is opaque: the brush cut to a region's shape.
constexpr BlendFunc kCutToDestination{BlendFactor::DST_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA};

}  // namespace

const char* ColorinFillCards::brushFileFor(ColorinFillPenType type) {
    return type == ColorinFillPenTypeCrayon ? kCrayonBrushFile : kCanBrushFile;
}

ColorinFillCards* ColorinFillCards::create(int width, int height) {
    return VemiraDraw::createInitialised<ColorinFillCards>(&ColorinFillCards::initWithWidthAndHeight, width, height);
}

// A zero size is accepted: fitScale then gives 0 and the card is drawn at no size.
bool ColorinFillCards::initWithWidthAndHeight(int width, int height) {
    if (!Layer::init()) return false;
    if (width < 0 || height < 0) return false;
    setContentSize(Size(float(width), float(height)));
    return true;
}

ColorinFillCards::~ColorinFillCards() {
    assignRetained(_cardBackgroundSprite, static_cast<Sprite*>(nullptr));
    assignRetained(_frameSprite, static_cast<Sprite*>(nullptr));
    assignRetained(_cardRenderTexture, static_cast<RenderTexture*>(nullptr));
    assignRetained(_brushSprite, static_cast<Sprite*>(nullptr));
}

// These setters change only which object is held. Taking the old one out of the layer and adding
// the new one is up to the caller, as unloadCard and placeLineArt do.
void ColorinFillCards::setCardBackgroundSprite(Sprite* sprite) { assignRetained(_cardBackgroundSprite, sprite); }
void ColorinFillCards::setFrameSprite(Sprite* sprite) { assignRetained(_frameSprite, sprite); }
void ColorinFillCards::setCardRenderTexture(RenderTexture* texture) { assignRetained(_cardRenderTexture, texture); }
void ColorinFillCards::setBrushSprite(Sprite* sprite) { assignRetained(_brushSprite, sprite); }

// The pointer is kept, not the card's data, and clearCard reads it again later, so the card must
// outlive its use here. Null or an unknown type empties the picture but still gives a fresh white
// paper.
void ColorinFillCards::setCard(const VemiraDraw::Card* card) {
    _card = card;
    if (card && card->type == 0) loadXianConfigData();
    else if (card && card->type == 1) loadShanghaiConfigData();
    else unloadCard();
    // White has to be set before resetBackgroundSprite, which tints the new paper with the current
    // fill colour.
    setFillColor(Color3B::WHITE);
    setColorinFillPenType(ColorinFillPenTypeCrayon);
    resetBackgroundSprite(ColorinFillPenTypeCrayon);
}

void ColorinFillCards::clearCard() {
    // Loading again replaces the colour layer and so drops every fill. The pen, the fill colour
    // and the paper's texture stay as they are.
    if (_card && _card->type == 0) loadXianConfigData();
    else if (_card && _card->type == 1) loadShanghaiConfigData();
    if (_cardBackgroundSprite) _cardBackgroundSprite->setColor(Color3B::WHITE);
}

// A missing picture leaves the brush null; fillRegion then logs and paints nothing, while paper
// taps still work.
void ColorinFillCards::setColorinFillPenType(ColorinFillPenType type) {
    _penType = type;
    Sprite* brush = Sprite::create(brushFileFor(type));
    if (!brush) log("coloring card: no brush picture %s", brushFileFor(type));
    setBrushSprite(brush);
}

void ColorinFillCards::resetBackgroundSprite(ColorinFillPenType type) {
    // Recorded before the picture is loaded, so when the file is missing, later paper taps with
    // the same pen do not try it again.
    _backgroundPenType = type;
    // The old paper leaves the layer while the member still holds it; only then is that reference
    // dropped.
    if (_cardBackgroundSprite) _cardBackgroundSprite->removeFromParentAndCleanup(true);
    setCardBackgroundSprite(nullptr);
    Sprite* paper = Sprite::create(brushFileFor(type));
    if (!paper) {
        log("coloring card: no paper picture %s", brushFileFor(type));
        return;
    }
    const Size texture = paper->getContentSize();
    const Size layer = getContentSize();
    // The smaller ratio keeps the whole paper inside the layer: a 200 x 100 texture in a 400 x 300
    // layer gets min(2, 3) = 2. The check avoids dividing by an empty size.
    if (texture.width > 0 && texture.height > 0)
        paper->setScale(std::min(layer.width / texture.width, layer.height / texture.height));
    paper->setPosition(Vec2(layer.width / 2, layer.height / 2));
    paper->setColor(_fillColor);
    addChild(paper, 1);
    setCardBackgroundSprite(paper);
}

// The paper and the brush are not part of the loaded picture and stay. The gray map has to go
// together with the sprites, or its numbers would point at another card's regions.
void ColorinFillCards::unloadCard() {
    if (_cardRenderTexture) _cardRenderTexture->removeFromParentAndCleanup(true);
    setCardRenderTexture(nullptr);
    if (_frameSprite) _frameSprite->removeFromParentAndCleanup(true);
    setFrameSprite(nullptr);
    _cardSprites.clear();
    _drawnShapes.clear();
    _grayData.clear();
    _imageWidth = _imageHeight = _grayDataLength = 0;
}

// Both picture sides must be above zero. A 400 x 400 picture in an 800 x 600 layer gets min(2,
// 1.5) = 1.5.
float ColorinFillCards::fitScale(const Size& picture) const {
    const Size layer = getContentSize();
    return std::min(layer.width / picture.width, layer.height / picture.height);
}

bool ColorinFillCards::makeColorLayer(const Size& picture) {
    // Sides are cut to whole pixels first, so a side below 1 counts as 0 and is refused here,
    // before fitScale would divide by it.
    const int w = int(picture.width), h = int(picture.height);
    RenderTexture* colors = w > 0 && h > 0 ? RenderTexture::create(w, h) : nullptr;
    if (!colors) {
        log("coloring card: a picture of %g x %g cannot be shown", picture.width, picture.height);
        return false;
    }
    colors->setScale(fitScale(picture));
    colors->setAnchorPoint(Vec2(0.5f, 0.5f));
    colors->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
    addChild(colors, 2);
    setCardRenderTexture(colors);
    return true;
}

// Scaled and centred by the same rule as the colour layer, so the two line up when their pictures
// have the same size.
void ColorinFillCards::placeLineArt(Sprite* lineArt) {
    lineArt->setScale(fitScale(lineArt->getContentSize()));
    lineArt->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
    addChild(lineArt, 3);
    setFrameSprite(lineArt);
}

// The picture a card is shown at: its last region's size (all of a card's pictures have one size).
static Size pictureSizeOf(const std::vector<RefPtr<Sprite>>& regions) {
    // Walks back from the last region past null entries, which stand for frames that were not
    // found. With no sprite at all the size is 0 x 0, and the loaders turn to the line art's size.
    for (auto it = regions.rbegin(); it != regions.rend(); ++it)
        if (*it) return (*it)->getContentSize();
    return Size();
}

void ColorinFillCards::loadXianConfigData() {
    unloadCard();
    if (!_card) return;
    FileUtils* files = FileUtils::getInstance();
    // A sheet that cannot be read is only logged; loading goes on with whatever frames the cache
    // already has.
    if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile(_card->framesFile))
        log("coloring card: the sheet %s cannot be read", _card->framesFile.c_str());
    ColorinCardData::XianMask mask;
    std::string error;
    if (!ColorinCardData::readXianMask(files->getValueMapFromFile(_card->maskFile), mask, error)) {
        log("coloring card: the mask %s cannot be used: %s", _card->maskFile.c_str(), error.c_str());
        // unloadCard has already run, so a bad mask leaves an empty picture rather than the
        // previous card.
        return;
    }
    std::vector<RefPtr<Sprite>> regions;
    // A nameless region gets a null entry instead of being left out, so the sprites after it keep
    // matching the numbers in mask.grayToRegion.
    for (const std::string& name : mask.regionFrames)
        regions.emplace_back(name.empty() ? nullptr : Sprite::createWithSpriteFrameName(name));
    setCardSprites(std::move(regions));
    loadGrayIndexData(_card->grayFile.c_str(), mask.grayToRegion);

    Size picture = pictureSizeOf(_cardSprites);
    log("xian spriteSize.width = %.2f; spriteSize.height = %.2f", picture.width, picture.height);
    Sprite* lineArt = Sprite::createWithSpriteFrameName(mask.top);
    if (picture.width <= 0 && lineArt) picture = lineArt->getContentSize();
    // Without a colour layer the line art is not placed either, and grayIndexAt then answers -1
    // for every point.
    if (!makeColorLayer(picture)) return;
    // The centre picture is drawn once into the new colour layer and never joins the scene. It
    // goes in before any tap, so fills land on top of it.
    if (Sprite* center = Sprite::createWithSpriteFrameName(mask.center)) {
        center->setColor(Color3B::WHITE);
        center->setPosition(Vec2(picture.width / 2, picture.height / 2));
        _cardRenderTexture->begin();
        _cardRenderTexture->visitNode(center);
        _cardRenderTexture->end();
    }
    if (lineArt) placeLineArt(lineArt);
}

void ColorinFillCards::loadShanghaiConfigData() {
    unloadCard();
    if (!_card) return;
    FileUtils* files = FileUtils::getInstance();
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // The number of frames serves as the highest region number: a sheet of 12 frames is expected
    // to hold "1.png" to "12.png". A name missing from that run becomes a null entry, and the
    // later ones keep their index.
    const int count = ColorinCardData::countSheetFrames(files->getValueMapFromFile(_card->framesFile));
    // Every card of this kind names its regions "1.png", "2.png", ...: the frames of a card shown
    // earlier must not stand in for this card's.
    for (int k = 1; k <= count; ++k) frames->removeSpriteFrameByName(std::to_string(k) + ".png");
    if (count == 0 || !frames->addSpriteFramesWithFile(_card->framesFile))
        log("coloring card: the sheet %s has no region frames", _card->framesFile.c_str());
    std::vector<RefPtr<Sprite>> regions;
    for (int k = 1; k <= count; ++k) regions.emplace_back(Sprite::createWithSpriteFrameName(std::to_string(k) + ".png"));
    setCardSprites(std::move(regions));

    Sprite* lineArt = Sprite::create(_card->maskFile);
    if (!lineArt) log("coloring card: no line art %s", _card->maskFile.c_str());
    Size picture = pictureSizeOf(_cardSprites);
    if (picture.width <= 0 && lineArt) picture = lineArt->getContentSize();
    if (makeColorLayer(picture)) {
        if (lineArt) placeLineArt(lineArt);
        // Regions are centred on the line art, as fillRegion does later, so a fill covers the
        // shape drawn here.
        const Size art = lineArt ? lineArt->getContentSize() : picture;
        for (const RefPtr<Sprite>& region : _cardSprites) {
            if (!region) continue;
            // Each region is stamped in white, so the colour layer starts with all the shapes
            // blank.
            region->setColor(Color3B::WHITE);
            region->setPosition(Vec2(art.width / 2, art.height / 2));
            _cardRenderTexture->begin();
            _cardRenderTexture->visitNode(region.get());
            _cardRenderTexture->end();
        }
    }
    loadShanghaiGrayIndexData(_card->grayFile.c_str());
}

void ColorinFillCards::loadGrayIndexData(const char* grayImagePath, const std::array<uint8_t, 256>& grayToRegion) {
    // Cleared first, so a failed load leaves no map and zero sizes, and taps find no region.
    _grayData.clear();
    _imageWidth = _imageHeight = _grayDataLength = 0;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(grayImagePath ? grayImagePath : "");
    RefPtr<Image> image = Image::create();
    // The order matters: the image is read only when a path was found, and indexed only when it
    // was decoded.
    if (path.empty() || !image->initWithImageFile(path) ||
        !ColorinCardData::buildGrayIndex(*image, grayToRegion, _grayData)) {
        log("coloring card: no gray index image %s", grayImagePath ? grayImagePath : "");
        _grayData.clear();
        return;
    }
    _imageWidth = image->getWidth();
    _imageHeight = image->getHeight();
    _grayDataLength = _imageWidth * _imageHeight;
}

void ColorinFillCards::loadShanghaiGrayIndexData(const char* grayImagePath) {
    loadGrayIndexData(grayImagePath, ColorinCardData::divisionTable());
}

// Maps a point to the gray map. The halving is there because the map has half the picture's size,
// and y is flipped because its rows run from the top. With a content scale of 1, line art 200 high
// and a map 100 wide, point (51, 150) gives x = 25.5 and y = 25, so row 25, column 25 and index
// 2525.
long ColorinFillCards::grayIndexAt(const Vec2& point) const {
    if (!_frameSprite || _grayData.empty()) return -1;
    const double s = Director::getInstance()->getContentScaleFactor();
    const double height = _frameSprite->getContentSize().height;
    const double x = double(point.x) * 0.5 * s;
    const double y = (height - double(point.y)) * 0.5 * s;
    // the column and the row each on the map: a point beside the picture is on none of its rows
    if (!(x >= 0 && x < _imageWidth && y >= 0 && y < _imageHeight)) return -1;
    // The range check comes before the casts because they cut towards zero: -0.4 would otherwise
    // land in column 0.
    return long(y) * _imageWidth + long(x);
}

int ColorinFillCards::regionAt(const Vec2& point) const {
    const long at = grayIndexAt(point);
    return at < 0 ? 0 : _grayData[size_t(at)];
}

// A point off the map does nothing, unlike a point on the map with region 0, which tints the
// paper.
void ColorinFillCards::fillWithColorAt(const Vec2& point) {
    const long at = grayIndexAt(point);
    if (at < 0) return;
    const int region = _grayData[size_t(at)];
    if (region == 0) {
        // The paper is rebuilt only when the pen has changed since it was made; otherwise a new
        // tint is enough.
        if (_penType != _backgroundPenType) resetBackgroundSprite(_penType);
        if (_cardBackgroundSprite) _cardBackgroundSprite->setColor(_fillColor);
        return;
    }
    fillRegion(region);
}

// `region` must be 1 or more, since it is used as index region - 1; fillWithColorAt handles 0
// itself. A number beyond the loaded sprites gives a null shape and a log line.
void ColorinFillCards::fillRegion(int region) {
    Sprite* shape = size_t(region) <= _cardSprites.size() ? _cardSprites[size_t(region) - 1].get() : nullptr;
    if (!shape || !_brushSprite || !_cardRenderTexture || !_frameSprite) {
        log("coloring card: region %d has no picture to fill with", region);
        return;
    }
    const Size frame = _frameSprite->getContentSize();
    const float w = std::trunc(frame.width), h = std::trunc(frame.height);
    shape->setColor(Color3B::WHITE);
    // With blending off, the shape's alpha is written to the cut as it is. The brush is then
    // weighted by that alpha: where the shape is transparent it adds nothing, and where the alpha
    // is 0.5 an opaque brush leaves half its colour.
    shape->setBlendFunc(BlendFunc::DISABLE);
    shape->setPosition(Vec2(frame.width / 2, frame.height / 2));

    // Only the region's own rectangle can change: the cut is made in a texture of that size (outside
    // it the cut would stay transparent and leave the picture as it is).
    Vertex quad[4];
    if (!shape->quadVertices(Color4B(255, 255, 255, 255), quad)) return;
    // Moves the quad from the sprite's own space to the picture's. This counts on the sprite being
    // unscaled and anchored at its middle.
    const Vec2 offset = shape->getPosition() - Vec2(shape->getContentSize().width / 2, shape->getContentSize().height / 2);
    // The box starts inside out, so the first corners shrink it to real values, and a shape wholly
    // off the picture ends up empty and is dropped below.
    float x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (const Vertex& v : quad) {
        x0 = std::min(x0, v.x + offset.x);
        y0 = std::min(y0, v.y + offset.y);
        x1 = std::max(x1, v.x + offset.x);
        y1 = std::max(y1, v.y + offset.y);
    }
    // Rounded outwards so that partly covered edge pixels are kept, then held to the picture: 10.3
    // to 20.2 becomes 10 to 21, a cut 11 wide.
    x0 = std::max(0.f, std::floor(x0));
    y0 = std::max(0.f, std::floor(y0));
    x1 = std::min(w, std::ceil(x1));
    y1 = std::min(h, std::ceil(y1));
    if (x1 <= x0 || y1 <= y0) return;

    const int cutW = int(x1 - x0), cutH = int(y1 - y0);
    // The picture's centre as seen from the cut's corner: with a frame 100 wide and x0 = 30 it is
    // 20, so picture column 30 becomes cut column 0. Shape and brush share it, which keeps the
    // brush's texture fixed to the picture whichever region is filled.
    const Vec2 centre(frame.width / 2 - x0, frame.height / 2 - y0);
    shape->setPosition(centre);
    _brushSprite->setPosition(centre);
    _brushSprite->setColor(_fillColor);
    _brushSprite->setBlendFunc(kCutToDestination);
    // A false result is no error: the two passes below use the same sprite setup and do the work
    // instead.
    if (_onePassFill && fillInOnePass(region, cutW, cutH, int(x0), int(y0))) return;

    // the texture of the last cut serves again for a region of the same size
    if (!_cutTexture || int(_cutTexture->getContentSize().width) != cutW || int(_cutTexture->getContentSize().height) != cutH)
        _cutTexture = RenderTexture::create(cutW, cutH);
    RenderTexture* cut = _cutTexture.get();
    if (!cut) return;
    // The texture may still hold an earlier cut, so it must be cleared to transparent. The shape
    // has to be drawn before the brush, whose blend reads the alpha already there.
    cut->beginWithClear(0, 0, 0, 0);
    cut->visitNode(shape);
    cut->visitNode(_brushSprite);
    cut->end();

    cut->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The middle of the box, so the cut lands back on the pixels it was measured from. The
    // identity transform below keeps the layer's on-screen scale out of it.
    cut->setPosition(Vec2((x0 + x1) / 2, (y0 + y1) / 2));
    _cardRenderTexture->begin();
    cut->visit(_cardRenderTexture->getRenderer(), Mat4::identity(), 0);
    _cardRenderTexture->end();
}

// The cut made straight on the colour layer's pixels, the same pixels as the passes: the brush is
// drawn unscaled at whole pixels, so its texels land one a pixel; a region's shape is laid from its
// sheet the same way when it lands so too, else as the cut's first pass draws it (drawn once).
bool ColorinFillCards::fillInOnePass(int region, int cutW, int cutH, int cutX, int cutY) {
    Sprite* shape = _cardSprites[size_t(region) - 1].get();
    // The direct fill stands in for exactly these two blends, and the colour layer must not be in
    // the middle of a begin and end.
    if (shape->getBlendFunc() != BlendFunc::DISABLE || _brushSprite->getBlendFunc() != kCutToDestination ||
        _cardRenderTexture->isDrawing())
        return false;
    // what the sprites are drawn with into the cut: their parent's world transform (none here)
    auto parentOf = [](const Node* n) { return n->getParent() ? n->getParent()->getNodeToWorldTransform() : Mat4::identity(); };
    MaskedFill fill;
    fill.width = cutW;
    fill.height = cutH;
    fill.x = cutX;
    fill.y = cutY;
    // A brush that cannot be laid on whole pixels has no substitute here, so the fill goes back to
    // the two passes.
    if (!placeOnPixels(*_brushSprite, parentOf(_brushSprite), fill.paint)) return false;
    // Resized before the reference below is taken, since growing the vector could move its
    // entries.
    if (_drawnShapes.size() < _cardSprites.size()) _drawnShapes.resize(_cardSprites.size());
    DrawnShape& kept = _drawnShapes[size_t(region) - 1];
    // The shape does not land one texel a pixel, so a picture of it at the cut's size is used
    // instead. `now` notes everything the kept picture must agree with to be used again.
    if (!placeOnPixels(*shape, parentOf(shape), fill.shape)) {
        DrawnShape now;
        now.texture = shape->getTexture();
        now.revision = now.texture ? now.texture->getRevision() : 0;
        now.rect = shape->getTextureRect();
        now.transform = parentOf(shape) * shape->getNodeToParentTransform();
        now.rotated = shape->isTextureRectRotated();
        now.flippedX = shape->isFlippedX();
        now.flippedY = shape->isFlippedY();
        now.grey = shape->isGreyscale();
        now.color = Color4B(shape->getDisplayedColor(), shape->getDisplayedOpacity());
        DrawnShape& drawn = kept;
        // An invisible shape or one with children is drawn again each time, because the notes
        // above do not cover those cases.
        if (!drawn.picture || int(drawn.picture->getContentSize().width) != cutW ||
            int(drawn.picture->getContentSize().height) != cutH || drawn.texture != now.texture ||
            drawn.revision != now.revision || drawn.rect != now.rect || !(drawn.transform == now.transform) ||
            drawn.rotated != now.rotated || drawn.flippedX != now.flippedX || drawn.flippedY != now.flippedY || drawn.grey != now.grey ||
            drawn.color != now.color || !shape->isVisible() || shape->getChildrenCount() != 0) {
            now.picture = RenderTexture::create(cutW, cutH);
            if (!now.picture) return false;
            now.picture->beginWithClear(0, 0, 0, 0);
            now.picture->visitNode(shape);
            now.picture->end();
            // `now` carries no runs, so the move also drops those of the old picture and they are
            // found again below.
            drawn = std::move(now);
        }
        fill.shape = placeDrawnPicture(*drawn.picture->getTexture());
    }
    // the runs of transparent and white texels of the shape and the brush, found once
    if (!kept.runs || !kept.runs->matches(fill.shape)) kept.runs = std::make_unique<PixelRuns>(fill.shape);
    // One set of brush runs serves all regions; it is made again when it no longer matches the
    // brush as laid, for example after a pen change.
    if (!_brushRuns || !_brushRuns->matches(fill.paint)) _brushRuns = std::make_unique<PixelRuns>(fill.paint);
    // Borrowed pointers: the runs stay owned by this object, and `fill` does not outlive the call.
    fill.shapeRuns = kept.runs.get();
    fill.paintRuns = _brushRuns.get();
    return drawMaskedFill(_cardRenderTexture->getTexture(), fill);
}

// The caller must already be between begin and end on this texture. Parts are drawn bottom to top,
// paper, colours, then line art, and one that failed to load is skipped.
void ColorinFillCards::drawToRenderTexture(RenderTexture* renderTexture) {
    if (!renderTexture || !renderTexture->isDrawing()) {
        log("coloring card: drawToRenderTexture outside the texture's begin and end");
        return;
    }
    // each part at its place in this layer, as if the layer stood at the texture's origin
    for (Node* part : {static_cast<Node*>(_cardBackgroundSprite), static_cast<Node*>(_cardRenderTexture),
                       static_cast<Node*>(_frameSprite)})
        if (part) part->visit(renderTexture->getRenderer(), Mat4::identity(), 0);
}
