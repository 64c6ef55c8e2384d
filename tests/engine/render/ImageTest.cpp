/*
 * Checks that pictures survive encoding and decoding, and that bad or unsupported input is refused
 * with a log message. Good input comes from the engine's own encoder, from PNG chunks assembled by
 * hand, or from the system's JPEG library, so the decoder also meets forms the encoder does not
 * produce. PNG results are compared byte for byte, JPEG results within a tolerance because the
 * format is lossy. Refusal tests start a log capture before the decode and then look for the
 * message. The pixel cap is static state shared by all images, so the test that lowers it has to
 * put the default back.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <fstream>

#include "TestSupport.h"
#include "engine/render/Image.h"

using namespace engine;

namespace {

// Returns tightly packed rows whose bytes differ by column, row and channel, so swapped rows or
// channels show up in a comparison. Pixel (1, 2), channel 1 holds 7 + 6 + 60 = 73; larger sums
// wrap at 256.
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
    // The eight signature bytes come first, so a builder is ready for its IHDR chunk as soon as it
    // exists.
    std::vector<uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Appends length, type, data and CRC. The type must have at least four characters, since
    // exactly four are copied from the pointer.
    void chunk(const char* type, const std::vector<uint8_t>& data) {
        // Big-endian, high byte first: 5000 = 0x1388 goes out as 00 00 13 88.
        auto be32 = [&](uint32_t v) { for (int s = 24; s >= 0; s -= 8) bytes.push_back(uint8_t(v >> s)); };
        be32(uint32_t(data.size()));
        // Taken after the length was written, because the CRC covers the type and the data but not
        // the length.
        size_t start = bytes.size();
        bytes.insert(bytes.end(), type, type + 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
        be32(uint32_t(crc32(0, bytes.data() + start, uInt(bytes.size() - start))));
    }
    // Thirteen bytes: width and height with four each, then depth, colour type, compression 0,
    // filter method 0 and the interlace flag. The values are not checked, so a test can claim a
    // size its data doesn't have.
    void ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType, uint8_t interlace = 0) {
        std::vector<uint8_t> d;
        for (uint32_t v : {w, h}) for (int s = 24; s >= 0; s -= 8) d.push_back(uint8_t(v >> s));
        d.insert(d.end(), {depth, colorType, 0, 0, interlace});
        chunk("IHDR", d);
    }
    // rows already filtered with filter byte 0 prepended by this function; the stream split over
    // `parts` IDAT chunks
    void idat(const std::vector<std::vector<uint8_t>>& rows, size_t parts = 1) {
        std::vector<uint8_t> raw;
        // Rows may differ in length, which the interlaced case needs: each of its passes has its
        // own row width.
        for (auto& r : rows) { raw.push_back(0); raw.insert(raw.end(), r.begin(), r.end()); }
        // compressBound gives the worst-case size. compress then overwrites len with the size
        // really used, and the resize below cuts off the unused tail.
        uLongf len = compressBound(uLong(raw.size()));
        std::vector<uint8_t> z(len);
        compress(z.data(), &len, raw.data(), uLong(raw.size()));
        z.resize(len);
        // Rounded up so that no more than `parts` chunks come out: 20 bytes in 3 parts gives a
        // step of 7 and chunks of 7, 7 and 6. `parts` must not be 0.
        const size_t step = (z.size() + parts - 1) / parts;
        for (size_t at = 0; at < z.size(); at += step)
            chunk("IDAT", std::vector<uint8_t>(z.begin() + long(at), z.begin() + long(std::min(z.size(), at + step))));
    }
    // The CRC ends a chunk, so flipping the last byte spoils the chunk written just before. Call
    // it right after that chunk and before finish(), which appends another one.
    void breakLastCrc() { bytes.back() ^= 0xFF; }
    // Adds the end chunk to the builder itself, so call it once per picture.
    std::vector<uint8_t> finish() { chunk("IEND", {}); return bytes; }
};

}  // namespace

// PNG is lossless, so size, format and each byte must come back unchanged. The odd 13x7 size gives
// row lengths that are not multiples of four for the one, two and three byte formats.
TEST(Image, PngRoundTripKeepsEveryFormat) {
    const PixelFormat formats[] = {PixelFormat::I8, PixelFormat::AI88, PixelFormat::RGB888, PixelFormat::RGBA8888};
    for (PixelFormat f : formats) {
        // Names the format in a failure message, as the loop body is the same for all four.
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

// JPEG has no alpha: RGBA is expected back as RGB, and grey with alpha as plain grey.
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
        // A smooth ramp across the columns keeps the compression loss small. The largest value is
        // 40 + 31 * 4 + 3 * 10 = 194, so nothing wraps into a hard edge.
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
        // Fatal on a mismatch, since the loop below indexes the decoded pixels with the source
        // width.
        ASSERT_EQ(back.getWidth(), w);
        // lossy: colour channels close to the source
        int outBpp = back.getBytesPerPixel();
        // The two pictures have different strides when alpha was dropped. Walking outBpp channels
        // in steps of bpp skips the source's alpha, which comes last: for RGBA, bytes 0 to 2 of
        // each 4 are compared with the 3 decoded ones.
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
        // Two alpha values for three palette entries: the third entry has none and must come out
        // opaque, as the final 255 below expects.
        b.chunk("tRNS", {255, 0x80});
        // One byte per pixel at depth 8, each an index into the palette.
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
        // The indices run backwards, so a decoder that ignored them and copied the palette in
        // order would fail.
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
        // The key is a two-byte sample even for 1-bit pixels; here it makes sample 0 transparent.
        b.chunk("tRNS", {0, 0});
        // Eight pixels in one byte, leftmost in the highest bit: 1, 0, 1, 0, 0, 0, 0, 0. A 1 must
        // be stretched to 255, not left as 1.
        b.idat({{0b10100000}});
        Image img;
        ASSERT_TRUE(img.initWithImageData(b.finish()));
        EXPECT_EQ(img.getPixelFormat(), PixelFormat::AI88);
        // 8 pixels of 2 bytes. Fatal on a mismatch because the next checks index into the data.
        ASSERT_EQ(img.getDataLen(), 16u);
        EXPECT_EQ(img.getData()[0], 255);
        EXPECT_EQ(img.getData()[1], 255);
        EXPECT_EQ(img.getData()[2], 0);
        EXPECT_EQ(img.getData()[3], 0);
    }
    {   // 16-bit RGB -> 8-bit RGB
        PngBuilder b;
        b.ihdr(1, 1, 16, 2);
        // Samples are big-endian pairs: 0xffff becomes 255, 0x8000 becomes 128 and 0 stays 0.
        b.idat({{0xff, 0xff, 0x80, 0x00, 0x00, 0x00}});
        Image img;
        ASSERT_TRUE(img.initWithImageData(b.finish()));
        EXPECT_EQ(img.getPixelFormat(), PixelFormat::RGB888);
        EXPECT_EQ(img.pixels(), (std::vector<uint8_t>{255, 128, 0}));
    }
}

// PNG as the public format allows it, beyond what the encoder writes.
TEST(Image, ReadsEveryPngKindAsThePublicFormatAllows) {
    // Each case carries the finished file with the exact format and bytes expected, so one loop at
    // the end can check them all.
    struct Case {
        const char* what;
        std::vector<uint8_t> png;
        PixelFormat format;
        std::vector<uint8_t> pixels;
    };
    std::vector<Case> cases;
    {   // Adam7 passes of a 3x3 grey picture whose pixel (x, y) is 10y + x + 1
        PngBuilder b;
        b.ihdr(3, 3, 8, 0, 1);
        // One entry per pass row. Pass 1 holds (0, 0), pass 4 (2, 0), pass 5 (0, 2) and (2, 2),
        // pass 6 column 1 of rows 0 and 2, pass 7 the whole of row 1. Passes 2 and 3 have no
        // pixels in a picture this small and so add no row, not even a filter byte.
        b.idat({{1}, {3}, {21, 23}, {2}, {22}, {11, 12, 13}});
        cases.push_back({"interlaced", b.finish(), PixelFormat::I8, {1, 2, 3, 11, 12, 13, 21, 22, 23}});
    }
    {   // ancillary chunks around a stream split over three IDAT chunks, one with a broken CRC
        PngBuilder b;
        b.ihdr(2, 2, 8, 2);
        b.chunk("gAMA", {0, 0, 0xB1, 0x8F});
        b.chunk("pHYs", {0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x13, 1});
        b.chunk("tEXt", {'K', 'e', 'y', 0, 'v'});
        // Hits the tEXt chunk just written. Its lower-case first letter marks it as ancillary, so
        // the damage must not cost the picture.
        b.breakLastCrc();
        // The cuts fall at arbitrary places in the compressed stream, so the decoder has to join
        // the chunks before or while inflating.
        b.idat({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}, 3);
        // An unknown type, again with a lower-case first letter, placed after the pixels: it has
        // to be skipped.
        b.chunk("prVt", {1, 2, 3});
        cases.push_back({"several IDATs and ancillary chunks", b.finish(), PixelFormat::RGB888,
                         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}});
    }
    {
        PngBuilder b;
        b.ihdr(2, 1, 16, 0);
        // The first sample, 0x1234, equals the key and gets alpha 0 while keeping its grey 0x12.
        // 0xABCD differs and is opaque.
        b.chunk("tRNS", {0x12, 0x34});
        b.idat({{0x12, 0x34, 0xAB, 0xCD}});
        cases.push_back({"16-bit grey with a transparent key", b.finish(), PixelFormat::AI88, {0x12, 0, 0xAB, 255}});
    }
    {
        PngBuilder b;
        b.ihdr(1, 1, 16, 4);
        // Grey 0xFFFF and alpha 0x8000, reduced to 255 and 128.
        b.idat({{0xFF, 0xFF, 0x80, 0x00}});
        cases.push_back({"16-bit grey and alpha", b.finish(), PixelFormat::AI88, {255, 128}});
    }
    {
        PngBuilder b;
        b.ihdr(1, 1, 16, 6);
        // Four big-endian pairs with different values, so mixed-up channels or bytes would show:
        // 0x4000 becomes 64.
        b.idat({{0x00, 0x00, 0x40, 0x00, 0xFF, 0xFF, 0x80, 0x00}});
        cases.push_back({"16-bit RGBA", b.finish(), PixelFormat::RGBA8888, {0, 64, 255, 128}});
    }
    {
        PngBuilder b;
        b.ihdr(3, 1, 4, 3);
        b.chunk("PLTE", {10, 20, 30, 40, 50, 60});
        b.chunk("tRNS", {0});
        // Two pixels per byte, high half first: indices 0, 1, 0 and then four bits of padding that
        // must not become a fourth pixel.
        b.idat({{0x01, 0x00}});
        cases.push_back({"4-bit palette, its first entry transparent", b.finish(), PixelFormat::RGBA8888,
                         {10, 20, 30, 0, 40, 50, 60, 255, 10, 20, 30, 0}});
    }
    {
        PngBuilder b;
        b.ihdr(1, 1, 8, 2);
        // The key has two bytes per channel although the pixels are 8-bit: (1, 2, 3) matches the
        // one pixel, whose colour is kept with alpha 0.
        b.chunk("tRNS", {0, 1, 0, 2, 0, 3});
        b.idat({{1, 2, 3}});
        cases.push_back({"RGB with a transparent colour", b.finish(), PixelFormat::RGBA8888, {1, 2, 3, 0}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image img;
        ASSERT_TRUE(img.initWithImageData(c.png));
        EXPECT_EQ(img.getPixelFormat(), c.format);
        EXPECT_EQ(img.pixels(), c.pixels);
    }
    // a critical chunk with a broken CRC is a broken file
    PngBuilder b;
    b.ihdr(1, 1, 8, 0);
    b.idat({{7}});
    // IDAT starts with a capital letter, which marks it as critical, so here the same damage has
    // to fail the whole decode.
    b.breakLastCrc();
    ndtest::LogCapture logs;
    Image img;
    EXPECT_FALSE(img.initWithImageData(b.finish()));
    EXPECT_TRUE(logs.contains("broken PNG"));
}

namespace {
// A JPEG written by the system's encoder in a form the engine's own never writes.
enum class JpegKind { Progressive, Arithmetic, Cmyk, AdobeCmyk };
// `pixels` must hold w * h * 3 bytes of RGB, or w * h * 4 of CMYK for the two ink kinds; the size
// is not checked.
std::vector<uint8_t> jpegOf(JpegKind kind, int w, int h, const std::vector<uint8_t>& pixels) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager has to be in place before the compressor is created, as creation itself
    // may report errors. The standard one ends the process on a fatal error, so there is no
    // failure result to handle here.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The library allocates the buffer and stores its address and length in these two variables,
    // so both must outlive the compression.
    jpeg_mem_dest(&c, &out, &size);
    const bool cmyk = kind == JpegKind::Cmyk || kind == JpegKind::AdobeCmyk;
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = cmyk ? 4 : 3;
    c.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // Derives its settings from the input colour space and overwrites earlier ones, so it comes
    // after the fields above and before the choices below.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    if (cmyk) {
        jpeg_set_colorspace(&c, JCS_CMYK);
        // Set after jpeg_set_colorspace, which turns the marker on for CMYK and would undo the
        // choice.
        c.write_Adobe_marker = kind == JpegKind::AdobeCmyk;
    }
    // Builds its scan list from the components and colour space, so those must be final by now.
    if (kind == JpegKind::Progressive) jpeg_simple_progression(&c);
    if (kind == JpegKind::Arithmetic) c.arith_code = TRUE;
    jpeg_start_compress(&c, TRUE);
    const size_t stride = size_t(w) * size_t(c.input_components);
    // The library advances next_scanline with each row written, which is what ends the loop.
    while (c.next_scanline < c.image_height) {
        // The row type isn't const, though the compressor just reads from it.
        JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + c.next_scanline * stride;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // Copied after finishing, when `out` and `size` have their final values, and before the buffer
    // is freed.
    std::vector<uint8_t> bytes(out, out + size);
    // Destroying the compressor leaves the memory destination's buffer to the caller. It came from
    // malloc, hence free.
    std::free(out);
    return bytes;
}
}  // namespace

// All four files show the same flat colour, so one set of expected values serves them and
// compression adds little error.
TEST(Image, ReadsProgressiveArithmeticAndCmykJpegs) {
    const int w = 16, h = 8;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200, rgb[i + 1] = 100, rgb[i + 2] = 40;
    // the same colour in ink: plain CMYK (255 is full ink), and inverted as files with the Adobe marker keep it
    std::vector<uint8_t> ink(size_t(w) * h * 4), inverted(ink.size());
    for (size_t i = 0; i < ink.size(); i += 4) {
        // Black takes the darkness all channels share: the brightest one is 200, so k = 55. The
        // others are scaled by 200, giving c = 0, m = 255 - 127 = 128 and y = 255 - 51 = 204.
        // Going back, (255 - m) * (255 - k) / 255 = 127 * 200 / 255, about 100, which is the
        // green.
        const uint8_t k = 255 - 200;
        const uint8_t c = uint8_t(255 - 200 * 255 / 200), m = uint8_t(255 - 100 * 255 / 200), y = uint8_t(255 - 40 * 255 / 200);
        const uint8_t v[4] = {c, m, y, k};
        for (int j = 0; j < 4; ++j) ink[i + size_t(j)] = v[j], inverted[i + size_t(j)] = uint8_t(255 - v[j]);
    }
    struct Case { const char* what; std::vector<uint8_t> jpeg; };
    const Case cases[] = {
        {"progressive", jpegOf(JpegKind::Progressive, w, h, rgb)},
        {"arithmetic coding", jpegOf(JpegKind::Arithmetic, w, h, rgb)},
        {"CMYK", jpegOf(JpegKind::Cmyk, w, h, ink)},
        {"CMYK with the Adobe marker", jpegOf(JpegKind::AdobeCmyk, w, h, inverted)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image img;
        ASSERT_TRUE(img.initWithImageData(c.jpeg));
        EXPECT_EQ(img.getPixelFormat(), PixelFormat::RGB888);
        ASSERT_EQ(img.getWidth(), w);
        // Column 8 of row 4, at byte (4 * 16 + 8) * 3 = 216.
        const uint8_t* p = img.getData() + (size_t(4) * w + 8) * 3;  // a pixel inside
        EXPECT_NEAR(p[0], 200, 6);
        EXPECT_NEAR(p[1], 100, 6);
        EXPECT_NEAR(p[2], 40, 6);
    }
}

// A known but unsupported format should be named in the log, which tells the user more than a
// general decode error.
TEST(Image, OtherKindsOfPictureAreRefusedByName) {
    struct Case { const char* what; std::string bytes; const char* named; };
    // The strings given an explicit length contain zero bytes; built from the bare literal they
    // would end at the first one.
    const Case cases[] = {
        {"GIF", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", "GIF picture"},
        {"WebP", std::string("RIFF\x1a\0\0\0WEBPVP8L", 16), "WebP picture"},
        {"BMP", std::string("BM") + std::string(60, '\0'), "BMP picture"},
        {"TIFF", std::string("II*\0\x08\0\0\0", 8), "TIFF picture"},
        {"KTX", "\xABKTX 11\xBB\r\n\x1A\n", "KTX texture"},
        {"PVR", std::string("PVR\x03") + std::string(60, '\0'), "PVR texture"},
        {"PKM", "PKM 10\0\0\0\x10\0\x10", "ETC texture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ndtest::LogCapture logs;
        Image img;
        EXPECT_FALSE(img.initWithImageData(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()));
        EXPECT_TRUE(logs.contains(c.named));
    }
}

// Each case must fail, leave the image empty and log something. The wording of the message is left
// open here.
TEST(Image, BrokenDataIsAnErrorNotACrash) {
    Image ok;
    auto px = gradient(40, 30, 4);
    ASSERT_TRUE(ok.initWithRawData(px.data(), px.size(), 40, 30, PixelFormat::RGBA8888));
    const auto png = ok.encodePNG();
    const auto jpg = ok.encodeJPEG();

    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"not a picture", {'h', 'e', 'l', 'l', 'o', 0, 1, 2, 3, 4, 5}});
    // 8 leaves just the signature, 20 stops inside IHDR and 33 right after it (8 + 4 + 4 + 13 +
    // 4). The closing chunk takes 12 bytes, so size - 13 also takes a byte from the chunk before
    // it, and size - 1 loses one byte of the last CRC.
    for (size_t cut : {size_t(8), size_t(20), size_t(33), png.size() / 2, png.size() - 13, png.size() - 1})
        cases.push_back({"png cut at " + std::to_string(cut), {png.begin(), png.begin() + long(cut)}});
    // 3 stops inside the second marker, and size - 2 removes just the end marker: even with its
    // pixel data complete, such a file counts as broken.
    for (size_t cut : {size_t(3), size_t(100), jpg.size() / 2, jpg.size() - 2})
        cases.push_back({"jpeg cut at " + std::to_string(cut), {jpg.begin(), jpg.begin() + long(cut)}});
    {   // flipped bits in the compressed pixels: the CRC no longer matches
        auto bad = png;
        bad[png.size() / 2] ^= 0x55;
        cases.push_back({"png bad crc", bad});
    }
    {   // damaged entropy-coded data in the middle of the JPEG
        auto bad = jpg;
        // In entropy-coded data 0xff introduces a marker, so this run can't be read as pixels.
        for (size_t i = jpg.size() / 2; i < jpg.size() / 2 + 40; ++i) bad[i] = 0xff;
        cases.push_back({"jpeg damaged", bad});
    }
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ndtest::LogCapture logs;
        // A fresh image for each case, so that isEmpty() speaks about this decode and not an
        // earlier one.
        Image img;
        EXPECT_FALSE(img.initWithImageData(bytes.data(), bytes.size()));
        EXPECT_TRUE(img.isEmpty());
        EXPECT_FALSE(logs.lines().empty());
    }
}

// The logged reason matters as much as the refusal: these files are also broken in other ways, so
// the message shows that the size was what stopped them.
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
        // 0 means not found. The file begins with its start marker, so a frame header can't be at
        // 0, and the search begins at 2.
        size_t sof = 0;
        for (size_t i = 2; i + 9 < jpg.size(); ++i)
            if (jpg[i] == 0xff && jpg[i + 1] == 0xc0) { sof = i; break; }
        ASSERT_NE(sof, 0u);
        // After the marker come two length bytes and one precision byte, so height is at offset 5
        // and width at 7, both big-endian: 0x4e20 = 20000.
        jpg[sof + 5] = 0x4e; jpg[sof + 6] = 0x20;  // height 20000
        jpg[sof + 7] = 0x4e; jpg[sof + 8] = 0x20;  // width 20000
        ndtest::LogCapture logs;
        Image img;
        EXPECT_FALSE(img.initWithImageData(jpg));
        EXPECT_TRUE(logs.contains("larger than allowed"));
    }
    {   // the cap is adjustable
        // The limit is inclusive: 10x10 is exactly 100 pixels and passes, 20x20 is 400 and
        // doesn't. The 1200 bytes in px are more than the 300 the small image needs, which is
        // accepted.
        Image::setMaxPixelCount(100);
        auto px = gradient(20, 20, 3);
        Image img, big;
        ASSERT_TRUE(img.initWithRawData(px.data(), px.size(), 10, 10, PixelFormat::RGB888));
        EXPECT_FALSE(big.initWithRawData(px.data(), px.size(), 20, 20, PixelFormat::RGB888));
        auto png = img.encodePNG();
        ASSERT_TRUE(img.initWithImageData(png));
        // One less, and the very file that just loaded is refused, so the cap applies to decoding
        // as well as to raw data.
        Image::setMaxPixelCount(99);
        EXPECT_FALSE(img.initWithImageData(png));
        // The cap outlives this test; left at 99 it would refuse the 16x16 pictures used further
        // on.
        Image::setMaxPixelCount(Image::kDefaultMaxPixels);
    }
}

TEST(Image, SavesByExtensionAndReadsBack) {
    auto dir = ndtest::testFolder();
    auto px = gradient(16, 16, 4);
    Image img;
    ASSERT_TRUE(img.initWithRawData(px.data(), px.size(), 16, 16, PixelFormat::RGBA8888));
    struct Case { const char* name; Image::FileType type; PixelFormat format; };
    // The extension selects the encoder, and "b.JPG" shows that its case doesn't matter. JPEG
    // loses the alpha, hence RGB888.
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
        // After a successful save nothing may be left under the target's name with ".part" added.
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    }
    Image rgb;
    ASSERT_TRUE(img.saveToFile((dir / "d.png").string(), /*asRGB=*/true));
    ASSERT_TRUE(rgb.initWithImageFile((dir / "d.png").string()));
    EXPECT_EQ(rgb.getPixelFormat(), PixelFormat::RGB888);

    ndtest::LogCapture logs;
    // An extension without an encoder fails, and so does a folder that doesn't exist: saving
    // doesn't create it.
    EXPECT_FALSE(img.saveToFile((dir / "e.bmp").string()));
    EXPECT_FALSE(img.saveToFile((dir / "missing-folder" / "f.png").string()));
    Image none;
    EXPECT_FALSE(none.initWithImageFile((dir / "absent.png").string()));
    // The failed load left `none` empty, and an empty image can't be saved.
    EXPECT_FALSE(none.saveToFile((dir / "g.png").string()));
}

