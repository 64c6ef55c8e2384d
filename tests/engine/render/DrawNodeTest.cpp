/*
 * Draws shapes with a DrawNode into a small off-screen texture and counts or reads the pixels that
 * came out. Each test builds one node, renders it through the drawn helper and looks at the
 * texture by alpha or exact colour. Where a test checks several shapes it reuses the node, so
 * clear() has to come before the next shape or the old triangles would be counted too. Straight
 * edges lie on whole pixel coordinates, which makes the expected counts plain areas.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ColorPrint.h"
#include "RenderTestSupport.h"
#include "TestSupport.h"
#include "engine/render/DrawNode.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

const Color4F RED(1, 0, 0, 1);

RefPtr<RenderTexture> drawn(Node* node, int size = 10) { return rendertest::drawn(node, size, size); }

// Any alpha above zero counts, so a faint pixel at an edge would show up in litCount as well.
bool lit(RenderTexture* rt, int x, int y) { return rt->getTexture()->pixelAt(x, y).a != 0; }

int litCount(RenderTexture* rt) {
    int n = 0;
    for (int y = 0; y < rt->getTexture()->getPixelsHigh(); ++y)
        for (int x = 0; x < rt->getTexture()->getPixelsWide(); ++x) n += lit(rt, x, y);
    return n;
}

}  // namespace

TEST(DrawNode, RectanglesAndConcavePolygonsCoverExactlyTheirPixels) {
    RefPtr<DrawNode> d = DrawNode::create();
    d->drawSolidRect(Vec2(1, 1), Vec2(4, 3), RED);
    auto rt = drawn(d.get());
    // Columns 1 to 3 and rows 1 to 2 are covered, 3 x 2 = 6 pixels; the far edges at x = 4 and y =
    // 3 are not included.
    EXPECT_EQ(litCount(rt.get()), 6);
    EXPECT_EQ(rt->getTexture()->pixelAt(1, 1), Color4B(255, 0, 0, 255));
    EXPECT_EQ(rt->getTexture()->pixelAt(3, 2), Color4B(255, 0, 0, 255));

    // an L: the notch stays empty
    d->clear();
    const Vec2 ell[] = {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}};
    d->drawSolidPoly(ell, 6, RED);
    rt = drawn(d.get());
    // The foot is 6 x 2 and the stem above it 2 x 4, 12 + 8 = 20; filling across the notch would
    // give more.
    EXPECT_EQ(litCount(rt.get()), 20);
    EXPECT_TRUE(lit(rt.get(), 1, 5));
    EXPECT_TRUE(lit(rt.get(), 5, 1));
    EXPECT_FALSE(lit(rt.get(), 3, 3));
    // the same points clockwise fill the same pixels
    d->clear();
    const Vec2 back[] = {{0, 6}, {2, 6}, {2, 2}, {6, 2}, {6, 0}, {0, 0}};
    d->drawSolidPoly(back, 6, RED);
    EXPECT_EQ(litCount(drawn(d.get()).get()), 20);
}

TEST(DrawNode, TranslucentOutlineCoversEachPixelOnce) {
    RefPtr<DrawNode> d = DrawNode::create();
    const Vec2 square[] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
    d->drawPolygon(square, 4, Color4F(0, 0, 1, 1), 2, Color4F(1, 0, 0, 0.5f));
    auto rt = drawn(d.get());
    const Color4B band = rt->getTexture()->pixelAt(1, 1);  // red half over the blue fill or nothing
    int bandPixels = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // The width of 2 is split evenly over the edge, so the outer square runs from 1 to 9
            // and the inner from 3 to 7; the band is 64 - 16 = 48 pixels.
            const bool inOuter = x >= 1 && x < 9 && y >= 1 && y < 9, inInner = x >= 3 && x < 7 && y >= 3 && y < 7;
            const Color4B c = rt->getTexture()->pixelAt(x, y);
            if (inOuter && !inInner) {
                ++bandPixels;
                EXPECT_EQ(c.r, 128) << x << "," << y;  // never blended twice, at corners neither
            } else if (inInner) {
                EXPECT_EQ(c, Color4B(0, 0, 255, 255)) << x << "," << y;
            } else {
                EXPECT_EQ(c.a, 0) << x << "," << y;
            }
        }
    EXPECT_EQ(bandPixels, 48);
    EXPECT_EQ(band.r, 128);
}

TEST(DrawNode, LinesSegmentsAndDots) {
    RefPtr<DrawNode> d = DrawNode::create();
    d->setLineWidth(2);
    d->drawLine(Vec2(0, 5), Vec2(10, 5), RED);  // rows 4 and 5
    auto rt = drawn(d.get());
    EXPECT_EQ(litCount(rt.get()), 20);
    EXPECT_TRUE(lit(rt.get(), 0, 4));
    EXPECT_TRUE(lit(rt.get(), 9, 5));

    // round ends reach past the end points; square-cut lines do not
    d->clear();
    d->drawSegment(Vec2(3, 5), Vec2(7, 5), 1, RED);
    rt = drawn(d.get());
    EXPECT_TRUE(lit(rt.get(), 2, 4));
    EXPECT_TRUE(lit(rt.get(), 7, 5));
    EXPECT_FALSE(lit(rt.get(), 1, 5));
    EXPECT_FALSE(lit(rt.get(), 5, 6));
    d->clear();
    // The line width of 2 set at the top survives clear(): 4 columns by 2 rows give the 8 pixels
    // below.
    d->drawLine(Vec2(3, 5), Vec2(7, 5), RED);
    rt = drawn(d.get());
    EXPECT_FALSE(lit(rt.get(), 2, 4));
    EXPECT_EQ(litCount(rt.get()), 8);

    // a dot: pixels whose centres are within the radius, tinted by the node's cascaded opacity
    d->clear();
    d->drawDot(Vec2(5, 5), 3, Color4F(1, 1, 1, 1));
    d->setOpacity(128);
    rt = drawn(d.get());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // Distance from the pixel's centre to the dot's; pixels between 2.8 and 3.05 are not
            // checked, since the rim may fall either way there.
            float dist = std::hypot(x + 0.5f - 5, y + 0.5f - 5);
            if (dist < 2.8f) {
                EXPECT_EQ(rt->getTexture()->pixelAt(x, y), Color4B(128, 128, 128, 128)) << x << "," << y;
            } else if (dist > 3.05f) {
                EXPECT_FALSE(lit(rt.get(), x, y)) << x << "," << y;
            }
        }
}

TEST(DrawNode, UnusableShapesAreLeftOut) {
    ndtest::LogCapture logs;
    RefPtr<DrawNode> d = DrawNode::create();
    const Vec2 bad[] = {{0, 0}, {NAN, 1}, {1, 1}};
    d->drawSolidPoly(bad, 3, RED);
    EXPECT_TRUE(logs.contains("not a finite number"));
    d->drawSolidPoly(bad, 2, RED);          // too few points
    d->drawSolidPoly(nullptr, 5, RED);
    d->drawDot(Vec2(1, 1), -2, RED);
    d->drawSegment(Vec2(1, 1), Vec2(2, 2), INFINITY, RED);
    const Vec2 flat[] = {{0, 0}, {5, 0}, {9, 0}};
    d->drawSolidPoly(flat, 3, RED);         // no area
    // Rejected shapes must leave no triangles behind, not just no visible pixels.
    EXPECT_EQ(d->triangleCount(), 0u);
    EXPECT_EQ(litCount(drawn(d.get()).get()), 0);
}
