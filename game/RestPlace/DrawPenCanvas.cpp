/*
 * Turns touches into paint on two render textures that lie one above the other. setBrush prepares
 * up to three template sprites for the brush; a touch down paints them once and a move paints
 * copies along the segment from lastPoint to the finger. The light and double colour pens paint
 * their top layer into the auxiliary texture, so that later dabs of the lower layer cannot cover
 * it, and touchEndedStroke merges it into the main texture. lastPoint joins one segment to the
 * next, with Vec2::ZERO standing for no stroke.
 */
#include "RestPlace/DrawPenCanvas.h"

#include "RestPlace/RefHelpers.h"

#include <algorithm>
#include <cmath>

#include "RestPlace/ResourcesLoader.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteFrame.h"

namespace VemiraDraw {

using namespace engine;

namespace {

// The raw random number serves as degrees without being reduced: a rotation repeats every 360
// degrees, so 725 looks like 5.
float randomDegrees() { return float(Random::lrand48()); }

const BlendFunc kNormalBlend = BlendFunc::ALPHA_PREMULTIPLIED;
// What is already painted is multiplied by one minus the brush's alpha and nothing is added: alpha
// 1 wipes a pixel, alpha 0.25 keeps three quarters of it. The brush's colour has no influence.
constexpr BlendFunc kEraseBlend{BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA};

// A template sprite: a picture file or a sheet frame, at a scale, in a colour, with a blend.
Sprite* templateSprite(Sprite* sprite, float scale, const Color3B& color, BlendFunc blend) {
    // A null sprite passes through, and the painting methods skip null templates, so a missing
    // picture costs that layer and not the stroke.
    if (!sprite) return nullptr;
    sprite->setRotation(0);
    sprite->setScale(scale);
    sprite->setColor(color);
    sprite->setBlendFunc(blend);
    return sprite;
}

}  // namespace

DrawPenCanvas* DrawPenCanvas::create(int width, int height) {
    return VemiraDraw::createInitialised<DrawPenCanvas>(&DrawPenCanvas::init, width, height);
}

DrawPenCanvas::~DrawPenCanvas() {
    assignRetained(_brush, static_cast<Brush*>(nullptr));
    assignRetained(_brushSprite1, static_cast<Sprite*>(nullptr));
    assignRetained(_brushSprite2, static_cast<Sprite*>(nullptr));
    assignRetained(_brushSprite3, static_cast<Sprite*>(nullptr));
}

bool DrawPenCanvas::init(int width, int height) {
    if (!Sprite::init()) return false;
    setContentSize(Size(float(width), float(height)));
    RenderTexture* main = RenderTexture::create(width, height);
    RenderTexture* aux = RenderTexture::create(width, height);
    if (!main || !aux) return false;
    // The main texture is added first, so the auxiliary one is drawn above it and an unfinished
    // stroke already looks as it will after merging.
    for (RenderTexture* t : {main, aux}) {
        t->setPosition(Vec2(width / 2.0f, height / 2.0f));
        addChild(t);
    }
    setRenderTexture(main);
    setAuxRenderTexture(aux);
    // A gray pen is the brush until another is set. Scale and colour must be in place before
    // setBrush, which copies them into the templates.
    NormalPen* pen = NormalPen::create();
    pen->setScale(1.0f);
    pen->setColor(Color3B(166, 166, 166));
    setBrush(pen);
    lastPoint = Vec2::ZERO;
    drawingEnabled = true;

    auto* listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
    listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
    listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
    listener->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) { onTouchesCancelled(t, e); };
    // The callbacks capture this; binding the listener to the node ties its life to that of the
    // canvas.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void DrawPenCanvas::setBrushSprite1(Sprite* sprite) { assignRetained(_brushSprite1, sprite); }
void DrawPenCanvas::setBrushSprite2(Sprite* sprite) { assignRetained(_brushSprite2, sprite); }
void DrawPenCanvas::setBrushSprite3(Sprite* sprite) { assignRetained(_brushSprite3, sprite); }

void DrawPenCanvas::setBrush(Brush* brush) {
    // Setting the brush already held rebuilds nothing, so a new colour or scale needs a new brush
    // object to show.
    if (brush == _brush) return;
    assignRetained(_brush, brush);
    // Without a brush the old templates stay but are not used, since both touch methods check
    // _brush first. Templates left over from another brush type are harmless too: a type's
    // painting code reads just the ones set for it here.
    if (!brush) return;
    const float scale = brush->getScale();
    const Color3B white = Color3B::WHITE;
    switch (brush->getBrushType()) {
        case BrushTypeNormalPen:
            setBrushSprite1(templateSprite(Sprite::create(kPenBrushFile1), scale, static_cast<NormalPen*>(brush)->getColor(), kNormalBlend));
            break;
        case BrushTypeLightPen: {
            auto* pen = static_cast<LightPen*>(brush);
            setBrushSprite1(templateSprite(Sprite::create(kPenBrushFile4), scale, pen->getMainColor(), kNormalBlend));
            Sprite* shadow = templateSprite(Sprite::create(kPenBrushFile3), scale, pen->getShadowColor(), kNormalBlend);
            if (shadow) shadow->setOpacity(8);
            setBrushSprite2(shadow);
            setBrushSprite3(templateSprite(Sprite::create(kPenBrushFile1), scale, pen->getCenterColor(), kNormalBlend));
            break;
        }
        case BrushTypeDoubleColorPen: {
            auto* pen = static_cast<DoubleColorPen*>(brush);
            // Both layers use the same picture, the outside at double scale: a brush scale of 0.5
            // gives 1.0 outside and 0.5 inside, which leaves a rim around the inner colour.
            setBrushSprite1(templateSprite(Sprite::create(kPenBrushFile1), 2 * scale, pen->getOutsideColor(), kNormalBlend));
            setBrushSprite2(templateSprite(Sprite::create(kPenBrushFile1), scale, pen->getInsideColor(), kNormalBlend));
            break;
        }
        case BrushTypeChalkPen:
            setBrushSprite1(templateSprite(Sprite::create(kPenBrushFile2), scale, static_cast<ChalkPen*>(brush)->getColor(), kNormalBlend));
            break;
        case BrushTypeRandomColorPen:
            // White leaves the picture untinted; the touch methods put a random colour on it
            // before they paint.
            setBrushSprite1(templateSprite(Sprite::create(kPenBrushFile1), scale, white, kNormalBlend));
            break;
        case BrushTypeStamp: {
            const std::string& name = static_cast<Stamp*>(brush)->getFileName();
            // The stamp's name is that of a sprite frame and not of a file, so its sheet must be
            // loaded before the brush is set.
            setBrushSprite1(templateSprite(Sprite::createWithSpriteFrameName(name), scale, white, kNormalBlend));
            break;
        }
        case BrushTypeEraser:
            setBrushSprite1(templateSprite(Sprite::create(kPenBrushFile1), scale, white, kEraseBlend));
            break;
        default:
            log("drawing canvas: brush type %d paints nothing", brush->getBrushType());
            break;
    }
}

// Draws with an identity parent transform, so the sprite's position counts in the texture's own
// coordinates. The texture must be between begin and end.
void DrawPenCanvas::render(RenderTexture* texture, Sprite* sprite) {
    if (sprite) sprite->visit(texture->getRenderer(), Mat4::identity(), 0);
}

// Opens and closes the texture itself, so it must not be called while that texture is already
// begun.
void DrawPenCanvas::dab(RenderTexture* texture, Sprite* sprite, const Vec2& point, bool randomRotation) {
    if (!sprite) return;
    texture->begin();
    sprite->setPosition(point);
    if (randomRotation) sprite->setRotation(randomDegrees());
    render(texture, sprite);
    texture->end();
}

int DrawPenCanvas::chalkStep() const {
    if (!_brushSprite1) return 1;
    // Chalk dabs lie 40 percent of their width apart: a picture 32 wide at scale 0.5 gives 16 /
    // 2.5 = 6.4, cut to 6. The minimum of 1 covers tiny scales.
    return std::max(1, int(_brushSprite1->getContentSize().width * _brushSprite1->getScale() / 2.5f));
}

void DrawPenCanvas::touchBeganAtPoint(const Vec2& p) {
    // Set even without a brush, so the first move starts where the finger came down.
    lastPoint = p;
    if (!_brush) return;
    switch (_brush->getBrushType()) {
        case BrushTypeNormalPen:
        case BrushTypeStamp:
        case BrushTypeEraser:
            dab(_renderTexture, _brushSprite1, p);
            break;
        case BrushTypeChalkPen:
            dab(_renderTexture, _brushSprite1, p, true);
            break;
        case BrushTypeRandomColorPen:
            if (_brushSprite1) _brushSprite1->setColor(qp::Singleton<ResourcesLoader>::getInstance()->randomColor());
            dab(_renderTexture, _brushSprite1, p);
            break;
        case BrushTypeLightPen:
            _renderTexture->begin();
            for (Sprite* s : {_brushSprite1, _brushSprite2}) {
                if (!s) continue;
                s->setPosition(p);
                render(_renderTexture, s);
            }
            _renderTexture->end();
            dab(_auxRenderTexture, _brushSprite3, p);
            break;
        case BrushTypeDoubleColorPen:
            dab(_renderTexture, _brushSprite1, p);
            dab(_auxRenderTexture, _brushSprite2, p);
            break;
        default:
            break;
    }
}

void DrawPenCanvas::touchMovedAtPoint(const Vec2& a, const Vec2& b) {
    auto line = [&](RenderTexture* texture, std::initializer_list<Sprite*> sprites, int step, bool rotate) {
        texture->begin();
        // One sprite's whole segment is painted before the next sprite's, so later sprites in the
        // list lie on top. The begin above is also what lets drawLine find its target.
        for (Sprite* s : sprites) drawLine(a, b, s, step, rotate);
        texture->end();
    };
    if (_brush) {
        switch (_brush->getBrushType()) {
            case BrushTypeNormalPen:
            case BrushTypeEraser:
                line(_renderTexture, {_brushSprite1}, 1, false);
                break;
            case BrushTypeChalkPen:
                line(_renderTexture, {_brushSprite1}, chalkStep(), true);
                break;
            case BrushTypeRandomColorPen:
                // The colour is drawn once per move, so a segment has a single colour and the
                // stroke changes from segment to segment.
                if (_brushSprite1) _brushSprite1->setColor(qp::Singleton<ResourcesLoader>::getInstance()->randomColor());
                line(_renderTexture, {_brushSprite1}, 1, false);
                break;
            case BrushTypeLightPen:
                line(_renderTexture, {_brushSprite1, _brushSprite2}, 1, false);
                line(_auxRenderTexture, {_brushSprite3}, 1, false);
                break;
            case BrushTypeDoubleColorPen:
                line(_renderTexture, {_brushSprite1}, 1, false);
                line(_auxRenderTexture, {_brushSprite2}, 1, false);
                break;
            default:  // a stamp paints on touch down only
                break;
        }
    }
    lastPoint = b;
}

void DrawPenCanvas::drawLine(const Vec2& a, const Vec2& b, Sprite* sprite, int step, bool randomRotation) {
    if (!sprite) return;
    // The target is whichever texture is begun, the main one first; callers choose it by calling
    // begin.
    RenderTexture* target = _renderTexture->isDrawing() ? _renderTexture : _auxRenderTexture->isDrawing() ? _auxRenderTexture : nullptr;
    if (!target) {
        log("drawing canvas: drawLine without a texture begun");
        return;
    }
    step = std::max(1, step);  // a step of 0 would never end the line
    float distance = (a - b).length();
    // Raising short distances to 1 gives one dab at the start point and avoids dividing by zero
    // when both points are equal.
    if (distance < 1.0f) distance = 1.0f;
    const int count = int(distance);
    SpriteFrame* frame = sprite->getSpriteFrame();
    // From (0,0) to (3,4) the distance is 5, so step 1 paints at t = 0, 0.2, 0.4, 0.6 and 0.8. The
    // end point is left to the next segment, which begins there.
    for (int i = 0; i < count; i += step) {
        const float t = float(i) / distance;
        RefPtr<Sprite> d(Sprite::createWithSpriteFrame(frame));
        if (!d) return;
        d->setScaleX(sprite->getScaleX());
        d->setScaleY(sprite->getScaleY());
        d->setColor(sprite->getColor());
        // The copy needs the template's blend as well, or the eraser would paint white.
        d->setBlendFunc(sprite->getBlendFunc());
        d->setRotation(randomRotation ? randomDegrees() : sprite->getRotation());
        d->setPosition(a + (b - a) * t);
        render(target, d.get());
    }
}

void DrawPenCanvas::touchEndedStroke() {
    _renderTexture->begin();
    // Paints the top layer onto the main texture. For brushes that leave the auxiliary texture
    // empty this changes nothing.
    _auxRenderTexture->visit(_renderTexture->getRenderer(), Mat4::identity(), 0);
    _renderTexture->end();
    // Must follow the merge. Left uncleared, the old top layer would cover the next stroke's lower
    // layer and be merged again.
    _auxRenderTexture->clear(0, 0, 0, 0);
    lastPoint = Vec2::ZERO;
}

void DrawPenCanvas::clear(float r, float g, float b, float a) {
    _renderTexture->clear(r, g, b, a);
    // The top layer of an unfinished stroke is still in the auxiliary texture, so both are
    // cleared.
    _auxRenderTexture->clear(r, g, b, a);
}

void DrawPenCanvas::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (!drawingEnabled || touches.empty()) return;
    // The location is used unconverted as a texture point, which presumes a canvas unscaled and
    // with its lower-left corner at the origin.
    touchBeganAtPoint(touches.front()->getLocation());
}

void DrawPenCanvas::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (!drawingEnabled || touches.empty() || (_brush && _brush->getBrushType() == BrushTypeStamp)) return;
    const Touch* touch = touches.front();
    // lastPoint is zero when another finger's lifting has just ended the stroke or drawing was
    // enabled in mid-touch; the touch's own previous location then starts the segment.
    const Vec2 start = lastPoint == Vec2::ZERO ? touch->getPreviousLocation() : lastPoint;
    touchMovedAtPoint(start, touch->getLocation());
}

void DrawPenCanvas::onTouchesEnded(const std::vector<Touch*>&, Event*) {
    if (drawingEnabled) touchEndedStroke();
}

// A cancelled touch keeps what it painted: the stroke is merged as if the finger had lifted.
void DrawPenCanvas::onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) { onTouchesEnded(touches, event); }

}  // namespace VemiraDraw
