// The screen drawn again only where it changed: every frame the same, bit for bit, as a frame drawn whole.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/CpuFrameSurface.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

// The director's frame and design size for a test, put back after it.
struct ScreenSize {
    Size frame, design;
    ResolutionPolicy policy;
    // The old values are read before anything is set, since the destructor puts them back. Frame
    // and design size are equal, so one design unit is one pixel and positions can be read as
    // pixels.
    ScreenSize(int w, int h) {
        Director* d = Director::getInstance();
        frame = d->getFrameSize();
        design = d->getDesignResolutionSize();
        policy = d->getResolutionPolicy();
        d->setFrameSize(Size(float(w), float(h)));
        d->setDesignResolutionSize(float(w), float(h), ResolutionPolicy::EXACT_FIT);
    }
    // Runs also when an ASSERT leaves the test early, so the shared director does not carry this
    // size into the next test.
    ~ScreenSize() {
        Director* d = Director::getInstance();
        d->setFrameSize(frame);
        d->setDesignResolutionSize(design.width, design.height, policy);
    }
};

RefPtr<Texture2D> randomPicture(std::mt19937& rng, int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    std::uniform_int_distribution<int> byte(0, 255), kind(0, 3);
    for (size_t i = 0; i < px.size(); i += 4) {
        // About a quarter of the pixels are clear, a quarter opaque and half take a random alpha,
        // so that blending meets all three.
        const int k = kind(rng);
        const uint8_t a = k == 0 ? 0 : k == 1 ? 255 : uint8_t(byte(rng));
        // Scaled by alpha, so no colour exceeds it: byte 200 at alpha 128 gives 200 * 128 / 255 =
        // 100.
        for (int c = 0; c < 3; ++c) px[i + size_t(c)] = uint8_t(byte(rng) * a / 255);  // premultiplied
        px[i + 3] = a;
    }
    RefPtr<Texture2D> t = Texture2D::create();
    t->initWithPixels(px.data(), w, h);
    return t;
}

// A node that draws a picture into its render texture when it is visited after its `phase` (where the
// picture lies) changed, then its children: a sprite of the render texture drawn before it in the same
// frame reads what the texture held until then.
class Painter : public Node {
public:
    static Painter* create(Texture2D* brush) {
        auto* p = createObject<Painter>();
        p->_rt = RenderTexture::create(24, 20);
        p->_brush = Sprite::createWithTexture(brush);
        p->_brush->setAnchorPoint(Vec2(0, 0));
        return p;
    }
    // Painting happens before Node::visit, thus in the middle of the frame being drawn. A hidden
    // painter skips it and keeps the change pending, because _drawn moves on only when the picture
    // is really painted.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override {
        if (isVisible() && phase != _drawn) {
            _drawn = phase;
            _rt->beginWithClear(0, 0.2f, 0, 0.5f);
            // Phase 40 puts the brush at (40 % 17, 40 % 11) = (6, 7); its anchor is the lower-left
            // corner, and the texture cuts off what reaches past 24 x 20.
            _brush->setPosition(Vec2(float(phase % 17), float(phase % 11)));
            _rt->visitNode(_brush.get());
            _rt->end();
        }
        Node::visit(renderer, parentTransform, parentFlags);
    }
    Texture2D* texture() const { return _rt->getTexture(); }
    int phase = 0;

private:
    RefPtr<RenderTexture> _rt;
    RefPtr<Sprite> _brush;
    // Differs from any phase the tests set, so the first visible visit paints.
    int _drawn = -1;
};

// One of two identical worlds: the same changes go to both, one is drawn only where it changed, the other
// whole.
struct World {
    // The one owning pointer: the rest are plain pointers into this tree and hold only while their
    // nodes stay attached.
    RefPtr<Node> root;
    Node* clipped = nullptr;           // under a scissor
    ClippingRectangleNode* scissor = nullptr;
    ClippingNode* stencil = nullptr;   // under a mask
    Painter* painter = nullptr;
    std::vector<Sprite*> sprites;

    explicit World(const std::vector<RefPtr<Texture2D>>& pictures) {
        root = Node::create();
        root->addChild(LayerColor::create(Color4B(40, 60, 90, 255), 96, 64), -10);
        scissor = ClippingRectangleNode::create(Rect(10, 8, 50, 30));
        root->addChild(scissor, 1);
        clipped = scissor;
        auto* shape = Sprite::createWithTexture(pictures[0].get());
        shape->setPosition(Vec2(70, 40));
        stencil = ClippingNode::create(shape);
        stencil->setAlphaThreshold(0.5f);
        // Starts hidden because frames with a mask are drawn whole; the random changes switch it
        // on and off.
        stencil->setVisible(false);
        root->addChild(stencil, 2);
        painter = Painter::create(pictures[1].get());
        root->addChild(painter, 3);
    }
    Node* parentFor(int which) {
        switch (which % 4) {
            case 0: return clipped;
            case 1: return stencil;
            case 2: return painter;
            default: return root.get();
        }
    }
};

}  // namespace

