#include <gtest/gtest.h>

#include "engine/core/Layer.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {

// A 4 x 1 stencil picture: opaque, alpha 200, alpha 100, transparent.
RefPtr<Texture2D> stencilPicture() {
    std::vector<uint32_t> px = {Texture2D::pack(255, 255, 255, 255), Texture2D::pack(200, 200, 200, 200),
                                Texture2D::pack(100, 100, 100, 100), 0};
    RefPtr<Texture2D> t = Texture2D::create();
    t->initWithPixels(reinterpret_cast<const uint8_t*>(px.data()), 4, 1);
    t->setAliasTexParameters();
    return t;
}

// Which of the 4 x 2 pixels came out red (as a string of 0/1, bottom row first).
std::string redPixels(Node* root) {
    RefPtr<RenderTexture> rt = RenderTexture::create(4, 2);
    rt->beginWithClear(1, 1, 1, 1);
    rt->visitNode(root);
    rt->end();
    std::string out;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            Color4B c = rt->getTexture()->pixelAt(x, y);
            EXPECT_TRUE(c == Color4B(255, 0, 0, 255) || c == Color4B(255, 255, 255, 255)) << x << "," << y;
            out += c.g == 0 ? '1' : '0';
        }
    return out;
}

}  // namespace

TEST(ClippingNode, StencilAlphaThresholdAndInversion) {
    RefPtr<Texture2D> pic = stencilPicture();
    Sprite* stencil = Sprite::createWithTexture(pic.get());
    stencil->setAnchorPoint(Vec2::ZERO);  // covers the bottom row only
    RefPtr<ClippingNode> clip = ClippingNode::create(stencil);
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 4, 2));

    struct Case { float threshold; bool inverted; const char* red; } cases[] = {
        {1.0f, false, "11110000"},  // every covered pixel, transparent ones too
        {0.5f, false, "11000000"},
        {0.0f, false, "11100000"},
        {0.5f, true, "00111111"},
        {1.0f, true, "00001111"},
    };
    for (const Case& c : cases) {
        clip->setAlphaThreshold(c.threshold);
        clip->setInverted(c.inverted);
        EXPECT_EQ(redPixels(clip.get()), c.red) << c.threshold << (c.inverted ? " inverted" : "");
    }
    // the stencil itself never shows, and without one the children draw whole
    clip->removeAllChildren();
    EXPECT_EQ(redPixels(clip.get()), "00000000");
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 4, 2));
    clip->setStencil(nullptr);
    EXPECT_EQ(redPixels(clip.get()), "11111111");
}

TEST(ClippingNode, NestedMasksIntersectAndFollowTheTransform) {
    RefPtr<Node> root = Node::create();
    // outer: the left half of both rows; inner: the bottom row moved one to the right
    LayerColor* left = LayerColor::create(Color4B(0, 0, 0, 255), 2, 2);
    ClippingNode* outer = ClippingNode::create(left);
    root->addChild(outer);
    ClippingNode* inner = ClippingNode::create(LayerColor::create(Color4B(0, 0, 0, 255), 4, 1));
    inner->setPosition(Vec2(1, 0));
    outer->addChild(inner);
    LayerColor* fill = LayerColor::create(Color4B(255, 0, 0, 255), 8, 8);
    fill->setPosition(Vec2(-4, -4));
    inner->addChild(fill);
    EXPECT_EQ(redPixels(root.get()), "01000000");
    inner->setInverted(true);  // inside the outer half, off the inner row
    EXPECT_EQ(redPixels(root.get()), "10001100");
    // after the clipping node, drawing is whole again
    root->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 4, 1));
    EXPECT_EQ(redPixels(root.get()), "11111100");
}

TEST(ClippingRectangleNode, CutsItsRegionOnScreen) {
    RefPtr<Node> root = Node::create();
    ClippingRectangleNode* clip = ClippingRectangleNode::create(Rect(0.5f, 0, 1, 1));
    clip->setScale(2);  // the region is pixels 1..3 by 0..2
    root->addChild(clip);
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 4, 2));
    EXPECT_EQ(redPixels(root.get()), "01100110");
    clip->setClippingEnabled(false);
    EXPECT_EQ(redPixels(root.get()), "11111111");
}
