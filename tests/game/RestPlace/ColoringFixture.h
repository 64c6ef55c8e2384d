#pragma once
// What the coloring tests share: the built asset pack on the search paths (restored afterwards), the
// cards' frames and pictures dropped from the caches at the end, and small card files written into the
// test's own folder for the cases the pack's cards do not show.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SceneSupport.h"
#include "TestSupport.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Plist.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace coloringtest {

/// Tightly packed pixels of a picture written as PNG.
struct Picture {
    int w = 0, h = 0;
    engine::PixelFormat format = engine::PixelFormat::RGBA8888;
    std::vector<uint8_t> bytes;
    Picture(int w_, int h_, engine::PixelFormat f) : w(w_), h(h_), format(f), bytes(size_t(w_) * h_ * engine::bytesPerPixel(f), 0) {}
    uint8_t* at(int x, int y) { return &bytes[(size_t(y) * w + x) * engine::bytesPerPixel(format)]; }
    void save(const std::filesystem::path& path) const {
        std::filesystem::create_directories(path.parent_path());
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(bytes.data(), bytes.size(), w, h, format));
        ASSERT_TRUE(image.saveToFile(path.string()));
    }
};

struct ColoringTest : ndtest::SceneTest {
    void SetUp() override {
        ndtest::SceneTest::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        savedPaths = files->getSearchPaths();
        folder = ndtest::testFolder();
        files->setSearchPaths({folder.string(), ND_ASSET_ROOT "/sd/"});
    }
    void TearDown() override {
        ndtest::SceneTest::TearDown();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
    }

    /// Writes a sheet "<name>.plist" + ".png" in the test folder: frames laid side by side, each
    /// `w` x `h`, white where `shapes[i]` says (row by row from the top, '#' for a pixel).
    void writeSheet(const std::string& name, int w, int h, const std::vector<std::string>& frameNames,
                    const std::vector<std::vector<std::string>>& shapes) {
        Picture sheet(w * int(shapes.size()), h, engine::PixelFormat::RGBA8888);
        engine::ValueMap frames;
        for (size_t i = 0; i < shapes.size(); ++i) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (shapes[i][size_t(y)][size_t(x)] == '#') std::fill_n(sheet.at(int(i) * w + x, y), 4, uint8_t(255));
            engine::ValueMap d;
            d["frame"] = engine::plist::formatRect(engine::Rect(float(int(i) * w), 0, float(w), float(h)));
            d["offset"] = std::string("{0,0}");
            d["rotated"] = false;
            d["sourceSize"] = engine::plist::formatSize(engine::Size(float(w), float(h)));
            frames[frameNames[i]] = std::move(d);
        }
        sheet.save(folder / (name + ".png"));
        engine::ValueMap meta;
        meta["format"] = 2;
        meta["textureFileName"] = std::filesystem::path(name).filename().string() + ".png";
        engine::ValueMap root;
        root["frames"] = std::move(frames);
        root["metadata"] = std::move(meta);
        writeText(name + ".plist", engine::plist::toXml(engine::Value(std::move(root))));
    }
    void writeText(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((folder / name).parent_path());
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(text, (folder / name).string()));
    }

    std::vector<std::string> savedPaths;
    std::filesystem::path folder;
};

}  // namespace coloringtest
