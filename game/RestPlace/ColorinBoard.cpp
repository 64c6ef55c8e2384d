/*
 * Stacks a white base, the fill layer and the stamp canvas, and sends each tap to the layer that
 * the draw type selects. Card, pen type, colour and brush are remembered here and passed on to the
 * layer that uses them. A capture runs in two stages: vistScreenShot() draws the layers into a
 * hidden texture and hides them, then update() counts frames until vistCallback() writes the file,
 * shows the layers again and passes the path on. _frameCountdown is both the counter and the busy
 * flag. ClipNode, which is independent of the board, wraps its children's drawing in a scissor
 * rectangle.
 */
#include "RestPlace/ColorinBoard.h"

#include "RestPlace/RefHelpers.h"

#include "App/BXSharers.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

using namespace engine;

ColorinBoard* ColorinBoard::create(int width, int height) {
    return VemiraDraw::createInitialised<ColorinBoard>(&ColorinBoard::initWithWidthAndHeight, width, height);
}

bool ColorinBoard::initWithWidthAndHeight(int width, int height) {
    if (!Layer::init()) return false;
    setTouchMode(TouchMode::ALL_AT_ONCE);
    setTouchEnabled(true);
    setContentSize(Size(float(width), float(height)));
    _frameCountdown = 0;
    _screenShotTexture = RenderTexture::create(width, height);
    if (!_screenShotTexture) return false;
    // The texture is only a target to capture into; it must not show on the board.
    _screenShotTexture->setVisible(false);
    _screenShotTexture->setPosition(Vec2(width / 2.0f, height / 2.0f));
    addChild(_screenShotTexture, 0);
    LayerColor* base = LayerColor::create(Color4B(255, 255, 255, 255), float(width), float(height));
    addChild(base, 0);
    setBgLayerColor(base);
    _fillCards = ColorinFillCards::create(width, height);
    if (!_fillCards) return false;
    addChild(_fillCards, 1);
    _canvas = VemiraDraw::DrawPenCanvas::create(width, height);
    if (!_canvas) return false;
    _canvas->setAnchorPoint(Vec2(0.5f, 0.5f));
    _canvas->setPosition(Vec2(float(width / 2), height * 0.5f));
    addChild(_canvas, 2);
    _canvas->drawingEnabled = false;  // the board hands the canvas its stamp taps itself
    return true;
}

void ColorinBoard::setCard(const VemiraDraw::Card* card) {
    // Only the pointer is kept, so the card has to outlive its use by the board.
    _card = card;
    _fillCards->setCard(card);
}

void ColorinBoard::setFillPenType(ColorinFillPenType type) {
    if (type == _fillPenType) return;
    _fillPenType = type;
    _fillCards->setColorinFillPenType(type);
}

void ColorinBoard::setColor(const Color3B& color) {
    // An unchanged colour is not passed on. The board starts with white, so a first call with
    // white also stops here.
    if (color == _color) return;
    _color = color;
    _fillCards->setFillColor(color);
}

void ColorinBoard::setBrush(VemiraDraw::Brush* brush) {
    _brush = brush;
    _canvas->setBrush(brush);
}

void ColorinBoard::clearBoard() {
    _fillCards->clearCard();
    _canvas->clear(0, 0, 0, 0);
}

void ColorinBoard::sparkleAt(const Vec2& point) {
    ParticleSystem* sparkle = ParticleSystem::create(kMagicParticle);
    if (!sparkle) return;
    sparkle->setPosition(point);
    addChild(sparkle, 100);
}

// Only the first touch of a batch counts. The fill layer needs the point in the line art's own
// space, while the canvas and the sparkle take it in the board's space. Without line art nothing
// is filled, but the sparkle still appears.
void ColorinBoard::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    const Vec2 world = touches.front()->getLocation();
    const Vec2 onBoard = convertToNodeSpace(world);
    if (_drawType == ColorinBoardDrawTypeFill) {
        if (Sprite* lineArt = _fillCards->getFrameSprite()) _fillCards->fillWithColorAt(lineArt->convertToNodeSpace(world));
        sparkleAt(onBoard);
    } else if (_drawType == ColorinBoardDrawTypeStamp) {
        sparkleAt(onBoard);
        _canvas->touchBeganAtPoint(onBoard);
    }
}

