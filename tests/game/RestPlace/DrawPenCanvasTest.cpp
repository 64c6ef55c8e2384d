/*
 * Paints with different brushes on a canvas in the scene and reads the pixels of its two textures
 * back. The main texture holds the finished drawing; the aux texture, drawn above it, holds the
 * inner layer of two-layer pens until the stroke ends and merges it down. Strokes come in two
 * ways: simulated touches, which obey the drawing switch, and direct calls to the canvas, which
 * paint regardless of it. A brush has to get its colours before it is set on the canvas, because
 * its template sprites are made from them at that moment.
 */
#include <gtest/gtest.h>

#include <set>

#include "ColoringFixture.h"
#include "RestPlace/DrawPenCanvas.h"
#include "RestPlace/ResourcesLoader.h"
#include "engine/core/Random.h"
#include "engine/render/Image.h"

using coloringtest::ColoringTest;
using engine::Color3B;
using engine::Color4B;
using engine::RefPtr;
using engine::Vec2;
using namespace VemiraDraw;

namespace {

const Color3B kRed(255, 0, 0), kBlue(0, 0, 255), kGreen(0, 200, 0);

// A copy of a render texture's pixels at the time of construction. Later painting does not show in
// it, so each check after a change needs a new one. The image from newImage starts with a
// reference of its own, which the release drops once the RefPtr holds another.
struct Texture {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    explicit Texture(engine::RenderTexture* t) {
        RefPtr<engine::Image> image(t->newImage());
        image->release();
        px = image->toRGBA8888();
        w = image->getWidth();
        h = image->getHeight();
    }
    /// The pixel whose centre is nearest to a point (y up).
    Color4B at(Vec2 p) const {
        // Rows are stored from the top while points count from the bottom. In a 320 x 480 texture
        // the point (100, 200) is row 480 - 1 - 200 = 279, so byte (279 * 320 + 100) * 4 = 357520.
        // The point has to lie inside the texture, as nothing clamps it.
        const size_t i = (size_t(h - 1 - int(p.y)) * w + size_t(int(p.x))) * 4;
        return Color4B(px[i], px[i + 1], px[i + 2], px[i + 3]);
    }
    // Looks at the alpha bytes only, every fourth from index 3; colour left under zero alpha still
    // counts as empty.
    bool empty() const {
        for (size_t i = 3; i < px.size(); i += 4)
            if (px[i]) return false;
        return true;
    }
};

Color4B opaque(Color3B c) { return Color4B(c.r, c.g, c.b, 255); }

// The canvas covers the world area from (0, 0) to (320, 480), so one point serves as touch
// position, canvas point and texture pixel. The scene owns the canvas; the pointer here only
// borrows it.
struct Canvas : ColoringTest {
    DrawPenCanvas* canvas = nullptr;
    void SetUp() override {
        ColoringTest::SetUp();
        canvas = DrawPenCanvas::create(320, 480);
        canvas->setPosition(Vec2(160, 240));  // its lower-left corner on the world origin
        scene->addChild(canvas);
    }
    Texture main() const { return Texture(canvas->getRenderTexture()); }
    Texture aux() const { return Texture(canvas->getAuxRenderTexture()); }
    /// Dabs a segment paints (two triangles a dab) in the texture it goes to.
    int dabsOf(engine::RenderTexture* t, Vec2 a, Vec2 b) {
        // The counters are reset first so that this segment alone is counted, and the caller must
        // name the texture its brush paints in. Twenty dabs show up as 40 triangles.
        t->getRenderer()->resetStats();
        canvas->touchMovedAtPoint(a, b);
        return int(t->getRenderer()->stats().triangles / 2);
    }
    // Returns the brush with its own type, so a test can create it, set it and keep it in one
    // statement.
    template <class T>
    T* use(T* brush) {
        canvas->setBrush(brush);
        return brush;
    }
};

}  // namespace

TEST_F(Canvas, ANewCanvasHasAGrayPenAndEmptyTextures) {
    ASSERT_TRUE(canvas->getBrush());
    EXPECT_EQ(canvas->getBrush()->getBrushType(), BrushTypeNormalPen);
    EXPECT_EQ(static_cast<NormalPen*>(canvas->getBrush())->getColor(), Color3B(166, 166, 166));
    EXPECT_FLOAT_EQ(canvas->getBrush()->getScale(), 1.0f);
    EXPECT_TRUE(canvas->drawingEnabled);
    EXPECT_EQ(canvas->lastPoint, Vec2::ZERO);
    EXPECT_TRUE(main().empty());
    EXPECT_TRUE(aux().empty());
    EXPECT_EQ(canvas->getChildren().back(), canvas->getAuxRenderTexture()) << "the aux texture is drawn above";
}

