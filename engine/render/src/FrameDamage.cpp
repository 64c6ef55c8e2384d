/*
 * Keeps the clears and triangles asked of a frame in a list and, when the frame ends, redraws only
 * the rows where that list differs from the previous frame's. begin opens a frame, keepClear and
 * keepTriangles record items and tell the caller whether drawing is put off, and finish compares
 * the lists and replays what is needed. finished must follow with the picture's final revision, as
 * it makes this frame the one the next is compared with. While items wait, the static list of
 * active objects lets pictureWillChange and pictureWillBeRead force them out through drawNow
 * before pixels they depend on are touched.
 */
#include "FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

std::vector<FrameDamage*> FrameDamage::s_active;

namespace {

// A hash over raw bytes, eight at a time (the items are compared in full when their hashes agree).
inline uint64_t mix(uint64_t h, uint64_t w) {
    h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}
// Eats whole words first, then at most seven tail bytes together with their count. The count
// matters: one zero byte and two zero bytes both give a zero `rest`, and only the length in the
// top byte tells them apart.
uint64_t hashBytes(uint64_t h, const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (; n >= 8; n -= 8, b += 8) {
        uint64_t w;
        std::memcpy(&w, b, 8);
        h = mix(h, w);
    }
    uint64_t rest = 0;
    if (n) std::memcpy(&rest, b, n);
    return mix(h, rest ^ (uint64_t(n) << 56));
}

template <class Box>
inline bool sameBox(const Box& a, const Box& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}
inline bool sameParams(const Texture2D::TexParams& a, const Texture2D::TexParams& b) {
    return a.minFilter == b.minFilter && a.magFilter == b.magFilter && a.wrapS == b.wrapS && a.wrapT == b.wrapT;
}

// Rows more than this apart are drawn again as separate bands; closer ones as one.
constexpr int kBandGap = 16;
// How far ahead the comparison looks for the two frames' lists to agree again.
constexpr size_t kLookAhead = 48;

}  // namespace

// The environment is read once, at the first call. The flag is handed out by reference, so a
// caller can still switch it afterwards.
bool& FrameDamage::checking() {
    static bool on = [] {
        const char* v = std::getenv("ND_FRAME_DAMAGE");
        return v && std::strcmp(v, "check") == 0;
    }();
    return on;
}

// Clearing the vectors keeps their capacity, so the storage of the two frames is used again from
// frame to frame. With `comparable` false, a frame that was never begun cannot be the base of a
// partial redraw.
void FrameDamage::Frame::reset() {
    items.clear();
    vertices.clear();
    indices.clear();
    picture = nullptr;
    pictureRevision = 0;
    w = h = 0;
    comparable = false;
}

FrameDamage::FrameDamage(Renderer& renderer) : _renderer(renderer), _stats(renderer._frameStats) {}

// The list holds plain pointers, so an object that dies in the middle of a frame has to leave it
// here.
FrameDamage::~FrameDamage() { s_active.erase(std::remove(s_active.begin(), s_active.end(), this), s_active.end()); }

void FrameDamage::begin(Texture2D* frame, const Mat4& projection, size_t depth) {
    _now->reset();
    _now->picture = frame;
    _now->w = frame->getPixelsWide();
    _now->h = frame->getPixelsHigh();
    _now->projection = projection;
    _now->comparable = true;
    _picture = frame;
    _projection = projection;
    _depth = depth;
    _active = true;
    _waiting = true;
    _whole = false;
    // The figures say "whole frame" from the start; finish overwrites them only when it draws in
    // bands.
    _stats.partial = false;
    _stats.rows = _now->h;
    _stats.rowsDrawn = _now->h;
    s_active.push_back(this);
}

void FrameDamage::keepTexture(const Texture2D* texture) {
    // The set admits each texture once per frame, so a texture used by many items is held by one
    // reference.
    if (!texture || !_read.insert(texture).second) return;
    _held.emplace_back(const_cast<Texture2D*>(texture));
}

bool FrameDamage::keepClear(Color4B color, const Renderer::ClipBox& clip) {
    if (!_now->comparable) return false;
    Item it;
    it.clear = true;
    it.color = color;
    it.clip = clip;
    it.rowLo = clip.y0;
    it.rowHi = clip.y1;
    // The seeds differ, 1 for a clear and 2 for triangles, so the two kinds start from different
    // hash states.
    uint64_t h = hashBytes(1, &clip, sizeof clip);
    const uint32_t c = Texture2D::pack(color.r, color.g, color.b, color.a);
    it.hash = mix(h, c);
    _now->items.push_back(it);
    // After an early drawNow the item is still recorded, so the next frame can be compared with
    // this one, but the false result tells the caller to do the clear at once.
    return _waiting;
}

