#pragma once
// The CPU renderer every node draws through.
//
// It fills triangles into the current target, a premultiplied RGBA8888 texture addressed with y up
// (pixel row 0 at the bottom). A vertex goes through the node's transform, then the target's
// projection, which maps world (design) coordinates onto target pixels. The fragment colour is the
// texel (premultiplied) times the vertex colour, optionally turned grey, then blended with the
// target by the blend factors, as a GPU would with the same state.
//
// Rasterisation samples pixel centres with 8 bits of sub-pixel precision and a top-left style fill
// rule, so two triangles sharing an edge never touch a pixel twice.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class FrameDamage;
class Texture2D;

enum class BlendFactor : uint8_t {
    ZERO,
    ONE,
    SRC_COLOR,
    ONE_MINUS_SRC_COLOR,
    SRC_ALPHA,
    ONE_MINUS_SRC_ALPHA,
    DST_ALPHA,
    ONE_MINUS_DST_ALPHA,
    DST_COLOR,
    ONE_MINUS_DST_COLOR,
};

struct BlendFunc {
    BlendFactor src = BlendFactor::ONE;
    BlendFactor dst = BlendFactor::ONE_MINUS_SRC_ALPHA;
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static const BlendFunc DISABLE;                  ///< ONE, ZERO
    static const BlendFunc ALPHA_PREMULTIPLIED;      ///< ONE, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  ///< SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ADDITIVE;                 ///< SRC_ALPHA, ONE
};

/// (r*a, g*a, b*a, a): how a tint with opacity goes onto premultiplied pixels.
Color4B premultiplied(Color4B c);

struct Vertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;  ///< texture coordinates, 0..1 across the texture (beyond wraps or clamps)
    Color4B color;       ///< multiplies the texel as it is (premultiply it for premultiplied blending)
};

/// Per-draw options.
enum RenderFlags : uint32_t {
    RENDER_GREYSCALE = 1u << 0,  ///< the fragment's colour is replaced by its luminance
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Projection that maps the design-space rectangle `viewport` onto a target of the given pixels.
    static Mat4 orthographic(const Rect& viewport, int pixelsWide, int pixelsHigh);

    /// Makes `target` the current target with its projection, keeping the previous one (and its
    /// scissor) to come back to at endTarget. Nothing draws while no target is set.
    void beginTarget(Texture2D* target, const Mat4& projection);
    void endTarget();
    /// Makes `frame` the current target as beginTarget does, for a picture drawn again frame after frame
    /// (the screen). With frame damage on (the default), what is drawn into it until its endTarget is
    /// kept and compared with the frame before, and only the rows where the two differ are drawn again;
    /// the other rows keep the last frame's pixels. The picture is the same, bit for bit, as drawing
    /// it all: the whole frame is drawn the first time, when the picture, its size or the projection
    /// changed, when it was drawn into from elsewhere since, when the frame does not begin by clearing
    /// all of it, when a mask is drawn over it and when most of it changed; what the frame has kept is
    /// drawn at once when a texture it reads is about to be drawn into (or the frame itself read).
    void beginFrame(Texture2D* frame, const Mat4& projection);
    /// Frame damage on or off for this renderer's frames (off: every frame drawn whole, as it comes).
    void setFrameDamage(bool on);
    bool isFrameDamageOn() const { return _frameDamageOn; }
    /// Whether renderers made from now on start with frame damage on (true unless the environment's
    /// ND_FRAME_DAMAGE is "0").
    static void setFrameDamageByDefault(bool on);
    /// For checking: every frame drawn in part is drawn whole once more beside it and compared; where
    /// they differ a line is logged, `mismatches` counts it and the whole drawing is kept. For every
    /// renderer of the process; on when the environment's ND_FRAME_DAMAGE is "check".
    static void setFrameDamageCheck(bool on);
    struct FrameDamageStats {
        bool partial = false;  ///< the last frame drawn only where it changed
        int rows = 0;          ///< the last frame's rows
        int rowsDrawn = 0;     ///< and how many of them were drawn
        uint64_t frames = 0, partialFrames = 0;  ///< frames begun with beginFrame and finished
        uint64_t mismatches = 0;                 ///< partial frames that a check found not the same
    };
    const FrameDamageStats& frameDamageStats() const { return _frameStats; }
    Texture2D* getTarget() const;
    const Mat4& getProjection() const;
    size_t targetDepth() const;

