// Feeds arbitrary bytes to the coloring card readers: as a mask plist (the sheet cards' region table),
// as a sheet's frame count, and as a gray index image of either kind. They must refuse or read, never
// crash, and an index map must hold one region byte per pixel with no region past the table.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "RestPlace/ColorinCardData.h"
#include "engine/core/Log.h"
#include "engine/core/Plist.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        engine::Image::setMaxPixelCount(1024ull * 1024ull);
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const uint8_t kind = data[0];
    ++data;
    --size;
    if (kind & 1) {
        engine::Value root;
        if (!engine::plist::parse(std::string(reinterpret_cast<const char*>(data), size), root) ||
            root.getType() != engine::Value::Type::MAP)
            return 0;
        ColorinCardData::XianMask mask;
        std::string error;
        if (ColorinCardData::readXianMask(root.asValueMap(), mask, error)) {
            for (uint8_t region : mask.grayToRegion)
                if (region > mask.regionFrames.size() || region > ColorinCardData::kMaxRegions) std::abort();
        }
        if (ColorinCardData::countSheetFrames(root.asValueMap()) < 0) std::abort();
        return 0;
    }
    engine::Image image;
    if (!image.initWithImageData(data, size)) return 0;
    std::array<uint8_t, 256> table = ColorinCardData::divisionTable();
    if (kind & 2)
        for (size_t v = 0; v < table.size(); ++v) table[v] = uint8_t((v * 7) % 31);
    std::vector<uint8_t> map;
    if (!ColorinCardData::buildGrayIndex(image, table, map)) return 0;
    if (map.size() != size_t(image.getWidth()) * size_t(image.getHeight())) std::abort();
    for (uint8_t region : map)
        if (region > 51 && !(kind & 2)) std::abort();
    return 0;
}