// A tap of each pen leaves one dab of each layer at the finger; the inner layers end up in the main texture.
TEST_F(Canvas, ATapLeavesOneDabOfEachLayerAndTheInnerLayerIsMerged) {
    struct Case {
        const char* name;
        Brush* brush;
        Color3B centre;  // what the middle of the dab shows after the tap
    };
    auto* normal = NormalPen::create();
    normal->setColor(kRed);
    auto* chalk = ChalkPen::create();
    chalk->setColor(kGreen);
    auto* twoColour = DoubleColorPen::create();
    twoColour->setOutsideColor(kRed);
    twoColour->setInsideColor(kBlue);
    auto* light = LightPen::create();
    light->setMainColor(kRed);
    light->setShadowColor(kRed);
    light->setCenterColor(Color3B::WHITE);
    // The expected middle is the topmost layer after merging: the two-colour pen shows its blue
    // inside over the red, the light pen its white centre.
    for (const Case& c : {Case{"normal", normal, kRed}, Case{"two-colour", twoColour, kBlue}, Case{"light", light, Color3B::WHITE}}) {
        canvas->clear(0, 0, 0, 0);
        use(c.brush);
        down(Vec2(100, 200));
        // The normal pen has a single layer that goes straight to the main texture, so nothing
        // waits in the aux one.
        if (c.brush != normal) {
            EXPECT_FALSE(aux().empty()) << c.name << ": the inner dab waits in the aux texture";
        }
        up(Vec2(100, 200));
        EXPECT_TRUE(aux().empty()) << c.name;
        EXPECT_EQ(main().at(Vec2(100, 200)), opaque(c.centre)) << c.name;
        EXPECT_EQ(main().at(Vec2(150, 200)).a, 0) << c.name << ": one dab only";
        EXPECT_EQ(canvas->lastPoint, Vec2::ZERO);
    }
    // the two-colour pen's outside ring, twice as large as its inside
    canvas->clear(0, 0, 0, 0);
    use(twoColour);
    canvas->touchBeganAtPoint(Vec2(60, 60));
    canvas->touchEndedStroke();
    // At 15 points from the middle the pixel lies beyond the blue inside but still within the
    // larger red dab.
    EXPECT_EQ(main().at(Vec2(60 + 15, 60)), opaque(kRed));
    // the chalk's dab, turned at random, covers its middle
    canvas->clear(0, 0, 0, 0);
    use(chalk);
    canvas->touchBeganAtPoint(Vec2(60, 60));
    EXPECT_GT(main().at(Vec2(60, 60)).a, 0);
}

TEST_F(Canvas, DabsLieAlongASegmentFromItsStartOnePointApart) {
    auto* pen = NormalPen::create();
    pen->setColor(kRed);  // the template sprites take the colours the brush has when it is set
    use(pen);
    engine::RenderTexture* t = canvas->getRenderTexture();
    // The distance is 20, so dabs sit at x = 10, 11 and so on up to 29; x = 30 is left for the
    // next segment to start on, which avoids painting it twice.
    EXPECT_EQ(dabsOf(t, Vec2(10, 10), Vec2(30, 10)), 20) << "the last dab falls short of the end";
    EXPECT_EQ(canvas->lastPoint, Vec2(30, 10));
    // The count follows the length of the line, not one axis: 3 across and 4 up make 5.
    EXPECT_EQ(dabsOf(t, Vec2(10, 10), Vec2(13, 14)), 5);
    canvas->clear(0, 0, 0, 0);
    EXPECT_EQ(dabsOf(t, Vec2(200, 300), Vec2(200.4f, 300)), 1) << "a move shorter than a point paints one dab";
    // that dab sits on the start: its middle is there, and it is as wide on both sides
    Texture m = main();
    EXPECT_EQ(m.at(Vec2(200, 300)), opaque(kRed));
    EXPECT_EQ(m.at(Vec2(190, 300)).a, m.at(Vec2(209, 300)).a);  // pixel centres 9.5 from the start
    EXPECT_EQ(m.at(Vec2(200, 290)).a, m.at(Vec2(200, 309)).a);
    // Shows that the compared pixels are on the dab's soft edge. If they were fully opaque, a
    // slightly shifted dab would pass the equality checks above.
    EXPECT_LT(m.at(Vec2(209, 300)).a, 255);
}

