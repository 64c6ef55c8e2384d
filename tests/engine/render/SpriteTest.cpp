/*
 * Draws sprites, render textures and labels with the CPU and reads single pixels back. Textures of
 * one or two known texels are shown by a sprite, drawn into a render texture of a few pixels, and
 * compared with colours worked out by hand; y counts from the bottom there. Files go through a
 * folder of the test's own, set as search path or writable path. Saved pictures and screenshots
 * report through callbacks that run in the Director's next main loop, so those tests step it
 * before they look.
 */
#include <gtest/gtest.h>

#include "ColorPrint.h"
#include "RenderTestSupport.h"
#include "TestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/render/CpuFrameSurface.h"
#include "engine/render/Image.h"
#include "engine/render/Font.h"
#include "engine/render/Label.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {

constexpr uint32_t RED = Texture2D::pack(255, 0, 0, 255), BLUE = Texture2D::pack(0, 0, 255, 255);
constexpr uint32_t WHITE = Texture2D::pack(255, 255, 255, 255);

// px must hold w * h texels, since the texture reads that many from the pointer. Nearest sampling
// keeps colours unmixed when a sprite is scaled up, so tests can compare them exactly.
RefPtr<Texture2D> textureOf(int w, int h, std::vector<uint32_t> px) {
    RefPtr<Texture2D> t = Texture2D::create();
    t->initWithPixels(reinterpret_cast<const uint8_t*>(px.data()), w, h);
    t->setAliasTexParameters();
    return t;
}

using rendertest::drawn;

Color4B at(RenderTexture* rt, int x, int y) { return rt->getTexture()->pixelAt(x, y); }

}  // namespace

TEST(Sprite, FromFileThroughTheCacheAtItsAnchor) {
    auto dir = ndtest::testFolder();
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 0, 255, 255};  // red, blue: 2x1
    Image img;
    ASSERT_TRUE(img.initWithRawData(px.data(), px.size(), 2, 1, PixelFormat::RGBA8888));
    ASSERT_TRUE(img.saveToFile((dir / "pair.png").string()));
    // The sprite is asked for by its bare name, so the folder has to be a search path before it is
    // created.
    FileUtils::getInstance()->addSearchPath(dir.string());

    Sprite* s = Sprite::create("pair.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(2, 1));
    // Getting the same pointer for the same name shows that the sprite took its texture from the
    // cache.
    EXPECT_EQ(TextureCache::getInstance()->addImage("pair.png"), s->getTexture());
    s->getTexture()->setAliasTexParameters();
    s->setPosition(Vec2(3, 1.5f));  // anchor in the middle: covers x 2..4, y 1..2
    auto rt = drawn(s, 6, 4);
    EXPECT_EQ(at(rt.get(), 2, 1), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(rt.get(), 3, 1), Color4B(0, 0, 255, 255));
    EXPECT_EQ(at(rt.get(), 1, 1).a, 0);
    EXPECT_EQ(at(rt.get(), 4, 1).a, 0);

    ndtest::LogCapture logs;
    EXPECT_EQ(Sprite::create("absent.png"), nullptr);
    // the cache drops what nobody holds
    RefPtr<Sprite> keep(s);
    // The sprite holds the texture, so it survives. A count of 1 also shows that the failed load
    // left no entry.
    TextureCache::getInstance()->removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance()->count(), 1u);
    keep.reset();
    // Dropping keep is not enough: the autorelease pool still holds the sprite, and the sprite its
    // texture. The pool has to be emptied before the cache can find the texture unused.
    AutoreleasePool::current().clear();
    TextureCache::getInstance()->removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance()->count(), 0u);
}

