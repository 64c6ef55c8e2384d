#include "SoundLength.h"

#include <cstring>

namespace engine::audio_detail {

namespace {

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]); }

// RIFF WAVE: the data chunk's size over the format chunk's byte rate.
double wavLength(const std::vector<uint8_t>& b) {
    uint32_t byteRate = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t size = le32(&b[at + 4]);
        const uint8_t* id = &b[at];
        if (std::memcmp(id, "fmt ", 4) == 0 && size >= 16 && at + 8 + 16 <= b.size()) {
            byteRate = le32(&b[at + 8 + 8]);
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (byteRate == 0) return -1;
            const size_t available = b.size() - (at + 8);
            return double(size < available ? size : available) / byteRate;  // a cut file plays what it has
        }
        // Chunks are padded to even sizes; counted in size_t, so a size near 4 GiB moves past the end
        // rather than wrapping round to the same chunk.
        at += 8 + size_t(size) + (size & 1);
    }
    return -1;
}

// MPEG audio frames one after another: each header gives its samples, sample rate and length.
double mpegLength(const std::vector<uint8_t>& b) {
    size_t at = 0;
    if (b.size() >= 10 && std::memcmp(b.data(), "ID3", 3) == 0) {
        const size_t tag = size_t(b[6] & 0x7F) << 21 | size_t(b[7] & 0x7F) << 14 | size_t(b[8] & 0x7F) << 7 | (b[9] & 0x7F);
        at = 10 + tag + ((b[5] & 0x10) ? 10 : 0);
    }
    static const int kBitrates[2][3][15] = {
        // MPEG-1: layer I, II, III (kbit/s)
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        // MPEG-2 and 2.5
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int kRates[3] = {44100, 48000, 32000};
    double seconds = 0;
    int frames = 0;
    while (at + 4 <= b.size()) {
        const uint32_t h = be32(&b[at]);
        const int version = (h >> 19) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
        const int layer = 4 - int((h >> 17) & 3);  // 1, 2 or 3
        const int bitrateIndex = (h >> 12) & 15, rateIndex = (h >> 10) & 3;
        if ((h & 0xFFE00000u) != 0xFFE00000u || version == 1 || layer == 4 || bitrateIndex == 0 ||
            bitrateIndex == 15 || rateIndex == 3)
            break;  // the frames end here (a tag at the end, or junk)
        const bool mpeg1 = version == 3;
        const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
        const int bitrate = kBitrates[mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
        const int padding = (h >> 9) & 1;
        int samples = 0;
        size_t length = 0;
        if (layer == 1) {
            samples = 384;
            length = size_t((12 * bitrate / rate + padding) * 4);
        } else {
            samples = (layer == 3 && !mpeg1) ? 576 : 1152;
            length = size_t(samples / 8 * bitrate / rate + padding);
        }
        seconds += double(samples) / rate;
        ++frames;
        at += length;
    }
    return frames > 0 ? seconds : -1;
}

}  // namespace

double soundLength(const std::vector<uint8_t>& bytes) {
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(&bytes[8], "WAVE", 4) == 0)
        return wavLength(bytes);
    return mpegLength(bytes);
}

}  // namespace engine::audio_detail
