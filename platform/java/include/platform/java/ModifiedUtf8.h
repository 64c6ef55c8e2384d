#pragma once
// Text conversion between the game's UTF-8 and the JVM's "modified UTF-8" (the encoding JNI's
// GetStringUTFChars/NewStringUTF use): U+0000 is written as C0 80, and characters beyond U+FFFF are
// written as their two UTF-16 surrogates, three bytes each.
//
// Both directions accept any bytes. Every ill-formed piece (a stray continuation byte, a truncated or
// overlong sequence, a surrogate on the UTF-8 side, a lone surrogate or a raw zero byte on the Java side)
// becomes one U+FFFD per maximal ill-formed subsequence, as Unicode recommends, so the output is always well formed.
#include <string>
#include <string_view>

namespace platform {

/// UTF-8 (possibly ill formed) to well-formed modified UTF-8.
std::string utf8ToModifiedUtf8(std::string_view utf8);
/// Modified UTF-8 (possibly ill formed) to well-formed UTF-8. Standard four-byte sequences, which are not
/// modified UTF-8 but which some producers write, are read for the character they plainly encode.
std::string modifiedUtf8ToUtf8(std::string_view modified);

/// `utf8` with every ill-formed piece replaced by U+FFFD (well-formed text comes back unchanged).
std::string toValidUtf8(std::string_view utf8);

/// True when `utf8` is well-formed UTF-8 (no surrogates, no overlongs, nothing past U+10FFFF).
bool isValidUtf8(std::string_view utf8);

}  // namespace platform
