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
#include "engine/render/Image.h"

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
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string path, size;
            if (!(fields >> path) || path[0] == '#') continue;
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
