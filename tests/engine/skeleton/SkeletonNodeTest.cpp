#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonNode.h"

using namespace engine;
using namespace engine::skeleton;

namespace {

// Autoreleased objects are freed when the pool drains; tests drain it as they end.
using ndtest::DrainPool;

std::string fixture(const std::string& name) { return std::string(ND_SOURCE_DIR) + "/tests/engine/skeleton/fixtures/" + name; }

struct Box {
    int x, y, w, h;
    Color4B color;
};

// RGBA8888 pixels (straight alpha, opaque here) with coloured boxes, rows top-down as in a file.
std::vector<uint8_t> pagePixels(int w, int h, const std::vector<Box>& boxes) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    for (const Box& b : boxes)
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = b.color.r; p[1] = b.color.g; p[2] = b.color.b; p[3] = b.color.a;
            }
    return px;
}

const Color4B RED(255, 0, 0, 255), GREEN(0, 255, 0, 255), BLUE(0, 0, 255, 255), YELLOW(255, 255, 0, 255),
    MAGENTA(255, 0, 255, 255), CYAN(0, 255, 255, 255), ORANGE(255, 128, 0, 255), WHITE(255, 255, 255, 255);

// The pictures behind hero.atlas: each region one colour.
std::vector<uint8_t> page0() { return pagePixels(128, 64, {{0, 0, 60, 40, RED}, {64, 0, 40, 40, GREEN}, {104, 0, 20, 40, BLUE}}); }
std::vector<uint8_t> page1() { return pagePixels(64, 64, {{0, 0, 36, 30, YELLOW}, {0, 32, 32, 32, MAGENTA}, {40, 32, 16, 8, CYAN}}); }

Texture2D* texture(const std::vector<uint8_t>& rgba, int w, int h) {
    Texture2D* t = Texture2D::create();
    t->initWithPixels(rgba.data(), w, h);  // opaque, so already premultiplied
    return t;
}

// Draws a node into a 200 x 200 target showing skeleton space x -100..100, y 0..200 on white.
struct Canvas {
    Renderer renderer;
    RefPtr<Texture2D> target{Texture2D::create()};
    Canvas() { target->initBlank(200, 200); }
    void draw(Node* node) {
        renderer.beginTarget(target.get(), Renderer::orthographic(Rect(-100, 0, 200, 200), 200, 200));
        renderer.clear(WHITE);
        node->visit(&renderer, Mat4::identity(), 0);
        renderer.endTarget();
    }
    Color4B at(float x, float y) const { return target->pixelAt(static_cast<int>(x) + 100, static_cast<int>(y)); }
};

