/*
 * Converts bytes to and from base64 text and unpacks zlib or gzip data into memory under a size
 * limit. The functions share no state, and those that fill a vector clear it first and return
 * false on failure. A failed inflate leaves the vector empty and gives a reason, while a failed
 * decodeBase64 can leave the bytes decoded so far.
 */
#include "engine/core/Codec.h"

#include <zlib.h>

namespace engine::codec {

namespace {
int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

bool decodeBase64(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(text.size() * 3 / 4);
    // Each character adds 6 bits at the low end, and a byte is taken once 8 are waiting. "TWE="
    // brings 18 bits: two bytes, "Ma", and 2 spare bits that are dropped.
    uint32_t acc = 0;
    int bits = 0, quad = 0, padding = 0;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '=') {
            ++padding;
            ++quad;
            if (padding > 2) return false;
            continue;
        }
        if (padding > 0) return false;
        const int v = base64Value(c);
        if (v < 0) return false;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        ++quad;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    // Padding may be left out, but if present it must fill the group of four: "TWE" and "TWE="
    // pass, "TW=" fails. A single leftover character holds 6 bits, too few for a byte.
    if (padding > 0 && quad % 4 != 0) return false;
    return quad % 4 != 1;
}

std::string encodeBase64(const void* data, size_t size) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* p = static_cast<const uint8_t*>(data);
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3) {
        // Absent bytes count as zero and their characters become '=': the lone byte "M" gives
        // "TQ==".
        const uint32_t n = uint32_t(p[i]) << 16 | (i + 1 < size ? uint32_t(p[i + 1]) << 8 : 0u) |
                           (i + 2 < size ? uint32_t(p[i + 2]) : 0u);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += i + 1 < size ? kAlphabet[n >> 6 & 63] : '=';
        out += i + 2 < size ? kAlphabet[n & 63] : '=';
    }
    return out;
}

bool looksCompressed(const std::vector<uint8_t>& in) {
    const bool gzip = in.size() >= 2 && in[0] == 0x1f && in[1] == 0x8b;
    // A zlib header names method 8 and is a multiple of 31 as a big-endian number: 0x789C is
    // 30876, or 31 * 996. Other data can match by chance.
    const bool zlib = in.size() >= 2 && (in[0] & 0x0f) == 8 && ((in[0] << 8) | in[1]) % 31 == 0;
    return gzip || zlib;
}

bool inflate(const std::vector<uint8_t>& in, Stream kind, size_t limit, std::vector<uint8_t>& out, std::string& why) {
    out.clear();
    z_stream zs{};
    // In zlib, 15 is the largest window, adding 16 expects a gzip header and adding 32 detects
    // either kind.
    const int window = kind == Stream::Zlib ? 15 : kind == Stream::Gzip ? 15 + 16 : 15 + 32;
    if (inflateInit2(&zs, window) != Z_OK) {
        why = "cannot start decompression";
        return false;
    }
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    uint8_t buf[16384];
    int rc = Z_OK;
    bool ok = false;
    while (true) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = ::inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            why = std::string("corrupt compressed data") + (zs.msg ? std::string(" (") + zs.msg + ")" : "");
            break;
        }
        const size_t got = sizeof buf - zs.avail_out;
        // Tested before the append, so a small input that expands enormously never grows the
        // output past the limit.
        if (out.size() + got > limit) {
            why = "decompressed data is larger than the limit of " + std::to_string(limit) + " bytes";
            break;
        }
        out.insert(out.end(), buf, buf + got);
        if (rc == Z_STREAM_END) {
            ok = true;  // what follows the stream is not read
            break;
        }
        if (zs.avail_in == 0 && got == 0) {
            why = "truncated compressed data";
            break;
        }
    }
    inflateEnd(&zs);
    if (!ok) out.clear();
    return ok;
}

}  // namespace engine::codec
