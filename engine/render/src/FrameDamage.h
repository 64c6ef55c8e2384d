#pragma once
// The screen's picture drawn again only where it changed.
//
// While a frame is drawn into the screen's picture (Renderer::beginFrame .. its endTarget), what the
// renderer is asked to do there (clears and triangles, each with its clip, transform, vertices, texture
// and that texture's revision and parameters, blend and flags) is kept instead of drawn. At the frame's
// end the list is compared with the frame before's: a common run of both lists is found, and the rows any
// other item touches, in either frame, are the damage. Only those rows are drawn again, with every item
// of the frame that reaches them, clipped to them; the other rows keep the last frame's pixels, which the
// same items in the same order gave. A row is drawn whole (clipped in y only): the renderer works out each
// row of a triangle on its own, so a row comes out the same whichever rows around it are drawn.
//
// The whole frame is drawn (every item as it was asked for) for the first frame, when the picture, its
// size or the projection changed, when the picture was drawn into from elsewhere since, when the frame
// does not begin by clearing all of it, when most rows changed, and when a mask is drawn. A texture whose
// pixels are about to change while items that read it wait (a render texture drawn into, the screen's own
// picture read) makes the frame draw what it kept at once and the rest as it comes, so nothing ever reads
// other pixels than drawing at once would.
//
// One object per renderer; everything runs on the engine's one thread.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

class FrameDamage {
public:
    explicit FrameDamage(Renderer& renderer);
    ~FrameDamage();
    FrameDamage(const FrameDamage&) = delete;
    FrameDamage& operator=(const FrameDamage&) = delete;

    /// The frame into `frame` starts; the renderer has just made it its target, at `depth` targets.
    void begin(Texture2D* frame, const Mat4& projection, size_t depth);
    /// Whether the frame's target is the renderer's current one (`depth` targets deep) and its items
    /// are being kept.
    bool isFrameAt(size_t depth) const { return _active && depth == _depth; }
    bool isActive() const { return _active; }

    /// A clear of the frame within `clip`: true when it is kept for the frame's end (not to be done now).
    bool keepClear(Color4B color, const Renderer::ClipBox& clip);
    /// A draw into the frame: true when it is kept for the frame's end.
    bool keepTriangles(const Mat4& transform, const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                       size_t indexCount, const Texture2D* texture, BlendFunc blend, uint32_t flags,
                       const Renderer::ClipBox& clip);
    /// A mask is drawn over the frame: what is kept is drawn now and the frame goes on as drawn, whole.
    void maskBegins();

    /// The frame's items are done: the damaged rows (or all) drawn. The renderer touches the picture next.
    void finish();
    /// After the picture's touch: its revision, to know next time whether anyone else drew into it.
    void finished(uint32_t frameRevision);

    /// Whoever is about to change `picture`'s pixels, or to read them while another target is drawn:
    /// every frame being kept that reads it (or is it) is drawn at once.
    static void pictureWillChange(const Texture2D* picture);
    static void pictureWillBeRead(const Texture2D* picture);
    static bool anyFrameKept() { return !s_active.empty(); }
    /// Whether every frame drawn in part is checked against drawing it whole.
    static bool& checking();

private:
    struct Item {
        uint64_t hash = 0;
        bool clear = false;
        Color4B color;  // a clear's
        BlendFunc blend;
        uint32_t flags = 0;
        Texture2D::TexParams params;
        const Texture2D* texture = nullptr;
        uint32_t revision = 0;
        Renderer::ClipBox clip{0, 0, 0, 0};
        int rowLo = 0, rowHi = 0;  // the rows it may touch
        uint32_t vFirst = 0, vCount = 0, iFirst = 0, iCount = 0;
        Mat4 transform;
    };
    struct Frame {
        std::vector<Item> items;
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        const Texture2D* picture = nullptr;
        uint32_t pictureRevision = 0;  // after the frame
        int w = 0, h = 0;
        Mat4 projection;
        bool comparable = false;  // every item of the frame is in the list
        void reset();
    };

    bool sameItem(const Frame& fa, const Item& a, const Frame& fb, const Item& b) const;
    void markUnmatched(std::vector<uint8_t>& damage);
    // Draws the kept items (those reaching rows [y0, y1), clipped to them; all rows when whole).
    void replay(int y0, int y1, bool whole, size_t depth);
    void checkAgainstWhole();
    void drawNow();  // everything kept so far drawn, the rest of the frame drawn as it comes
    void keepTexture(const Texture2D* texture);

    Renderer& _renderer;
    Frame _frames[2];
    Frame* _now = &_frames[0];
    Frame* _last = &_frames[1];
    std::vector<RefPtr<Texture2D>> _held;  // the textures of the items waiting, alive till the frame's end
    std::unordered_set<const Texture2D*> _read;  // and the set of them
    RefPtr<Texture2D> _picture;
    Mat4 _projection;  // the frame's, as drawn
    size_t _depth = 0;
    bool _active = false;
    bool _waiting = false;  // items kept, not yet drawn
    bool _whole = false;    // the frame is drawn whole whatever it holds
    std::vector<uint8_t> _damage;
    Renderer::FrameDamageStats& _stats;  // the renderer's

    static std::vector<FrameDamage*> s_active;
};

}  // namespace engine
