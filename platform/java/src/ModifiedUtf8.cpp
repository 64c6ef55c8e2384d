/*
 * Converts between standard UTF-8 and the modified UTF-8 of JNI strings, and checks or repairs
 * standard UTF-8. The two differ for U+0000, which the modified form writes as two bytes, and
 * above U+FFFF, where it writes a surrogate pair of three bytes each. Every function loops over
 * one decoder that reads a code point and moves the position on. The converters write U+FFFD for
 * ill-formed input instead of failing.
 */
#include "platform/java/ModifiedUtf8.h"

#include <cstdint>

namespace platform {

namespace {

// Negative, so it cannot be mistaken for a code point.
constexpr int32_t kInvalid = -1;
constexpr int32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at `pos` and advances past it. An ill-formed sequence answers kInvalid and
// advances past its maximal ill-formed subpart (at least one byte). With `allowSurrogates`, the three-byte
// forms of U+D800..U+DFFF are read (modified UTF-8 writes surrogates that way).
int32_t decodeOne(std::string_view s, size_t& pos, bool allowSurrogates) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    // The caller must ensure pos < s.size(). Moving on before any check guarantees progress, so
    // the callers' loops end on bad input too.
    const unsigned char b0 = byte(pos++);
    if (b0 < 0x80) return b0;
    int more = 0;
    // Bounds for the second byte, narrowed by some lead bytes: E0 needs at least A0 and F0 at
    // least 90, or the form would be overlong; F4 allows at most 8F, which ends the range at
    // U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    int32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        more = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        more = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED && !allowSurrogates) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        more = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return kInvalid;  // a continuation byte, C0/C1 (overlong) or F5..FF
    }
    for (int i = 0; i < more; ++i) {
        if (pos >= s.size()) return kInvalid;
        const unsigned char b = byte(pos);
        // The offending byte is not consumed and starts the next read: E2 82 41 gives kInvalid for
        // E2 82, then 'A'.
        if (b < lo || b > hi) return kInvalid;
        // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
        ++pos;
        lo = 0x80;
        hi = 0xBF;
    }
    return cp;
}

// Writes surrogates without complaint, which appendModified relies on.
void appendUtf8(std::string& out, int32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void appendModified(std::string& out, int32_t cp) {
    if (cp == 0) {
        out += '\xC0';
        out += '\x80';
    } else if (cp < 0x10000) {
        appendUtf8(out, cp);
    } else {
        // U+1F600 leaves v = 0xF600, which gives D83D and DE00.
        const int32_t v = cp - 0x10000;
        appendUtf8(out, 0xD800 + (v >> 10));  // three bytes each: the surrogates are below U+10000
        appendUtf8(out, 0xDC00 + (v & 0x3FF));
    }
}

bool isHighSurrogate(int32_t cp) { return cp >= 0xD800 && cp <= 0xDBFF; }
bool isLowSurrogate(int32_t cp) { return cp >= 0xDC00 && cp <= 0xDFFF; }

}  // namespace

std::string utf8ToModifiedUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 4);
    size_t pos = 0;
    while (pos < utf8.size()) {
        const int32_t cp = decodeOne(utf8, pos, false);
        appendModified(out, cp == kInvalid ? kReplacement : cp);
    }
    return out;
}

std::string modifiedUtf8ToUtf8(std::string_view modified) {
    std::string out;
    out.reserve(modified.size());
    size_t pos = 0;
    while (pos < modified.size()) {
        // Has to be caught before decodeOne, which rejects C0 as a lead byte.
        if (modified[pos] == '\xC0' && pos + 1 < modified.size() && modified[pos + 1] == '\x80') {
            out += '\0';
            pos += 2;
            continue;
        }
        int32_t cp = decodeOne(modified, pos, true);
        if (cp == 0) cp = kInvalid;  // a raw zero byte never appears in modified UTF-8
        if (isHighSurrogate(cp)) {
            // Reads ahead on a copy, so pos moves past the second half only if it completes the
            // pair.
            size_t next = pos;
            const int32_t low = next < modified.size() ? decodeOne(modified, next, true) : kInvalid;
            if (isLowSurrogate(low)) {
                // D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                pos = next;
            } else {
                cp = kInvalid;  // a lone high surrogate; what follows is read on its own
            }
        } else if (isLowSurrogate(cp)) {
            cp = kInvalid;
        }
        appendUtf8(out, cp == kInvalid ? kReplacement : cp);
    }
    return out;
}

// Valid text comes back unchanged; 41 C3 42 becomes 'A', U+FFFD, 'B'.
std::string toValidUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const int32_t cp = decodeOne(utf8, pos, false);
        appendUtf8(out, cp == kInvalid ? kReplacement : cp);
    }
    return out;
}

bool isValidUtf8(std::string_view utf8) {
    size_t pos = 0;
    while (pos < utf8.size())
        if (decodeOne(utf8, pos, false) == kInvalid) return false;
    return true;
}

}  // namespace platform
