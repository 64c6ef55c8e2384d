/*
 * Builds a small texture atlas with property lists in several formats, loads them through
 * SpriteFrameCache and compares the drawn sprites pixel by pixel with the colours painted into the
 * atlas. makeSheet writes the pictures and adds the search path, so it has to run before
 * writeSheet and before a load by relative name. The expectation helpers then draw a sprite and
 * check its trimming offset or rotation. The tests share the cache singleton and cover format
 * differences, switching, removal, broken input and animation.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ColorPrint.h"
#include "RenderTestSupport.h"
#include "TestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/core/Plist.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {

// The sheet: an 8x8 picture holding two frames, each pixel a colour of its own.
//  "trim": shown 2 wide x 3 high at (0, 0), trimmed out of a 6 x 5 frame, offset (1, -1);
//  "rot":  shown 3 wide x 2 high, stored turned clockwise at (4, 0) as 2 wide x 3 high.
Color4B trimColour(int row, int col) { return Color4B(uint8_t(40 + 30 * row), uint8_t(200 + 20 * col), 0, 255); }
// Row and column count in the picture as shown, from its top left, not as stored. Red stays 0 here
// while trimColour keeps blue at 0, so a wrong pixel also tells which frame it came from.
Color4B rotColour(int row, int col) { return Color4B(0, uint8_t(20 + 60 * col), uint8_t(100 + 80 * row), 255); }

// Holds the root folder of the test. Pictures and property lists go into its "sheets" subfolder,
// while the root itself is the search path, which is why tests load "sheets/atlas.plist".
struct Sheet {
    std::filesystem::path dir;
};

Sheet makeSheet() {
    Sheet s{ndtest::testFolder()};
    std::filesystem::create_directories(s.dir / "sheets");
    // Zero filling leaves the pixels outside both frames transparent, so sampling beyond a frame's
    // edge gives a colour that neither frame contains.
    std::vector<uint8_t> px(8 * 8 * 4, 0);
    auto put = [&](int x, int y, Color4B c) {
        uint8_t* p = &px[size_t(y * 8 + x) * 4];
        p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) put(c, r, trimColour(r, c));
    // turned clockwise: stored (row r, column c) is shown (row H - 1 - c, column r) with H = 2
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) put(4 + c, r, rotColour(1 - c, r));
    Image img;
    EXPECT_TRUE(img.initWithRawData(px.data(), px.size(), 8, 8, PixelFormat::RGBA8888));
    EXPECT_TRUE(img.saveToFile((s.dir / "sheets" / "atlas.png").string()));
    // A format 0 sheet is written without metadata and so names no texture. This copy shares its
    // base name with plain.plist, which lets the loader find it.
    EXPECT_TRUE(img.saveToFile((s.dir / "sheets" / "plain.png").string()));
    FileUtils::getInstance()->addSearchPath(s.dir.string());
    return s;
}

// Builds one frame's dictionary with the keys of the given format. The rect carries the size as
// shown even for a rotated frame: "rot" passes 3 x 2 although its pixels take up 2 x 3 in the
// atlas. Formats 0 and 1 have no rotation key, so the flag is dropped there.
ValueMap entry(int format, const Rect& rect, bool rotated, Vec2 offset, Size original) {
    ValueMap d;
    if (format == 0) {
        d["x"] = rect.origin.x; d["y"] = rect.origin.y;
        d["width"] = rect.size.width; d["height"] = rect.size.height;
        d["offsetX"] = offset.x; d["offsetY"] = offset.y;
        // The height goes in as -5 for "trim", and the tests still expect an original size of 6 x
        // 5, so the reader has to discard the sign.
        d["originalWidth"] = original.width; d["originalHeight"] = -original.height;  // stored signed
    } else if (format < 3) {
        d["frame"] = plist::formatRect(rect);
        d["offset"] = plist::formatPoint(offset);
        d["sourceSize"] = plist::formatSize(original);
        if (format == 2) d["rotated"] = rotated;
    } else {
        d["textureRect"] = plist::formatRect(rect);
        d["spriteOffset"] = plist::formatPoint(offset);
        d["spriteSourceSize"] = plist::formatSize(original);
        d["spriteSize"] = plist::formatSize(rect.size);
        d["textureRotated"] = rotated;
    }
    return d;
}

// Writes sheets/<name>.plist of the given format; metadata names the texture by `textureKey`.
void writeSheet(const Sheet& s, const std::string& name, int format, const char* textureKey, bool withRotated) {
    // A format without rotation must be written with withRotated false, because entry would drop
    // the flag and "rot" would be read as an upright rectangle.
    ValueMap frames;
    frames["trim"] = entry(format, Rect(0, 0, 2, 3), false, Vec2(1, -1), Size(6, 5));
    if (withRotated) {
        ValueMap rot = entry(format, Rect(4, 0, 3, 2), true, Vec2::ZERO, Size(3, 2));
        if (format == 3) rot["aliases"] = ValueVector{Value("rot-alias")};
        frames["rot"] = rot;
    }
    ValueMap meta;
    meta["format"] = format;
    if (textureKey) meta[textureKey] = "atlas.png";
    ValueMap sheet;
    sheet["frames"] = frames;
    // Format 0 without a texture key gets no metadata at all, so the reader must cope with both
    // the format number and the texture name being absent.
    if (format > 0 || textureKey) sheet["metadata"] = meta;
    ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile(sheet, (s.dir / "sheets" / (name + ".plist")).string()));
}

using rendertest::drawn;

// The trimmed frame sits at (3, 0) inside its 6 x 5 box; the rest of the box is empty.
void expectTrimDrawn(Sprite* s) {
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(6, 5));
    // With the anchor at zero the sprite's position is its lower left corner, so x and y below
    // count from the corner of the untrimmed box. The sprite keeps this anchor after the call.
    s->setAnchorPoint(Vec2::ZERO);
    auto rt = drawn(s, 6, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            // The trimmed part is centred in the box and then moved by the offset: x starts at (6
            // - 2) / 2 + 1 = 3 and y at (5 - 3) / 2 - 1 = 0. Rows count from the bottom here, so y
            // = 0 must show colour row 2.
            bool inside = x >= 3 && x < 5 && y < 3;
            Color4B want = inside ? trimColour(2 - y, x - 3) : Color4B(0, 0, 0, 0);
            EXPECT_EQ(rt->getTexture()->pixelAt(x, y), want) << x << "," << y;
        }
}

void expectRotDrawn(Sprite* s) {
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(3, 2));
    s->setAnchorPoint(Vec2::ZERO);
    auto rt = drawn(s, 3, 2);
    // Pixel (0, 0) is the lower left one and must be rotColour(1, 0), which makeSheet stored at
    // (4, 0), the top left of the turned block. A turn the wrong way would bring up another
    // colour.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(rt->getTexture()->pixelAt(x, y), rotColour(1 - y, x)) << x << "," << y;
}

}  // namespace

TEST(SpriteFrameCache, EveryFormatGivesTheSameTrimmedAndRotatedFrames) {
    Sheet s = makeSheet();
    // format, texture named by, whether the format has rotation
    struct Case { int format; const char* key; bool rotated; } cases[] = {
        {0, nullptr, false}, {1, "textureFileName", false}, {2, "textureFileName", true}, {3, "realTextureFileName", true},
    };
    // Format 3 comes last on purpose of the alias check after the loop, which reads the cache that
    // the final pass leaves behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Each pass uses the same frame names, so without a new cache a lookup could be answered
        // by a frame from the format before.
        SpriteFrameCache::destroyInstance();
        const std::string name = c.key ? "sheet" + std::to_string(c.format) : "plain";
        writeSheet(s, name, c.format, c.key, c.rotated);
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/" + name + ".plist"));
        SpriteFrame* trim = SpriteFrameCache::getInstance()->getSpriteFrameByName("trim");
        ASSERT_TRUE(trim);
        EXPECT_EQ(trim->getRect(), Rect(0, 0, 2, 3));
        EXPECT_EQ(trim->getOffset(), Vec2(1, -1));
        EXPECT_EQ(trim->getOriginalSize(), Size(6, 5));
        EXPECT_FALSE(trim->isRotated());
        // Nearest sampling gives exact texel colours to compare. The setting belongs to the
        // texture, so it also holds for "rot", which lies in the same atlas.
        trim->getTexture()->setAliasTexParameters();
        expectTrimDrawn(Sprite::createWithSpriteFrameName("trim"));
        if (c.rotated) {
            EXPECT_TRUE(SpriteFrameCache::getInstance()->getSpriteFrameByName("rot")->isRotated());
            expectRotDrawn(Sprite::createWithSpriteFrameName("rot"));
        }
    }
    // the format 3 alias is the same frame under another name
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("rot-alias"),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("rot"));
}

TEST(SpriteFrameCache, RotatedFrameTurnsScalesAndFlipsLikeAnyPicture) {
    Sheet s = makeSheet();
    writeSheet(s, "atlas", 2, "textureFileName", true);
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/atlas.plist"));
    Sprite* sp = Sprite::createWithSpriteFrameName("rot");
    ASSERT_TRUE(sp);
    // At double scale, smooth filtering would blend neighbouring texels and no exact comparison
    // could hold.
    sp->getTexture()->setAliasTexParameters();
    sp->setAnchorPoint(Vec2::ZERO);
    sp->setFlippedX(true);
    sp->setScale(2);
    auto rt = drawn(sp, 6, 4);
    // Each texel covers 2 x 2 pixels, and the flip reverses the columns of the shown picture, not
    // of the stored one. Pixel (5, 0) gives row 1 - 0 = 1 and column 2 - 2 = 0, so the lower left
    // texel now appears at the lower right.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(rt->getTexture()->pixelAt(x, y), rotColour(1 - y / 2, 2 - x / 2)) << x << "," << y;
}

TEST(SpriteFrameCache, SetSpriteFrameSwitchesPictureAndSize) {
    Sheet s = makeSheet();
    // Format 3 names its texture by "textureFileName" here and by "realTextureFileName" in the
    // format test, so both keys have to work.
    writeSheet(s, "atlas", 3, "textureFileName", true);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheets/atlas.plist"));
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("sheets/atlas.plist"));
    cache->getSpriteFrameByName("rot")->getTexture()->setAliasTexParameters();
    RefPtr<Sprite> sp = Sprite::createWithSpriteFrameName("trim");
    ASSERT_TRUE(sp);
    sp->setSpriteFrame("rot");
    EXPECT_TRUE(sp->isFrameDisplayed(cache->getSpriteFrameByName("rot")));
    EXPECT_EQ(sp->getSpriteFrame(), cache->getSpriteFrameByName("rot"));
    expectRotDrawn(sp.get());
    sp->setSpriteFrame(cache->getSpriteFrameByName("trim"));
    expectTrimDrawn(sp.get());

    // a frame of a plain texture rect describes what is shown
    sp->setTexture(sp->getTexture());
    // Setting the texture again widens the rect to the whole 8 x 8 atlas and drops the offset of
    // "trim", so the frame returned has to be built from the sprite's present state and not be the
    // cached one.
    SpriteFrame* whole = sp->getSpriteFrame();
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->getRect(), Rect(0, 0, 8, 8));
    EXPECT_EQ(whole->getOffset(), Vec2::ZERO);

    ndtest::LogCapture logs;
    sp->setSpriteFrame("nope");
    EXPECT_TRUE(logs.contains("no frame named nope"));
    // An unknown name is logged and leaves the sprite as it was, still showing the whole atlas.
    // Creating a sprite by such a name yields null instead.
    EXPECT_EQ(sp->getContentSize(), Size(8, 8));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nope"), nullptr);
}

TEST(SpriteFrameCache, RemovesUnusedFramesAndReloadsTheirSheet) {
    Sheet s = makeSheet();
    writeSheet(s, "atlas", 2, "textureFileName", true);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheets/atlas.plist"));
    RefPtr<Sprite> keeper = Sprite::createWithSpriteFrameName("trim");
    // References waiting in the autorelease pool could make a frame look used, so the pool is
    // drained before the sweep. The RefPtr took its own reference first, which keeps the sprite
    // and its "trim" frame alive.
    AutoreleasePool::current().clear();
    cache->removeUnusedSpriteFrames();
    EXPECT_TRUE(cache->hasSpriteFrame("trim"));   // a sprite shows it
    EXPECT_FALSE(cache->hasSpriteFrame("rot"));
    // Losing one frame is enough for the sheet to count as not loaded; otherwise the next load
    // would be skipped and "rot" would stay missing.
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("sheets/atlas.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheets/atlas.plist"));  // loads the missing frame again
    EXPECT_TRUE(cache->hasSpriteFrame("rot"));
    // "trim" was still cached when the sheet was read again, so two frames means it was not added
    // twice.
    EXPECT_EQ(cache->count(), 2u);

    cache->removeSpriteFramesFromFile("sheets/atlas.plist");
    EXPECT_EQ(cache->count(), 0u);
    expectTrimDrawn(keeper.get());  // the sprite keeps its frame and texture
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheets/atlas.plist"));
    // Removal goes by texture, and the count can reach zero only if the reloaded frames use the
    // same texture object that the kept sprite holds.
    cache->removeSpriteFramesFromTexture(keeper->getTexture());
    EXPECT_EQ(cache->count(), 0u);
}

TEST(SpriteFrameCache, BrokenSheetsAndEntriesAreReportedNotLoaded) {
    Sheet s = makeSheet();
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ndtest::LogCapture logs;
    EXPECT_FALSE(cache->addSpriteFramesWithFile("sheets/missing.plist"));

    // An ASSERT inside a lambda returns from the lambda only, so after a failed write the test
    // goes on and the load that follows fails too.
    auto write = [&](const std::string& name, const ValueMap& m) {
        ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile(m, (s.dir / "sheets" / name).string()));
    };
    ValueMap meta;
    meta["format"] = 7;
    meta["textureFileName"] = "atlas.png";
    ValueMap frames;
    // This entry is well formed, so the sheets below are refused for their format number or their
    // texture alone.
    frames["a"] = entry(2, Rect(0, 0, 2, 2), false, Vec2::ZERO, Size(2, 2));
    write("future.plist", ValueMap{{"frames", Value(frames)}, {"metadata", Value(meta)}});
    EXPECT_FALSE(cache->addSpriteFramesWithFile("sheets/future.plist"));
    EXPECT_TRUE(logs.contains("format 7"));

    meta["format"] = 2;
    meta["textureFileName"] = "gone.png";
    write("notexture.plist", ValueMap{{"frames", Value(frames)}, {"metadata", Value(meta)}});
    EXPECT_FALSE(cache->addSpriteFramesWithFile("sheets/notexture.plist"));

    // the good frame loads; malformed ones are skipped with their reason
    meta["textureFileName"] = "atlas.png";
    ValueMap bad = entry(2, Rect(0, 0, 2, 2), false, Vec2::ZERO, Size(2, 2));
    // The size has one number where two are needed, so the text cannot be parsed as a rect.
    bad["frame"] = "{{0,0},{2}}";
    frames["bad-rect"] = bad;
    bad = entry(2, Rect(0, 0, 2, 2), false, Vec2::ZERO, Size(2, 2));
    // This text does parse, but a negative width and an enormous height are no usable rect. It is
    // therefore refused at a later check, with a message of its own.
    bad["frame"] = "{{0,0},{-2,1e30}}";
    frames["huge"] = bad;
    frames["not-a-dict"] = Value(3);
    write("mixed.plist", ValueMap{{"frames", Value(frames)}, {"metadata", Value(meta)}});
    // Cleared so that the messages checked below can come only from this load.
    logs.clear();
    // One usable frame among four entries is enough for the load to succeed; the other three are
    // only logged.
    EXPECT_TRUE(cache->addSpriteFramesWithFile("sheets/mixed.plist"));
    EXPECT_TRUE(cache->hasSpriteFrame("a"));
    EXPECT_EQ(cache->count(), 1u);
    EXPECT_TRUE(logs.contains("bad-rect has a malformed frame"));
    EXPECT_TRUE(logs.contains("huge has a malformed rect"));
    EXPECT_TRUE(logs.contains("not-a-dict is not a dict"));

    // a frame packed as a polygon loads, drawn as its rectangle, and that is said
    ValueMap poly = entry(3, Rect(0, 0, 2, 2), false, Vec2::ZERO, Size(2, 2));
    // The lists describe a single triangle over half of the 2 x 2 rect. The entry still has its
    // rect, and that is what gets drawn.
    poly["vertices"] = "0 0 2 0 0 2";
    poly["verticesUV"] = "0 0 2 0 0 2";
    poly["triangles"] = "0 1 2";
    meta["format"] = 3;
    write("polygons.plist", ValueMap{{"frames", Value(ValueMap{{"poly", Value(poly)}})}, {"metadata", Value(meta)}});
    logs.clear();
    EXPECT_TRUE(cache->addSpriteFramesWithFile("sheets/polygons.plist"));
    EXPECT_TRUE(cache->hasSpriteFrame("poly"));
    EXPECT_TRUE(logs.contains("1 frame(s) packed as polygons are drawn as their whole rectangles"));
}

TEST(SpriteFrameCache, AnimateShowsSheetFramesAndRestoresTheOriginal) {
    Sheet s = makeSheet();
    writeSheet(s, "atlas", 2, "textureFileName", true);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheets/atlas.plist"));
    SpriteFrame* rot = cache->getSpriteFrameByName("rot");
    SpriteFrame* trim = cache->getSpriteFrameByName("trim");
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    // A 1 x 1 rect matches neither animation frame, so its return at the end can only come from
    // restoring the original.
    Sprite* sp = Sprite::createWithTexture(rot->getTexture(), Rect(0, 0, 1, 1));
    scene->addChild(sp);
    d->runWithScene(scene);
    d->mainLoop(1.0f / 60);

    Animation* anim = Animation::create({rot, trim}, 0.1f);
    ASSERT_TRUE(anim);
    // Without this flag the sprite would stay on "trim", the last frame, once the animation ends.
    anim->setRestoreOriginalFrame(true);
    sp->runAction(Animate::create(anim));
    d->mainLoop(1.0f / 60);
    EXPECT_TRUE(sp->isFrameDisplayed(rot));
    EXPECT_EQ(sp->getContentSize(), Size(3, 2));
    // Six steps of 1/60 s add up to 0.1 s, the time of one frame, on top of the step that showed
    // "rot", so "trim" is due.
    for (int i = 0; i < 6; ++i) d->mainLoop(1.0f / 60);
    EXPECT_TRUE(sp->isFrameDisplayed(trim));
    EXPECT_EQ(sp->getContentSize(), Size(6, 5));
    // Ten more steps bring the time to at least 16/60, about 0.27 s, past the 0.2 s that two
    // frames last.
    for (int i = 0; i < 10; ++i) d->mainLoop(1.0f / 60);
    EXPECT_EQ(sp->getTextureRect(), Rect(0, 0, 1, 1));  // back to what it showed first
    EXPECT_EQ(sp->getContentSize(), Size(1, 1));
}