bool FrameDamage::keepTriangles(const Mat4& transform, const Vertex* vertices, size_t vertexCount,
                                const uint16_t* indices, size_t indexCount, const Texture2D* texture,
                                BlendFunc blend, uint32_t flags, const Renderer::ClipBox& clip) {
    if (!_now->comparable) return false;
    // a draw that tells of a fault is drawn as asked, at once, so that it tells of it as before
    for (size_t i = 0, n = indexCount / 3 * 3; i < n; ++i)
        if (indices[i] >= vertexCount) {
            drawNow();
            _now->comparable = false;
            return false;
        }
    Item it;
    it.blend = blend;
    it.flags = flags;
    it.texture = texture;
    if (texture) {
        it.revision = texture->getRevision();
        it.params = texture->getTexParameters();
    }
    it.clip = clip;
    it.transform = transform;
    // Items store offsets, not pointers, because the shared arrays may move as later draws are
    // appended.
    it.vFirst = uint32_t(_now->vertices.size());
    it.vCount = uint32_t(vertexCount);
    it.iFirst = uint32_t(_now->indices.size());
    it.iCount = uint32_t(indexCount);
    _now->vertices.insert(_now->vertices.end(), vertices, vertices + vertexCount);
    _now->indices.insert(_now->indices.end(), indices, indices + indexCount);

    // the rows its vertices span, as the rasteriser places them (a vertex it cannot place draws nothing)
    const Mat4 m = _projection * transform;
    float lo = HUGE_VALF, hi = -HUGE_VALF;
    constexpr float kMax = float(1 << 20);
    for (size_t k = 0; k < vertexCount; ++k) {
        const Vertex& v = vertices[k];
        const float cy = m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z + m.m[13];
        const float cw = m.m[3] * v.x + m.m[7] * v.y + m.m[11] * v.z + m.m[15];
        // Written as a negation so that a NaN fails it as well as a w that is zero, tiny or
        // negative.
        if (!(cw > 1e-6f)) continue;
        const float y = cy / cw;
        if (!std::isfinite(y)) continue;
        // Clamping keeps the later conversion to int in range, however far off the picture a
        // vertex lands.
        const float c = std::min(std::max(y, -kMax), kMax);
        lo = std::min(lo, c);
        hi = std::max(hi, c);
    }
    // One spare row is taken on either side, and rowHi is exclusive. With lo 10.4 and hi 20.7 the
    // span is [9, 22), rows 9 to 21, before the clip narrows it. If no vertex could be placed, lo
    // stays above hi and the span stays empty.
    if (lo <= hi) {
        it.rowLo = std::max(clip.y0, int(std::floor(lo)) - 1);
        it.rowHi = std::min(clip.y1, int(std::floor(hi)) + 2);
    }
    // A span wholly outside the clip would come out reversed; it is made empty instead.
    if (it.rowHi < it.rowLo) it.rowHi = it.rowLo;

    uint64_t h = hashBytes(2, &clip, sizeof clip);
    h = hashBytes(h, transform.m, sizeof transform.m);
    h = hashBytes(h, vertices, vertexCount * sizeof(Vertex));
    h = hashBytes(h, indices, indexCount * sizeof(uint16_t));
    h = mix(h, uint64_t(reinterpret_cast<uintptr_t>(texture)));
    h = mix(h, uint64_t(it.revision) | uint64_t(flags) << 32);
    h = mix(h, uint64_t(blend.src) | uint64_t(blend.dst) << 8 | uint64_t(it.params.minFilter) << 16 |
                   uint64_t(it.params.magFilter) << 24 | uint64_t(it.params.wrapS) << 32 |
                   uint64_t(it.params.wrapT) << 40);
    it.hash = h;
    _now->items.push_back(it);
    // Only a waiting item needs its texture kept alive. One drawn at once has no later use for the
    // pixels.
    if (!_waiting) return false;
    keepTexture(texture);
    return true;
}

void FrameDamage::maskBegins() {
    drawNow();
    _now->comparable = false;
}

// The hash only rejects quickly; equality is settled by the full comparison, so a collision cannot
// leave a changed row undrawn. Floats are compared as bytes, so 0.0 and -0.0 count as different,
// which costs a redraw but never a wrong picture.
bool FrameDamage::sameItem(const Frame& fa, const Item& a, const Frame& fb, const Item& b) const {
    if (a.hash != b.hash || a.clear != b.clear || !sameBox(a.clip, b.clip)) return false;
    if (a.clear) return a.color == b.color;
    return a.texture == b.texture && a.revision == b.revision && a.blend == b.blend && a.flags == b.flags &&
           sameParams(a.params, b.params) && a.vCount == b.vCount && a.iCount == b.iCount &&
           std::memcmp(a.transform.m, b.transform.m, sizeof a.transform.m) == 0 &&
           std::memcmp(fa.vertices.data() + a.vFirst, fb.vertices.data() + b.vFirst, a.vCount * sizeof(Vertex)) == 0 &&
           std::memcmp(fa.indices.data() + a.iFirst, fb.indices.data() + b.iFirst, a.iCount * sizeof(uint16_t)) == 0;
}

