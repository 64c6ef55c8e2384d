#pragma once
// Decoding what text files carry packed: base64, and zlib or gzip streams (tile layers, embedded
// pictures). Strict: malformed input is refused, never half read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::codec {

/// Base64 of the standard alphabet: white space is skipped, '=' may only pad the last group, and
/// a group of one character is refused.
bool decodeBase64(std::string_view text, std::vector<uint8_t>& out);

/// The text without a UTF-8 byte-order mark at its start, which editors on some systems put before
/// JSON and other text files (the formats allow it to be ignored).
inline std::string_view withoutUtf8Bom(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

/// Base64 of the standard alphabet with '=' padding, on one line.
std::string encodeBase64(const void* data, size_t size);

enum class Stream { Zlib, Gzip, Either };

/// True when the bytes start like a zlib or a gzip stream.
bool looksCompressed(const std::vector<uint8_t>& in);

/// Inflates one whole stream. False, with the reason in `why`, for corrupt or truncated data or more
/// than `limit` bytes ("larger than the limit"). Bytes after the stream's end are not read.
bool inflate(const std::vector<uint8_t>& in, Stream kind, size_t limit, std::vector<uint8_t>& out,
             std::string& why);

}  // namespace engine::codec
