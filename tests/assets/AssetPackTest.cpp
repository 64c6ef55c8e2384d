// The asset pack as the build leaves it in ND_ASSET_ROOT/sd: each layout authored as "<name>.csb.json"
// is there as "<name>.csb" and builds the same tree as its source; the pictures of the manifest and the
// fonts are there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Node.h"
#include "engine/layout/LayoutInfo.h"
#include "engine/layout/Loader.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

void describe(Node* n, std::ostringstream& out) {
    out << typeid(*n).name() << " " << n->getName() << " " << n->getTag() << " " << layout::getActionTag(n) << " "
        << n->getPosition().x << "," << n->getPosition().y << " " << n->getContentSize().width << "x"
        << n->getContentSize().height << " " << n->getScaleX() << "," << n->getScaleY() << " " << n->getRotation() << " "
        << int(n->getOpacity()) << " " << n->isVisible() << " " << n->getChildrenCount() << "\n";
    for (Node* c : n->getChildren()) describe(c, out);
}

std::string describe(Node* n) {
    std::ostringstream out;
    if (n) describe(n, out);
    return out.str();
}

class AssetPack : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->setDefaultResourceRootPath(ND_ASSET_ROOT "/");
        FileUtils::getInstance()->setSearchPaths({"sd/", "sd/Extensions/"});
    }
    fs::path source = fs::path(ND_SOURCE_DIR) / "assets";
    fs::path built = fs::path(ND_ASSET_ROOT) / "sd";
};

}  // namespace

TEST_F(AssetPack, EveryLayoutIsBuiltAndMatchesItsSource) {
    int layouts = 0;
    for (auto& entry : fs::recursive_directory_iterator(source)) {
        std::string rel = fs::relative(entry.path(), source).string();
        if (rel.size() < 9 || rel.compare(rel.size() - 9, 9, ".csb.json") != 0) continue;
        ++layouts;
        std::string csb = rel.substr(0, rel.size() - 5);
        ASSERT_TRUE(fs::exists(built / csb)) << csb;
        Node* fromCsb = layout::Loader::createNode(csb);
        Node* fromJson = layout::Loader::createNode(entry.path().string());
        ASSERT_NE(fromCsb, nullptr) << csb;
        EXPECT_EQ(describe(fromCsb), describe(fromJson)) << csb;
        EXPECT_NE(layout::Loader::createTimeline(csb), nullptr) << csb;
    }
    EXPECT_GT(layouts, 0);
}

TEST_F(AssetPack, PicturesOfTheManifestAndFontsAreBuilt) {
    for (const char* manifest : {"pictures.txt", "fonts.txt"}) {
        std::ifstream in(source / manifest);
        std::string line;
        int entries = 0;
        bool inSheet = false;  // sheets are checked below
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string path, size;
            if (!(fields >> path) || path[0] == '#') continue;
            if (path == "sheet" || path == "end") inSheet = path == "sheet";
            if (inSheet || path == "end") continue;
            ++entries;
            ASSERT_TRUE(fs::exists(built / path)) << path;
            if (std::string(manifest) == "pictures.txt") {
                fields >> size;
                Image image;
                ASSERT_TRUE(image.initWithImageFile((built / path).string())) << path;
                EXPECT_EQ(std::to_string(image.getWidth()) + "x" + std::to_string(image.getHeight()), size) << path;
            }
        }
        EXPECT_GT(entries, 0) << manifest;
    }
}

// Every sheet of the manifest is built as a picture and a frame list the sprite frame cache reads, each
// frame of its manifest size and drawn as the manifest says.
TEST_F(AssetPack, SheetsOfTheManifestLoadIntoTheFrameCache) {
    std::ifstream in(source / "pictures.txt");
    std::string line, plist;
    int sheets = 0, frames = 0;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string word, name, size, step, colour;
        if (!(fields >> word)) continue;
        if (word == "sheet") {
            fields >> plist;
            ++sheets;
            ASSERT_TRUE(fs::exists(built / plist)) << plist;
            ASSERT_TRUE(cache->addSpriteFramesWithFile(plist)) << plist;
        } else if (word == "frame") {
            ++frames;
            fields >> name >> size >> step >> colour;
            SpriteFrame* frame = cache->getSpriteFrameByName(name);
            ASSERT_NE(frame, nullptr) << name;
            EXPECT_FALSE(frame->isRotated());
            EXPECT_EQ(std::to_string(int(frame->getOriginalSize().width)) + "x" +
                          std::to_string(int(frame->getOriginalSize().height)),
                      size)
                << name;
            if (step != "fill") continue;
            // the middle pixel of a filled frame has the fill colour
            RefPtr<Sprite> sprite(Sprite::createWithSpriteFrame(frame));
            sprite->setAnchorPoint(Vec2::ZERO);
            Size s = frame->getOriginalSize();
            RefPtr<RenderTexture> rt = RenderTexture::create(int(s.width), int(s.height));
            rt->beginWithClear(0, 0, 0, 0);
            rt->visitNode(sprite.get());
            rt->end();
            Color4B got = rt->getTexture()->pixelAt(int(s.width) / 2, int(s.height) / 2);
            unsigned r = 0, g = 0, b = 0;
            ASSERT_EQ(std::sscanf(colour.c_str(), "#%2x%2x%2x", &r, &g, &b), 3) << colour;
            EXPECT_EQ(std::vector<int>({got.r, got.g, got.b, got.a}), std::vector<int>({int(r), int(g), int(b), 255})) << name;
        }
    }
    EXPECT_GT(sheets, 0);
    EXPECT_GT(frames, 0);
}

// The sample widget screen: its button shows the sheet's frames and takes the file's callback.
TEST_F(AssetPack, SampleWidgetsShowSheetFrames) {
    Node* root = layout::Loader::createNode("Ccs/Samples/SampleWidgets.csb", Size(480, 320));
    ASSERT_NE(root, nullptr);
    auto* play = dynamic_cast<ui::Button*>(root->getChildByName("playButton"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getContentSize(), Size(120, 44));
    EXPECT_EQ(play->getPosition(), Vec2(240, 80));
    EXPECT_EQ(play->getTitleText(), "Play");
    EXPECT_EQ(play->getCallbackName(), "playCallback");
    EXPECT_TRUE(play->hasPressedTexture());
    Node* heart = root->getChildByName("heart");
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(heart->getContentSize(), Size(32, 32));
    EXPECT_EQ(heart->getPosition(), Vec2(32, 288));  // 16 from the left and top edges, anchor in the middle
}

// The font that draws the game's system-font labels has every character of their fixed texts: the
// arcade's "HIGH SCORE：" ends on a full-width colon, drawn as a colon, never as the missing-glyph box.
TEST_F(AssetPack, TheFallbackFontDrawsTheFullWidthColon) {
    FontCache::destroyInstance();
    FontCache& fonts = FontCache::getInstance();
    ASSERT_TRUE(fonts.resolveFontPath("Helvetica-Bold").ends_with("sd/fonts/DejaVuSans.ttf")) << "the pack's font";
    auto draw = [&](const std::string& text) {
        FontDefinition def;
        def.fontName = "Helvetica-Bold";
        def.fontSize = 25;
        TextBitmap bitmap;
        EXPECT_TRUE(fonts.renderText(text, def, bitmap)) << text;
        return bitmap.pixels;
    };
    EXPECT_EQ(draw("SCORE\xEF\xBC\x9A"), draw("SCORE:"));
    EXPECT_NE(draw("SCORE\xEF\xBC\x9A"), draw("SCORE\xE4\xB8\x80")) << "a character the font lacks draws a box";
    FontCache::destroyInstance();
}