// Files store colour that is not multiplied by alpha, so the encoder has to divide it out first.
TEST(Image, PremultipliedPixelsAreWrittenStraight) {
    const uint8_t px[] = {100, 50, 0, 128, 0, 0, 0, 0};
    Image img;
    ASSERT_TRUE(img.initWithRawData(px, sizeof px, 2, 1, PixelFormat::RGBA8888, true));
    EXPECT_TRUE(img.isPremultipliedAlpha());
    Image back;
    ASSERT_TRUE(back.initWithImageData(img.encodePNG()));
    EXPECT_FALSE(back.isPremultipliedAlpha());
    // 100 * 255 / 128 = 199.2 gives 199 and 50 * 255 / 128 = 99.6 gives 100, so the division
    // rounds to nearest. The pixel with alpha 0 stays all zero, where a plain division would
    // divide by zero.
    EXPECT_EQ(back.pixels(), (std::vector<uint8_t>{199, 100, 0, 128, 0, 0, 0, 0}));

    // A JPEG drops the alpha but keeps the colour as meant, not darkened by it.
    const uint8_t half[] = {100, 50, 0, 128};
    std::vector<uint8_t> flat;
    // 64 equal pixels fill one 8x8 block with a flat colour, which keeps the compression error
    // within 3.
    for (int i = 0; i < 64; ++i) flat.insert(flat.end(), half, half + 4);
    Image tile;
    ASSERT_TRUE(tile.initWithRawData(flat.data(), flat.size(), 8, 8, PixelFormat::RGBA8888, true));
    Image jpeg;
    ASSERT_TRUE(jpeg.initWithImageData(tile.encodeJPEG(100)));
    // Converted to a known four-byte layout so the channel indices hold whatever format the
    // decoder chose. Without the division, red would be near 100 instead of 199.
    auto rgba = jpeg.toRGBA8888();
    EXPECT_NEAR(rgba[0], 199, 3);
    EXPECT_NEAR(rgba[1], 100, 3);
    EXPECT_NEAR(rgba[2], 0, 3);
}
