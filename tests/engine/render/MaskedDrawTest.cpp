/*
 * Checks a fill that lays a shape, a paint over the shape and the result over a target in a single
 * pass. The reference is the renderer doing the same in steps: shape and paint are drawn into an
 * intermediate picture, the cut, which is then drawn over a copy of the same target. Both results
 * must agree in every pixel, for several placements and for all pairs of alpha values. The
 * remaining tests cover when a sprite can be described as a plain texel copy, when recorded runs
 * are out of date, and which fills are refused. The choice of lanes is global, so the tests that
 * switch it set it back at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/MaskedDraw.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

// The paint is scaled by the alpha already in the cut, so it shows just where the shape is. The
// cut's alpha doesn't change: apart from rounding, sa * da + da * (1 - sa) = da.
constexpr BlendFunc kCut{BlendFactor::DST_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA};
constexpr int kTW = 45, kTH = 37;  // the target: an odd size, so rows end in part of a block

struct Lcg {
    uint32_t seed;
    // The state wraps at 32 bits. The low 8 bits are dropped because they repeat with short
    // periods in such a generator, and the callers take small remainders. A fixed seed gives the
    // same sequence on each run.
    uint32_t next() { return (seed = seed * 1664525u + 1013904223u) >> 8; }
};

// Texels in runs of transparent black, opaque white and premultiplied colours, as a region's shape
// and the brushes are; with `odd`, some colours have a channel above their alpha.
std::vector<uint32_t> texels(int w, int h, uint32_t seed, bool odd) {
    Lcg r{seed};
    std::vector<uint32_t> px;
    // Whole runs are added, so the last one may overshoot; the resize after the loop trims it.
    // Runs ignore row ends and can continue into the next row.
    while (px.size() < size_t(w) * size_t(h)) {
        // mostly short runs, and now and then one long enough to be laid without reading it
        const uint32_t kind = r.next() % 3, length = r.next() % 4 == 0 ? 32 + r.next() % 24 : 1 + r.next() % 19;
        for (uint32_t i = 0; i < length; ++i) {
            const uint32_t a = r.next() & 0xff;
            // A premultiplied channel can't exceed its alpha, so it is drawn from 0 to a. With
            // `odd`, about one in five comes from the full byte range instead.
            auto c = [&] { return odd && r.next() % 5 == 0 ? r.next() & 0xff : a ? r.next() % (a + 1) : 0; };
            // The order in which the c() calls run is up to the compiler, so channels may differ
            // between builds. That is harmless: both ways of drawing read the same texels.
            px.push_back(kind == 0 ? 0u : kind == 1 ? 0xffffffffu : Texture2D::pack(uint8_t(c()), uint8_t(c()), uint8_t(c()), uint8_t(a)));
        }
    }
    px.resize(size_t(w) * size_t(h));
    return px;
}

// `px` must hold w * h texels, row 0 at the top. The check is EXPECT because ASSERT can't be used
// in a function that returns a value.
RefPtr<Texture2D> textureOf(int w, int h, const std::vector<uint32_t>& px) {
    RefPtr<Texture2D> t = Texture2D::create();
    EXPECT_TRUE(t->initWithPixels(reinterpret_cast<const uint8_t*>(px.data()), w, h));
    return t;
}

// The same pixels in a drawn-into picture (rows bottom-up), shown by a sprite flipped in y.
RefPtr<RenderTexture> drawnCopyOf(const std::vector<uint32_t>& px, int w, int h) {
    RefPtr<RenderTexture> rt = RenderTexture::create(w, h);
    // Copied in memory order without flipping, so the first row of `px` becomes the bottom row of
    // the picture. `px` may not be larger than w * h.
    std::copy(px.begin(), px.end(), rt->getTexture()->data());
    return rt;
}

// Corners may be negative and rectangles may reach past the cut, which is how a case tests
// clipping. The members with defaults come last, so a case lists values just up to the last one it
// changes.
struct Case {
    const char* what;
    int cutW, cutH, cutX, cutY;  // the cut and where it goes back on the target
    Rect shapeRect;              // texels of the shape's picture (top-left origin)
    Vec2 shapeCorner;            // its lower-left corner in the cut
    Rect paintRect;
    Vec2 paintCorner;
    Color4B shapeTint = Color4B(255, 255, 255, 255);  // colour and opacity
    Color4B paintTint = Color4B(200, 120, 40, 255);
    bool paintIsColour = false;   // the paint's colour alone, no texture
    bool drawnPictures = false;   // shape and paint from drawn-into pictures
    bool odd = false;             // texels with a channel above their alpha
};

// A sprite showing `rect` of a texture with its lower-left corner at `corner`.
RefPtr<Sprite> spriteAt(Texture2D* texture, const Rect& rect, const Vec2& corner, bool flippedY, Color4B tint, BlendFunc blend) {
    RefPtr<Sprite> s = Sprite::createWithTexture(texture, rect);
    s->setFlippedY(flippedY);
    // The position is the sprite's centre: a 20x10 rect with its corner at (3, 2) goes to (13, 7).
    // An odd size gives a half here, which puts the edges on whole pixels.
    s->setPosition(corner + Vec2(rect.size.width / 2, rect.size.height / 2));
    s->setColor(Color3B(tint.r, tint.g, tint.b));
    // The tint's alpha is applied as the sprite's opacity, separately from its colour.
    s->setOpacity(tint.a);
    s->setBlendFunc(blend);
    return s;
}

}  // namespace

// The one pass leaves what the renderer's passes leave (the cut cleared, the shape with (ONE, ZERO),
// the paint with (DST_ALPHA, ONE_MINUS_SRC_ALPHA), the cut over the target premultiplied), bit for
// bit, with the widest lanes and with the ones every processor has, reading every texel or skipping
// the runs of transparent and white ones.
TEST(MaskedDraw, OnePassLeavesThePixelsOfTheRenderersPasses) {
    // The third case, for example, puts a 30x26 cut at (25, -6) on the 45x37 target: 20 of its
    // columns and 20 of its rows are visible, while the shape reaches past the cut on all four
    // sides.
    const Case cases[] = {
        {"inside the cut, painted all over", 33, 27, 6, 5, Rect(3, 2, 33, 27), Vec2(0, 0), Rect(0, 0, 64, 64), Vec2(-10, -12)},
        {"paint on part of the shape", 40, 30, 2, 3, Rect(1, 1, 40, 30), Vec2(0, 0), Rect(5, 9, 17, 11), Vec2(9, 6)},
        {"shape past the cut, cut past the target", 30, 26, 25, -6, Rect(10, 4, 41, 35), Vec2(-6, -4), Rect(0, 0, 64, 64), Vec2(-3, -7)},
        {"cut off the target's left and bottom", 20, 18, -7, -5, Rect(0, 0, 22, 20), Vec2(-1, -1), Rect(2, 2, 60, 40), Vec2(-20, -10)},
        {"tinted shape, translucent paint, odd texels", 37, 29, 3, 4, Rect(7, 5, 37, 29), Vec2(0, 0), Rect(0, 0, 64, 64), Vec2(-13, -9),
         Color4B(180, 255, 90, 200), Color4B(30, 220, 140, 160), false, false, true},
        {"the paint's colour alone", 31, 23, 8, 9, Rect(2, 3, 31, 23), Vec2(0, 0), Rect(0, 0, 25, 17), Vec2(3, 2),
         Color4B(255, 255, 255, 255), Color4B(90, 10, 250, 230), true},
        {"pictures drawn into (rows bottom-up)", 35, 25, 4, 6, Rect(0, 0, 35, 25), Vec2(0, 0), Rect(4, 4, 50, 40), Vec2(-6, -5),
         Color4B(255, 255, 255, 255), Color4B(250, 60, 0, 255), false, true, true},
    };
    // Four rounds over the same cases: both lane widths, each without and with recorded runs.
    for (bool widest : {true, false})
    for (bool withRuns : {false, true}) {
        setMaskedFillUsesWidestLanes(widest);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (widest ? " (widest lanes)" : " (every processor's lanes)")
                                            << (withRuns ? " with runs" : ""));
            // Fixed seeds, so all four rounds draw the same texels. Shape and paint differ in
            // theirs, otherwise their transparent and white runs would line up.
            const std::vector<uint32_t> shapePx = texels(64, 64, 7, c.odd), paintPx = texels(64, 64, 11, c.odd);
            const std::vector<uint32_t> underPx = texels(kTW, kTH, 13, false);
            RefPtr<Texture2D> shapeTex = textureOf(64, 64, shapePx), paintTex = textureOf(64, 64, paintPx);
            RefPtr<RenderTexture> shapeDrawn = drawnCopyOf(shapePx, 64, 64), paintDrawn = drawnCopyOf(paintPx, 64, 64);
            Texture2D* shapePicture = c.drawnPictures ? shapeDrawn->getTexture() : shapeTex.get();
            Texture2D* paintPicture = c.drawnPictures ? paintDrawn->getTexture() : paintTex.get();
            // The shape replaces what is in the cut, alpha included; the paint's blend then
            // depends on that alpha.
            RefPtr<Sprite> shape = spriteAt(shapePicture, c.shapeRect, c.shapeCorner, c.drawnPictures, c.shapeTint, BlendFunc::DISABLE);
            RefPtr<Sprite> paint = spriteAt(paintPicture, c.paintRect, c.paintCorner, c.drawnPictures, c.paintTint, kCut);

            // the passes
            RefPtr<RenderTexture> passes = drawnCopyOf(underPx, kTW, kTH);
            RefPtr<RenderTexture> cut = RenderTexture::create(c.cutW, c.cutH);
            cut->beginWithClear(0, 0, 0, 0);
            // The shape has to come before the paint, which would otherwise meet alpha 0
            // everywhere and leave nothing.
            cut->visitNode(shape.get());
            if (c.paintIsColour)
                cut->getRenderer()->drawSolidRect(Mat4::identity(), Rect(c.paintCorner, c.paintRect.size), c.paintTint, kCut);
            else
                cut->visitNode(paint.get());
            cut->end();
            // Placed by its centre: a cut 33 wide at x = 6 goes to 22.5. The division is done in
            // float, as an integer one would lose the half.
            cut->setPosition(Vec2(float(c.cutX) + float(c.cutW) / 2, float(c.cutY) + float(c.cutH) / 2));
            // Begun without a clear, so the pixels copied in above stay as the background.
            passes->begin();
            cut->visit(passes->getRenderer(), Mat4::identity(), 0);
            passes->end();

            // the one pass
            MaskedFill fill;
            fill.width = c.cutW;
            fill.height = c.cutH;
            fill.x = c.cutX;
            fill.y = c.cutY;
            // Also a check on the cases themselves: all are placed on whole pixels, so both
            // sprites can be described as direct texel copies.
            ASSERT_TRUE(placeOnPixels(*shape, Mat4::identity(), fill.shape));
            if (c.paintIsColour) {
                // There is no sprite to take the placement from, so it is filled in by hand. x1
                // and y1 are one past the end: corner (3, 2) and size 25x17 give x 3 to 28 and y 2
                // to 19. The texture stays unset, and the colour has to be premultiplied first.
                fill.paint.x0 = int(c.paintCorner.x);
                fill.paint.y0 = int(c.paintCorner.y);
                fill.paint.x1 = fill.paint.x0 + int(c.paintRect.size.width);
                fill.paint.y1 = fill.paint.y0 + int(c.paintRect.size.height);
                fill.paint.color = premultiplied(c.paintTint);
            } else {
                ASSERT_TRUE(placeOnPixels(*paint, Mat4::identity(), fill.paint));
            }
            // The target's rows go upwards. A drawn-into picture is stored the same way and steps
            // by 1; a loaded one has its top row first and steps by -1.
            EXPECT_EQ(fill.shape.rowStep, c.drawnPictures ? 1 : -1);
            const PixelRuns shapeRuns(fill.shape), paintRuns(fill.paint);
            if (withRuns) {
                // The fill holds plain pointers, so the runs have to live until the draw is done.
                fill.shapeRuns = &shapeRuns;
                fill.paintRuns = &paintRuns;
                EXPECT_TRUE(shapeRuns.matches(fill.shape));
            }
            // A second copy of the same background, so the two results start out equal.
            RefPtr<RenderTexture> onePass = drawnCopyOf(underPx, kTW, kTH);
            const uint32_t revision = onePass->getTexture()->getRevision();
            ASSERT_TRUE(drawMaskedFill(onePass->getTexture(), fill));
            EXPECT_NE(onePass->getTexture()->getRevision(), revision) << "the target says it changed";

            // `changed` guards against an empty success: two targets that were both left alone
            // would also agree.
            int wrong = 0, changed = 0;
            for (size_t i = 0; i < size_t(kTW) * kTH; ++i) {
                wrong += onePass->getTexture()->data()[i] != passes->getTexture()->data()[i];
                changed += passes->getTexture()->data()[i] != underPx[i];
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(changed, 50) << "the case paints something";
        }
    }
    // Back to the widest lanes for whatever test runs next in this process.
    setMaskedFillUsesWidestLanes(true);
}

// Every pair of a shape's alpha and a paint's alpha, with channels up to each (and a few above), gives
// the renderer's pixels.
TEST(MaskedDraw, EveryAlphaPairGivesTheRenderersPixels) {
    // The column is the shape's alpha and the row the paint's, so 256x256 pixels hold all 65536
    // pairs. The background's alpha is random.
    std::vector<uint32_t> shapePx, paintPx, underPx;
    Lcg r{5};
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            auto texel = [&](uint32_t a) {
                // On the diagonals where x + y is a multiple of 11, channels ignore the alpha
                // limit; elsewhere they stay between 0 and a.
                auto c = [&] { return (x + y) % 11 == 0 ? r.next() & 0xff : a ? r.next() % (a + 1) : 0; };
                return Texture2D::pack(uint8_t(c()), uint8_t(c()), uint8_t(c()), uint8_t(a));
            };
            shapePx.push_back(texel(uint32_t(x)));
            paintPx.push_back(texel(uint32_t(y)));
            underPx.push_back(texel(r.next() & 0xff));
        }
    RefPtr<Texture2D> shapeTex = textureOf(256, 256, shapePx), paintTex = textureOf(256, 256, paintPx);
    for (bool widest : {true, false}) {
        setMaskedFillUsesWidestLanes(widest);
        RefPtr<Sprite> shape = spriteAt(shapeTex.get(), Rect(0, 0, 256, 256), Vec2(0, 0), false, Color4B(255, 255, 255, 255), BlendFunc::DISABLE);
        // The white tint leaves the shape as it is, while the paint's tint brings one full and two
        // partial factors into the comparison.
        RefPtr<Sprite> paint = spriteAt(paintTex.get(), Rect(0, 0, 256, 256), Vec2(0, 0), false, Color4B(255, 180, 70, 255), kCut);
        RefPtr<RenderTexture> passes = drawnCopyOf(underPx, 256, 256), onePass = drawnCopyOf(underPx, 256, 256);
        RefPtr<RenderTexture> cut = RenderTexture::create(256, 256);
        cut->beginWithClear(0, 0, 0, 0);
        cut->visitNode(shape.get());
        cut->visitNode(paint.get());
        cut->end();
        // The centre of a 256x256 cut whose corner is at the target's origin, which matches the
        // fill below with x and y left at their defaults.
        cut->setPosition(Vec2(128, 128));
        passes->begin();
        cut->visit(passes->getRenderer(), Mat4::identity(), 0);
        passes->end();
        MaskedFill fill;
        fill.width = fill.height = 256;
        ASSERT_TRUE(placeOnPixels(*shape, Mat4::identity(), fill.shape));
        ASSERT_TRUE(placeOnPixels(*paint, Mat4::identity(), fill.paint));
        ASSERT_TRUE(drawMaskedFill(onePass->getTexture(), fill));
        int wrong = 0;
        for (size_t i = 0; i < size_t(256) * 256; ++i) wrong += onePass->getTexture()->data()[i] != passes->getTexture()->data()[i];
        EXPECT_EQ(wrong, 0) << (widest ? "widest lanes" : "every processor's lanes");
    }
    setMaskedFillUsesWidestLanes(true);
}

// A sprite lands one texel a pixel only moved by whole pixels and showing whole texels; anything else is
// for the renderer to draw.
TEST(MaskedDraw, SaysWhenASpriteDoesNotLandOneTexelAPixel) {
    RefPtr<Texture2D> tex = textureOf(64, 64, texels(64, 64, 3, false));
    RefPtr<Texture2D> three = textureOf(3, 2, std::vector<uint32_t>(6, 0xffffffffu));
    // Each way changes one thing about a sprite that would otherwise land, so a refusal points to
    // that change. The lambdas capture nothing and so fit a plain function pointer.
    struct Way {
        const char* what;
        bool lands;
        void (*change)(Sprite&);
    };
    const Way ways[] = {
        {"moved by whole pixels", true, [](Sprite&) {}},
        {"half a pixel off", false, [](Sprite& s) { s.setPosition(s.getPosition() + Vec2(0.5f, 0)); }},
        {"scaled", false, [](Sprite& s) { s.setScale(2); }},
        {"turned", false, [](Sprite& s) { s.setRotation(90); }},
        {"skewed", false, [](Sprite& s) { s.setSkewX(10); }},
        {"mirrored sideways", false, [](Sprite& s) { s.setFlippedX(true); }},
        {"hidden", false, [](Sprite& s) { s.setVisible(false); }},
        {"grey", false, [](Sprite& s) { s.setGreyscale(true); }},
        {"with a child", false, [](Sprite& s) { s.addChild(Sprite::create()); }},
        {"reaching past its picture", false, [](Sprite& s) { s.setTextureRect(Rect(40, 0, 30, 20)); }},
    };
    for (const Way& w : ways) {
        // Made anew for each way, so that changes don't add up.
        RefPtr<Sprite> s = spriteAt(tex.get(), Rect(4, 6, 20, 10), Vec2(3, 2), false, Color4B(255, 255, 255, 255), BlendFunc::DISABLE);
        w.change(*s);
        PixelPlacement p;
        EXPECT_EQ(placeOnPixels(*s, Mat4::identity(), p), w.lands) << w.what;
        if (w.lands) {
            // Corner (3, 2) plus size 20x10 gives the ends 23 and 12. The column is the rect's
            // left edge, 4; the row is 6 + 10 - 1 = 15, and from there the texels are read upwards
            // in the picture, hence the step of -1.
            EXPECT_EQ(p.x0, 3);
            EXPECT_EQ(p.y0, 2);
            EXPECT_EQ(p.x1, 23);
            EXPECT_EQ(p.y1, 12);
            EXPECT_EQ(p.column, 4);
            EXPECT_EQ(p.row, 15) << "the bottom row shows the rect's last texel row";
            EXPECT_EQ(p.rowStep, -1);
        }
    }
    PixelPlacement p;
    RefPtr<Sprite> turnedInSheet = Sprite::createWithTexture(tex.get(), Rect(0, 0, 10, 20), true);
    EXPECT_FALSE(placeOnPixels(*turnedInSheet, Mat4::identity(), p)) << "turned in its sheet";
    // The rect's edges lie at 1/3 and 2/3 of the picture's width, which floating point can't hold
    // exactly.
    RefPtr<Sprite> thirds = Sprite::createWithTexture(three.get(), Rect(1, 0, 1, 2));
    // A 1x2 sprite centred at (5.5, 5) covers x 5 to 6 and y 4 to 6, whole pixels, so its position
    // is not the reason for the refusal.
    thirds->setPosition(Vec2(5.5f, 5));
    EXPECT_FALSE(placeOnPixels(*thirds, Mat4::identity(), p)) << "texture coordinates off the texel edges";
    // Its own corner is at the origin, so the expected 7 and -3 come entirely from the parent's
    // transform.
    RefPtr<Sprite> moved = spriteAt(tex.get(), Rect(0, 0, 8, 8), Vec2(0, 0), false, Color4B(255, 255, 255, 255), BlendFunc::DISABLE);
    ASSERT_TRUE(placeOnPixels(*moved, Mat4::translation(7, -3), p)) << "a parent moving it by whole pixels";
    EXPECT_EQ(p.x0, 7);
    EXPECT_EQ(p.y0, -3);
}

// Runs stand for the texels they were made from: once the picture changes they are not used.
TEST(MaskedDraw, RunsOfAChangedPictureAreNotUsed) {
    constexpr int kW = PixelRuns::kShortestRunNotRead + 8;  // rows long enough to be one run each
    RefPtr<Texture2D> tex = textureOf(kW, 8, std::vector<uint32_t>(kW * 8, 0));
    RefPtr<Texture2D> target = textureOf(kW, 8, std::vector<uint32_t>(kW * 8, 0x11223344u));
    MaskedFill fill;
    fill.width = kW;
    fill.height = 8;
    fill.shape.texture = tex.get();
    fill.shape.x1 = kW;
    fill.shape.y1 = 8;
    // The target's bottom row shows the last of the 8 texel rows, and the rows count down to 0
    // from there.
    fill.shape.row = 7;
    const PixelRuns clear(fill.shape);  // all transparent: nothing to lay
    // Fatal on a mismatch, because the next line reads the first run of the row.
    ASSERT_EQ(clear.rowEnd(0) - clear.rowBegin(0), 1);
    ASSERT_EQ(clear.rowBegin(0)->kind, PixelRuns::TRANSPARENT);
    std::fill_n(tex->data(), kW * 8, 0xffffffffu);
    // Writing through data() doesn't announce the change; touch() does, and the runs then no
    // longer match.
    tex->touch();
    EXPECT_FALSE(clear.matches(fill.shape));
    // The outdated runs are attached on purpose. The draw must still succeed and read the texels;
    // following the runs would lay nothing and leave 0x11223344.
    fill.shapeRuns = &clear;
    ASSERT_TRUE(drawMaskedFill(target.get(), fill));
    EXPECT_EQ(target->data()[9], 0xffffffffu) << "the white shape is laid, as its texels are now";
}

TEST(MaskedDraw, RefusesWhatItCannotDraw) {
    RefPtr<Texture2D> tex = textureOf(8, 8, std::vector<uint32_t>(64, 0xffffffffu));
    RefPtr<Texture2D> target = textureOf(8, 8, std::vector<uint32_t>(64, 0));
    MaskedFill fill;
    fill.width = fill.height = 8;
    fill.shape.texture = tex.get();
    fill.shape.x1 = fill.shape.y1 = 8;
    fill.shape.row = 7;
    // The unchanged fill has to work first. Each refusal below alters one thing in a copy of it,
    // so the failure can be put down to that.
    EXPECT_TRUE(drawMaskedFill(target.get(), fill));
    EXPECT_EQ(target->data()[0], 0xffffffffu) << "the white shape lands without paint";

    MaskedFill intoItself = fill;
    EXPECT_FALSE(drawMaskedFill(tex.get(), intoItself)) << "a picture drawn into itself";
    MaskedFill noShape = fill;
    noShape.shape.texture = nullptr;
    EXPECT_FALSE(drawMaskedFill(target.get(), noShape));
    MaskedFill badStep = fill;
    // With a step of 0 each target row would read the same texel row.
    badStep.shape.rowStep = 0;
    EXPECT_FALSE(drawMaskedFill(target.get(), badStep));
    MaskedFill pastTexture = fill;
    // Columns 1 to 8 of a picture that ends at column 7.
    pastTexture.shape.column = 1;
    EXPECT_FALSE(drawMaskedFill(target.get(), pastTexture)) << "texels past the picture's right edge";
    MaskedFill rowsPast = fill;
    // Eight rows counting down from 6 would end at row -1.
    rowsPast.shape.row = 6;
    EXPECT_FALSE(drawMaskedFill(target.get(), rowsPast)) << "rows past the picture's top";
}
