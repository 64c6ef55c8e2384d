#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>

#include "TestSupport.h"
#include "engine/render/Image.h"

using namespace engine;

namespace {

std::vector<uint8_t> gradient(int w, int h, int bpp) {
    std::vector<uint8_t> px(size_t(w) * h * bpp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < bpp; ++c)
                px[(size_t(y) * w + x) * bpp + c] = uint8_t((x * 7 + y * 3 + c * 60) & 0xff);
    return px;
}

// A hand-made PNG: chunks written one by one so tests can build formats the encoder never writes
// (palette, 16 bit, 1-bit grey with a transparent key) and break them on purpose.
struct PngBuilder {
    std::vector<uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    void chunk(const char* type, const std::vector<uint8_t>& data) {
        auto be32 = [&](uint32_t v) { for (int s = 24; s >= 0; s -= 8) bytes.push_back(uint8_t(v >> s)); };
        be32(uint32_t(data.size()));
        size_t start = bytes.size();
        bytes.insert(bytes.end(), type, type + 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
        be32(uint32_t(crc32(0, bytes.data() + start, uInt(bytes.size() - start))));
    }
    void ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType) {
        std::vector<uint8_t> d;
        for (uint32_t v : {w, h}) for (int s = 24; s >= 0; s -= 8) d.push_back(uint8_t(v >> s));
        d.insert(d.end(), {depth, colorType, 0, 0, 0});
        chunk("IHDR", d);
    }
    // rows already filtered with filter byte 0 prepended by this function
    void idat(const std::vector<std::vector<uint8_t>>& rows) {
        std::vector<uint8_t> raw;
        for (auto& r : rows) { raw.push_back(0); raw.insert(raw.end(), r.begin(), r.end()); }
        uLongf len = compressBound(uLong(raw.size()));
        std::vector<uint8_t> z(len);
        compress(z.data(), &len, raw.data(), uLong(raw.size()));
        z.resize(len);
        chunk("IDAT", z);
    }
    std::vector<uint8_t> finish() { chunk("IEND", {}); return bytes; }
};

}  // namespace

TEST(Image, PngRoundTripKeepsEveryFormat) {
    const PixelFormat formats[] = {PixelFormat::I8, PixelFormat::AI88, PixelFormat::RGB888, PixelFormat::RGBA8888};
    for (PixelFormat f : formats) {
        SCOPED_TRACE(int(f));
        int bpp = bytesPerPixel(f);
        auto px = gradient(13, 7, bpp);
        Image src;
        ASSERT_TRUE(src.initWithRawData(px.data(), px.size(), 13, 7, f));
        auto png = src.encodePNG();
        ASSERT_FALSE(png.empty());
        Image back;
        ASSERT_TRUE(back.initWithImageData(png));
        EXPECT_EQ(back.getFileType(), Image::FileType::PNG);
        EXPECT_EQ(back.getWidth(), 13);
        EXPECT_EQ(back.getHeight(), 7);
        EXPECT_EQ(back.getPixelFormat(), f);
        EXPECT_EQ(back.getBytesPerPixel(), bpp);
        EXPECT_EQ(back.pixels(), px);
    }
}

TEST(Image, JpegRoundTripDropsAlphaAndKeepsGrey) {
    struct Case { PixelFormat in; PixelFormat out; };
    const Case cases[] = {{PixelFormat::RGB888, PixelFormat::RGB888},
                          {PixelFormat::RGBA8888, PixelFormat::RGB888},
                          {PixelFormat::I8, PixelFormat::I8},
                          {PixelFormat::AI88, PixelFormat::I8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.in));
        const int w = 32, h = 16, bpp = bytesPerPixel(c.in);
        std::vector<uint8_t> px(size_t(w) * h * bpp);
        for (int i = 0; i < w * h; ++i)
            for (int k = 0; k < bpp; ++k) px[size_t(i) * bpp + k] = uint8_t(40 + (i % w) * 4 + k * 10);
        Image src;
        ASSERT_TRUE(src.initWithRawData(px.data(), px.size(), w, h, c.in));
        auto jpg = src.encodeJPEG(95);
        ASSERT_FALSE(jpg.empty());
        Image back;
        ASSERT_TRUE(back.initWithImageData(jpg));
        EXPECT_EQ(back.getFileType(), Image::FileType::JPEG);
        EXPECT_EQ(back.getPixelFormat(), c.out);
        EXPECT_FALSE(back.hasAlpha());
        ASSERT_EQ(back.getWidth(), w);
        // lossy: colour channels close to the source
        int outBpp = back.getBytesPerPixel();
        int maxErr = 0;
        for (int i = 0; i < w * h; ++i)
            for (int k = 0; k < outBpp; ++k)
                maxErr = std::max(maxErr, std::abs(int(back.getData()[size_t(i) * outBpp + k]) - int(px[size_t(i) * bpp + k])));
        EXPECT_LE(maxErr, 12);
    }
}

