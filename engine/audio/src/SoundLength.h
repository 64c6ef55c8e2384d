#pragma once
// How long a sound file plays, read from its own headers: WAV (RIFF, RF64, the extensible format,
// compressed formats by their "fact" chunk), Ogg Vorbis and Opus (the last page's granule position),
// FLAC (its stream information) and MPEG audio (MP3 and its layers I and II, after an ID3v2 tag).
// Other formats and broken files give a negative length, with what was wrong in `why` when given.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::audio_detail {

double soundLength(const std::vector<uint8_t>& bytes, std::string* why = nullptr);

}  // namespace engine::audio_detail
