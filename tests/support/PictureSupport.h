#pragma once
// Pictures made in memory for tests of suites that link engine::render. Header only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

namespace ndtest {

/// The RGBA bytes of a w x h picture of one colour, rows from the top.
inline std::vector<uint8_t> solidPixels(int w, int h, engine::Color4B c) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return px;
}

/// Registers a w x h picture of one colour under `name` in the texture cache.
inline void makePicture(const std::string& name, int w, int h, engine::Color4B c = engine::Color4B(200, 80, 80, 255)) {
    std::vector<uint8_t> px = solidPixels(w, h, c);
    engine::RefPtr<engine::Image> img = engine::Image::create();
    img->initWithRawData(px.data(), px.size(), w, h, engine::PixelFormat::RGBA8888);
    engine::TextureCache::getInstance()->addImage(img.get(), name);
}

}  // namespace ndtest
