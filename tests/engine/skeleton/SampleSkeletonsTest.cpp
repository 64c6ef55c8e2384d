// The sample skeletons kept beside the tests (a reward chest and a curtain) load, draw and play.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/SkeletonNode.h"

using namespace engine;
using namespace engine::skeleton;

namespace {

// Autoreleased objects are freed when the pool drains; tests drain it as they end.
using ndtest::DrainPool;

std::string fixture(const std::string& name) { return std::string(ND_SOURCE_DIR) + "/tests/engine/skeleton/fixtures/" + name; }

// Copies a sample into the test folder and paints its page pictures: every region opaque, in a colour
// of its own.
std::filesystem::path prepareSample(const std::string& name) {
    auto dir = ndtest::testFolder();
    std::filesystem::copy_file(fixture(name + ".json"), dir / (name + ".json"));
    std::filesystem::copy_file(fixture(name + ".atlas"), dir / (name + ".atlas"));
    auto atlas = Atlas::readFile(fixture(name + ".atlas"));
    EXPECT_TRUE(atlas);
    if (!atlas) return dir;
    for (size_t p = 0; p < atlas->pages().size(); ++p) {
        const AtlasPage& page = atlas->pages()[p];
        std::vector<uint8_t> px(static_cast<size_t>(page.width) * page.height * 4, 0);
        uint8_t shade = 40;
        for (const AtlasRegion& r : atlas->regions()) {
            if (r.page != static_cast<int>(p)) continue;
            int w = r.rotate ? r.height : r.width, h = r.rotate ? r.width : r.height;
            for (int y = r.y; y < r.y + h; ++y)
                for (int x = r.x; x < r.x + w; ++x) {
                    uint8_t* d = &px[(static_cast<size_t>(y) * page.width + x) * 4];
                    d[0] = shade; d[1] = 200; d[2] = static_cast<uint8_t>(255 - shade); d[3] = 255;
                }
            shade = static_cast<uint8_t>(shade + 50);
        }
        RefPtr<Image> img = Image::create();
        EXPECT_TRUE(img->initWithRawData(px.data(), px.size(), page.width, page.height, PixelFormat::RGBA8888));
        EXPECT_TRUE(img->saveToFile((dir / page.name).string()));
    }
    return dir;
}

RefPtr<SkeletonNode> loadSample(const std::string& name) {
    auto dir = prepareSample(name);
    return SkeletonNode::createWithFiles((dir / (name + ".json")).string(), (dir / (name + ".atlas")).string());
}

/// Draws the node's box into a picture and tells whether its middle is covered.
bool drawsSomething(SkeletonNode* node) {
    Rect box = node->getSkeletonBoundingBox();
    Renderer renderer;
    RefPtr<Texture2D> target = Texture2D::create();
    target->initBlank(64, 64);
    renderer.beginTarget(target.get(), Renderer::orthographic(box, 64, 64));
    node->visit(&renderer, Mat4::identity(), 0);
    renderer.endTarget();
    return target->pixelAt(32, 20).a == 255;
}

void run(SkeletonNode* node, float seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) node->update(1.0f / 60);
}

}  // namespace

TEST(SampleSkeletons, ChestOpensWithItsEvents) {
    DrainPool drain;
    auto chest = loadSample("chest");
    ASSERT_TRUE(chest);
    EXPECT_TRUE(drawsSomething(chest.get()));
    std::vector<std::string> events;
    chest->setEventListener([&](int, const Event& e) { events.push_back(e.name + std::to_string(e.intValue)); });
    int openedLoops = 0;
    TrackEntry* open = chest->setAnimation(0, "open", false);
    ASSERT_TRUE(open);
    EXPECT_NEAR(open->getAnimationEnd(), 1.2f, 1e-6);
    TrackEntry* opened = chest->addAnimation(0, "opened", true);
    chest->setTrackCompleteListener(opened, [&](int, int loops) { openedLoops = loops; });
    run(chest.get(), 0.5f);
    EXPECT_EQ(chest->findSlot("lid")->getAttachmentName(), "lid-open");
    EXPECT_NEAR(chest->findBone("lid")->rotation, 100, 1e-3);
    run(chest.get(), 2.7f);
    EXPECT_EQ(events, (std::vector<std::string>{"open0", "sparkle1", "sparkle2"}));
    EXPECT_EQ(openedLoops, 2);
    EXPECT_TRUE(drawsSomething(chest.get()));

    // The gold skin swaps the base's picture; slots the skin lacks keep the default skin's.
    ASSERT_TRUE(chest->setSkin("gold"));
    EXPECT_EQ(chest->findSlot("base")->getAttachment()->path, "base-gold");
    EXPECT_EQ(chest->findSlot("lid")->getAttachmentName(), "lid-open");
}

TEST(SampleSkeletons, CurtainClosesToTheMiddle) {
    DrainPool drain;
    auto curtain = loadSample("curtain");
    ASSERT_TRUE(curtain);
    // The right curtain is the left one mirrored, trimmed fringe included.
    std::vector<float> left = curtain->getAttachmentVertices("left"), right = curtain->getAttachmentVertices("right");
    ASSERT_EQ(left.size(), 8u);
    ASSERT_EQ(right.size(), 8u);
    for (size_t i = 0; i < 8; i += 2) {
        EXPECT_NEAR(right[i], -left[i], 1e-3);
        EXPECT_NEAR(right[i + 1], left[i + 1], 1e-3);
    }
    EXPECT_NEAR(left[0], -240 + 30, 1e-3) << "the trimmed quarter of the cloth is left out";
    std::string closedAt;
    curtain->setEventListener([&](int, const Event& e) { closedAt = e.stringValue; });
    curtain->setAnimation(0, "close", false);
    run(curtain.get(), 0.5f);
    EXPECT_EQ(closedAt, "middle");
    EXPECT_TRUE(curtain->getBoneWorldPosition("left").fuzzyEquals({-120, 0}, 1e-3f));
    EXPECT_TRUE(curtain->getBoneWorldPosition("right").fuzzyEquals({120, 0}, 1e-3f));
    EXPECT_TRUE(drawsSomething(curtain.get()));
}
