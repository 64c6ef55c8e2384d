#include "Framework/LineCutOut.h"

#include <cmath>
#include <utility>

int LineCutOut::encode(const engine::Vec2& point, const engine::Vec2& min, const engine::Vec2& max) {
    int code = 0;
    if (point.x < min.x) code |= kLeft;
    else if (point.x > max.x) code |= kRight;
    if (point.y < min.y) code |= kBottom;
    else if (point.y > max.y) code |= kTop;
    return code;
}

engine::Rect LineCutOut::lineClip(const engine::Rect& rect, engine::Vec2 p1, engine::Vec2 p2) {
    const engine::Vec2 min(rect.origin.x, rect.origin.y);
    const engine::Vec2 max(rect.origin.x + rect.size.width, rect.origin.y + rect.size.height);
    // Each move puts a point on an edge, so a handful of rounds settle any segment; the bound only
    // guards against rounding that would nudge a point off the edge it was put on.
    for (int round = 0; round < 16; ++round) {
        int code1 = encode(p1, min, max);
        int code2 = encode(p2, min, max);
        if (code1 == 0 && code2 == 0) break;
        if (code1 & code2) return engine::Rect();
        if (code1 == 0) {
            std::swap(p1, p2);
            std::swap(code1, code2);
        }
        if (code1 & kLeft) {
            p1.y += (p2.y - p1.y) * (min.x - p1.x) / (p2.x - p1.x);
            p1.x = min.x;
        } else if (code1 & kRight) {
            p1.y += (p2.y - p1.y) * (max.x - p1.x) / (p2.x - p1.x);
            p1.x = max.x;
        } else if (code1 & kBottom) {
            if (p2.x != p1.x) p1.x += (p2.x - p1.x) * (min.y - p1.y) / (p2.y - p1.y);
            p1.y = min.y;
        } else if (code1 & kTop) {
            if (p2.x != p1.x) p1.x += (p2.x - p1.x) * (max.y - p1.y) / (p2.y - p1.y);
            p1.y = max.y;
        }
    }
    const engine::Rect clipped(p1.x, p1.y, p2.x - p1.x, p2.y - p1.y);
    // An end that is no finite number has no place in the box to report.
    for (float v : {clipped.origin.x, clipped.origin.y, clipped.size.width, clipped.size.height})
        if (!std::isfinite(v)) return engine::Rect();
    return clipped;
}
