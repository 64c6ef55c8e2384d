/*
 * Renders small nodes into offscreen textures and judges them by their pixels. A four-column
 * picture, whose red value tells the column, becomes the texture of a timer or a batch node; the
 * node is drawn into a render texture and its alpha is turned into a text map, top row first. That
 * makes an expected result readable as a literal. The last test runs a scene through the Director
 * instead, so that an action moves the timer over time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.h"
#include "TestSupport.h"
#include "engine/core/ActionProgress.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"

using namespace engine;

namespace {

// 4 x 4, column c has red 60 * (c + 1): which part of the picture shows is visible.
RefPtr<Texture2D> columns() {
    std::vector<uint32_t> px(16);
    // The reds are 60, 120, 180 and 240, so they fit in a byte, and full alpha lets shape() see
    // the whole picture.
    for (int i = 0; i < 16; ++i) px[size_t(i)] = Texture2D::pack(uint8_t(60 * (i % 4 + 1)), 0, 0, 255);
    RefPtr<Texture2D> t = Texture2D::create();
    t->initWithPixels(reinterpret_cast<const uint8_t*>(px.data()), 4, 4);
    t->setAliasTexParameters();
    return t;
}

RefPtr<RenderTexture> drawn(Node* node, int w = 4, int h = 4) { return rendertest::drawn(node, w, h); }

// The shown pixels, top row first, as '#' and '.'.
std::string shape(RenderTexture* rt) {
    std::string s;
    // Row 0 of a render texture is the bottom of the picture, so the rows are walked downwards
    // from the highest y to read top first.
    for (int y = rt->getTexture()->getPixelsHigh() - 1; y >= 0; --y) {
        // Any alpha above 0 counts as shown, however faint.
        for (int x = 0; x < rt->getTexture()->getPixelsWide(); ++x) s += rt->getTexture()->pixelAt(x, y).a ? '#' : '.';
        s += y ? "/" : "";
    }
    return s;
}

}  // namespace

TEST(ProgressTimer, BarGrowsFromItsMidpointAlongItsChangeRate) {
    RefPtr<Texture2D> tex = columns();
    RefPtr<ProgressTimer> p = ProgressTimer::create(Sprite::createWithTexture(tex.get()));
    ASSERT_TRUE(p);
    p->setAnchorPoint(Vec2::ZERO);
    p->setType(ProgressTimer::Type::BAR);
    EXPECT_EQ(p->getContentSize(), Size(4, 4));
    // The rate picks the axes that grow and the midpoint the place they grow from. For {1, 0.5},
    // rate {1, 0} and 25, one column of four shows at the right edge, in full height because y
    // does not change. With rate {1, 1} at 50 both sides halve, which leaves 2 x 2 in the centre.
    struct Case { Vec2 mid, rate; float percent; const char* shown; } cases[] = {
        {{0, 0.5f}, {1, 0}, 50, "##../##../##../##.."},
        {{1, 0.5f}, {1, 0}, 25, "...#/...#/...#/...#"},
        {{0.5f, 0.5f}, {1, 1}, 50, "..../.##./.##./...."},
        {{0.5f, 1}, {0, 1}, 25, "####/..../..../...."},
        {{0, 0}, {1, 0}, 0, "..../..../..../...."},
        {{0, 0}, {1, 0}, 100, "####/####/####/####"},
    };
    for (const Case& c : cases) {
        p->setMidpoint(c.mid);
        p->setBarChangeRate(c.rate);
        p->setPercentage(c.percent);
        EXPECT_EQ(shape(drawn(p.get()).get()), c.shown) << c.mid.x << "," << c.mid.y << " " << c.percent;
    }
    // the shown part is the picture's own part, not the whole picture squeezed
    p->setMidpoint(Vec2(1, 0.5f));
    p->setBarChangeRate(Vec2(1, 0));
    p->setPercentage(50);
    // Half of the bar from the right edge is columns 2 and 3, whose reds are 180 and 240. A
    // squeezed picture would bring reds of the left columns there.
    auto rt = drawn(p.get());
    EXPECT_EQ(rt->getTexture()->pixelAt(2, 0).r, 180);
    EXPECT_EQ(rt->getTexture()->pixelAt(3, 3).r, 240);
    p->setPercentage(150);
    EXPECT_EQ(p->getPercentage(), 100);
    // NaN compares false with every bound, so a plain clamp to 0..100 need not catch it; the timer
    // has to turn it into 0.
    p->setPercentage(NAN);
    EXPECT_EQ(p->getPercentage(), 0);
}

TEST(ProgressTimer, RadialSweepsClockwiseFromTheTop) {
    RefPtr<Texture2D> tex = columns();
    Sprite* sprite = Sprite::createWithTexture(tex.get());
    RefPtr<ProgressTimer> p = ProgressTimer::create(sprite);
    p->setAnchorPoint(Vec2::ZERO);
    // The sweep starts straight up from the midpoint, so 25 is the top right quarter, or the top
    // left one in reverse. Around the bottom middle the same quarter turn, from up to right,
    // covers the whole right half.
    struct Case { float percent; bool reverse; const char* shown; Vec2 mid = Vec2(0.5f, 0.5f); } cases[] = {
        {25, false, "..##/..##/..../...."},
        {50, false, "..##/..##/..##/..##"},
        {75, false, "..##/..##/####/####"},
        {25, true, "##../##../..../...."},
        {25, false, "..##/..##/..##/..##", Vec2(0.5f, 0)},  // around the bottom middle
        {100, false, "####/####/####/####"},
    };
    for (const Case& c : cases) {
        p->setReverseDirection(c.reverse);
        p->setMidpoint(c.mid);
        p->setPercentage(c.percent);
        EXPECT_EQ(shape(drawn(p.get()).get()), c.shown) << c.percent << (c.reverse ? " reversed" : "");
    }
    // the sprite's colour and the timer's opacity tint it
    sprite->setColor(Color3B(0, 0, 0));
    // The percentage is still 100 from the last case, so the empty shape comes from the opacity.
    p->setOpacity(0);
    EXPECT_EQ(shape(drawn(p.get()).get()), "..../..../..../....");
}

TEST(SpriteBatchNode, DrawsAsItsSpritesWould) {
    ::setenv("ENGINE_MISUSE_NO_ABORT", "1", 1);
    RefPtr<Texture2D> tex = columns();
    RefPtr<SpriteBatchNode> batch = SpriteBatchNode::createWithTexture(tex.get());
    RefPtr<Node> plain = Node::create();
    // Both parents get the same children: a turned cut of the picture and a half-transparent one
    // with a negative z order. They cover x 1..3 and 5..7, inside the 8 x 4 target.
    for (Node* parent : {static_cast<Node*>(batch.get()), plain.get()}) {
        Sprite* a = Sprite::createWithTexture(tex.get(), Rect(0, 0, 2, 2));
        a->setPosition(Vec2(2, 2));
        a->setRotation(90);
        Sprite* b = Sprite::createWithTexture(tex.get(), Rect(2, 2, 2, 2));
        b->setPosition(Vec2(6, 2));
        b->setOpacity(100);
        parent->addChild(a);
        parent->addChild(b, -1);
    }
    auto one = drawn(batch.get(), 8, 4), other = drawn(plain.get(), 8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(one->getTexture()->data()[y * 8 + x], other->getTexture()->data()[y * 8 + x]) << x << "," << y;
    EXPECT_EQ(batch->createSpriteWithRect(Rect(0, 0, 1, 1))->getTexture(), tex.get());

    ndtest::LogCapture logs;
    // columns() makes a new texture with equal pixels, so it is the texture object that must
    // match, not its content.
    batch->addChild(Sprite::createWithTexture(columns().get()));
    EXPECT_TRUE(logs.contains("another texture"));
}

TEST(ProgressTimer, ProgressActionsDriveItsPercentage) {
    RefPtr<Texture2D> tex = columns();
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    ProgressTimer* p = ProgressTimer::create(Sprite::createWithTexture(tex.get()));
    p->setAnchorPoint(Vec2::ZERO);
    p->setType(ProgressTimer::Type::BAR);
    p->setMidpoint(Vec2(0, 0));
    p->setBarChangeRate(Vec2(1, 0));
    scene->addChild(p);
    d->runWithScene(scene);
    d->mainLoop(1.0f / 60);
    p->runAction(ProgressFromTo::create(0.5f, 25, 75));
    // 31 frames are about 0.517 s, one more than the action's 0.5 s needs, so rounding in the
    // summed steps cannot leave it short of 75.
    for (int i = 0; i < 31; ++i) d->mainLoop(1.0f / 60);
    EXPECT_FLOAT_EQ(p->getPercentage(), 75);
    EXPECT_EQ(shape(drawn(p).get()), "###./###./###./###.");
}