TEST(Sprite, TintFlipGreyAndCascadedOpacity) {
    auto tex = textureOf(2, 1, {RED, WHITE});
    RefPtr<Node> parent = Node::create();
    // Without this the parent's opacity would stay with the parent and the sprite would be drawn
    // opaque.
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    Sprite* s = Sprite::createWithTexture(tex.get());
    s->setAnchorPoint(Vec2::ZERO);
    parent->addChild(s);
    {
        auto rt = drawn(parent.get(), 2, 1);
        // The target holds colour already multiplied by alpha: red 255 at opacity 128 is stored as
        // 128 with alpha 128.
        EXPECT_EQ(at(rt.get(), 0, 0), Color4B(128, 0, 0, 128));
        EXPECT_EQ(at(rt.get(), 1, 0), Color4B(128, 128, 128, 128));
    }
    parent->setOpacity(255);
    s->setColor(Color3B(0, 255, 0));  // a green tint keeps green only
    s->setFlippedX(true);
    {
        auto rt = drawn(parent.get(), 2, 1);
        EXPECT_EQ(at(rt.get(), 0, 0), Color4B(0, 255, 0, 255));  // the white texel, now on the left
        // The red texel has no green, so the tint multiplies it down to black; its alpha stays.
        EXPECT_EQ(at(rt.get(), 1, 0), Color4B(0, 0, 0, 255));
    }
    // The tint has to be neutral again, or the red texel would be black before it is turned grey.
    s->setColor(Color3B::WHITE);
    s->setGreyscale(true);
    {
        auto rt = drawn(parent.get(), 2, 1);
        // The sprite is still flipped, so x = 1 shows the red texel. Red counts for about 0.3 of
        // the grey: 255 becomes 77.
        EXPECT_EQ(at(rt.get(), 1, 0), Color4B(77, 77, 77, 255));
    }
}

TEST(Sprite, RectPastThePictureRepeatsWithRepeatWrap) {
    auto tex = textureOf(2, 1, {RED, BLUE});
    auto p = tex->getTexParameters();
    // The parameters are read, changed and written back, which keeps the nearest sampling
    // textureOf() has set.
    p.wrapS = p.wrapT = Texture2D::Wrap::REPEAT;
    tex->setTexParameters(p);
    Sprite* s = Sprite::createWithTexture(tex.get(), Rect(0, 0, 6, 1));
    s->setAnchorPoint(Vec2::ZERO);
    EXPECT_EQ(s->getContentSize(), Size(6, 1));
    auto rt = drawn(s, 6, 1);
    // Six texels over a picture two wide repeat it three times, so even columns are red and odd
    // ones blue.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(at(rt.get(), x, 0).r, x % 2 == 0 ? 255 : 0) << x;
}

TEST(Sprite, BlendFunctionAndRotation) {
    auto tex = textureOf(1, 1, {Texture2D::pack(0, 0, 0, 255)});
    Sprite* s = Sprite::createWithTexture(tex.get(), Rect(0, 0, 1, 1));
    s->setScale(4, 2);
    s->setRotation(90);  // now 2 wide, 4 high
    s->setPosition(Vec2(4, 4));
    // (ZERO, ONE_MINUS_SRC_ALPHA) erases what is under an opaque sprite
    s->setBlendFunc({BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA});
    RefPtr<RenderTexture> rt = RenderTexture::create(8, 8);
    // The target starts opaque white, so an erased pixel is one whose alpha fell to 0: the source
    // adds nothing and the target is multiplied by 1 - 1.
    rt->beginWithClear(1, 1, 1, 1);
    rt->visitNode(s);
    rt->end();
    int erased = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) erased += at(rt.get(), x, y).a == 0;
    // The sprite covers x 3..5 and y 2..6, 2 * 4 pixels. Unrotated it would also erase 8, so the
    // four pixels below tell the two apart: two corners inside and two just outside.
    EXPECT_EQ(erased, 8);
    EXPECT_EQ(at(rt.get(), 3, 2).a, 0);
    EXPECT_EQ(at(rt.get(), 4, 5).a, 0);
    EXPECT_EQ(at(rt.get(), 5, 4).a, 255);
    EXPECT_EQ(at(rt.get(), 4, 6).a, 255);
}

