#include "SoundLength.h"

#include <cstring>

namespace engine::audio_detail {

namespace {

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint64_t le64(const uint8_t* p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]); }

double refuse(std::string* why, const char* what) {
    if (why) *why = what;
    return -1;
}

// RIFF WAVE (and RF64, its form for files past 4 GiB): the data chunk's size over the format chunk's
// byte rate; for a compressed format with a "fact" chunk, its sample count over the sample rate.
double wavLength(const std::vector<uint8_t>& b, bool rf64, std::string* why) {
    uint32_t byteRate = 0, sampleRate = 0, factSamples = 0;
    uint16_t format = 0;
    bool haveFact = false;
    uint64_t bigDataSize = 0;  // RF64: the data chunk's size, from the "ds64" chunk
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t size = le32(&b[at + 4]);
        const uint8_t* id = &b[at];
        const uint8_t* body = &b[at + 8];
        const size_t inFile = b.size() - (at + 8);
        if (std::memcmp(id, "fmt ", 4) == 0 && size >= 16 && inFile >= 16) {
            format = le16(body);
            sampleRate = le32(body + 4);
            byteRate = le32(body + 8);
            // the extensible form names its real format in the first two bytes of its sub-format
            if (format == 0xFFFE && size >= 40 && inFile >= 40) format = le16(body + 24);
            if (byteRate == 0 && (format == 1 || format == 3)) byteRate = sampleRate * le16(body + 12);
        } else if (std::memcmp(id, "fact", 4) == 0 && size >= 4 && inFile >= 4) {
            factSamples = le32(body);
            haveFact = true;
        } else if (rf64 && std::memcmp(id, "ds64", 4) == 0 && size >= 16 && inFile >= 16) {
            bigDataSize = le64(body + 8);
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (format != 1 && format != 3 && haveFact && sampleRate > 0) return double(factSamples) / sampleRate;
            if (byteRate == 0) return refuse(why, "a WAV file without a usable format chunk before its data");
            const uint64_t declared = rf64 && size == 0xFFFFFFFFu ? bigDataSize : size;
            return double(declared < inFile ? declared : inFile) / byteRate;  // a cut file plays what it has
        }
        // Chunks are padded to even sizes; counted in size_t, so a size near 4 GiB moves past the end
        // rather than wrapping round to the same chunk.
        at += 8 + size_t(size) + (size & 1);
    }
    return refuse(why, "a WAV file without a data chunk");
}

// Ogg (Vorbis or Opus): the granule position of the stream's last page is its last sample; the first
// page's header packet gives the rate (Opus always counts at 48 kHz, less its pre-skip).
double oggLength(const std::vector<uint8_t>& b, std::string* why) {
    size_t at = 0;
    uint32_t serial = 0, rate = 0;
    uint64_t skip = 0, last = 0;
    bool first = true, haveGranule = false;
    while (at + 27 <= b.size() && std::memcmp(&b[at], "OggS", 4) == 0 && b[at + 4] == 0) {
        const size_t segments = b[at + 26];
        if (at + 27 + segments > b.size()) break;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += b[at + 27 + i];
        const size_t data = at + 27 + segments;
        if (data + body > b.size()) break;  // a cut page: what came before still counts
        const uint64_t granule = le64(&b[at + 6]);
        if (first) {
            serial = le32(&b[at + 14]);
            const uint8_t* p = &b[data];
            if (body >= 16 && std::memcmp(p, "\x01vorbis", 7) == 0) {
                rate = le32(p + 12);
            } else if (body >= 19 && std::memcmp(p, "OpusHead", 8) == 0) {
                rate = 48000;
                skip = le16(p + 10);
            } else {
                return refuse(why, "an Ogg stream that is neither Vorbis nor Opus");
            }
            if (rate == 0) return refuse(why, "an Ogg Vorbis stream with a sample rate of 0");
            first = false;
        } else if (le32(&b[at + 14]) == serial && granule != ~uint64_t(0)) {
            last = granule;
            haveGranule = true;
        }
        at = data + body;
    }
    if (first) return refuse(why, "a broken Ogg file");
    if (!haveGranule) return refuse(why, "an Ogg file without an audio page");
    return double(last > skip ? last - skip : 0) / rate;
}

// FLAC: the total sample count and the sample rate of its STREAMINFO block.
double flacLength(const std::vector<uint8_t>& b, size_t at, std::string* why) {
    if (b.size() < at + 8 + 34 || (b[at + 4] & 0x7F) != 0)
        return refuse(why, "a FLAC file without its stream information");
    const uint8_t* s = &b[at + 8];
    const uint32_t rate = uint32_t(s[10]) << 12 | uint32_t(s[11]) << 4 | s[12] >> 4;
    const uint64_t samples = uint64_t(s[13] & 0x0F) << 32 | be32(s + 14);
    if (rate == 0 || samples == 0) return refuse(why, "a FLAC file that does not say how many samples it holds");
    return double(samples) / rate;
}

// MPEG audio frames one after another: each header gives its samples, sample rate and length.
double mpegLength(const std::vector<uint8_t>& b, size_t at, std::string* why) {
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
    return frames > 0 ? seconds : refuse(why, "neither WAV, Ogg Vorbis or Opus, FLAC nor MPEG audio");
}

}  // namespace

double soundLength(const std::vector<uint8_t>& bytes, std::string* why) {
    auto starts = [&](size_t at, const char* tag, size_t n) {
        return bytes.size() >= at + n && std::memcmp(&bytes[at], tag, n) == 0;
    };
    if ((starts(0, "RIFF", 4) || starts(0, "RF64", 4)) && starts(8, "WAVE", 4))
        return wavLength(bytes, starts(0, "RF64", 4), why);
    if (starts(0, "OggS", 4)) return oggLength(bytes, why);
    // An ID3v2 tag may come before MPEG audio and, from some taggers, before FLAC.
    size_t at = 0;
    if (bytes.size() >= 10 && starts(0, "ID3", 3)) {
        const size_t tag = size_t(bytes[6] & 0x7F) << 21 | size_t(bytes[7] & 0x7F) << 14 | size_t(bytes[8] & 0x7F) << 7 |
                           (bytes[9] & 0x7F);
        at = 10 + tag + ((bytes[5] & 0x10) ? 10 : 0);
    }
    if (starts(at, "fLaC", 4))
        return flacLength(bytes, at, why);
    return mpegLength(bytes, at, why);
}

}  // namespace engine::audio_detail