TEST(Image, ExpandsPaletteLowBitGreyAndSixteenBit) {
    {   // palette with a transparent entry -> RGBA
        PngBuilder b;
        b.ihdr(3, 1, 8, 3);
        b.chunk("PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255});
        b.chunk("tRNS", {255, 0x80});
        b.idat({{0, 1, 2}});
        Image img;
        ASSERT_TRUE(img.initWithImageData(b.finish()));
        EXPECT_EQ(img.getPixelFormat(), PixelFormat::RGBA8888);
        EXPECT_EQ(img.pixels(), (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 0x80, 0, 0, 255, 255}));
    }
    {   // palette without transparency -> RGB
        PngBuilder b;
        b.ihdr(2, 1, 8, 3);
        b.chunk("PLTE", {1, 2, 3, 4, 5, 6});
        b.idat({{1, 0}});
        Image img;
        ASSERT_TRUE(img.initWithImageData(b.finish()));
        EXPECT_EQ(img.getPixelFormat(), PixelFormat::RGB888);
        EXPECT_EQ(img.getBytesPerPixel(), 3);
        EXPECT_EQ(img.pixels(), (std::vector<uint8_t>{4, 5, 6, 1, 2, 3}));
    }
    {   // 1-bit grey with a transparent key -> grey + alpha
        PngBuilder b;
        b.ihdr(8, 1, 1, 0);
        b.chunk("tRNS", {0, 0});
        b.idat({{0b10100000}});
        Image img;
        ASSERT_TRUE(img.initWithImageData(b.finish()));
        EXPECT_EQ(img.getPixelFormat(), PixelFormat::AI88);
        ASSERT_EQ(img.getDataLen(), 16u);
        EXPECT_EQ(img.getData()[0], 255);
        EXPECT_EQ(img.getData()[1], 255);
        EXPECT_EQ(img.getData()[2], 0);
        EXPECT_EQ(img.getData()[3], 0);
    }
    {   // 16-bit RGB -> 8-bit RGB
        PngBuilder b;
        b.ihdr(1, 1, 16, 2);
        b.idat({{0xff, 0xff, 0x80, 0x00, 0x00, 0x00}});
        Image img;
        ASSERT_TRUE(img.initWithImageData(b.finish()));
        EXPECT_EQ(img.getPixelFormat(), PixelFormat::RGB888);
        EXPECT_EQ(img.pixels(), (std::vector<uint8_t>{255, 128, 0}));
    }
}

TEST(Image, BrokenDataIsAnErrorNotACrash) {
    Image ok;
    auto px = gradient(40, 30, 4);
    ASSERT_TRUE(ok.initWithRawData(px.data(), px.size(), 40, 30, PixelFormat::RGBA8888));
    const auto png = ok.encodePNG();
    const auto jpg = ok.encodeJPEG();

    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"not a picture", {'h', 'e', 'l', 'l', 'o', 0, 1, 2, 3, 4, 5}});
    for (size_t cut : {size_t(8), size_t(20), size_t(33), png.size() / 2, png.size() - 13, png.size() - 1})
        cases.push_back({"png cut at " + std::to_string(cut), {png.begin(), png.begin() + long(cut)}});
    for (size_t cut : {size_t(3), size_t(100), jpg.size() / 2, jpg.size() - 2})
        cases.push_back({"jpeg cut at " + std::to_string(cut), {jpg.begin(), jpg.begin() + long(cut)}});
    {   // flipped bits in the compressed pixels: the CRC no longer matches
        auto bad = png;
        bad[png.size() / 2] ^= 0x55;
        cases.push_back({"png bad crc", bad});
    }
    {   // damaged entropy-coded data in the middle of the JPEG
        auto bad = jpg;
        for (size_t i = jpg.size() / 2; i < jpg.size() / 2 + 40; ++i) bad[i] = 0xff;
        cases.push_back({"jpeg damaged", bad});
    }
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ndtest::LogCapture logs;
        Image img;
        EXPECT_FALSE(img.initWithImageData(bytes.data(), bytes.size()));
        EXPECT_TRUE(img.isEmpty());
        EXPECT_FALSE(logs.lines().empty());
    }
}