TEST(RenderTexture, RowsBottomUpSpriteFlippedAndRectsCutFromTheBottom) {
    // a picture: bottom half red, top half blue
    Sprite* red = Sprite::createWithTexture(textureOf(1, 1, {RED}).get());
    red->setScale(4, 2);
    red->setAnchorPoint(Vec2::ZERO);
    // The temporary RefPtr ends with this statement; from then on the sprite's own reference keeps
    // the texture alive for the drawing below.
    Sprite* blue = Sprite::createWithTexture(textureOf(1, 1, {BLUE}).get());
    blue->setScale(4, 2);
    blue->setAnchorPoint(Vec2::ZERO);
    blue->setPosition(Vec2(0, 2));
    RefPtr<RenderTexture> rt = RenderTexture::create(4, 4);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(red);
    rt->visitNode(blue);
    rt->end();
    EXPECT_EQ(rt->getTexture()->pixelAt(0, 0), Color4B(255, 0, 0, 255));  // memory row 0: the bottom
    EXPECT_EQ(rt->getTexture()->pixelAt(0, 3), Color4B(0, 0, 255, 255));
    // A plain sprite puts texture row 0 at its top, but here row 0 is the bottom, so the node's
    // own sprite has to be flipped to show the picture upright.
    EXPECT_TRUE(rt->getSprite()->isFlippedY());

    // its Image reads top row first
    RefPtr<Image> img(rt->newImage());
    // newImage() hands over a reference and the RefPtr takes one more; releasing the first leaves
    // img as the owner.
    img->release();
    // Pixels are four bytes, so index 2 is the first pixel's blue, and the last row starts at 3 *
    // 16 bytes.
    EXPECT_EQ(img->getData()[2], 255);               // first row: blue
    EXPECT_EQ(img->getData()[3 * 16 + 0], 255);      // last row: red

    // the render texture node shows the picture upright
    RefPtr<RenderTexture> view = RenderTexture::create(4, 4);
    // The picture is centred on the node's position, so (2, 2) makes it fill the 4 x 4 view.
    rt->setPosition(Vec2(2, 2));
    view->beginWithClear(0, 0, 0, 0);
    view->visitNode(rt.get());
    view->end();
    EXPECT_EQ(at(view.get(), 0, 0).r, 255);
    EXPECT_EQ(at(view.get(), 0, 3).b, 255);

    // a rect cut from the texture at y = 0 is the picture's bottom; flipped it stands upright
    rt->getTexture()->setAliasTexParameters();
    Sprite* cut = Sprite::createWithTexture(rt->getTexture(), Rect(0, 0, 4, 2));
    cut->setFlippedY(true);
    cut->setAnchorPoint(Vec2::ZERO);
    auto out = drawn(cut, 4, 2);
    // Opposite corners are both red, so the cut holds nothing of the blue half.
    EXPECT_EQ(at(out.get(), 0, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(out.get(), 3, 1), Color4B(255, 0, 0, 255));
}

TEST(RenderTexture, SaveToFileCallsBackOnTheEngineThread) {
    auto dir = ndtest::testFolder();
    FileUtils::getInstance()->setWritablePath(dir.string());
    RefPtr<RenderTexture> rt = RenderTexture::create(4, 2);
    rt->begin();
    rt->clear(0, 1, 0, 1);
    rt->end();
    std::vector<std::string> done;
    // The callback captures locals by reference, so it has to run before the test returns; the
    // main loop below sees to that.
    ASSERT_TRUE(rt->saveToFile("drawing.png", [&](RenderTexture* r, const std::string& path) {
        EXPECT_EQ(r, rt.get());
        done.push_back(path);
    }));
    ASSERT_TRUE(rt->saveToFile("photo.jpg"));
    // Nothing is reported from inside saveToFile(), even if the file were already written.
    EXPECT_TRUE(done.empty());
    Director::getInstance()->mainLoop(1.0f / 60);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], (dir / "drawing.png").string());
    Image png, jpg;
    ASSERT_TRUE(png.initWithImageFile(done[0]));
    EXPECT_EQ(png.getWidth(), 4);
    EXPECT_EQ(png.getData()[1], 255);
    ASSERT_TRUE(jpg.initWithImageFile((dir / "photo.jpg").string()));
    // JPEG has no alpha, so the picture comes back with three bytes a pixel; index 1 is still
    // green. It is lossy as well, hence a bound in place of 255.
    EXPECT_EQ(jpg.getPixelFormat(), PixelFormat::RGB888);
    EXPECT_GT(jpg.getData()[1], 240);
}

