#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Framework/QPSkeletonAnimation.h"
#include "Framework/SpineSlotFade.h"
#include "TestSupport.h"
#include "engine/core/Node.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

using engine::RefPtr;
using engine::Rect;

namespace {

// A small skeleton: a region "left" that lies wholly left of the origin, a mesh "cape", a slot "hat"
// on the bone "arm" that shows nothing, all drawn from one page.
const char* kSkeleton = R"({
  "skeleton": { "hash": "helpers", "version": "3.8.99", "width": 100, "height": 100 },
  "bones": [ { "name": "root" }, { "name": "arm", "parent": "root", "x": -50, "y": 10 } ],
  "slots": [
    { "name": "left", "bone": "root", "attachment": "left" },
    { "name": "cape", "bone": "root", "attachment": "cape" },
    { "name": "hat", "bone": "arm" }
  ],
  "skins": { "default": {
    "left": { "left": { "x": -60, "width": 20, "height": 10 }, "left-b": { "path": "left", "x": -30, "width": 20, "height": 10 } },
    "cape": { "cape": { "type": "mesh", "uvs": [ 0, 1, 1, 1, 1, 0 ], "triangles": [ 0, 1, 2 ],
                        "vertices": [ 0, 0, 30, 0, 30, 40 ], "hull": 3, "width": 30, "height": 40 } },
    "hat": { "hat": { "width": 8, "height": 8 }, "box": { "type": "boundingbox", "vertexCount": 3, "vertices": [ 0, 0, 1, 0, 0, 1 ] } }
  } },
  "animations": { "idle": {} }
})";

const char* kAtlas = R"(parts.png
size: 64, 64
format: RGBA8888
filter: Linear, Linear
repeat: none
left
  rotate: false
  xy: 0, 0
  size: 20, 10
  orig: 20, 10
  offset: 0, 0
  index: -1
cape
  rotate: false
  xy: 0, 16
  size: 30, 40
  orig: 30, 40
  offset: 0, 0
  index: -1
hat
  rotate: false
  xy: 32, 0
  size: 8, 8
  orig: 8, 8
  offset: 0, 0
  index: -1
)";

void writePicture(const std::filesystem::path& path, int size, uint8_t shade) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, shade);
    RefPtr<engine::Image> image(engine::Image::create());
    ASSERT_TRUE(image->initWithRawData(px.data(), px.size(), size, size, engine::PixelFormat::RGBA8888));
    ASSERT_TRUE(image->saveToFile(path.string()));
}

RefPtr<QPSkeletonAnimation> makeSkeleton() {
    const auto dir = ndtest::testFolder();
    std::ofstream(dir / "parts.json") << kSkeleton;
    std::ofstream(dir / "parts.atlas") << kAtlas;
    writePicture(dir / "parts.png", 64, 200);
    return RefPtr<QPSkeletonAnimation>(
        QPSkeletonAnimation::createWithFile((dir / "parts.json").string(), (dir / "parts.atlas").string(), 1.0f));
}

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

float alphaOf(QPSkeletonAnimation* node, const std::string& slot) { return node->findSlot(slot)->color.a; }

// Runs an action on its own: started on the target, then stepped frame by frame to its end.
void play(engine::ActionInterval* action, engine::Node* target, int frames, float dt = 0.1f) {
    action->startWithTarget(target);
    for (int i = 0; i < frames && !action->isDone(); ++i) action->step(dt);
}

}  // namespace

TEST(QPSkeletonAnimation, MeasuresSlotRectangles) {
    RefPtr<QPSkeletonAnimation> node = makeSkeleton();
    ASSERT_TRUE(node);
    node->setPosition(engine::Vec2(100, 200));
    node->setScale(2.0f);

    // Every vertex of "left" lies left of the origin: the box ends at its rightmost vertex.
    const Rect left = node->getSlotRect("left");
    expectRect(left, 100 - 140, 200 - 10, 40, 20);
    EXPECT_NEAR(left.origin.x + left.size.width, 100 - 100, 1e-3);
    // A mesh measures by its own vertices.
    expectRect(node->getSlotRect("cape"), 100, 200, 60, 80);
    // A slot that shows nothing: a zero-size box at its bone.
    expectRect(node->getSlotRect("hat"), -50, 10, 0, 0);
    // No such slot: the zero rectangle.
    std::string missing = "nothing";
    expectRect(node->getSlotRect(missing), 0, 0, 0, 0);

    // Without the node's scale the box is the vertices' own.
    node->setScale(1.0f);
    expectRect(node->getSlotRect("left"), 100 - 70, 200 - 5, 20, 10);

    EXPECT_EQ(QPSkeletonAnimation::createWithFile("missing.json", "missing.atlas", 1.0f), nullptr);
}

TEST(QPSkeletonAnimation, DrawsAnAttachmentsPageFromAnotherPicture) {
    RefPtr<QPSkeletonAnimation> node = makeSkeleton();
    ASSERT_TRUE(node);
    const auto other = ndtest::testFolder() / "other.png";
    writePicture(other, 64, 90);
    engine::Texture2D* before = node->getPageTexture(0);

    EXPECT_TRUE(node->setAttachmentTexture("left", "left-b", other.string()));
    EXPECT_EQ(node->findSlot("left")->getAttachmentName(), "left-b");
    engine::Texture2D* after = node->getPageTexture(0);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, engine::TextureCache::getInstance()->addImage(other.string()));

    // A picture that does not load, an attachment the slot lacks, or one that is neither region nor
    // mesh leave the page as it was.
    EXPECT_FALSE(node->setAttachmentTexture("left", "left", (ndtest::testFolder() / "none.png").string()));
    EXPECT_FALSE(node->setAttachmentTexture("left", "nothing", other.string()));
    EXPECT_FALSE(node->setAttachmentTexture("hat", "box", other.string()));
    EXPECT_EQ(node->getPageTexture(0), after);
}

