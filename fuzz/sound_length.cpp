// Feeds arbitrary bytes to the reader of a sound file's length (WAV chunks, MPEG audio frames after an
// ID3v2 tag): it must give a length that is a number, or refuse with a negative one, and never read
// past the bytes it has. Seeds: fuzz/corpus/sound_length.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "SoundLength.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const double seconds = engine::audio_detail::soundLength(bytes);
    if (std::isnan(seconds) || std::isinf(seconds)) std::abort();
    if (seconds < 0 && seconds != -1) std::abort();
    return 0;
}
