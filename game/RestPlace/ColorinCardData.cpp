/*
 * Turns decoded plist dicts and images into the tables used to find a tapped region. A card's
 * gray-to-region table comes from its mask through readXianMask or from divisionTable, and
 * buildGrayIndex then applies it to the gray image, so the table must be ready first. Nothing is
 * kept between calls; results go into the caller's objects.
 */
#include "RestPlace/ColorinCardData.h"

#include "engine/core/Log.h"
#include "engine/render/Image.h"

namespace ColorinCardData {

using engine::Value;
using engine::ValueMap;

namespace {

// The pointer looks into `map`, so it is good only while the map lives unchanged. Null tells a
// missing key from a present but empty value.
const Value* member(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

bool text(const ValueMap& map, const char* key, std::string& out) {
    const Value* v = member(map, key);
    if (!v || v->getType() != Value::Type::STRING) return false;
    out = v->asString();
    return true;
}

}  // namespace

bool readXianMask(const ValueMap& mask, XianMask& out, std::string& error) {
    out = XianMask();
    const Value* data = member(mask, "data");
    if (!data || data->getType() != Value::Type::MAP) return error = "no \"data\" dict", false;
    const ValueMap& d = data->asValueMap();
    if (!text(d, "Center", out.center)) return error = "no \"Center\" frame name", false;
    if (!text(d, "top", out.top)) return error = "no \"top\" frame name", false;
    const Value* regions = member(d, "file_name_gray");
    if (!regions || regions->getType() != Value::Type::VECTOR) return error = "no \"file_name_gray\" array", false;
    const auto& list = regions->asValueVector();
    for (size_t i = 0; i < list.size(); ++i) {
        const int region = int(i) + 1;
        // The empty name goes in before any check, so an entry skipped below still takes its
        // place: if entry 2 is bad, entry 3 stays region 3.
        out.regionFrames.emplace_back();
        if (list[i].getType() != Value::Type::MAP) {
            engine::log("coloring card: region %d is not a dict", region);
            continue;
        }
        const ValueMap& entry = list[i].asValueMap();
        std::string name;
        if (!text(entry, "name", name) || name.empty()) {
            engine::log("coloring card: region %d has no frame name", region);
            continue;
        }
        const Value* grayValue = member(entry, "gray");
        // A missing gray becomes -1 and falls to the range check below.
        const int gray = grayValue ? grayValue->asInt() : -1;
        if (gray < 0 || gray > 255) {
            engine::log("coloring card: region %d has no gray value from 0 to 255", region);
            continue;
        }
        if (region > kMaxRegions) {
            engine::log("coloring card: region %d is past the %d regions a gray map holds", region, kMaxRegions);
            continue;
        }
        out.regionFrames.back() = name;
        out.grayToRegion[size_t(gray)] = uint8_t(region);
    }
    return true;
}

int countSheetFrames(const ValueMap& sheet) {
    const Value* frames = member(sheet, "frames");
    return frames && frames->getType() == Value::Type::MAP ? int(frames->asValueMap().size()) : 0;
}

std::array<uint8_t, 256> divisionTable() {
    std::array<uint8_t, 256> t{};
    // Five neighbouring values share a region: 0 to 4 give 0 (none), 5 to 9 give 1, and 255 gives
    // 51, the highest.
    for (int v = 0; v < 256; ++v) t[size_t(v)] = uint8_t(v / 5);
    return t;
}

bool buildGrayIndex(const engine::Image& image, const std::array<uint8_t, 256>& table, std::vector<uint8_t>& out) {
    out.clear();
    if (image.isEmpty()) return false;
    const size_t count = size_t(image.getWidth()) * size_t(image.getHeight());
    const size_t step = size_t(image.getBytesPerPixel());
    // The loop below reads a byte at i * step for each pixel, so a short buffer is refused here,
    // with `out` left empty.
    if (image.getDataLen() < count * step) return false;
    out.resize(count);
    const uint8_t* px = image.getData();
    for (size_t i = 0; i < count; ++i) out[i] = table[px[i * step]];
    return true;
}

}  // namespace ColorinCardData
