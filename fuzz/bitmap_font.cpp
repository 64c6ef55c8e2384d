// Bitmap-font text (.fnt): the parser and the layout of a line of text in whatever font it reads.
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        engine::setLogSink([](const std::string&) {});
        // a page the fonts can name: "p.png", 16 x 16, already in the texture cache
        std::string px(16 * 16 * 4, '\x7f');
        auto* img = new engine::Image();
        img->initWithRawData(reinterpret_cast<const uint8_t*>(px.data()), px.size(), 16, 16,
                             engine::PixelFormat::RGBA8888);
        engine::TextureCache::getInstance()->addImage(img, "p.png");
        img->release();
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::BitmapFont* font = engine::BitmapFont::fromFntText(text, "");
    if (font) {
        engine::TextBitmap out;
        font->renderText("AB 1\n2\xc3\xa9x" + text.substr(0, 16), engine::TextHAlignment::CENTER,
                         engine::TextVAlignment::CENTER, engine::Size(0, 0), out);
    }
    engine::AutoreleasePool::current().clear();
    return 0;
}
