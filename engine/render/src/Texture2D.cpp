/*
 * Keeps a picture in memory as packed 32-bit pixels. Each init method checks the size, fills
 * _pixels and calls touch last; pixelAt and newImage read them back. initWithImage multiplies
 * colour by alpha and newImage divides it out again, while initWithPixels and initBlank store what
 * they are given.
 */
#include "engine/render/Texture2D.h"

#include <atomic>
#include <bit>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Image.h"

namespace engine {

// pack puts red in the lowest byte. On a little-endian machine the bytes then lie in memory as r,
// g, b, a, which the memcpy in initWithPixels relies on.
static_assert(std::endian::native == std::endian::little, "pixel packing assumes a little-endian machine");

uint32_t Texture2D::nextRevision() {
    // Relaxed order is enough: the numbers must differ, but they publish no other data. The first
    // one is 1.
    static std::atomic<uint32_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool Texture2D::checkSize(int width, int height) const {
    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide) {
        log("Texture2D: invalid size %dx%d", width, height);
        return false;
    }
    return true;
}

bool Texture2D::initWithImage(const Image* image) {
    if (!image || image->isEmpty()) {
        log("Texture2D: no image to take pixels from");
        return false;
    }
    if (!checkSize(image->getWidth(), image->getHeight())) return false;
    const auto rgba = image->toRGBA8888();
    _width = image->getWidth();
    _height = image->getHeight();
    _pixels.resize(size_t(_width) * size_t(_height));
    const uint8_t* s = rgba.data();
    for (size_t i = 0; i < _pixels.size(); ++i, s += 4) {
        unsigned a = s[3];
        // Divides by 255 with rounding, using shifts. For c = 200 and a = 128, v is 25728, and
        // (25728 + 100) >> 8 gives 100.
        auto pm = [a](unsigned c) { unsigned v = c * a + 128; return uint8_t((v + (v >> 8)) >> 8); };
        _pixels[i] = a == 255 ? pack(s[0], s[1], s[2], 255) : pack(pm(s[0]), pm(s[1]), pm(s[2]), uint8_t(a));
    }
    touch();
    return true;
}

// rgba must hold width * height * 4 bytes, with colour already multiplied by alpha if it is to
// match initWithImage.
bool Texture2D::initWithPixels(const uint8_t* rgba, int width, int height) {
    if (!rgba || !checkSize(width, height)) return false;
    _width = width;
    _height = height;
    _pixels.resize(size_t(width) * size_t(height));
    std::memcpy(_pixels.data(), rgba, _pixels.size() * 4);
    touch();
    return true;
}

bool Texture2D::initBlank(int width, int height, Color4B fill) {
    if (!checkSize(width, height)) return false;
    _width = width;
    _height = height;
    _pixels.assign(size_t(width) * size_t(height), pack(fill.r, fill.g, fill.b, fill.a));
    touch();
    return true;
}

Color4B Texture2D::pixelAt(int x, int row) const {
    if (x < 0 || row < 0 || x >= _width || row >= _height) return Color4B(0, 0, 0, 0);
    uint32_t p = _pixels[size_t(row) * size_t(_width) + size_t(x)];
    return Color4B(uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24));
}

Image* Texture2D::newImage(bool topDown) const {
    if (_pixels.empty()) return nullptr;
    std::vector<uint8_t> out(_pixels.size() * 4);
    for (int y = 0; y < _height; ++y) {
        // With topDown the rows are reversed: output row 0 comes from the last stored row.
        int srcRow = topDown ? _height - 1 - y : y;
        const uint32_t* s = _pixels.data() + size_t(srcRow) * size_t(_width);
        uint8_t* d = out.data() + size_t(y) * size_t(_width) * 4;
        for (int x = 0; x < _width; ++x, d += 4) {
            uint32_t p = s[x];
            unsigned a = p >> 24;
            d[3] = uint8_t(a);
            for (int c = 0; c < 3; ++c) {
                unsigned v = (p >> (8 * c)) & 0xff;
                // Rounding can lose a step: 200 at alpha 128 was stored as 100 and returns as 199.
                // The cap at 255 handles colours above their alpha, and alpha 0 has no colour to
                // recover.
                d[c] = a == 255 ? uint8_t(v) : a == 0 ? 0 : uint8_t(std::min(255u, (v * 255u + a / 2) / a));
            }
        }
    }
    // The caller owns the returned image and must release it.
    auto* img = new Image();
    if (!img->initWithRawData(out.data(), out.size(), _width, _height, PixelFormat::RGBA8888)) {
        img->release();
        return nullptr;
    }
    return img;
}

}  // namespace engine
