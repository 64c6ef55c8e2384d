#pragma once
// A node that draws shapes kept until clear(): dots, lines with a width, segments with round ends,
// polygons filled and outlined, rectangles, circles and triangles. Points are in the node's space,
// colours straight alpha; the node's displayed colour and opacity tint them all.
//
// Filled polygons may be concave (simple, not self-crossing); outlines are centred on the edges with
// mitred corners, so a translucent outline never covers a pixel twice.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();

    void drawDot(const Vec2& position, float radius, const Color4F& color);
    /// A line `getLineWidth()` wide with square-cut ends.
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    /// A line 2 * radius wide with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    /// Connected lines `getLineWidth()` wide, closed back to the first point when `closed`.
    void drawPoly(const Vec2* points, size_t count, bool closed, const Color4F& color);
    /// Filled with `fill`, outlined `borderWidth` wide with `border` (no outline for width 0).
    void drawPolygon(const Vec2* points, size_t count, const Color4F& fill, float borderWidth, const Color4F& border);
    void drawSolidPoly(const Vec2* points, size_t count, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, unsigned segments, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, unsigned segments, const Color4F& color);
    void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void clear();

    void setLineWidth(float width) { _lineWidth = width; }
    float getLineWidth() const { return _lineWidth; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    /// Triangles kept (three corners each).
    size_t triangleCount() const { return _corners.size() / 3; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    DrawNode() = default;
    ~DrawNode() override = default;

private:
    struct Corner {
        Vec2 p;
        Color4B color;  // straight alpha
    };
    void triangle(const Vec2& a, const Vec2& b, const Vec2& c, Color4B color);
    void fillPolygon(const Vec2* points, size_t count, Color4B color);
    void strokePath(const Vec2* points, size_t count, bool closed, float width, Color4B color);

    std::vector<Corner> _corners;
    std::vector<Vertex> _scratch;
    float _lineWidth = 1.f;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