::testing::AssertionResult sameColor(Color4B got, Color4B want, int tolerance = 2) {
    auto near = [&](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    if (near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b) && near(got.a, want.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ", "
                                         << int(got.a) << "), want (" << int(want.r) << ", " << int(want.g) << ", "
                                         << int(want.b) << ", " << int(want.a) << ")";
}

struct HeroNode : ::testing::Test {
    DrainPool drain;
    std::shared_ptr<SkeletonData> data = SkeletonData::readJsonFile(fixture("hero.json"));
    std::shared_ptr<Atlas> atlas = Atlas::readFile(fixture("hero.atlas"));
    RefPtr<Texture2D> tex0, tex1;
    RefPtr<SkeletonNode> node;
    Canvas canvas;
    void SetUp() override {
        ASSERT_TRUE(data && atlas);
        tex0 = texture(page0(), 128, 64);
        tex1 = texture(page1(), 64, 64);
        node = SkeletonNode::createWithData(data, atlas, {tex0.get(), tex1.get()});
        ASSERT_TRUE(node);
    }
};

}  // namespace

TEST_F(HeroNode, DrawsTheSetupPose) {
    canvas.draw(node.get());
    EXPECT_TRUE(sameColor(canvas.at(0, 140), GREEN));    // head region
    EXPECT_TRUE(sameColor(canvas.at(-25, 110), RED));    // body region
    EXPECT_TRUE(sameColor(canvas.at(-25, 60), MAGENTA)); // cape mesh, drawn over the body
    EXPECT_TRUE(sameColor(canvas.at(0, 170), WHITE));    // the hat slot is empty
    EXPECT_TRUE(sameColor(canvas.at(-50, 100), WHITE));
    // The weighted sleeve mesh is additive: cyan over red gives white.
    EXPECT_TRUE(sameColor(canvas.at(8, 76), WHITE));
}

TEST_F(HeroNode, AttachmentSwapsAndSlotAlphaShow) {
    ASSERT_TRUE(node->setAttachment("head", "head-sad"));
    ASSERT_TRUE(node->setAttachment("hat", "hat"));
    canvas.draw(node.get());
    EXPECT_TRUE(sameColor(canvas.at(0, 140), YELLOW));
    EXPECT_TRUE(sameColor(canvas.at(-19, 140), WHITE)) << "the trimmed edge of the sad head stays clear";
    // The hat comes from a rotated region; its slot's setup colour (ff8080, alpha 0.75) tints it.
    EXPECT_TRUE(sameColor(canvas.at(0, 170), Color4B(64, 64, 159, 255)));

    ASSERT_TRUE(node->setAttachment("head", ""));
    ASSERT_TRUE(node->setSlotAlpha("hat", 0.5f));
    canvas.draw(node.get());
    EXPECT_TRUE(sameColor(canvas.at(0, 140), WHITE));
    // Blue tinted by ff8080 at alpha 0.5 over white.
    EXPECT_TRUE(sameColor(canvas.at(0, 170), Color4B(128, 128, 191, 255)));

    ASSERT_TRUE(node->setSlotColor("hat", Color4F(1, 1, 1, 0)));
    canvas.draw(node.get());
    EXPECT_TRUE(sameColor(canvas.at(0, 170), WHITE));
    EXPECT_FALSE(node->setSlotAlpha("tail", 1));
}

TEST_F(HeroNode, PageSwapChangesEveryAttachmentOnThatPageOfThisNodeOnly) {
    RefPtr<SkeletonNode> other = SkeletonNode::createWithData(data, atlas, {tex0.get(), tex1.get()});
    RefPtr<Texture2D> orange = texture(pagePixels(32, 16, {{0, 0, 32, 16, ORANGE}}), 32, 16);
    ASSERT_TRUE(node->setPageTexture("hero.png", orange.get()));
    EXPECT_EQ(node->getPageTexture(0), orange.get());
    canvas.draw(node.get());
    EXPECT_TRUE(sameColor(canvas.at(0, 140), ORANGE));
    EXPECT_TRUE(sameColor(canvas.at(-25, 110), ORANGE));
    EXPECT_TRUE(sameColor(canvas.at(-25, 60), MAGENTA)) << "the cape is on the other page";
    canvas.draw(other.get());
    EXPECT_TRUE(sameColor(canvas.at(0, 140), GREEN));
    EXPECT_FALSE(node->setPageTexture(5, orange.get()));
    EXPECT_FALSE(node->setPageTexture("nope.png", orange.get()));
}

TEST_F(HeroNode, GreyscaleTintAndBoundingBox) {
    node->setGreyscale(true);
    canvas.draw(node.get());
    Color4B head = canvas.at(0, 140);
    EXPECT_EQ(head.r, head.g);
    EXPECT_EQ(head.g, head.b);
    EXPECT_GT(head.g, 50);
    node->setGreyscale(false);
    node->setColor(Color3B(255, 0, 0));
    canvas.draw(node.get());
    EXPECT_TRUE(sameColor(canvas.at(0, 140), Color4B(0, 0, 0, 255))) << "the node's colour tints every slot";

    node->setPosition(Vec2(10, 5));
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), -20, 1e-3);
    EXPECT_NEAR(box.getMinY(), 45, 1e-3);
    EXPECT_NEAR(node->getSkeletonBoundingBox().getMaxY(), 160, 1e-3);
    EXPECT_TRUE(node->getBoneWorldPosition("head").fuzzyEquals({0, 120}, 1e-3f));
    EXPECT_EQ(node->getAttachmentVertices("head").size(), 8u);
}

TEST_F(HeroNode, TicksItsTracksWhileRunning) {
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);
    scene->addChild(node.get());
    uint64_t started = 0, completed = 0, event = 0;
    node->setStartListener([&](int) { started = director->getTotalFrames(); });
    node->setEventListener([&](int, const Event&) { event = director->getTotalFrames(); });
    TrackEntry* a = node->setAnimation(0, "a", false);
    node->setTrackCompleteListener(a, [&](int track, int loops) {
        EXPECT_EQ(track, 0);
        EXPECT_EQ(loops, 1);
        completed = director->getTotalFrames();
    });
    for (int i = 0; i < 90; ++i) director->mainLoop(1.0f / 60);
    ASSERT_GT(started, 0u);
    EXPECT_EQ(event - started, 29u);
    EXPECT_EQ(completed - started, 59u);
    EXPECT_EQ(node->findSlot("head")->getAttachment(), nullptr) << "the pose follows the animation";
}