void ColorinBoard::showLayers(bool visible) {
    _bgLayerColor->setVisible(visible);
    _fillCards->setVisible(visible);
    _canvas->setVisible(visible);
}

void ColorinBoard::vistScreenShot(int purpose) {
    if (_frameCountdown != 0) {
        log("coloring board: a picture is already being taken");
        return;
    }
    _screenShotPurpose = purpose;
    _screenShotTexture->beginWithClear(0, 0, 0, 0);
    Renderer* r = _screenShotTexture->getRenderer();
    // The order follows the layers' z order, 0, 1, 2, so stamps end up over the colouring and both
    // over the white base.
    _bgLayerColor->visit(r, Mat4::identity(), 0);
    _fillCards->drawToRenderTexture(_screenShotTexture);
    _canvas->visit(r, Mat4::identity(), 0);
    _screenShotTexture->end();
    showLayers(false);
    _frameCountdown = 1;
    scheduleUpdate();
}

// The capture leaves the counter at 1. The first update raises it to 2, and the second resets it
// to 0, stops the updates and writes the picture.
void ColorinBoard::update(float) {
    if (_frameCountdown < 2) {
        ++_frameCountdown;
        return;
    }
    _frameCountdown = 0;
    unscheduleUpdate();
    vistCallback(0);
}

void ColorinBoard::vistCallback(float) {
    const std::string path = FileUtils::getInstance()->getWritablePath() + kScreenshotFile;
    RefPtr<Image> image(_screenShotTexture->newImage());
    // The RefPtr holds its own reference, so the one that came with newImage() is given up here;
    // otherwise the image would leak.
    if (image) image->release();
    const bool saved = image && image->saveToFile(path, true);
    // Comes before the check on the write, so a failed save still brings the board back.
    showLayers(true);
    if (!saved) {
        log("coloring board: the picture %s could not be written", path.c_str());
        return;
    }
    if (_screenShotPurpose == ScreenShotToAlbum) saveToAlbum(path.c_str());
    else if (_screenShotPurpose == ScreenShotToShare) saveToShare(path.c_str());
}

void ColorinBoard::saveToAlbum(const char* path) { BXSharers::saveToAlbumWithFile(path); }

void ColorinBoard::saveToShare(const char* path) { BXSharers::shareImage(path, 690, 190); }

// ---- ClipNode ----

void ClipNode::setClippingRegion(const Rect& rect) {
    _clippingRegion = rect;
    setPosition(rect.origin);
    setContentSize(rect.size);
    const float s = Director::getInstance()->getContentScaleFactor();
    // With a content scale factor of 2 and a node scale of 1, a rect at (10, 20) sized 100 by 50
    // becomes (20, 40) sized 200 by 100.
    _scissorRect = Rect(rect.origin.x * s * getScaleX(), rect.origin.y * s * getScaleY(), rect.size.width * s * getScaleX(),
                        rect.size.height * s * getScaleY());
}

void ClipNode::setClippingScale(float scale) {
    // The scale must be set first, because setClippingRegion() reads it to work out the scissor.
    setScale(scale);
    setClippingRegion(_clippingRegion);
}

void ClipNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Leaving before the push keeps pushScissor() and popScissor() in pairs.
    if (!isVisible()) return;
    // the scissor is in window pixels; the renderer takes it in world points
    const float s = Director::getInstance()->getContentScaleFactor();
    renderer->pushScissor(Rect(_scissorRect.origin.x / s, _scissorRect.origin.y / s, _scissorRect.size.width / s,
                               _scissorRect.size.height / s));
    Node::visit(renderer, parentTransform, parentFlags);
    renderer->popScissor();
}