TEST_F(Canvas, ChalkDabsAreTheStepApartAndTheSmallestChalkStillEnds) {
    auto* chalk = ChalkPen::create();
    chalk->setColor(kGreen);
    chalk->setScale(1.0f);
    use(chalk);
    const int step = canvas->chalkStep();
    EXPECT_EQ(step, 8);  // the chalk picture is 20 points wide
    engine::RenderTexture* t = canvas->getRenderTexture();
    // With a step of 8 over 40 points the dabs start at x = 10, 18, 26, 34 and 42, five in all.
    EXPECT_EQ(dabsOf(t, Vec2(10, 10), Vec2(50, 10)), 5);
    EXPECT_EQ(dabsOf(t, Vec2(10, 10), Vec2(15, 10)), 1) << "shorter than the step: one dab at the start";
    // a scale whose step would be 0: the step is 1 and the line ends
    auto* tiny = ChalkPen::create();
    tiny->setScale(0.05f);
    use(tiny);
    EXPECT_EQ(canvas->chalkStep(), 1);
    // Ten points at step 1 give ten dabs. With a step of 0 the walk along the line would never
    // advance.
    EXPECT_EQ(dabsOf(t, Vec2(10, 10), Vec2(20, 10)), 10);
}

TEST_F(Canvas, TheRandomColourPenTakesOneColourPerSegment) {
    // Seeded before the first dab, so the sequence of colours, and with it the inequality checks
    // below, is the same in each run.
    engine::Random::srand48(7);
    use(RandomColorPen::create());
    const auto& rainbow = qp::Singleton<ResourcesLoader>::getInstance()->getRainbowColors();
    // Finds a pixel's place in the rainbow table, or -1. Only an exact, fully opaque match counts,
    // so samples are taken on the middle of the line, not on its blended edge.
    auto rainbowIndex = [&](Color4B c) {
        for (size_t i = 0; i < rainbow.size(); ++i)
            if (opaque(rainbow[i]) == c) return int(i);
        return -1;
    };
    canvas->touchBeganAtPoint(Vec2(20, 100));
    const int first = rainbowIndex(main().at(Vec2(20, 100)));
    // The segment begins 20 points from the first dab and the last one lies 200 higher, so no line
    // paints over a pixel that is compared with it.
    canvas->touchMovedAtPoint(Vec2(40, 100), Vec2(140, 100));
    Texture m = main();
    const int segment = rainbowIndex(m.at(Vec2(40, 100)));
    ASSERT_GE(first, 0);
    ASSERT_GE(segment, 0);
    EXPECT_NE(first, segment);
    for (float x = 40; x < 140; x += 10) EXPECT_EQ(rainbowIndex(m.at(Vec2(x, 100))), segment) << x;
    canvas->touchMovedAtPoint(Vec2(40, 300), Vec2(80, 300));
    EXPECT_NE(rainbowIndex(main().at(Vec2(50, 300))), segment);
}

TEST_F(Canvas, AStampPaintsOnTouchDownOnlyAndTheEraserWipesTheMainTexture) {
    // The stamp picture comes from a sheet the fixture does not load, so it has to be in the cache
    // before the brush is set.
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(ResourcesLoader::kStampSheet));
    auto* stamp = Stamp::create();
    stamp->setFileName("stamp_3.png");
    use(stamp);
    down(Vec2(100, 100));
    const Texture afterTap = main();
    EXPECT_GT(afterTap.at(Vec2(100, 100)).a, 0);
    move(Vec2(200, 100));
    move(Vec2(250, 120));
    EXPECT_EQ(main().px, afterTap.px) << "dragging a stamp paints nothing";
    // The last point stays where the finger went down; moves do not advance it for a stamp.
    EXPECT_EQ(canvas->lastPoint, Vec2(100, 100));
    up(Vec2(250, 120));

    // paint in both textures, then the eraser over it: the main texture clears, the aux one stays
    auto* pen = DoubleColorPen::create();
    pen->setOutsideColor(kRed);
    pen->setInsideColor(kBlue);
    use(pen);
    // The stroke is left open on purpose: ending it would merge the blue inside and empty the aux
    // texture that is compared below.
    canvas->touchBeganAtPoint(Vec2(160, 300));
    use(Eraser::create());
    // Taken after the change of brush, so any difference can only come from the eraser's own
    // painting.
    const Texture auxBefore = aux();
    canvas->touchBeganAtPoint(Vec2(160, 300));
    // On its way to (100, 90) the line passes y = 100 at about x = 102.9, close enough to wipe the
    // middle of the stamp.
    canvas->touchMovedAtPoint(Vec2(160, 300), Vec2(100, 90));
    EXPECT_EQ(main().at(Vec2(160, 300)).a, 0);
    EXPECT_EQ(main().at(Vec2(100, 100)).a, 0) << "the stamp is wiped out too";
    EXPECT_EQ(aux().px, auxBefore.px);
}