// The two frames' lists walked together: where they agree the items are the same; where not, the
// nearest place ahead where they agree again is looked for (items left out of one list, put into the
// other, or changed in both). What is matched is a run common to both lists in the same order, so a
// row that no other item of either frame touches is drawn the same as last time. The rows of every
// item left over are the damage.
void FrameDamage::markUnmatched(std::vector<uint8_t>& damage) {
    const Frame& A = *_last;
    const Frame& B = *_now;
    const size_t na = A.items.size(), nb = B.items.size();
    // A difference array: an item over rows [3, 7) adds 1 at row 3 and takes 1 off at row 7, and
    // the running sum below is positive just for rows 3 to 6. The extra entry takes the end of an
    // item that reaches the last row.
    std::vector<int> edge(size_t(B.h) + 1, 0);
    auto hurt = [&](const Item& it) {
        const int lo = std::max(0, it.rowLo), hi = std::min(B.h, it.rowHi);
        if (lo >= hi) return;
        ++edge[size_t(lo)];
        --edge[size_t(hi)];
    };
    size_t i = 0, j = 0;
    auto same = [&](size_t a, size_t b) { return sameItem(A, A.items[a], B, B.items[b]); };
    while (i < na && j < nb) {
        if (same(i, j)) {
            ++i;
            ++j;
            continue;
        }
        // the fewest items to leave over before the lists agree again
        size_t skipA = 0, skipB = 0;
        bool found = false;
        // Tries the smallest skip first. With A B C last time and A C now, the mismatch at B
        // against C is solved by k = 1 in the old list, so only B's rows are damaged.
        for (size_t k = 1; k <= kLookAhead && !found; ++k) {
            if (i + k < na && same(i + k, j)) {
                skipA = k, found = true;
            } else if (j + k < nb && same(i, j + k)) {
                skipB = k, found = true;
            } else if (i + k < na && j + k < nb && same(i + k, j + k)) {
                skipA = skipB = k, found = true;
            }
        }
        // No agreement within reach: one item of each list is given up as damage and the search
        // starts again from the next pair. The walk therefore always moves on.
        if (!found) skipA = skipB = 1;
        for (size_t k = 0; k < skipA; ++k) hurt(A.items[i + k]);
        for (size_t k = 0; k < skipB; ++k) hurt(B.items[j + k]);
        i += skipA;
        j += skipB;
    }
    for (; i < na; ++i) hurt(A.items[i]);
    for (; j < nb; ++j) hurt(B.items[j]);
    damage.assign(size_t(B.h), 0);
    int depth = 0;
    for (int y = 0; y < B.h; ++y) {
        depth += edge[size_t(y)];
        damage[size_t(y)] = depth > 0;
    }
}

void FrameDamage::replay(int y0, int y1, bool whole, size_t depth) {
    Renderer& r = _renderer;
    std::vector<Renderer::ClipBox>& live = r.scissorsAt(depth);
    // Each item carries the clip it was asked with, so the caller's scissor stack is moved aside
    // and one box stands in for it until the end.
    std::vector<Renderer::ClipBox> scissors = std::move(live);
    r._replaying = true;
    const Frame& f = *_now;
    for (const Item& it : f.items) {
        Renderer::ClipBox c = it.clip;
        if (!whole) {
            // Items are skipped by their row span, but those that reach the band keep their order,
            // since later ones may blend over earlier ones.
            if (it.rowHi <= y0 || it.rowLo >= y1) continue;
            c.y0 = std::max(c.y0, y0);
            c.y1 = std::min(c.y1, y1);
            if (c.y1 <= c.y0) continue;
        }
        live.assign(1, c);
        if (it.clear)
            r.clear(it.color);
        else
            r.drawTriangles(it.transform, f.vertices.data() + it.vFirst, it.vCount, f.indices.data() + it.iFirst,
                            it.iCount, it.texture, it.blend, it.flags);
    }
    r._replaying = false;
    live = std::move(scissors);
}

void FrameDamage::drawNow() {
    if (!_active || !_waiting) return;
    // whatever the renderer has begun over the frame waits while the frame's items are drawn
    _renderer.setTargetsAside(_depth);
    replay(0, _now->h, true, _depth);
    _renderer.takeTargetsBack();
    _waiting = false;
    _whole = true;
    // The references are dropped only after the replay, which still draws with those textures.
    _held.clear();
    _read.clear();
}