TEST(CpuFrameSurface, DrawsTheRunningSceneAndTakesScreenshots) {
    auto dir = ndtest::testFolder();
    FileUtils::getInstance()->setWritablePath(dir.string());
    Director* d = Director::getInstance();
    d->setFrameSize(Size(20, 10));
    // EXACT_FIT scales each axis by itself, here 20 / 40 and 10 / 20, both one half.
    d->setDesignResolutionSize(40, 20, ResolutionPolicy::EXACT_FIT);  // two points a pixel
    CpuFrameSurface surface;
    d->setFrameSurface(&surface);
    Scene* scene = Scene::create();
    Sprite* s = Sprite::createWithTexture(textureOf(1, 1, {RED}).get());
    s->setScale(4);
    s->setPosition(Vec2(4, 4));  // design 2..6 -> pixels 1..2
    scene->addChild(s);
    d->runWithScene(scene);
    d->mainLoop(1.0f / 60);
    EXPECT_EQ(surface.framesDrawn(), 1u);
    EXPECT_EQ(surface.pixelAt(1, 1), Color4B(255, 0, 0, 255));
    EXPECT_EQ(surface.pixelAt(2, 2), Color4B(255, 0, 0, 255));
    EXPECT_EQ(surface.pixelAt(3, 3), Color4B(0, 0, 0, 255));
    bool saved = false;
    // The request waits for a frame: the picture is taken and the callback run by the main loop
    // that follows.
    ASSERT_TRUE(surface.saveScreenshot("shot.png", [&](bool ok, const std::string&) { saved = ok; }));
    d->mainLoop(1.0f / 60);
    EXPECT_TRUE(saved);
    Image shot;
    ASSERT_TRUE(shot.initWithImageFile((dir / "shot.png").string()));
    EXPECT_EQ(shot.getWidth(), 20);
    EXPECT_EQ(shot.getData()[(8 * 20 + 1) * 4], 255);  // row 1 from the bottom is row 8 from the top
    // The surface lives on this function's stack, so the Director has to let go of it before the
    // test returns.
    d->setFrameSurface(nullptr);
}

TEST(Label, MissingFontStillShowsVisibleGlyphs) {
    FontCache::destroyInstance();  // a missing font is said once a cache: this test's cache is new
    ndtest::LogCapture logs;
    Label* l = Label::createWithTTF("Hello", "fonts/NotInThePack.ttf", 24);
    ASSERT_TRUE(l);
    EXPECT_TRUE(logs.contains("not available"));
    const Size size = l->getContentSize();
    EXPECT_GT(size.width, 40);
    EXPECT_GT(size.height, 20);
    l->setAnchorPoint(Vec2::ZERO);
    l->setColor(Color3B(255, 0, 0));
    auto rt = drawn(l, int(size.width), int(size.height));
    // Only pure opaque red is counted, so softened glyph edges are left out and 50 is a low bar.
    int red = 0;
    for (int y = 0; y < int(size.height); ++y)
        for (int x = 0; x < int(size.width); ++x) red += at(rt.get(), x, y) == Color4B(255, 0, 0, 255);
    EXPECT_GT(red, 50);
    l->setString("Hello, nurse");
    EXPECT_GT(l->getContentSize().width, size.width);
    // A fixed width makes the content exactly that wide and breaks the longer text into lines.
    l->setDimensions(60, 0);
    EXPECT_EQ(l->getContentSize().width, 60);
    EXPECT_GE(l->getStringNumLines(), 2);
}
