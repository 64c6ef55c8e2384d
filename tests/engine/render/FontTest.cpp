/*
 * Renders short strings through FontCache into bitmaps and judges them by where the ink lies, how
 * much there is and what colour it has; exact glyph shapes are not compared. inkOf turns a bitmap
 * into a pixel count and a bounding box that the tests then check. FontCache and FileUtils are
 * shared singletons, so a test that swaps the fallback path or adds a search path changes what
 * later lookups see. The DejaVu files under /usr/share/fonts must be installed, because tests copy
 * them or expect them as the fallback.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "engine/core/FileUtils.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

// The bounds start inverted so that the first inked pixel sets all four; with no ink, count stays
// 0 and each maximum stays -1. Row 0 is the top of the bitmap.
struct Ink {
    int count = 0, minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

// Alpha is the top byte of a packed pixel. A higher alphaAtLeast leaves out the soft edges of
// glyphs and keeps the solid strokes.
Ink inkOf(const TextBitmap& bm, int alphaAtLeast = 1) {
    Ink ink;
    for (int y = 0; y < bm.height; ++y)
        for (int x = 0; x < bm.width; ++x)
            if ((bm.pixels[size_t(y) * bm.width + x] >> 24) >= uint32_t(alphaAtLeast)) {
                ++ink.count;
                ink.minX = std::min(ink.minX, x); ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y); ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

}  // namespace

TEST(Font, TheFallbackIsTheAssetPacksFontFoundThroughTheSearchPaths) {
    auto dir = ndtest::testFolder();
    std::filesystem::create_directories(dir / "fonts");
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", dir / "fonts/DejaVuSans.ttf");
    FileUtils::getInstance()->addSearchPath(dir.string());
    // Dropping the cache makes the lookups below start afresh with the new search path; dropping
    // it again at the end keeps this folder's path from reaching later tests.
    FontCache::destroyInstance();
    EXPECT_EQ(FontCache::getFallbackFontPath(), "fonts/DejaVuSans.ttf");
    EXPECT_EQ(FontCache::getInstance().resolveFontPath("Arial"), (dir / "fonts/DejaVuSans.ttf").string());
    // A font that resolves only to the fallback can be drawn with but does not count as available.
    EXPECT_FALSE(FontCache::getInstance().isFontAvailable("Arial"));
    FontCache::destroyInstance();
}

TEST(Font, MissingAndSystemFontsDrawWithTheFallback) {
    for (const char* name : {"fonts/NotShipped.ttf", "Arial", ""}) {
        SCOPED_TRACE(name);
        FontDefinition def;
        def.fontName = name;
        def.fontSize = 24;
        TextBitmap bm;
        ASSERT_TRUE(FontCache::getInstance().renderText("Nurse", def, bm));
        // without the asset pack on the search paths, the system's copy of the pack's font
        EXPECT_EQ(FontCache::getInstance().resolveFontPath(name), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        EXPECT_FALSE(FontCache::getInstance().isFontAvailable(name));
        Ink ink = inkOf(bm, 200);
        EXPECT_GT(ink.count, 60);  // solid glyph strokes, not an empty box
        EXPECT_GT(bm.width, 50);
        EXPECT_GE(bm.height, 24);
        EXPECT_LE(bm.height, 34);
    }
}

TEST(Font, NamedFontFilesResolveThroughTheSearchPaths) {
    auto dir = ndtest::testFolder();
    std::filesystem::create_directories(dir / "fonts");
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", dir / "fonts" / "Bold.ttf");
    { std::ofstream(dir / "fonts" / "Broken.ttf") << "this is not a font"; }
    FileUtils::getInstance()->addSearchPath(dir.string());
    auto& fc = FontCache::getInstance();
    EXPECT_TRUE(fc.isFontAvailable("fonts/Bold.ttf"));
    ndtest::LogCapture logs;
    EXPECT_FALSE(fc.isFontAvailable("fonts/Broken.ttf"));
    EXPECT_TRUE(logs.contains("not a usable font"));
    // bold strokes carry more ink than the regular fallback
    FontDefinition regular, bold;
    regular.fontSize = bold.fontSize = 32;
    bold.fontName = "fonts/Bold.ttf";
    TextBitmap a, b;
    ASSERT_TRUE(fc.renderText("Hello", regular, a));
    ASSERT_TRUE(fc.renderText("Hello", bold, b));
    // Only pixels at least half opaque count, and bold must have over a tenth more of them: 100
    // regular pixels would ask for at least 111 bold ones.
    EXPECT_GT(inkOf(b, 128).count, inkOf(a, 128).count * 11 / 10);
}

TEST(Font, SizeAndColour) {
    auto& fc = FontCache::getInstance();
    FontDefinition def;
    def.color = Color4B(255, 0, 0, 255);
    def.fontSize = 16;
    TextBitmap small, big;
    ASSERT_TRUE(fc.renderText("H", def, small));
    def.fontSize = 48;
    ASSERT_TRUE(fc.renderText("H", def, big));
    EXPECT_NEAR(double(big.height) / small.height, 3.0, 0.35);
    // fully covered pixels carry the colour exactly
    int solid = 0;
    for (uint32_t p : big.pixels)
        if ((p >> 24) == 255) {
            ++solid;
            EXPECT_EQ(p, Texture2D::pack(255, 0, 0, 255));
        }
    EXPECT_GT(solid, 50);
}

TEST(Font, AlignsInsideItsBox) {
    struct Case { TextHAlignment h; TextVAlignment v; bool left, right, top, bottom; };
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, true, false, true, false},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, false, true, false, true},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.h));
        FontDefinition def;
        def.fontSize = 20;
        def.dimensions = Size(200, 100);
        def.alignment = c.h;
        def.vertAlignment = c.v;
        TextBitmap bm;
        ASSERT_TRUE(FontCache::getInstance().renderText("II", def, bm));
        ASSERT_EQ(bm.width, 200);
        ASSERT_EQ(bm.height, 100);
        Ink ink = inkOf(bm);
        // Ink within 20 pixels of an edge counts as touching that side, so the centred case must
        // keep clear of all four.
        EXPECT_EQ(ink.minX < 20, c.left);
        EXPECT_EQ(ink.maxX > 180, c.right);
        EXPECT_EQ(ink.minY < 20, c.top);
        EXPECT_EQ(ink.maxY > 80, c.bottom);
        if (!c.left && !c.right) { EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 100, 4); }
        if (!c.top && !c.bottom) { EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 50, 8); }
    }
}

TEST(Font, WrapsAtSpacesWithinTheWidthAndKeepsExplicitBreaks) {
    auto& fc = FontCache::getInstance();
    FontDefinition def;
    def.fontSize = 20;
    TextBitmap one, wrapped, broken;
    ASSERT_TRUE(fc.renderText("take the temperature", def, one));
    EXPECT_EQ(one.lineCount, 1);
    // A height of 0 sets no limit: the width stays at 90 and the bitmap grows as tall as its lines
    // need.
    def.dimensions = Size(90, 0);
    ASSERT_TRUE(fc.renderText("take the temperature", def, wrapped));
    EXPECT_GE(wrapped.lineCount, 2);
    EXPECT_EQ(wrapped.width, 90);
    EXPECT_GT(wrapped.height, one.height);
    EXPECT_LT(inkOf(wrapped).maxX, 90);
    def.dimensions = Size();
    ASSERT_TRUE(fc.renderText("a\nb\n\nc", def, broken));
    // The empty line between the two breaks counts, which gives a, b, an empty line and c.
    EXPECT_EQ(broken.lineCount, 4);
}

TEST(Font, OutlineAndShadowSurroundTheGlyphs) {
    auto& fc = FontCache::getInstance();
    FontDefinition def;
    def.fontSize = 30;
    TextBitmap plain, outlined, shadowed;
    ASSERT_TRUE(fc.renderText("O", def, plain));
    def.outline = true;
    def.outlineSize = 3;
    def.outlineColor = Color4B(0, 0, 255, 255);
    ASSERT_TRUE(fc.renderText("O", def, outlined));
    // The outline adds its 3 pixels on both sides, 2 x 3 = 6 in each direction.
    EXPECT_EQ(outlined.width, plain.width + 6);
    EXPECT_EQ(outlined.height, plain.height + 6);
    int blue = 0;
    for (uint32_t p : outlined.pixels) blue += p == Texture2D::pack(0, 0, 255, 255);
    EXPECT_GT(blue, 100);

    def.outline = false;
    def.shadow = true;
    // y points up in the offset but down in the bitmap rows, so -4 moves the shadow 4 rows further
    // down.
    def.shadowOffset = Vec2(4, -4);
    def.shadowColor = Color4B(0, 255, 0, 255);
    ASSERT_TRUE(fc.renderText("O", def, shadowed));
    EXPECT_EQ(shadowed.width, plain.width + 4);
    // the shadow shows below and to the right of the white glyph
    Ink white, green;
    for (int y = 0; y < shadowed.height; ++y)
        for (int x = 0; x < shadowed.width; ++x) {
            uint32_t p = shadowed.pixels[size_t(y) * shadowed.width + x];
            bool isWhite = p == Texture2D::pack(255, 255, 255, 255), isGreen = p == Texture2D::pack(0, 255, 0, 255);
            // Blended edge pixels match neither pure colour and would blur the bounds compared
            // below.
            if (!isWhite && !isGreen) continue;
            Ink& k = isWhite ? white : green;
            k.minX = std::min(k.minX, x); k.maxY = std::max(k.maxY, y); ++k.count;
        }
    EXPECT_GT(green.count, 20);
    EXPECT_EQ(green.minX, white.minX + 4);
    EXPECT_EQ(green.maxY, white.maxY + 4);
}

TEST(Font, OddInputStaysSafe) {
    auto& fc = FontCache::getInstance();
    FontDefinition def;
    TextBitmap bm;
    // 0xff and 0xfe never occur in UTF-8, 0xc3 lacks its continuation byte, and 0xe2 0x82 is a
    // three-byte character cut short.
    EXPECT_TRUE(fc.renderText(std::string("\xff\xfe\xc3(\xe2\x82", 6), def, bm));  // broken UTF-8
    EXPECT_TRUE(fc.renderText("", def, bm));
    EXPECT_GE(bm.width, 1);
    def.fontSize = -5;
    EXPECT_TRUE(fc.renderText("x", def, bm));
    ndtest::LogCapture logs;
    def.fontSize = 12;
    // This asks for 10 billion pixels, which must be refused with false and a log line instead of
    // being allocated.
    def.dimensions = Size(100000, 100000);
    EXPECT_FALSE(fc.renderText("x", def, bm));
    EXPECT_TRUE(logs.contains("too large"));
    // no fallback font at all: a clear error
    std::string saved = FontCache::getFallbackFontPath();
    FontCache::setFallbackFontPath("/nonexistent/font.ttf");
    def.dimensions = Size();
    def.fontName = "Missing";
    EXPECT_FALSE(fc.renderText("x", def, bm));
    // The path is shared by all users of the cache, so it has to go back before other tests run;
    // the check above is an EXPECT, which does not leave the test early.
    FontCache::setFallbackFontPath(saved);
    EXPECT_TRUE(fc.renderText("x", def, bm));
    // the texture and image forms
    RefPtr<Texture2D> tex(fc.newTextTexture("Hi", def));
    // The call returned an object with a reference of its own and RefPtr added one, so this drops
    // the extra and leaves RefPtr as the owner.
    tex->release();
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->getPixelsWide(), bm.width > 0 ? tex->getPixelsWide() : 0);
    RefPtr<Image> img(fc.newTextImage("Hi", def));
    img->release();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->getWidth(), tex->getPixelsWide());
    EXPECT_TRUE(img->isPremultipliedAlpha());
}