// Two equal scenes take the same random changes, one going through a surface that redraws only
// changed rows and the other through one that redraws everything; after each frame all pixels are
// compared. The seed is fixed, so the generator yields the same sequence on every run.
TEST(FrameDamage, EveryFrameIsTheSameAsOneDrawnWhole) {
    ScreenSize screen(96, 64);
    std::mt19937 rng(20260627);
    std::vector<RefPtr<Texture2D>> pictures;
    std::uniform_int_distribution<int> side(1, 40);
    for (int i = 0; i < 8; ++i) pictures.push_back(randomPicture(rng, side(rng), side(rng)));
    pictures[3]->setAliasTexParameters();

    World kept(pictures), whole(pictures);
    CpuFrameSurface damaged, reference;
    // The check is a setting of the Renderer class, not of one surface, so the destructor turns it
    // off for later tests even when an ASSERT returns early.
    struct Checked {  // each partial frame also checked against itself drawn whole
        Checked() { Renderer::setFrameDamageCheck(true); }
        ~Checked() { Renderer::setFrameDamageCheck(false); }
    } checked;
    // Without this the reference could make the same mistake as the surface it is compared with.
    reference.getRenderer().setFrameDamage(false);
    // the render textures' sprites: one before its painter in the frame (reading last visit's pixels
    // when it is drawn), one after
    for (World* w : {&kept, &whole}) {
        auto* before = Sprite::createWithTexture(w->painter->texture());
        before->setPosition(Vec2(20, 50));
        before->setScale(1.3f);
        w->root->addChild(before, 0);
        auto* after = Sprite::createWithTexture(w->painter->texture());
        after->setPosition(Vec2(60, 12));
        after->setRotation(20);
        w->root->addChild(after, 5);
    }

    std::uniform_real_distribution<float> unit(0.f, 1.f);
    std::uniform_int_distribution<int> op(0, 13), count(0, 3), any(0, 1 << 30);
    // The guard avoids a remainder by zero while there are no sprites yet.
    auto pick = [&](int n) { return n > 0 ? any(rng) % n : 0; };
    int partial = 0, frames = 0;
    for (int frame = 0; frame < 400; ++frame) {
        // Frames 3, 10, 17 and so on change nothing, so that an unchanged scene is tested as well.
        const int changes = frame % 7 == 3 ? 0 : count(rng);
        for (int c = 0; c < changes; ++c) {
            const int what = op(rng);
            const int which = pick(int(kept.sprites.size()));
            // Drawn once, ahead of the loops over both worlds: calling rng inside them would give
            // each world different values.
            const float a = unit(rng), b = unit(rng), e = unit(rng);
            const int k = any(rng);
            // The other changes index into sprites, so with an empty list any operation becomes an
            // addition.
            if (what == 0 || kept.sprites.empty()) {
                // a sprite added somewhere
                for (World* w : {&kept, &whole}) {
                    auto* s = Sprite::createWithTexture(pictures[size_t(k) % pictures.size()].get());
                    s->setPosition(Vec2(a * 96, b * 64));
                    s->setScale(0.4f + e * 1.4f);
                    s->setRotation(k % 3 == 0 ? float(k % 360) : 0.f);
                    if (k % 5 == 0) s->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
                    if (k % 7 == 0) s->setGreyscale(true);
                    w->parentFor(k / 7)->addChild(s, k % 5);
                    w->sprites.push_back(s);
                }
                continue;
            }
            for (World* w : {&kept, &whole}) {
                // The lists grow and shrink together, so the same index means the same sprite in
                // each world.
                Sprite* s = w->sprites[size_t(which)];
                switch (what) {
                    case 1: case 2: s->setPosition(s->getPosition() + Vec2(a * 6 - 3, b * 4 - 2)); break;
                    case 3: s->setColor(Color3B(uint8_t(k), uint8_t(k >> 8), uint8_t(k >> 16))); break;
                    case 4: s->setOpacity(uint8_t(k)); break;
                    case 5: s->setVisible(!s->isVisible()); break;
                    case 6:
                        s->removeFromParent();
                        // The tree may have held the last reference, so the pointer leaves the
                        // list at once and s is not used again.
                        w->sprites.erase(w->sprites.begin() + which);
                        break;
                    case 7: s->setLocalZOrder(k % 9 - 4); break;
                    case 8: s->setTexture(pictures[size_t(k) % pictures.size()].get()); break;
                    case 9: w->painter->phase = k % 100; break;
                    case 10: w->scissor->setClippingRegion(Rect(a * 40, b * 30, 20 + e * 60, 10 + e * 40)); break;
                    case 11: w->stencil->setVisible(!w->stencil->isVisible()); break;
                    case 12: s->setScale(0.4f + a * 1.4f); break;
                    default: s->setRotation(a * 360); break;
                }
            }
            if (what == 13 && k % 4 == 0) {
                // a picture's pixels changed, under every sprite that shows it (both worlds share it)
                const size_t p = size_t(k) % pictures.size();
                const int w = pictures[p]->getPixelsWide(), h = pictures[p]->getPixelsHigh();
                RefPtr<Texture2D> fresh = randomPicture(rng, w, h);
                // New pixels go into the same texture object, once and outside the loop over the
                // worlds, so sprites keep their pointer and the surface has to notice the new
                // content by itself.
                pictures[p]->initWithPixels(reinterpret_cast<const uint8_t*>(fresh->data()), w, h);
            }
        }
        damaged.drawFrame(kept.root.get(), nullptr);
        reference.drawFrame(whole.root.get(), nullptr);
        const Texture2D* x = damaged.getFrame();
        const Texture2D* y = reference.getFrame();
        ASSERT_EQ(x->getPixelsWide(), y->getPixelsWide());
        const size_t n = size_t(x->getPixelsWide()) * size_t(x->getPixelsHigh());
        // n stands for no difference. A first mismatch at index 200 is reported as pixel (200 %
        // 96, 200 / 96) = (8, 2).
        size_t first = n;
        for (size_t i = 0; i < n && first == n; ++i)
            if (x->data()[i] != y->data()[i]) first = i;
        ASSERT_EQ(first, n) << "frame " << frame << ": pixel (" << first % 96 << ", " << first / 96
                            << ") differs; partial " << damaged.getRenderer().frameDamageStats().partial;
        ++frames;
        if (damaged.getRenderer().frameDamageStats().partial) ++partial;
    }
    // the rows that changed were drawn alone in most frames (whole ones: masks, most rows, the first)
    EXPECT_GT(partial, frames / 4);
    EXPECT_EQ(damaged.getRenderer().frameDamageStats().frames, uint64_t(frames));
    // The self-check must have found no partial frame that differed from its whole redraw.
    EXPECT_EQ(damaged.getRenderer().frameDamageStats().mismatches, 0u);
}