TEST(SkeletonNodeFiles, LoadsSkeletonAtlasAndPagesFromFiles) {
    DrainPool drain;
    auto dir = ndtest::testFolder();
    std::filesystem::copy_file(fixture("hero.json"), dir / "hero.json");
    std::filesystem::copy_file(fixture("hero.atlas"), dir / "hero.atlas");
    for (auto [name, px, w] : {std::tuple{"hero.png", page0(), 128}, std::tuple{"hero2.png", page1(), 64}}) {
        RefPtr<Image> img = Image::create();
        ASSERT_TRUE(img->initWithRawData(px.data(), px.size(), w, 64, PixelFormat::RGBA8888));
        ASSERT_TRUE(img->saveToFile((dir / name).string()));
    }
    RefPtr<SkeletonNode> node = SkeletonNode::createWithFiles((dir / "hero.json").string(), (dir / "hero.atlas").string(), 0.5f);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getData().name, "hero");
    EXPECT_EQ(node->getPageCount(), 2);
    ASSERT_TRUE(node->getPageTexture(1));
    EXPECT_EQ(node->getPageTexture(1)->getTexParameters().wrapS, Texture2D::Wrap::REPEAT);
    // The page samples its own way; a sprite of the same picture keeps the plain sampling.
    Texture2D* plain = TextureCache::getInstance()->addImage((dir / "hero2.png").string());
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain, node->getPageTexture(1));
    EXPECT_EQ(plain->getTexParameters().wrapS, Texture2D::Wrap::CLAMP_TO_EDGE);
    EXPECT_EQ(plain->getTexParameters().magFilter, Texture2D::Filter::LINEAR);
    EXPECT_EQ(TextureCache::getInstance()->addImage((dir / "hero.png").string()), node->getPageTexture(0))
        << "a page sampled the plain way is the plain texture";
    Canvas canvas;
    canvas.draw(node.get());
    EXPECT_TRUE(sameColor(canvas.at(0, 70), GREEN)) << "the head, at half scale";

    ndtest::LogCapture logs;
    EXPECT_EQ(SkeletonNode::createWithFiles((dir / "none.json").string(), (dir / "hero.atlas").string()), nullptr);
    EXPECT_TRUE(logs.contains("none.json"));
    std::filesystem::remove(dir / "hero2.png");
    TextureCache::getInstance()->removeAllTextures();  // the first node's pages were cached
    RefPtr<SkeletonNode> partial = SkeletonNode::createWithFiles((dir / "hero.json").string(), (dir / "hero.atlas").string());
    ASSERT_TRUE(partial) << "a missing page leaves its attachments undrawn";
    EXPECT_TRUE(logs.contains("hero2.png"));
    EXPECT_EQ(partial->getPageTexture(1), nullptr);
}

TEST(SkeletonNodeFiles, APageWithoutASizeLineTakesTheSizeOfItsPicture) {
    DrainPool drain;
    auto dir = ndtest::testFolder();
    std::filesystem::copy_file(fixture("hero.json"), dir / "hero.json");
    {
        std::ifstream in(fixture("hero.atlas"));
        std::ofstream out(dir / "hero.atlas");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("size: 128", 0) != 0 && line.rfind("size: 64,64", 0) != 0) out << line << "\n";
    }
    for (auto [name, px, w] : {std::tuple{"hero.png", page0(), 128}, std::tuple{"hero2.png", page1(), 64}}) {
        RefPtr<Image> img = Image::create();
        ASSERT_TRUE(img->initWithRawData(px.data(), px.size(), w, 64, PixelFormat::RGBA8888));
        ASSERT_TRUE(img->saveToFile((dir / name).string()));
    }
    ndtest::LogCapture logs;
    auto atlas = Atlas::readFile((dir / "hero.atlas").string());
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->pages()[0].width, 0);
    EXPECT_TRUE(logs.contains("gives no size"));
    RefPtr<SkeletonNode> node = SkeletonNode::createWithFiles((dir / "hero.json").string(), (dir / "hero.atlas").string());
    ASSERT_TRUE(node);
    Canvas canvas;
    canvas.draw(node.get());
    EXPECT_TRUE(sameColor(canvas.at(0, 140), GREEN)) << "the head, cut from the page by its picture's size";
    EXPECT_TRUE(sameColor(canvas.at(-25, 60), MAGENTA)) << "the cape, on the second page";
}