    /// Fills the target (within the scissor, when one is set) with a straight-alpha colour.
    void clear(const Color4F& color);
    void clear(Color4B color);

    /// Scissor in world coordinates (transformed by the projection); nested rectangles intersect.
    void pushScissor(const Rect& worldRect);
    void popScissor();
    bool isScissorEnabled() const;
    /// The current clip in target pixels (x0, y0, width, height); the whole target without scissor.
    Rect getScissorPixels() const;

    /// Stencil masks (clipping by a node's shape). What is drawn between beginMask and endMask marks
    /// pixels instead of colouring the target: with `alphaThreshold` >= 1 every pixel the triangles
    /// cover, otherwise only pixels whose drawn alpha is above the threshold (0..1). endMask makes the
    /// marked pixels (the unmarked ones when `inverted`) the only ones later drawing touches, within
    /// any mask already in force, until popMask. Without a mask nothing of this costs anything.
    void beginMask(float alphaThreshold);
    void endMask(bool inverted);
    void popMask();
    bool isMaskEnabled() const;
    /// Whether pixel (x, y) of the target may be drawn under the current mask (true without one).
    bool maskAllows(int x, int y) const;

    /// Triangles `indices` (three per triangle) over `vertices`, in node space under `transform`.
    void drawTriangles(const Mat4& transform, const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                       size_t indexCount, const Texture2D* texture, BlendFunc blend, uint32_t flags = 0);
    /// A quad given as bottom-left, bottom-right, top-left, top-right.
    void drawQuad(const Mat4& transform, const Vertex quad[4], const Texture2D* texture, BlendFunc blend,
                  uint32_t flags = 0);
    /// An untextured rectangle in node space, one colour (straight alpha; premultiplied here).
    void drawSolidRect(const Mat4& transform, const Rect& rect, Color4B color,
                       BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED);

    struct Stats {
        uint64_t triangles = 0;
        uint64_t pixels = 0;  ///< pixels blended
    };
    const Stats& stats() const { return _stats; }
    void resetStats() { _stats = {}; }

    /// Draws every span pixel by pixel in the one general way (sample with wrapping, tint, grey, blend),
    /// leaving out the quicker ways that give the same pixels (rows read straight from the picture,
    /// runs blended several pixels at a time, bilinear samples on texel centres read as nearest), and
    /// draws a quad's two triangles one after the other instead of row by row together.
    /// For checking those against it; off by default.
    void setReferenceSpans(bool on) { _referenceSpans = on; }
    /// Whether runs of pixels may be worked with the processor's widest vectors where it has them (on
    /// by default); off keeps them to the narrower ones every processor of its kind has. The pixels are
    /// the same either way. For every renderer of the process.
    static void setWideVectors(bool allowed);
    /// Whether the widest of those (512 bits) may be used where the processor has them (on by default);
    /// off keeps the wide runs to 256 bits. The pixels are the same either way.
    static void setWidestVectors(bool allowed);

private:
    friend class FrameDamage;
    struct TargetState;
    struct ClipBox { int x0, y0, x1, y1; };
    ClipBox currentClip() const;
    void rasterise(const float (*pix)[2], const Vertex* v[3], const Texture2D* texture, BlendFunc blend,
                   uint32_t flags);
    // A quad's two triangles (a, b, c) and (c, b, d), row by row together.
    void rasteriseQuad(const float (*pix)[2], const Vertex* v[4], const Texture2D* texture, BlendFunc blend,
                       uint32_t flags);

    // for the frame's kept items: the scissors of the target `depth` deep, and the targets above it set
    // aside (while they are drawn) and taken back
    std::vector<ClipBox>& scissorsAt(size_t depth);
    void setTargetsAside(size_t depth);
    void takeTargetsBack();

    std::vector<TargetState> _targets;
    std::vector<TargetState> _aside;
    std::vector<RefPtr<Texture2D>> _maskScratch;  // reused pictures that masks are drawn into
    Stats _stats;
    bool _referenceSpans = false;
    bool _frameDamageOn;
    bool _replaying = false;  // the frame's kept items being drawn
    std::unique_ptr<FrameDamage> _damage;
    FrameDamageStats _frameStats;
};

}  // namespace engine
