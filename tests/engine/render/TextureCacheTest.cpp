// Pictures kept decoded for the process (TextureCache::keepDecodedPicturesUnder), as the test suites that
// build the game's scenes over and over use it: a texture made again copies the kept pixels, a file that
// changed is decoded again, files outside the roots are decoded each time, and the kept pixels stay under
// their cap.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {

/// A w x 1 picture of one colour written as a PNG.
void writePicture(const std::filesystem::path& file, int w, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px;
    for (int i = 0; i < w; ++i) px.insert(px.end(), {r, g, b, 255});
    Image img;
    ASSERT_TRUE(img.initWithRawData(px.data(), px.size(), w, 1, PixelFormat::RGBA8888));
    ASSERT_TRUE(img.saveToFile(file.string()));
}

/// The texture of `name` made anew (nothing else holds the one before), and how many files that decoded.
struct Made {
    RefPtr<Texture2D> texture;
    uint64_t decoded = 0;
};
Made makeAgain(const std::string& name) {
    TextureCache* cache = TextureCache::getInstance();
    cache->removeUnusedTextures();
    const uint64_t before = TextureCache::decodedFiles();
    Made m;
    m.texture = cache->addImage(name);
    m.decoded = TextureCache::decodedFiles() - before;
    AutoreleasePool::current().clear();
    return m;
}

struct KeptPictures : testing::Test {
    void SetUp() override {
        dir = ndtest::testFolder();
        std::filesystem::create_directories(dir / "pack");
        FileUtils::getInstance()->setSearchPaths({(dir / "pack").string() + "/", dir.string() + "/"});
        TextureCache::keepDecodedPicturesUnder({(dir / "pack").string() + "/"}, 64);  // 16 pixels
    }
    void TearDown() override { TextureCache::keepDecodedPicturesUnder({}); }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(KeptPictures, ATextureMadeAgainCopiesTheKeptPixelsUntilTheFileChanges) {
    writePicture(dir / "pack" / "red.png", 2, 255, 0, 0);
    Made first = makeAgain("red.png");
    ASSERT_TRUE(first.texture);
    EXPECT_EQ(first.decoded, 1u);
    const uint32_t firstRevision = first.texture->getRevision();
    first.texture.reset();

    Made again = makeAgain("red.png");
    ASSERT_TRUE(again.texture);
    EXPECT_EQ(again.decoded, 0u) << "kept";
    EXPECT_NE(again.texture->getRevision(), firstRevision) << "a new texture";
    EXPECT_EQ(again.texture->getPixelsWide(), 2);
    EXPECT_EQ(again.texture->pixelAt(1, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(again.texture->getPath(), (dir / "pack" / "red.png").string());
    again.texture.reset();

    // Written again (a new file renamed over it): decoded again, the new pixels.
    writePicture(dir / "pack" / "red.png", 3, 0, 0, 255);
    Made changed = makeAgain("red.png");
    ASSERT_TRUE(changed.texture);
    EXPECT_EQ(changed.decoded, 1u);
    EXPECT_EQ(changed.texture->getPixelsWide(), 3);
    EXPECT_EQ(changed.texture->pixelAt(0, 0), Color4B(0, 0, 255, 255));
}

TEST_F(KeptPictures, OutsideTheRootsOverTheCapAndOffEachTimeIsDecoded) {
    writePicture(dir / "outside.png", 2, 0, 255, 0);
    writePicture(dir / "pack" / "wide.png", 17, 0, 255, 0);  // 68 bytes, over the cap of 64
    writePicture(dir / "pack" / "a.png", 8, 1, 2, 3);         // 32 bytes each: two fit
    writePicture(dir / "pack" / "b.png", 8, 4, 5, 6);
    writePicture(dir / "pack" / "c.png", 8, 7, 8, 9);
    for (const char* name : {"outside.png", "wide.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(makeAgain(name).decoded, 1u);
        EXPECT_EQ(makeAgain(name).decoded, 1u);
    }

    // The least recently used goes first.
    for (const char* name : {"a.png", "b.png"}) EXPECT_EQ(makeAgain(name).decoded, 1u);
    EXPECT_EQ(makeAgain("a.png").decoded, 0u);
    EXPECT_EQ(makeAgain("c.png").decoded, 1u);  // b goes
    EXPECT_EQ(makeAgain("a.png").decoded, 0u);
    EXPECT_EQ(makeAgain("b.png").decoded, 1u);

    // Turned off: what was kept is forgotten.
    TextureCache::keepDecodedPicturesUnder({});
    EXPECT_EQ(makeAgain("a.png").decoded, 1u);
    EXPECT_EQ(makeAgain("a.png").decoded, 1u);
}
