#pragma once
// XML property lists (plist 1.0) and the point/size/rect strings they carry.
//
// Reading maps <dict> to ValueMap, <array> to ValueVector, <string> (and <date>, as its ISO 8601
// text) to a string, <data> to a string of its base64-decoded bytes, <integer> to an int (a value
// outside the int range becomes a double; one beyond 2^53, which a double cannot hold exactly, is
// an error), <real> to a double ("inf", "-inf" and "nan" included), <true/> and <false/> to bools.
// The binary form ("bplist00") reads into the same values (a date as its ISO 8601 text); its UIDs,
// sets and 128-bit integers, objects inside themselves and other versions are refused by name.
// Anything else is an error: text that is not XML, an old-style text plist (named), a
// root that is not <plist> with exactly one value, a <key> without a value or a value without a key
// in a dict, numbers with trailing junk, <data> that is not base64, unknown elements, nesting deeper
// than 512 levels. Of repeated keys in a dict the last wins. A UTF-8 or UTF-16 byte-order mark, the
// DOCTYPE line, comments, entities and CDATA sections read as XML has them.
//
// Writing maps ints to <integer>, floats and doubles to <real> (shortest text that reads back to
// the same value), bools to <true/>/<false/>, strings to <string>, vectors to <array>, maps (and
// int-keyed maps, keys as text) to <dict>. Null values are left out (in a dict, with their key).
// A string holding bytes that XML text cannot carry exactly (a NUL, a carriage return, another
// control character other than tab and line feed) is written as <data>, which reads back to the same
// string. As everywhere in XML, a line end inside a key ("\r\n" or "\r") reads back as "\n".
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Value.h"

namespace engine::plist {

/// Parses plist text into `out`; false with a reason in `error` (when given) on any malformation.
bool parse(const std::string& xml, Value& out, std::string* error = nullptr);
/// The plist text of a value, with the XML declaration and doctype line.
std::string toXml(const Value& root);

/// "{x, y}" (spaces optional, numbers as strtod reads them). False, leaving `out` alone, otherwise.
bool parsePoint(const std::string& text, Vec2& out);
/// "{w, h}".
bool parseSize(const std::string& text, Size& out);
/// "{{x, y}, {w, h}}".
bool parseRect(const std::string& text, Rect& out);
/// Lenient forms for data files: the parsed value, or zero (with a log line) on malformed text.
Vec2 pointFromString(const std::string& text);
Size sizeFromString(const std::string& text);
Rect rectFromString(const std::string& text);

/// "{x, y}" with the shortest number text that reads back exactly.
std::string formatPoint(const Vec2& p);
std::string formatSize(const Size& s);
std::string formatRect(const Rect& r);

}  // namespace engine::plist
