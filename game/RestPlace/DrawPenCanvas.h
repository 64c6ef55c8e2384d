#pragma once
// The surface strokes are painted on: the drawing pad's whole drawing area and the stamp layer of the
// coloring board. A stroke is a run of brush pictures (dabs) rendered one by one into two render
// textures: the main texture keeps the picture, the aux texture (drawn above it) the inner layer of a
// two-layer pen for the stroke in progress, merged into the main texture when the stroke ends.
//
// Touch points are world coordinates used as texture points unchanged: the canvas paints under the
// finger when its lower-left corner sits at the world origin.
#include <vector>

#include "RestPlace/Brush.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

namespace engine {
class Event;
class EventListenerTouchAllAtOnce;
class Touch;
}  // namespace engine

namespace VemiraDraw {

class DrawPenCanvas : public engine::Sprite {
public:
    static constexpr const char* kPenBrushFile1 = "coloring/brush/pen_brush_1.png";
    static constexpr const char* kPenBrushFile2 = "coloring/brush/pen_brush_2.png";
    static constexpr const char* kPenBrushFile3 = "coloring/brush/pen_brush_3.png";
    static constexpr const char* kPenBrushFile4 = "coloring/brush/pen_brush_4.png";

    static DrawPenCanvas* create(int width, int height);
    virtual bool init(int width, int height);

    virtual Brush* getBrush() const { return _brush; }
    /// Makes the brush current and builds its template sprites (the brush already current: nothing).
    virtual void setBrush(Brush* brush);

    virtual void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    /// A cancelled stroke ends as an ended one does (its inner layer is kept).
    virtual void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);

    virtual engine::Sprite* getBrushSprite1() const { return _brushSprite1; }
    virtual void setBrushSprite1(engine::Sprite* sprite);
    virtual engine::Sprite* getBrushSprite2() const { return _brushSprite2; }
    virtual void setBrushSprite2(engine::Sprite* sprite);
    virtual engine::Sprite* getBrushSprite3() const { return _brushSprite3; }
    virtual void setBrushSprite3(engine::Sprite* sprite);
    virtual engine::RenderTexture* getRenderTexture() const { return _renderTexture; }
    virtual void setRenderTexture(engine::RenderTexture* texture) { _renderTexture = texture; }
    virtual engine::RenderTexture* getAuxRenderTexture() const { return _auxRenderTexture; }
    virtual void setAuxRenderTexture(engine::RenderTexture* texture) { _auxRenderTexture = texture; }

    /// Starts a stroke at a point and paints its first dab.
    void touchBeganAtPoint(const engine::Vec2& point);
    /// Paints the stroke from `from` to `to`; `to` becomes the last point.
    void touchMovedAtPoint(const engine::Vec2& from, const engine::Vec2& to);
    /// Ends the stroke: the inner layer goes into the main texture and the aux texture is emptied.
    void touchEndedStroke();
    /// Dabs of `sprite` from `from` towards `to`, `step` points apart (at least 1), into the texture
    /// being drawn; the first dab on `from`, the last short of `to`.
    void drawLine(const engine::Vec2& from, const engine::Vec2& to, engine::Sprite* sprite, int step, bool randomRotation);
    /// Clears both textures to a colour (0..1), the main one first.
    void clear(float r, float g, float b, float a);

    /// The dab spacing of the chalk: its picture's width at its scale / 2.5, at least 1.
    int chalkStep() const;

    const engine::Vec2& getLastPoint() const { return lastPoint; }

    engine::Vec2 lastPoint;
    bool drawingEnabled = true;

    DrawPenCanvas() = default;
    ~DrawPenCanvas() override;

private:
    /// Begin `texture`, render the sprite at `point` (turned at random when asked), end.
    void dab(engine::RenderTexture* texture, engine::Sprite* sprite, const engine::Vec2& point, bool randomRotation = false);
    void render(engine::RenderTexture* texture, engine::Sprite* sprite);

    Brush* _brush = nullptr;                   // retained
    engine::Sprite* _brushSprite1 = nullptr;   // retained, never in the scene
    engine::Sprite* _brushSprite2 = nullptr;
    engine::Sprite* _brushSprite3 = nullptr;
    engine::RenderTexture* _renderTexture = nullptr;     // a child
    engine::RenderTexture* _auxRenderTexture = nullptr;  // a child, above the main one
};

}  // namespace VemiraDraw
