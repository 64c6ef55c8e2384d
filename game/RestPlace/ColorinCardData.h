#pragma once
// Reading a coloring card's files: the mask plist of the sheet cards (which frame is the picture, which
// the line art, and the gray value of every region), the count of numbered region frames of a sheet,
// and the gray index map of a gray image (one byte a pixel, row by row from the top, 0 for no region).
// Plain functions over already decoded data, so that tools and tests can run them on any input.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace engine {
class Image;
}

namespace ColorinCardData {

/// What a sheet card's mask plist says.
struct XianMask {
    std::string center;                     ///< frame drawn into the colour layer before any fill
    std::string top;                        ///< frame of the line art
    std::vector<std::string> regionFrames;  ///< region k (from 1) is entry k - 1
    /// Region number of each gray value (0: none). A later entry with the same gray wins.
    std::array<uint8_t, 256> grayToRegion{};
};

/// Regions a gray index map can tell apart (one byte a pixel).
constexpr int kMaxRegions = 255;

/// Reads the mask dict ("data" holding "Center", "top" and "file_name_gray", an array of dicts with
/// "gray" and "name"). False with the reason when the dict is not of that shape. Entries that cannot
/// be used (a gray outside 0..255, a region past kMaxRegions, no frame name) are left out with a log
/// line; their regions keep their number and stay empty.
bool readXianMask(const engine::ValueMap& mask, XianMask& out, std::string& error);

/// The number of entries of a sheet's "frames" dict (0 when there is none).
int countSheetFrames(const engine::ValueMap& sheet);

/// The region of each first-channel value of a numbered-region gray image: value / 5.
std::array<uint8_t, 256> divisionTable();

/// The gray index map of `image`: for every pixel, table[first channel], whatever the image's pixel
/// format (grey, grey + alpha, RGB, RGBA). False when the image is empty.
bool buildGrayIndex(const engine::Image& image, const std::array<uint8_t, 256>& table, std::vector<uint8_t>& out);

}  // namespace ColorinCardData