TEST(SpineSlotFade, FadesOneSlotInAStraightLine) {
    RefPtr<QPSkeletonAnimation> node = makeSkeleton();
    ASSERT_TRUE(node);
    RefPtr<SpineSlotFadeTo> fade(SpineSlotFadeTo::create(1.0f, 0.4f, "cape"));
    fade->startWithTarget(node.get());
    fade->step(0.5f);
    EXPECT_NEAR(alphaOf(node.get(), "cape"), 0.7f, 1e-5);
    EXPECT_NEAR(alphaOf(node.get(), "left"), 1.0f, 1e-5);
    fade->step(0.5f);
    EXPECT_TRUE(fade->isDone());
    EXPECT_FLOAT_EQ(alphaOf(node.get(), "cape"), 0.4f);

    // Fade-out to 0, fade-in to 1.
    RefPtr<SpineSlotFadeOut> out(SpineSlotFadeOut::create(0.5f, "cape"));
    play(out.get(), node.get(), 10);
    EXPECT_FLOAT_EQ(alphaOf(node.get(), "cape"), 0.0f);
    RefPtr<SpineSlotFadeIn> in(SpineSlotFadeIn::create(0.5f, "cape"));
    play(in.get(), node.get(), 10);
    EXPECT_FLOAT_EQ(alphaOf(node.get(), "cape"), 1.0f);
}

TEST(SpineSlotFade, AReverseReturnsTheSlotToWhereItWas) {
    RefPtr<QPSkeletonAnimation> node = makeSkeleton();
    ASSERT_TRUE(node);
    node->setSlotAlpha("left", 0.6f);

    RefPtr<SpineSlotFadeOut> out(SpineSlotFadeOut::create(0.3f, "left"));
    play(out.get(), node.get(), 10);
    EXPECT_FLOAT_EQ(alphaOf(node.get(), "left"), 0.0f);
    RefPtr<SpineSlotFadeTo> back(out->reverse());
    ASSERT_TRUE(back);
    EXPECT_NE(dynamic_cast<SpineSlotFadeIn*>(back.get()), nullptr);
    EXPECT_FLOAT_EQ(back->getDuration(), 0.3f);
    play(back.get(), node.get(), 10);
    EXPECT_FLOAT_EQ(alphaOf(node.get(), "left"), 0.6f);  // not 1.0

    // And the other way round: a fade-in from 0.2, then its reverse back to 0.2.
    node->setSlotAlpha("left", 0.2f);
    RefPtr<SpineSlotFadeIn> in(SpineSlotFadeIn::create(0.3f, "left"));
    play(in.get(), node.get(), 10);
    EXPECT_FLOAT_EQ(alphaOf(node.get(), "left"), 1.0f);
    RefPtr<SpineSlotFadeTo> undo(in->reverse());
    ASSERT_NE(dynamic_cast<SpineSlotFadeOut*>(undo.get()), nullptr);
    play(undo.get(), node.get(), 10);
    EXPECT_FLOAT_EQ(alphaOf(node.get(), "left"), 0.2f);

    // Clones drop the link: the clone of the linked fade-in goes to 1.0.
    node->setSlotAlpha("left", 0.0f);
    RefPtr<SpineSlotFadeTo> copy(back->clone());
    EXPECT_EQ(static_cast<SpineSlotFadeIn*>(copy.get())->getReverseAction(), nullptr);
    play(copy.get(), node.get(), 10);
    EXPECT_FLOAT_EQ(alphaOf(node.get(), "left"), 1.0f);

    // A plain fade has no reverse.
    ndtest::LogCapture log;
    RefPtr<SpineSlotFadeTo> to(SpineSlotFadeTo::create(0.3f, 0.5f, "left"));
    EXPECT_EQ(to->reverse(), nullptr);
    RefPtr<SpineSlotFadeTo> toCopy(to->clone());
    EXPECT_FLOAT_EQ(toCopy->getTargetAlpha(), 0.5f);
    EXPECT_EQ(toCopy->getSlotName(), "left");
}

TEST(SpineSlotFade, OtherTargetsOnlyTakeTheTime) {
    RefPtr<engine::Node> plain(engine::Node::create());
    RefPtr<SpineSlotFadeOut> out(SpineSlotFadeOut::create(0.2f, "left"));
    play(out.get(), plain.get(), 5);
    EXPECT_TRUE(out->isDone());

    RefPtr<QPSkeletonAnimation> node = makeSkeleton();
    ASSERT_TRUE(node);
    RefPtr<SpineSlotFadeOut> missing(SpineSlotFadeOut::create(0.2f, "nothing"));
    play(missing.get(), node.get(), 5);
    EXPECT_FLOAT_EQ(alphaOf(node.get(), "left"), 1.0f);
    EXPECT_FLOAT_EQ(alphaOf(node.get(), "cape"), 1.0f);
}
