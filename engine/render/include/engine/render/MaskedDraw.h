#pragma once
// A paint cut to a shape and laid over a picture in one pass, straight onto the picture's pixels.
//
// Drawn with the renderer, such a fill takes a scratch picture and three passes over it:
//
//     cut->beginWithClear(0, 0, 0, 0);
//     cut->visitNode(shape);   // blend (ONE, ZERO): the shape's pixels as they are
//     cut->visitNode(paint);   // blend (DST_ALPHA, ONE_MINUS_SRC_ALPHA): the paint where the shape is
//     cut->end();
//     target->begin(); cut->visit(...); target->end();  // the cut over the picture, premultiplied
//
// drawMaskedFill leaves exactly the same pixels on the target, bit for bit, in one pass over the
// target's pixels under the shape, with no scratch picture. It can when every picture lands on its
// target one texel a pixel (placeOnPixels says whether a sprite does). A shape that does not can be
// drawn once the way the cut's first pass draws it and that picture laid instead (placeDrawnPicture);
// a paint that does not is the caller's to draw through the passes.
//
//     engine::MaskedFill fill;
//     fill.width = cutW; fill.height = cutH; fill.x = cutX; fill.y = cutY;
//     if (engine::placeOnPixels(*shape, engine::Mat4::identity(), fill.shape) &&
//         engine::placeOnPixels(*paint, engine::Mat4::identity(), fill.paint) &&
//         engine::drawMaskedFill(target->getTexture(), fill))
//         return;  // done in one pass
//     ... the passes
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Sprite;
class Texture2D;

/// How a picture lands on a target's pixel grid when it lands there one texel a pixel: target pixel
/// (x, y) of the covered rectangle (y up, the way a drawn-into texture keeps its rows) shows the texel
/// at column `column + (x - x0)` of memory row `row + (y - y0) * rowStep`, multiplied by `color`
/// (premultiplied, as a vertex colour). Without a texture every covered pixel is `color` itself.
struct PixelPlacement {
    const Texture2D* texture = nullptr;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  ///< the covered pixels: [x0, x1) x [y0, y1)
    int column = 0, row = 0;
    int rowStep = -1;  ///< -1 for a picture loaded from a file (top row first), +1 for a drawn-into one
    Color4B color = Color4B(255, 255, 255, 255);
};

/// Where `sprite` lands when it is drawn under `parentToPixels` (what the renderer's projection and the
/// sprite's parent do to it: identity for a parentless sprite drawn into a render texture). False when
/// the renderer would not draw it there one texel a pixel: moved by part of a pixel, scaled, turned,
/// skewed or mirrored sideways, turned in its sheet, texture coordinates off the texel edges, or a
/// sprite that is hidden, grey, has children or has no picture.
bool placeOnPixels(const Sprite& sprite, const Mat4& parentToPixels, PixelPlacement& out);

/// A picture that was drawn into (rows bottom-up, as render textures keep them) laid texel for pixel
/// with its pixel (0, 0) on pixel (0, 0): the way to show a shape whose texels do not land one a pixel,
/// drawn once by the renderer into a cleared picture of the cut's size as the cut's first pass would.
PixelPlacement placeDrawnPicture(const Texture2D& picture);

/// The rows a placement shows, as runs of transparent black, opaque white and other texels: made once
/// for a picture laid many times (a region's shape, a brush), so that drawMaskedFill skips or fills
/// those runs without reading them. Runs of transparent or white texels shorter than
/// kShortestRunNotRead are counted with the other texels (read like them). It keeps its texture and
/// stands for the texels the texture had at the revision it was made at (matches() says whether it
/// still does).
class PixelRuns {
public:
    enum Kind : uint8_t { TRANSPARENT, WHITE, OTHER };
    static constexpr int kShortestRunNotRead = 32;
    struct Run {
        int32_t end;  ///< one past its last pixel, counted from the placement's x0
        Kind kind;
    };

    explicit PixelRuns(const PixelPlacement& placement);
    /// Made from this placement of the texture as it is now.
    bool matches(const PixelPlacement& placement) const;
    /// The runs of placement row `y` (counted from the placement's y0), left to right.
    const Run* rowBegin(int y) const { return _runs.data() + _rowFirst[size_t(y)]; }
    const Run* rowEnd(int y) const { return _runs.data() + _rowFirst[size_t(y) + 1]; }

private:
    RefPtr<Texture2D> _texture;
    uint32_t _revision = 0;
    PixelPlacement _placement;
    std::vector<uint32_t> _rowFirst;  // each row's first run, and one past the last row's
    std::vector<Run> _runs;
};

/// One fill: the cut is a `width` x `height` picture cleared to transparent, `shape` drawn into it with
/// (ONE, ZERO), `paint` over that with (DST_ALPHA, ONE_MINUS_SRC_ALPHA) (both placed in the cut's
/// pixels), and the cut drawn back texel for pixel with its pixel (0, 0) on target pixel (x, y), with
/// premultiplied alpha (ONE, ONE_MINUS_SRC_ALPHA).
struct MaskedFill {
    PixelPlacement shape;
    PixelPlacement paint;
    int width = 0, height = 0;
    int x = 0, y = 0;
    /// The runs of the shape's and the paint's texels, where the caller keeps them (used when they
    /// match their placements, else the texels are read).
    const PixelRuns* shapeRuns = nullptr;
    const PixelRuns* paintRuns = nullptr;
};

/// Lays the fill over `target` (premultiplied RGBA8888, as the renderer keeps it) and returns true; only
/// the pixels under the shape can change. False, with nothing drawn, when the fill cannot be drawn
/// this way: the target is one of the fill's pictures, a placement reaches past its texture or has a
/// row step other than -1 or +1, or the shape has no texture.
bool drawMaskedFill(Texture2D* target, const MaskedFill& fill);

/// drawMaskedFill uses the widest lanes the processor has; off, the ones every processor has (the
/// same pixels: the tests compare the two).
void setMaskedFillUsesWidestLanes(bool widest);

}  // namespace engine