TEST_F(Canvas, WithDrawingOffTouchesDoNothingButDirectCallsPaint) {
    canvas->drawingEnabled = false;
    // A value other than zero, so that a touch handler which stored the finger's place or reset
    // the point at the end would be noticed.
    canvas->lastPoint = Vec2(5, 5);
    down(Vec2(100, 100));
    move(Vec2(150, 100));
    up(Vec2(150, 100));
    EXPECT_TRUE(main().empty());
    EXPECT_EQ(canvas->lastPoint, Vec2(5, 5));
    canvas->touchBeganAtPoint(Vec2(100, 100));
    EXPECT_FALSE(main().empty());
}

TEST_F(Canvas, AStrokeByTouchesAndACancelledStrokeEndsAsAnEndedOne) {
    auto* pen = DoubleColorPen::create();
    pen->setOutsideColor(kRed);
    pen->setInsideColor(kBlue);
    use(pen);
    down(Vec2(50, 400));
    move(Vec2(90, 400));
    move(Vec2(130, 400));
    EXPECT_EQ(canvas->lastPoint, Vec2(130, 400));
    // x = 100 lies on the second segment, from 90 to 130, so this also shows that a later move
    // continues the inner layer.
    EXPECT_EQ(aux().at(Vec2(100, 400)), opaque(kBlue));
    // A cancel must merge the inner layer and reset the last point just as lifting the finger
    // does; otherwise the blue line would stay in the aux texture.
    cancel(Vec2(130, 400));
    EXPECT_TRUE(aux().empty());
    EXPECT_EQ(main().at(Vec2(100, 400)), opaque(kBlue));
    EXPECT_EQ(main().at(Vec2(100, 400 + 15)), opaque(kRed));
    EXPECT_EQ(canvas->lastPoint, Vec2::ZERO);
}

TEST_F(Canvas, SettingABrushReplacesOnlyTheSpritesItsTypeUses) {
    auto* two = use(DoubleColorPen::create());
    engine::Sprite* inside = canvas->getBrushSprite2();
    ASSERT_TRUE(inside);
    engine::Sprite* outside = canvas->getBrushSprite1();
    EXPECT_FLOAT_EQ(outside->getScale(), 2.0f);
    // Comparing sprite pointers tells a rebuilt sprite from a kept one. Setting the same brush
    // again keeps the sprite, so colours changed on it in the meantime are not picked up this way.
    canvas->setBrush(two);
    EXPECT_EQ(canvas->getBrushSprite1(), outside) << "the brush already current changes nothing";
    use(NormalPen::create());
    EXPECT_NE(canvas->getBrushSprite1(), outside);
    // A single-layer pen replaces the first sprite only; the second stays from the two-colour pen
    // until a brush that uses it comes along.
    EXPECT_EQ(canvas->getBrushSprite2(), inside);
    auto* light = LightPen::create();
    use(light);
    EXPECT_EQ(canvas->getBrushSprite2()->getOpacity(), 8);
    EXPECT_EQ(canvas->getBrushSprite1()->getBlendFunc(), engine::BlendFunc::ALPHA_PREMULTIPLIED);
    // The eraser's source factor is zero, so its own colour adds nothing and the target is
    // multiplied by 1 - alpha: a dab pixel of alpha 1 clears it, one of 0.5 halves its colour and
    // alpha.
    use(Eraser::create());
    EXPECT_EQ(canvas->getBrushSprite1()->getBlendFunc(),
              (engine::BlendFunc{engine::BlendFactor::ZERO, engine::BlendFactor::ONE_MINUS_SRC_ALPHA}));
}