TEST(Image, OversizedPicturesAreRefusedBeforeAllocating) {
    {   // a PNG header claiming 5000x5000 (25 Mpixels, past the cap) with almost no data
        PngBuilder b;
        b.ihdr(5000, 5000, 8, 6);
        b.idat({{0, 0, 0, 0}});
        ndtest::LogCapture logs;
        Image img;
        EXPECT_FALSE(img.initWithImageData(b.finish()));
        EXPECT_TRUE(logs.contains("larger than allowed"));
    }
    {   // a JPEG whose frame header is patched to 20000x20000
        Image small;
        auto px = gradient(8, 8, 3);
        ASSERT_TRUE(small.initWithRawData(px.data(), px.size(), 8, 8, PixelFormat::RGB888));
        auto jpg = small.encodeJPEG();
        size_t sof = 0;
        for (size_t i = 2; i + 9 < jpg.size(); ++i)
            if (jpg[i] == 0xff && jpg[i + 1] == 0xc0) { sof = i; break; }
        ASSERT_NE(sof, 0u);
        jpg[sof + 5] = 0x4e; jpg[sof + 6] = 0x20;  // height 20000
        jpg[sof + 7] = 0x4e; jpg[sof + 8] = 0x20;  // width 20000
        ndtest::LogCapture logs;
        Image img;
        EXPECT_FALSE(img.initWithImageData(jpg));
        EXPECT_TRUE(logs.contains("larger than allowed"));
    }
    {   // the cap is adjustable
        Image::setMaxPixelCount(100);
        auto px = gradient(20, 20, 3);
        Image img, big;
        ASSERT_TRUE(img.initWithRawData(px.data(), px.size(), 10, 10, PixelFormat::RGB888));
        EXPECT_FALSE(big.initWithRawData(px.data(), px.size(), 20, 20, PixelFormat::RGB888));
        auto png = img.encodePNG();
        ASSERT_TRUE(img.initWithImageData(png));
        Image::setMaxPixelCount(99);
        EXPECT_FALSE(img.initWithImageData(png));
        Image::setMaxPixelCount(Image::kDefaultMaxPixels);
    }
}

TEST(Image, SavesByExtensionAndReadsBack) {
    auto dir = ndtest::testFolder();
    auto px = gradient(16, 16, 4);
    Image img;
    ASSERT_TRUE(img.initWithRawData(px.data(), px.size(), 16, 16, PixelFormat::RGBA8888));
    struct Case { const char* name; Image::FileType type; PixelFormat format; };
    for (const Case& c : {Case{"a.png", Image::FileType::PNG, PixelFormat::RGBA8888},
                          Case{"b.JPG", Image::FileType::JPEG, PixelFormat::RGB888},
                          Case{"c.jpeg", Image::FileType::JPEG, PixelFormat::RGB888}}) {
        SCOPED_TRACE(c.name);
        std::string path = (dir / c.name).string();
        ASSERT_TRUE(img.saveToFile(path));
        Image back;
        ASSERT_TRUE(back.initWithImageFile(path));
        EXPECT_EQ(back.getFileType(), c.type);
        EXPECT_EQ(back.getPixelFormat(), c.format);
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    }
    Image rgb;
    ASSERT_TRUE(img.saveToFile((dir / "d.png").string(), /*asRGB=*/true));
    ASSERT_TRUE(rgb.initWithImageFile((dir / "d.png").string()));
    EXPECT_EQ(rgb.getPixelFormat(), PixelFormat::RGB888);

    ndtest::LogCapture logs;
    EXPECT_FALSE(img.saveToFile((dir / "e.bmp").string()));
    EXPECT_FALSE(img.saveToFile((dir / "missing-folder" / "f.png").string()));
    Image none;
    EXPECT_FALSE(none.initWithImageFile((dir / "absent.png").string()));
    EXPECT_FALSE(none.saveToFile((dir / "g.png").string()));
}

TEST(Image, PremultipliedPixelsAreWrittenStraight) {
    const uint8_t px[] = {100, 50, 0, 128, 0, 0, 0, 0};
    Image img;
    ASSERT_TRUE(img.initWithRawData(px, sizeof px, 2, 1, PixelFormat::RGBA8888, true));
    EXPECT_TRUE(img.isPremultipliedAlpha());
    Image back;
    ASSERT_TRUE(back.initWithImageData(img.encodePNG()));
    EXPECT_FALSE(back.isPremultipliedAlpha());
    EXPECT_EQ(back.pixels(), (std::vector<uint8_t>{199, 100, 0, 128, 0, 0, 0, 0}));

    // A JPEG drops the alpha but keeps the colour as meant, not darkened by it.
    const uint8_t half[] = {100, 50, 0, 128};
    std::vector<uint8_t> flat;
    for (int i = 0; i < 64; ++i) flat.insert(flat.end(), half, half + 4);
    Image tile;
    ASSERT_TRUE(tile.initWithRawData(flat.data(), flat.size(), 8, 8, PixelFormat::RGBA8888, true));
    Image jpeg;
    ASSERT_TRUE(jpeg.initWithImageData(tile.encodeJPEG(100)));
    auto rgba = jpeg.toRGBA8888();
    EXPECT_NEAR(rgba[0], 199, 3);
    EXPECT_NEAR(rgba[1], 100, 3);
    EXPECT_NEAR(rgba[2], 0, 3);
}
