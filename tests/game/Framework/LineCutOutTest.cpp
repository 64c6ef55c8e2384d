/*
 * Checks line clipping in three steps: the side code a point gets, whole segments cut against a
 * rectangle, then ends that are not finite and a box of no size. The clip answers with a Rect
 * whose origin is one end of what is left and whose size is the signed step to the other end, so
 * width and height may be negative. The zero Rect means that nothing is left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Framework/LineCutOut.h"

using engine::Rect;
using engine::Vec2;

TEST(LineCutOut, EncodesWhereAPointLies) {
    const Vec2 min(0, 0), max(10, 10);
    // The code is a sum of side bits: 1 left, 2 right, 4 below, 8 above. So (-1, 11) gives 1 + 8 =
    // 9. The edges count as inside, as (0, 10) shows.
    const std::vector<std::pair<Vec2, int>> cases = {
        {Vec2(5, 5), 0},   {Vec2(0, 10), 0},   {Vec2(-1, 5), 1}, {Vec2(11, 5), 2},  {Vec2(5, -1), 4},
        {Vec2(5, 11), 8},  {Vec2(-1, -1), 5},  {Vec2(11, 11), 10}, {Vec2(-1, 11), 9}, {Vec2(11, -1), 6},
    };
    for (const auto& [point, code] : cases) EXPECT_EQ(LineCutOut::encode(point, min, max), code) << point.x << "," << point.y;
}

TEST(LineCutOut, ClipsSegmentsToTheRectangle) {
    struct Case {
        const char* what;
        Vec2 p1, p2;
        Rect expected;
    };
    const Rect box(0, 0, 10, 10);
    // The diagonal rises 0.5 per unit of x, so it meets x = 0 at y = 5. The last case starts with
    // codes 1 and 8, which share no bit; only when its left end has moved to x = 0, at y of about
    // 12.6, do both ends lie above the box.
    const std::vector<Case> cases = {
        {"inside stays as it is", Vec2(1, 1), Vec2(3, 4), Rect(1, 1, 2, 3)},
        {"both ends above: rejected", Vec2(2, 12), Vec2(8, 15), Rect()},
        {"both ends left: rejected", Vec2(-5, 1), Vec2(-1, 9), Rect()},
        {"from inside to the right: cut at the right edge (ends swapped)", Vec2(5, 5), Vec2(15, 5), Rect(10, 5, -5, 0)},
        {"across the whole box", Vec2(-5, 5), Vec2(15, 5), Rect(10, 5, -10, 0)},
        {"vertical from below keeps its x", Vec2(5, -5), Vec2(5, 5), Rect(5, 0, 0, 5)},
        {"diagonal in from the left", Vec2(-10, 0), Vec2(10, 10), Rect(0, 5, 10, 5)},
        {"a miss that needs a move first", Vec2(-5, 8), Vec2(8, 20), Rect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rect r = LineCutOut::lineClip(box, c.p1, c.p2);
        EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-4);
        EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-4);
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-4);
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-4);
    }
}

TEST(LineCutOut, OddCoordinatesEndTheClipWithAPlainAnswer) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Ends that are no finite number: the zero rectangle, never one of NaNs.
    for (const auto& [p1, p2] : std::vector<std::pair<Vec2, Vec2>>{
             {Vec2(-inf, 5), Vec2(5, 5)}, {Vec2(nan, 5), Vec2(20, nan)}, {Vec2(nan, nan), Vec2(5, 5)}}) {
        const Rect r = LineCutOut::lineClip(Rect(0, 0, 10, 10), p1, p2);
        EXPECT_TRUE(r == Rect()) << r.origin.x << "," << r.origin.y << " " << r.size.width << "," << r.size.height;
    }
    // A box of no size clips a segment through it to its one point.
    const Rect point = LineCutOut::lineClip(Rect(0, 0, 0, 0), Vec2(-1, -1), Vec2(1, 1));
    EXPECT_NEAR(point.origin.x, 0, 1e-6);
    EXPECT_NEAR(point.origin.y, 0, 1e-6);
    EXPECT_NEAR(point.size.width, 0, 1e-6);
    EXPECT_NEAR(point.size.height, 0, 1e-6);
}