TEST(FrameDamage, OnlyTheRowsOfWhatChangedAreDrawnAgain) {
    ScreenSize screen(64, 100);
    std::mt19937 rng(7);
    RefPtr<Texture2D> picture = randomPicture(rng, 10, 10);
    RefPtr<Node> root = Node::create();
    root->addChild(LayerColor::create(Color4B(0, 0, 0, 255), 64, 100));
    Sprite* still = Sprite::createWithTexture(picture.get());
    still->setPosition(Vec2(10, 80));
    root->addChild(still);
    Sprite* moving = Sprite::createWithTexture(picture.get());
    moving->setPosition(Vec2(30, 20));
    root->addChild(moving);
    CpuFrameSurface surface;
    CpuFrameSurface reference;
    reference.getRenderer().setFrameDamage(false);
    // A reference, so each read below sees the figures of the latest drawFrame.
    const auto& stats = surface.getRenderer().frameDamageStats();
    auto same = [&] {
        reference.drawFrame(root.get(), nullptr);
        return std::memcmp(surface.getFrame()->data(), reference.getFrame()->data(), 64 * 100 * 4) == 0;
    };

    surface.drawFrame(root.get(), nullptr);
    EXPECT_FALSE(stats.partial) << "the first frame is drawn whole";
    surface.drawFrame(root.get(), nullptr);
    EXPECT_TRUE(stats.partial);
    EXPECT_EQ(stats.rowsDrawn, 0) << "nothing changed";
    moving->setPosition(Vec2(30, 24));
    surface.drawFrame(root.get(), nullptr);
    EXPECT_TRUE(stats.partial);
    // The picture, 10 pixels high, covered rows 15 to 24 and now covers 19 to 28, together 14
    // rows; the limit of 22 leaves room for some margin.
    EXPECT_GE(stats.rowsDrawn, 14) << "the rows it left and the rows it reached";
    EXPECT_LE(stats.rowsDrawn, 22);
    EXPECT_TRUE(same()) << "drawn where it went";

    // someone else drew into the picture: the next frame is drawn whole
    surface.getFrame()->touch();
    surface.drawFrame(root.get(), nullptr);
    EXPECT_FALSE(stats.partial);
    // most rows changed: drawn whole
    root->setPositionY(3);
    // Moving the root shifts everything below it, the full-size background included.
    surface.drawFrame(root.get(), nullptr);
    EXPECT_FALSE(stats.partial);
    // off: every frame whole
    surface.getRenderer().setFrameDamage(false);
    surface.drawFrame(root.get(), nullptr);
    // The second draw is the telling one: the scene is unchanged, which with frame damage on would
    // give a partial frame.
    surface.drawFrame(root.get(), nullptr);
    EXPECT_FALSE(surface.getRenderer().frameDamageStats().partial);
}

TEST(FrameDamage, AClearBesideTheTargetTouchesNothing) {
    RefPtr<Texture2D> target = Texture2D::create();
    ASSERT_TRUE(target->initBlank(8, 8, Color4B(1, 2, 3, 4)));
    Renderer r;
    r.beginTarget(target.get(), Mat4::identity());
    // Rows 2 to 5 do meet the 8 x 8 target; only the columns miss it. A clear that failed to limit
    // the columns would start at index 2 * 8 + 20 = 36, which is pixel (4, 4).
    r.pushScissor(Rect(20, 2, 10, 4));  // right of the target
    r.clear(Color4B(255, 255, 255, 255));
    r.popScissor();
    r.endTarget();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(target->pixelAt(x, y), Color4B(1, 2, 3, 4));
}
