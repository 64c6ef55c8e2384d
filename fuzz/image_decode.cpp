// Feeds arbitrary bytes to the picture decoder: it must refuse or decode, never crash or overrun.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        engine::Image::setMaxPixelCount(2048ull * 2048ull);
        return true;
    }();
    (void)quiet;
    engine::Image img;
    if (img.initWithImageData(data, size)) {
        // touch every byte so out-of-bounds sizes show
        size_t expect = size_t(img.getWidth()) * img.getHeight() * img.getBytesPerPixel();
        if (img.getDataLen() != expect) std::abort();
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < img.getDataLen(); ++i) sum = sum + img.getData()[i];
        auto rgba = img.toRGBA8888();
        if (rgba.size() != size_t(img.getWidth()) * img.getHeight() * 4) std::abort();
    }
    return 0;
}
