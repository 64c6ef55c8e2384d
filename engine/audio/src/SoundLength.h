#pragma once
// How long a sound file plays, read from its own headers: WAV (RIFF) and MPEG audio (MP3 and its
// layers I and II, after an ID3v2 tag). Other formats (and broken files) give a negative length.
#include <cstdint>
#include <vector>

namespace engine::audio_detail {

double soundLength(const std::vector<uint8_t>& bytes);

}  // namespace engine::audio_detail