void FrameDamage::pictureWillChange(const Texture2D* picture) {
    for (FrameDamage* d : s_active)
        if (d->_waiting && (picture == d->_picture.get() || d->_read.count(picture))) d->drawNow();
}

// Reading matters only for the frame's own picture, whose pixels are out of date while items wait.
// Reading a texture that items use disturbs nothing.
void FrameDamage::pictureWillBeRead(const Texture2D* picture) {
    for (FrameDamage* d : s_active)
        if (d->_waiting && picture == d->_picture.get()) d->drawNow();
}

void FrameDamage::finish() {
    if (!_active) return;
    // Taken off the list before anything is drawn, so that notices about pictures raised during
    // the replay no longer reach this frame.
    s_active.erase(std::remove(s_active.begin(), s_active.end(), this), s_active.end());
    Frame& now = *_now;
    if (_waiting) {
        // a picture that changed after an item that reads it was kept, behind the renderer's back
        for (const Item& it : now.items)
            if (it.texture && it.texture->getRevision() != it.revision) {
                log("Renderer: a picture changed while the frame that shows it was drawn");
                _whole = true;
                now.comparable = false;
                break;
            }
        const Frame& last = *_last;
        // The old pixels may stay only if the last frame's list fully explains them: same picture,
        // size and projection, and a revision unchanged since finished recorded it. The opening
        // clear of the whole picture makes the result independent of older pixels, and inside a
        // band it wipes what was there.
        bool partial = !_whole && last.comparable && now.comparable && last.picture == now.picture &&
                       last.pictureRevision == _picture->getRevision() && last.w == now.w && last.h == now.h &&
                       std::memcmp(last.projection.m, now.projection.m, sizeof now.projection.m) == 0 &&
                       !now.items.empty() && now.items[0].clear &&
                       sameBox(now.items[0].clip, Renderer::ClipBox{0, 0, now.w, now.h});
        int rows = 0;
        if (partial) {
            markUnmatched(_damage);
            rows = int(std::count(_damage.begin(), _damage.end(), uint8_t(1)));
            // Up to three quarters of the rows may be redrawn in part: for a height of 768 that is
            // 576 rows, and 577 means the whole frame.
            partial = rows * 4 <= now.h * 3;
        }
        if (partial) {
            // the damaged rows in bands, near ones together
            int drawn = 0;
            for (int y = 0; y < now.h;) {
                if (!_damage[size_t(y)]) {
                    ++y;
                    continue;
                }
                int end = y + 1, gapEnd = y + 1;
                // A band ends once 16 undamaged rows follow its last damaged one. Damaged rows 10
                // and 26 share the band [10, 27); rows 10 and 27 make two bands.
                while (gapEnd < now.h && gapEnd - end < kBandGap) {
                    if (_damage[size_t(gapEnd)]) end = gapEnd + 1;
                    ++gapEnd;
                }
                replay(y, end, false, _depth);
                drawn += end - y;
                y = end;
            }
            _stats.partial = true;
            _stats.rowsDrawn = drawn;
            ++_stats.partialFrames;
            if (checking()) checkAgainstWhole();
        } else {
            replay(0, now.h, true, _depth);
        }
        _waiting = false;
    }
    ++_stats.frames;
    _held.clear();
    _read.clear();
    _active = false;
}

// The frame drawn whole into a picture of its own, compared with what was drawn in part.
void FrameDamage::checkAgainstWhole() {
    // A debugging aid that costs a second full drawing. Pixels must match exactly; at the first
    // difference the whole picture is copied over the partial one, so a frame counts as one
    // mismatch at most.
    RefPtr<Texture2D> whole = Texture2D::create();
    if (!whole->initBlank(_now->w, _now->h)) return;
    _renderer.beginTarget(whole.get(), _projection);
    replay(0, _now->h, true, _renderer.targetDepth());
    _renderer.endTarget();
    const size_t n = size_t(_now->w) * size_t(_now->h);
    uint32_t* px = _picture->data();
    const uint32_t* want = whole->data();
    for (size_t i = 0; i < n; ++i)
        if (px[i] != want[i]) {
            log("Renderer: the frame drawn where it changed differs from the whole frame at (%d, %d)",
                int(i % size_t(_now->w)), int(i / size_t(_now->w)));
            ++_stats.mismatches;
            std::copy(want, want + n, px);
            break;
        }
}

void FrameDamage::finished(uint32_t frameRevision) {
    _now->pictureRevision = frameRevision;
    _picture = nullptr;
    // Only the pointers change places; the older list is emptied by the next begin.
    std::swap(_now, _last);
}

}  // namespace engine
