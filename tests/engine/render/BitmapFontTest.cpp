/*
 * Writes tiny fonts and pictures to a test folder, loads them through labels and compares what is
 * drawn, pixel by pixel, as text. Each glyph has a flat colour, so a drawn label turns into a
 * string of letters that shows position, spacing and orientation at once. Fonts are cached by
 * path, so whenever a font file is rewritten the cache has to be purged before the next load.
 * Broken fonts and maps must give a null label, and for fonts the log must name the reason as
 * well.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "ColorPrint.h"
#include "TestSupport.h"
#include "engine/core/FileUtils.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

// Fully opaque or fully clear, so a glyph drawn pixel for pixel keeps its exact colour and can be
// compared with plain equality.
const Color4B RED(255, 0, 0, 255), GREEN(0, 255, 0, 255), BLUE(0, 0, 255, 255), NONE(0, 0, 0, 0);

// Asks for the colour of each pixel, row by row from the top, and saves the result as an image. A
// failed ASSERT leaves only this function; the calling test carries on.
void savePicture(const std::filesystem::path& path, int w, int h, const std::function<Color4B(int, int)>& at) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = at(x, y);
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    Image img;
    ASSERT_TRUE(img.initWithRawData(px.data(), px.size(), w, h, PixelFormat::RGBA8888));
    ASSERT_TRUE(img.saveToFile(path.string()));
}

// A page of three glyphs: 'A' 2x3 red at (0,0), 'B' 3x2 green at (2,0), '1' 1x4 blue at (5,0).
const char* kFnt =
    "info face=\"Tiny Test\" size=4 bold=0 padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=5 base=4 scaleW=8 scaleH=4 pages=1 packed=0\r\n"
    "page id=0 file=\"tiny.png\"\n"
    "chars count=3\n"
    "char id=65   x=0 y=0 width=2 height=3 xoffset=0 yoffset=1 xadvance=3 page=0 chnl=15\n"
    "char id=66   x=2 y=0 width=3 height=2 xoffset=1 yoffset=0 xadvance=4 page=0 chnl=15\n"
    "char id=49   x=5 y=0 width=1 height=4 xoffset=0 yoffset=0 xadvance=2 page=0 chnl=15\n"
    "char id=50   x=7 y=3 width=4 height=4 xoffset=0 yoffset=0 xadvance=2 page=0 chnl=15\n"
    "char id=oops x=0\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-1\n";

// Puts the page and the font side by side, as the font names its page without a folder, and makes
// the test folder a search path so that labels can say "fonts/tiny.fnt".
std::filesystem::path fontFolder() {
    auto dir = ndtest::testFolder();
    std::filesystem::create_directories(dir / "fonts");
    savePicture(dir / "fonts" / "tiny.png", 8, 4, [](int x, int y) {
        if (x < 2 && y < 3) return RED;
        if (x >= 2 && x < 5 && y < 2) return GREEN;
        if (x == 5) return BLUE;
        return NONE;
    });
    // The text holds two bad lines on purpose: one char has no numeric id, and char 50 starts at x
    // = 7 and is 4 wide on a page of 8. Both are to be skipped with a log line while the rest of
    // the font still loads.
    FileUtils::getInstance()->writeStringToFile(kFnt, (dir / "fonts" / "tiny.fnt").string());
    FileUtils::getInstance()->addSearchPath(dir.string());
    // Fonts are kept by path for the whole process: the one written here is read afresh, with its log
    // lines, even when an earlier run of the same test (--gtest_repeat) read a font at this path.
    BitmapFont::purgeCache();
    return dir;
}

// The label's picture as drawn, one character a pixel (r/g/b/.), top row first, rows split by '/'.
std::string picture(Label* l) {
    // Sets the label's corner as its anchor so that it fills the texture from the origin; the
    // label keeps this anchor afterwards.
    l->setAnchorPoint(Vec2::ZERO);
    const int w = int(l->getContentSize().width), h = int(l->getContentSize().height);
    RefPtr<RenderTexture> rt = RenderTexture::create(w, h);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(l);
    rt->end();
    std::string s;
    // Row 0 of the texture is the bottom one, so counting down gives the top row first.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            Color4B c = rt->getTexture()->pixelAt(x, y);
            // A question mark stands for any other colour, so blending or filtering between pixels
            // shows up as a mismatch.
            s += c == RED ? 'r' : c == GREEN ? 'g' : c == BLUE ? 'b' : c == NONE ? '.' : '?';
        }
        if (y) s += '/';
    }
    return s;
}

}  // namespace

TEST(BitmapFontLabel, PlacesGlyphsByOffsetAdvanceAndKerning) {
    fontFolder();
    ndtest::LogCapture logs;
    Label* l = Label::createWithBMFont("fonts/tiny.fnt", "AB");
    ASSERT_TRUE(l);
    EXPECT_TRUE(logs.contains("malformed char"));
    EXPECT_TRUE(logs.contains("char 50 lies outside its page"));
    // A advances by 3, the kerning takes 1 back and B advances by 4, which makes 6; the height is
    // the line height.
    EXPECT_EQ(l->getContentSize(), Size(6, 5));
    // B is pulled one pixel left by the kerning pair, then pushed one right by its xoffset
    EXPECT_EQ(picture(l), "...ggg/rr.ggg/rr..../rr..../......");

    l->setString("A\n1");
    EXPECT_EQ(l->getStringNumLines(), 2);
    // The width is that of the wider line, A's advance of 3, and each line takes 5 rows.
    EXPECT_EQ(picture(l), "..."
                          "/rr./rr./rr./..."
                          "/b../b../b../b../...");
    l->setAlignment(TextHAlignment::RIGHT, TextVAlignment::TOP);
    // The digit's line is 2 wide in a label of 3, so it moves right by 1; A's line already fills
    // the width and stays.
    EXPECT_EQ(picture(l), ".../rr./rr./rr./..."
                          "/.b./.b./.b./.b./...");

    // characters the font lacks are left out, said once
    logs.clear();
    l->setAlignment(TextHAlignment::LEFT, TextVAlignment::TOP);
    l->setString("1Z1");
    l->setString("Z1");
    // The missing letter takes no room: the picture is as wide as the digit alone. U+005A below is
    // that letter, and two strings containing it may log it only once.
    EXPECT_EQ(picture(l), "b./b./b./b./..");
    EXPECT_EQ(std::count_if(logs.lines().begin(), logs.lines().end(),
                            [](const std::string& s) { return s.find("U+005A") != std::string::npos; }),
              1);
    // an empty string shows nothing, and text can come back
    l->setString("");
    EXPECT_EQ(l->getContentSize().width, 0);
    l->setString("1");
    EXPECT_EQ(l->getContentSize(), Size(2, 5));
}

namespace {
// The tiny font's glyphs and kerning in the binary form (version 3), as font tools write it.
std::string binaryFont() {
    std::string b = "BMF\x03";
    auto u8 = [&](unsigned v) { b += char(v); };
    // Numbers are stored low byte first, and u32 builds on this by writing its low half first.
    auto u16 = [&](unsigned v) { u8(v & 0xFF), u8(v >> 8); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    // Each block starts with its type and the number of bytes that follow, so a size has to agree
    // exactly with what is written after it.
    auto block = [&](unsigned type, uint32_t size) { u8(type), u32(size); };
    const std::string face = "Tiny Test";
    // 14 bytes of fixed fields, 9 of name and the closing zero: 24.
    block(1, uint32_t(14 + face.size() + 1));
    u16(4), u8(0), u8(0), u16(100), u8(1), u8(0), u8(0), u8(0), u8(0), u8(1), u8(1), u8(0);
    b += face + '\0';
    block(2, 15);
    u16(5), u16(4), u16(8), u16(4), u16(1), u8(0), u8(0), u8(4), u8(4), u8(4);
    block(3, 9);
    b += std::string("tiny.png") + '\0';
    // Each glyph takes 20 bytes: 4 for the id, seven numbers of 2, and two single bytes.
    block(4, 3 * 20);
    for (auto [id, x, w, h, xo, yo, xa] : std::initializer_list<std::array<int, 7>>{
             {65, 0, 2, 3, 0, 1, 3}, {66, 2, 3, 2, 1, 0, 4}, {49, 5, 1, 4, 0, 0, 2}}) {
        // The third number is the glyph's y on the page, a constant 0 because all three sit at the
        // top edge.
        u32(uint32_t(id)), u16(unsigned(x)), u16(0), u16(unsigned(w)), u16(unsigned(h)), u16(unsigned(xo)),
            u16(unsigned(yo)), u16(unsigned(xa)), u8(0), u8(15);
    }
    block(5, 10);
    // The amount is a signed 16-bit number, so 0xFFFF has to be read as -1 and not as 65535.
    u32(65), u32(66), u16(0xFFFF);  // -1
    return b;
}
}  // namespace

// The same font in each form the format has: every one draws "AB" and "1" alike.
TEST(BitmapFontLabel, TheTextXmlAndBinaryFormsReadAlike) {
    auto dir = fontFolder();
    const std::string xml = R"(<?xml version="1.0"?>
<font>
  <info face="Tiny Test" size="4" bold="0" padding="0,0,0,0" spacing="1,1"/>
  <common lineHeight="5" base="4" scaleW="8" scaleH="4" pages="1" packed="0" alphaChnl="0"/>
  <pages><page id="0" file="tiny.png" /></pages>
  <chars count="3">
    <char id="65" x="0" y="0" width="2" height="3" xoffset="0" yoffset="1" xadvance="3" page="0" chnl="15" />
    <char id="66" x="2" y="0" width="3" height="2" xoffset="1" yoffset="0" xadvance="4" page="0" chnl="15" />
    <char id="49" x="5" y="0" width="1" height="4" xoffset="0" yoffset="0" xadvance="2" page="0" chnl="15" />
  </chars>
  <kernings count="1"><kerning first="65" second="66" amount="-1" /></kernings>
</font>)";
    // the digit on a second page of its own
    savePicture(dir / "fonts" / "tiny2.png", 2, 4, [](int x, int) { return x == 0 ? BLUE : NONE; });
    std::string twoPages = xml;
    // The 8 is the length of the closing tag, which is put back after the added page. The searched
    // text has to occur in the XML exactly as written, or replace throws.
    twoPages.replace(twoPages.find("</pages>"), 8, R"(<page id="1" file="tiny2.png"/></pages>)");
    const std::string onFirst = R"(x="5" y="0" width="1" height="4" xoffset="0" yoffset="0" xadvance="2" page="0")";
    twoPages.replace(twoPages.find(onFirst), onFirst.size(),
                     R"(x="0" y="0" width="1" height="4" xoffset="0" yoffset="0" xadvance="2" page="1")");
    // The two-page form puts the digit at x = 0 of the second picture, so drawing "1" right shows
    // that a glyph's page number is followed.
    const std::pair<const char*, std::string> forms[] = {
        {"text after a byte-order mark", std::string("\xEF\xBB\xBF") + kFnt},
        {"XML", xml},
        {"XML of two pages", twoPages},
        {"binary", binaryFont()},
    };
    for (const auto& [what, text] : forms) {
        SCOPED_TRACE(what);
        FileUtils::getInstance()->writeStringToFile(text, (dir / "fonts" / "form.fnt").string());
        // All forms are written to the same path, so without this the later ones would be answered
        // with the first font from the cache.
        BitmapFont::purgeCache();
        Label* l = Label::createWithBMFont("fonts/form.fnt", "AB");
        ASSERT_TRUE(l);
        EXPECT_EQ(picture(l), "...ggg/rr.ggg/rr..../rr..../......");
        // Reuses the label, which in the two-page form also moves it from glyphs of one page to a
        // glyph of the other.
        l->setString("1");
        EXPECT_EQ(picture(l), "b./b./b./b./..");
    }
    BitmapFont::purgeCache();
}

TEST(BitmapFontLabel, BrokenFontsAreRefused) {
    auto dir = fontFolder();
    ndtest::LogCapture logs;
    EXPECT_EQ(Label::createWithBMFont("fonts/none.fnt", "1"), nullptr);
    // The texts are C strings, so a file ends at the first zero byte: the version 2 row writes
    // just five bytes, enough to see the version. The cut row avoids zeros; its block claims
    // 0x0101010F bytes and only one follows.
    struct Case { const char* text; const char* says; } cases[] = {
        {"page id=0 file=\"tiny.png\"\nchar id=65 x=0 y=0 width=2 height=3\n", "no common line"},
        {"common lineHeight=0\npage id=0 file=\"tiny.png\"\n", "no usable lineHeight"},
        {"common lineHeight=5\npage id=0 file=\"gone.png\"\n", "cannot load page"},
        {"common lineHeight=5\npage id=999 file=\"tiny.png\"\n", "a page needs an id"},
        {"\x01\x02 binary junk", "no common line"},
        {"BMF\x02\x01\x00\x00\x00\x00", "a binary font of version 2"},
        {"BMF\x03\x02\x0F\x01\x01\x01\x05", "cut inside block 2"},
        {"<font><common lineHeight=\"5\"", "not well-formed XML"},
        {"<?xml version=\"1.0\"?><fnt/>", "without a <font>"},
        {"common lineHeight=5 packed=1\npage id=0 file=\"tiny.png\"\n", "a packed font"},
        {"common lineHeight=5\npage id=0 file=\"tiny.png\"\nchar id=65 x=0 y=0 width=2 height=3 chnl=4\n",
         "one colour channel"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that a message from an earlier font cannot satisfy this one.
        logs.clear();
        FileUtils::getInstance()->writeStringToFile(c.text, (dir / "fonts" / "bad.fnt").string());
        BitmapFont::purgeCache();
        EXPECT_EQ(Label::createWithBMFont("fonts/bad.fnt", "A"), nullptr) << c.text;
        EXPECT_TRUE(logs.contains(c.says)) << c.text;
    }
}

TEST(CharMapLabel, DigitsFromCellsOfAPicture) {
    auto dir = ndtest::testFolder();
    // cells of 2x3 in a 6x6 picture: '0' red, '1' green, '2' blue on the top row, '3' red with a
    // blue top-left pixel below
    savePicture(dir / "digits.png", 6, 6, [](int x, int y) {
        // Numbers the cells from the top left, three to a row: the pixel (0, 3) gives 1 * 3 + 0 =
        // 3, the first cell of the second row.
        int cell = (y / 3) * 3 + x / 2;
        if (cell == 3 && x == 0 && y == 3) return BLUE;
        return cell % 3 == 0 ? RED : cell % 3 == 1 ? GREEN : BLUE;
    });
    FileUtils::getInstance()->addSearchPath(dir.string());
    ndtest::LogCapture logs;
    Label* l = Label::createWithCharMap("digits.png", 2, 3, '0');
    ASSERT_TRUE(l);
    l->setString("3106");
    // The picture has six cells, for '0' to '5', so '6' would be the seventh.
    EXPECT_TRUE(logs.contains("U+0036"));  // past the picture's cells
    EXPECT_EQ(l->getContentSize(), Size(6, 3));
    // Three digits of 2 pixels each, the '6' leaving no gap. The blue pixel at the top left of the
    // '3' would turn up elsewhere if cells were flipped.
    EXPECT_EQ(picture(l), "brggrr/rrggrr/rrggrr");

    // the same map described by a plist next to the picture
    ValueMap m{{"version", Value(1)}, {"textureFilename", Value("digits.png")}, {"itemWidth", Value(2)},
               {"itemHeight", Value(3)}, {"firstChar", Value(int('0'))}};
    ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile(m, (dir / "digits.plist").string()));
    Label* p = Label::createWithCharMap("digits.plist");
    ASSERT_TRUE(p);
    p->setString("2");
    // Cell 2 is the blue one, counted from the first character named in the plist.
    EXPECT_EQ(picture(p), "bb/bb/bb");

    EXPECT_EQ(Label::createWithCharMap("digits.png", 0, 3, '0'), nullptr);
    // The picture is 6 wide, so a cell of 7 does not fit even once; the line above tries a cell of
    // no width.
    EXPECT_EQ(Label::createWithCharMap("digits.png", 7, 3, '0'), nullptr);
    EXPECT_EQ(Label::createWithCharMap("missing.png", 2, 3, '0'), nullptr);
}
