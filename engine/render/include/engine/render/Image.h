#pragma once
// Decoded pictures: PNG and JPEG in and out.
//
// An Image keeps its pixels in the layout of the file it came from (grey, grey+alpha, RGB or RGBA,
// 8 bits a channel, straight alpha); palette and low-bit-depth files are expanded and 16-bit files
// reduced to 8 bits, a transparent colour key becomes alpha, interlaced files are read whole. JPEG:
// baseline, progressive and arithmetic-coded, grey, colour, and CMYK (made RGB). Other kinds of picture
// (GIF, WebP, BMP, TIFF, GPU textures) are refused with their kind named. The EXIF orientation of a
// camera photo is not applied: the game reads only its own pictures. Textures convert to premultiplied
// RGBA when they take an Image.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

enum class PixelFormat : uint8_t {
    I8,        ///< grey
    AI88,      ///< grey + alpha
    RGB888,
    RGBA8888,
};

/// Bytes a pixel of the format takes (1, 2, 3 or 4).
int bytesPerPixel(PixelFormat format);

class Image : public Ref {
public:
    enum class FileType { UNKNOWN, PNG, JPEG };

    Image() = default;
    ~Image() override = default;

    static Image* create() { return createObject<Image>(); }
    bool init() { return true; }

    /// Decodes PNG or JPEG data (recognised by its signature). On failure the image is left empty,
    /// the reason is logged and false is returned.
    bool initWithImageData(const uint8_t* data, size_t length);
    bool initWithImageData(const std::vector<uint8_t>& data) { return initWithImageData(data.data(), data.size()); }
    /// Reads and decodes a file by its path as given (no search-path lookup).
    bool initWithImageFile(const std::string& path);
    /// Takes a copy of tightly packed pixels (rows top-down, `width * bytesPerPixel` bytes each).
    bool initWithRawData(const uint8_t* pixels, size_t length, int width, int height, PixelFormat format,
                         bool premultipliedAlpha = false);

    bool isEmpty() const { return _width == 0; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    PixelFormat getPixelFormat() const { return _format; }
    int getBytesPerPixel() const { return bytesPerPixel(_format); }
    int getBitPerPixel() const { return getBytesPerPixel() * 8; }
    bool hasAlpha() const { return _format == PixelFormat::AI88 || _format == PixelFormat::RGBA8888; }
    /// True only for images made from premultiplied pixels (a render target's copy is not).
    bool isPremultipliedAlpha() const { return _premultiplied; }
    /// The file type the image was decoded from (UNKNOWN for raw data).
    FileType getFileType() const { return _fileType; }

    /// Rows top-down, tightly packed.
    const uint8_t* getData() const { return _pixels.data(); }
    uint8_t* getData() { return _pixels.data(); }
    size_t getDataLen() const { return _pixels.size(); }
    const std::vector<uint8_t>& pixels() const { return _pixels; }

    /// The pixels as straight-alpha RGBA8888, whatever the stored format.
    std::vector<uint8_t> toRGBA8888() const;

    /// Encodes as PNG in the stored format (premultiplied pixels are written straight).
    std::vector<uint8_t> encodePNG() const;
    /// Encodes as JPEG (alpha is dropped; grey stays grey). quality 1..100.
    std::vector<uint8_t> encodeJPEG(int quality = 90) const;
    /// Writes PNG or JPEG chosen by the extension (.png, .jpg, .jpeg; case-insensitive).
    /// With `asRGB` an image with alpha is written without it. The file appears atomically.
    bool saveToFile(const std::string& path, bool asRGB = false) const;

    /// What a file's first bytes say it is.
    static FileType detectFileType(const uint8_t* data, size_t length);

    /// Decoding refuses pictures with more pixels than this (or a side longer than 16384).
    static constexpr uint64_t kDefaultMaxPixels = 4096ull * 4096ull;
    static void setMaxPixelCount(uint64_t pixels);
    static uint64_t getMaxPixelCount();
    static constexpr int kMaxSide = 16384;

private:
    void clear();
    bool decodePNG(const uint8_t* data, size_t length);
    bool decodeJPEG(const uint8_t* data, size_t length);

    int _width = 0, _height = 0;
    PixelFormat _format = PixelFormat::RGBA8888;
    bool _premultiplied = false;
    FileType _fileType = FileType::UNKNOWN;
    std::vector<uint8_t> _pixels;
};

}  // namespace engine
