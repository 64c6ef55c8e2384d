/*
 * Converts property lists to and from Value trees, and points, sizes and rects to and from text in
 * braces. parse looks at the first bytes: input starting with "bplist" goes to BinaryReader, while
 * XML goes through pugixml to Reader, and both build the same kinds of Value. Each reader recurses
 * with a depth counter and keeps its first error, which parse hands to the caller; the caller's
 * value is assigned only once the whole read has worked. toXml goes the other way through write
 * and writeMapEntry, which pick an element by the type of the value.
 */
#include "engine/core/Plist.h"

#include <charconv>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "engine/core/Codec.h"
#include "engine/core/Log.h"

namespace engine::plist {

namespace {

// Bounds the recursion of Reader::value and BinaryReader::object, so that a deeply nested file
// ends in an error and does not exhaust the call stack. The root value has depth 1, so level 512
// is read and level 513 is refused.
constexpr int kMaxDepth = 512;

// False for text with a NUL, a carriage return (XML reads it back as a line feed) or another control
// character that XML 1.0 leaves out. A string value that fails is written as <data>; a key cannot be,
// so a key that fails is refused when read (no plist writer puts one there).
bool xmlTextHolds(const std::string& s) {
    // The bytes are taken as unsigned because, where char is signed, UTF-8 bytes from 0x80 up
    // would be negative, count as less than 0x20 and be refused.
    for (unsigned char c : s)
        if (c < 0x20 && c != '\t' && c != '\n') return false;
    return true;
}

bool isBlank(const char* s) {
    for (; *s; ++s)
        if (!std::strchr(" \t\r\n", *s)) return false;
    return true;
}

// An all-blank string gives an empty one, which the integer and real branches then refuse.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Turns pugixml nodes into a Value. Its methods return false on failure with the reason in error,
// and callers pass that false straight up, so reading stops at the first failure.
struct Reader {
    std::string error;

    // Keeps the first reason, and returns false so that a check can fail and leave in one
    // statement.
    bool fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }

    // The element children of a container; text other than whitespace is an error.
    bool children(const pugi::xml_node& node, std::vector<pugi::xml_node>& out) {
        for (auto child : node.children()) {
            switch (child.type()) {
                // An xml_node is a handle into the document, so the collected nodes are valid only
                // while that document lives.
                case pugi::node_element: out.push_back(child); break;
                case pugi::node_pcdata:
                case pugi::node_cdata:
                    if (!isBlank(child.value()))
                        return fail(std::string("stray text in <") + node.name() + ">");
                    break;
                default: break;  // comments, processing instructions
            }
        }
        return true;
    }

    // Joins the text and CDATA pieces, since a comment or a CDATA section splits the content into
    // several nodes: "ab", a comment and "cd" give "abcd". A child element is an error.
    bool text(const pugi::xml_node& node, std::string& out) {
        out.clear();
        for (auto child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                out += child.value();
            else if (child.type() == pugi::node_element)
                return fail(std::string("element inside <") + node.name() + ">");
        }
        return true;
    }

    // Picks a branch by element name and calls itself for the contents of a dict or array with
    // depth + 1. A branch assigns out as its last step, so a failure inside a container leaves no
    // half-built value there.
    bool value(const pugi::xml_node& node, Value& out, int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        const std::string name = node.name();
        if (name == "dict") {
            std::vector<pugi::xml_node> items;
            if (!children(node, items)) return false;
            ValueMap map;
            // Keys and values alternate, hence the step of two: items 0 and 1 are the first entry,
            // 2 and 3 the second. With 3 items the last round has i = 2, and i + 1 = 3 shows that
            // the value is absent.
            for (size_t i = 0; i < items.size(); i += 2) {
                if (std::strcmp(items[i].name(), "key") != 0)
                    return fail(std::string("<") + items[i].name() + "> in a dict where a <key> belongs");
                if (i + 1 >= items.size()) return fail("a <key> without a value at the end of a dict");
                std::string key;
                if (!text(items[i], key)) return false;
                if (!xmlTextHolds(key)) return fail("a <key> with a control character");
                // A key in the value's place means that a value was left out. Without this test,
                // value would report an unsupported element and not say which key lacks its value.
                if (std::strcmp(items[i + 1].name(), "key") == 0)
                    return fail("two <key>s in a row in a dict (key '" + key + "')");
                Value v;
                if (!value(items[i + 1], v, depth + 1)) return false;
                // A repeated key overwrites the earlier entry, so the last one in the file counts.
                map[key] = std::move(v);
            }
            out = Value(std::move(map));
            return true;
        }
        if (name == "array") {
            std::vector<pugi::xml_node> items;
            if (!children(node, items)) return false;
            ValueVector vec;
            vec.reserve(items.size());
            for (auto& item : items) {
                Value v;
                if (!value(item, v, depth + 1)) return false;
                vec.push_back(std::move(v));
            }
            out = Value(std::move(vec));
            return true;
        }
        // A date is kept as its text and its format is not checked. write has no case for dates,
        // so it goes out again as a string.
        if (name == "string" || name == "date") {
            std::string s;
            if (!text(node, s)) return false;
            out = Value(std::move(s));
            return true;
        }
        if (name == "integer") {
            std::string s;
            if (!text(node, s)) return false;
            s = trim(s);
            const char* begin = s.c_str();
            // from_chars does not accept a leading plus, so it is stepped over. For a lone "+"
            // nothing is left to parse: end then equals the end of the text, and only the error
            // code refuses it.
            if (*begin == '+') ++begin;
            long long v = 0;
            auto [end, ec] = std::from_chars(begin, s.c_str() + s.size(), v);
            if (s.empty() || end != s.c_str() + s.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
                return fail("bad <integer> '" + s + "'");
            // On overflow from_chars leaves v at 0, so the error code has to be tested as well as
            // v. Examples: 2147483647 becomes an int, 2147483648 a double, and 9007199254740993,
            // which is 2^53 + 1, is refused.
            if (ec == std::errc::result_out_of_range || v < INT_MIN || v > INT_MAX) {
                // Kept as a double, which holds every whole number up to 2^53 exactly; a larger one
                // (a 64-bit id, say) would silently become another number.
                constexpr long long kExact = 1LL << 53;
                if (ec == std::errc::result_out_of_range || v > kExact || v < -kExact)
                    return fail("<integer> " + s + " is too large to keep exactly (beyond 2^53)");
                out = Value(static_cast<double>(v));
            } else {
                out = Value(static_cast<int>(v));
            }
            return true;
        }
        if (name == "real") {
            std::string s;
            if (!text(node, s)) return false;
            s = trim(s);
            char* end = nullptr;
            errno = 0;
            // strtod has to use up the whole text: for "1.5x" it stops at the x and the value is
            // refused. It also accepts "inf" and "nan", the spellings that shortest writes.
            double d = s.empty() ? 0.0 : std::strtod(s.c_str(), &end);
            if (s.empty() || end != s.c_str() + s.size()) return fail("bad <real> '" + s + "'");
            out = Value(d);
            return true;
        }
        if (name == "data") {
            // Base64 (line breaks and spaces allowed), kept as the decoded bytes in a string.
            std::string s;
            if (!text(node, s)) return false;
            std::vector<uint8_t> bytes;
            if (!codec::decodeBase64(s, bytes)) return fail("bad <data>: not base64");
            out = Value(std::string(bytes.begin(), bytes.end()));
            return true;
        }
        if (name == "true" || name == "false") {
            std::string s;
            if (!text(node, s)) return false;
            if (!isBlank(s.c_str())) return fail("text inside <" + name + "/>");
            out = Value(name == "true");
            return true;
        }
        return fail("unsupported element <" + name + ">");
    }
};

// The binary form ("bplist00"): objects addressed through an offset table, the trailer in the last 32
// bytes. Read into the same values as the XML form: dates as their ISO 8601 text, data as its bytes; UIDs,
// sets and 128-bit integers are refused by name, as is an object reached again inside itself.
class BinaryReader {
public:
    // Keeps a reference to the bytes and no copy, so the string must outlive the reader.
    BinaryReader(const std::string& b) : _b(b) {}
    std::string error;

    // Checks the trailer against the file size, then follows the top object. object relies on
    // these checks: it reads table entries without a bounds test of its own, because the whole
    // table is known to lie between the header and the trailer.
    bool read(Value& out) {
        if (_b.size() >= 8 && _b.compare(0, 8, "bplist00") != 0)
            return fail("a binary plist of version \"" + _b.substr(6, 2) + "\" is not read (version 00 is)");
        if (_b.size() < 8 + 32) return fail("a binary plist too short for its trailer");
        const size_t t = _b.size() - 32;
        _offsetSize = byte(t + 6);
        _refSize = byte(t + 7);
        // Three big-endian 8-byte numbers: how many objects there are, which one is the root, and
        // where the offset table starts.
        const uint64_t count = be(t + 8, 8), top = be(t + 16, 8), table = be(t + 24, 8);
        // The widths are tested first because one of them is a divisor further on. Dividing avoids
        // an overflow in count * _offsetSize: with 10 bytes between table and trailer and 2-byte
        // entries, 10 / 2 = 5, so a count of 6 is refused. Holding count to the file size also
        // bounds the allocation of _visiting.
        if (_offsetSize < 1 || _offsetSize > 8 || _refSize < 1 || _refSize > 8 || count == 0 ||
            count > _b.size() || top >= count || table < 8 || table > t || (t - table) / _offsetSize < count)
            return fail("a binary plist with a broken trailer");
        _count = count;
        _table = table;
        _visiting.assign(count, false);
        return object(top, out, 1);
    }

private:
    const std::string& _b;
    size_t _offsetSize = 0, _refSize = 0, _table = 0;
    uint64_t _count = 0;
    // Set for a container while its contents are being read; meeting a marked object again means a
    // cycle.
    std::vector<bool> _visiting;
    // Counts the values started so far, a shared object once for each time it is reached. For a
    // file of 100 bytes the limit in object is 4 * 100 + 1024 = 1424.
    size_t _made = 0;

    bool fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }
    unsigned byte(size_t at) const { return static_cast<unsigned char>(_b[at]); }
    // Reads n bytes as an unsigned number, highest byte first: 01 02 gives 258. There is no bounds
    // check here, so callers must have established the range, and n must not exceed 8.
    uint64_t be(size_t at, size_t n) const {
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v = v << 8 | byte(at + i);
        return v;
    }
    // Written with a subtraction because at + n could wrap around for a huge n taken from the
    // file.
    bool has(size_t at, uint64_t n) const { return at <= _b.size() && n <= _b.size() - at; }

    // The count of a container or string: the marker's low nibble, or an integer object after it.
    bool length(size_t& at, unsigned nibble, uint64_t& n) {
        // Nibbles 0 to 14 are the count itself, and 15 says that an integer object follows. For
        // the bytes 5F 10 14, the marker 5F leads to 10, an integer of one byte, so n = 0x14 = 20
        // and at moves two bytes on, to the first character.
        if (nibble != 0xF) return n = nibble, true;
        if (!has(at, 1) || (byte(at) & 0xF0) != 0x10) return fail("a binary plist with a broken length");
        const size_t width = size_t(1) << (byte(at) & 0x0F);
        if (width > 8 || !has(at + 1, width)) return fail("a binary plist with a broken length");
        n = be(at + 1, width);
        at += 1 + width;
        return true;
    }

    // Reads object number ref: the table turns the number into an offset, and the marker byte
    // there holds the kind in its high four bits and a size or count in its low four. Arrays and
    // dicts call this method again for each reference they hold.
    bool object(uint64_t ref, Value& out, int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        // Objects may be shared (a key in every dict), but each value read is reached through a reference
        // in the file: a file sharing its containers over and over would unfold into far more values than
        // it has bytes.
        if (++_made > 4 * _b.size() + 1024) return fail("a binary plist unfolds into too many values");
        if (ref >= _count) return fail("a binary plist refers to an object it does not hold");
        if (_visiting[ref]) return fail("a binary plist holds an object inside itself");
        const uint64_t offset = be(_table + ref * _offsetSize, _offsetSize);
        // Objects lie between the 8-byte header and the table, so with this test passed the marker
        // byte can be read without another one.
        if (offset < 8 || offset >= _table) return fail("a binary plist with an object outside its objects");
        size_t at = size_t(offset);
        const unsigned marker = byte(at++), kind = marker >> 4, nibble = marker & 0x0F;
        switch (kind) {
            case 0x0:
                if (marker == 0x08 || marker == 0x09) return out = Value(marker == 0x09), true;
                return fail("a binary plist null or fill object is not read");
            case 0x1: {
                if (nibble > 3) return fail("a binary plist integer of 128 bits is not read");
                const size_t width = size_t(1) << nibble;
                if (!has(at, width)) return fail("a binary plist cut inside an integer");
                const uint64_t raw = be(at, width);
                // 1, 2 and 4 bytes are unsigned; 8 bytes are signed
                const long long v = static_cast<long long>(raw);  // two's complement in 8 bytes
                // A single byte FF gives 255, while eight bytes FF give -1. The limits are those
                // of the XML reader: int where it fits, then double up to 2^53, then an error.
                if (v >= INT_MIN && v <= INT_MAX) return out = Value(static_cast<int>(v)), true;
                if (v > (1LL << 53) || v < -(1LL << 53))
                    return fail("<integer> " + std::to_string(v) + " is too large to keep exactly (beyond 2^53)");
                return out = Value(static_cast<double>(v)), true;
            }
            case 0x2:
            case 0x3: {
                // A date must have marker 0x33, an 8-byte double. A real has nibble 2 for 4 bytes
                // or nibble 3 for 8.
                const size_t width = kind == 0x3 ? 8 : size_t(1) << nibble;
                if ((width != 4 && width != 8) || (kind == 0x3 && nibble != 3) || !has(at, width))
                    return fail("a binary plist with a broken real or date");
                const uint64_t raw = be(at, width);
                double d;
                if (width == 4) {
                    float f;
                    const uint32_t r32 = static_cast<uint32_t>(raw);
                    // Copies the bit pattern; a cast from the integer would convert its numeric
                    // value instead.
                    std::memcpy(&f, &r32, 4);
                    d = f;
                } else {
                    std::memcpy(&d, &raw, 8);
                }
                if (kind == 0x2) return out = Value(d), true;
                return out = Value(isoDate(d)), true;
            }
            case 0x4:
            case 0x5:
            case 0x6: {
                uint64_t n = 0;
                if (!length(at, nibble, n)) return false;
                const uint64_t bytes = kind == 0x6 ? n * 2 : n;
                // n is tested by itself first, because n * 2 can wrap to a small number that has
                // would accept: for n = 2^63 the product is 0. For UTF-16 strings n counts 16-bit
                // units, not bytes.
                if (n > _b.size() || !has(at, bytes)) return fail("a binary plist cut inside a string or data");
                if (kind != 0x6) return out = Value(_b.substr(at, size_t(n))), true;
                return out = Value(utf16(at, size_t(n))), true;
            }
            case 0xA:
            case 0xD: {
                uint64_t n = 0;
                if (!length(at, nibble, n)) return false;
                const uint64_t refs = kind == 0xD ? n * 2 : n;
                if (n > _count || !has(at, refs * _refSize)) return fail("a binary plist cut inside an array or dict");
                // Marked before the descent and cleared after it, so a container inside itself is
                // refused while two siblings may share one container. The error returns in between
                // leave the mark set, which has no effect because a failure ends the whole read.
                _visiting[ref] = true;
                if (kind == 0xA) {
                    ValueVector vec;
                    vec.reserve(size_t(n));
                    for (uint64_t i = 0; i < n; ++i) {
                        Value v;
                        if (!object(be(at + i * _refSize, _refSize), v, depth + 1)) return false;
                        vec.push_back(std::move(v));
                    }
                    out = Value(std::move(vec));
                } else {
                    ValueMap map;
                    // All the key references come first and the value references follow: with n =
                    // 3, key 0 is reference 0 and its value is reference 3.
                    for (uint64_t i = 0; i < n; ++i) {
                        Value key, v;
                        if (!object(be(at + i * _refSize, _refSize), key, depth + 1)) return false;
                        if (key.getType() != Value::Type::STRING) return fail("a binary plist dict with a key that is no string");
                        if (!xmlTextHolds(key.asString())) return fail("a binary plist dict key with a control character");
                        if (!object(be(at + (n + i) * _refSize, _refSize), v, depth + 1)) return false;
                        map[key.asString()] = std::move(v);
                    }
                    out = Value(std::move(map));
                }
                _visiting[ref] = false;
                return true;
            }
            case 0x8: return fail("a binary plist UID (an archived object graph) is not read");
            case 0xC: return fail("a binary plist set is not read");
            default: return fail("a binary plist object of unknown kind " + std::to_string(kind));
        }
    }

    // UTF-16 (big-endian) to UTF-8; a lone surrogate becomes U+FFFD.
    std::string utf16(size_t at, size_t units) const {
        std::string out;
        for (size_t i = 0; i < units; ++i) {
            uint32_t c = uint32_t(be(at + 2 * i, 2));
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
                const uint32_t low = uint32_t(be(at + 2 * (i + 1), 2));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // Each half carries ten bits. For D83D DE00, 0x3D << 10 is 0xF400, and adding
                    // 0x200 and 0x10000 gives U+1F600. The extra step of i passes over the low
                    // half.
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
            // A surrogate still here had no valid partner. The unit after it was not consumed and
            // is decoded by itself in the next round.
            if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
            // The size of the code point decides between one and four bytes: U+00E9 gives C3 A9,
            // U+20AC gives E2 82 AC and U+1F600 gives F0 9F 98 80.
            if (c < 0x80) {
                out += char(c);
            } else if (c < 0x800) {
                out += char(0xC0 | c >> 6), out += char(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += char(0xE0 | c >> 12), out += char(0x80 | (c >> 6 & 0x3F)), out += char(0x80 | (c & 0x3F));
            } else {
                out += char(0xF0 | c >> 18), out += char(0x80 | (c >> 12 & 0x3F)), out += char(0x80 | (c >> 6 & 0x3F)),
                    out += char(0x80 | (c & 0x3F));
            }
        }
        return out;
    }

    // Seconds since 2001-01-01 00:00:00 UTC as the XML form writes a date: "2001-01-01T00:00:00Z".
    static std::string isoDate(double seconds) {
        // NaN, infinities and far-off values give an empty string. The bound also keeps the
        // conversions to long long below within range.
        if (!std::isfinite(seconds) || std::fabs(seconds) > 1e12) return "";
        // floor rounds times before 2001 down where a cast would round toward zero: -1 second
        // gives day -1 and rest 86399, which is 2000-12-31T23:59:59Z. rest must be computed before
        // days is moved to another origin. Fractions of a second are dropped.
        long long days = static_cast<long long>(std::floor(seconds / 86400.0));
        long long rest = static_cast<long long>(std::floor(seconds - double(days) * 86400.0));
        days += 11323;  // 2001-01-01 counted from 1970-01-01
        // civil date from days since 1970-01-01
        days += 719468;
        // For second 0, days is 11323 + 719468 = 730791, so era is 5, doe 306, yoe 0, doy 306 and
        // mp 10. That gives day 1 and month 1, and since January and February belong to the next
        // calendar year, the year is 0 + 2000 + 1 = 2001.
        const long long era = (days >= 0 ? days : days - 146096) / 146097;
        const long long doe = days - era * 146097;
        const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const long long mp = (5 * doy + 2) / 153;
        const long long day = doy - (153 * mp + 2) / 5 + 1, month = mp < 10 ? mp + 3 : mp - 9;
        const long long year = yoe + era * 400 + (month <= 2);
        char buf[128];
        std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", year, month, day, rest / 3600,
                      rest / 60 % 60, rest % 60);
        return buf;
    }
};

// to_chars gives the shortest digits that read back to the same double, whatever the locale. NaN
// and the infinities are spelled out first, in forms that the real branch of Reader accepts.
std::string shortest(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(d);
}

// Floats have their own version because widening to double first would bring out extra digits:
// 0.1f gives "0.1" here but "0.10000000149011612" as a double.
std::string shortest(float f) {
    if (std::isnan(f) || std::isinf(f)) return shortest(static_cast<double>(f));
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(f);
}

// Declared ahead because write and writeMapEntry call each other.
void write(pugi::xml_node parent, const Value& v);


void writeMapEntry(pugi::xml_node dict, const std::string& key, const Value& v) {
    // write adds nothing for a null, so the key must be left out too; a key without its value
    // would make the dict unreadable.
    if (v.isNull()) return;
    dict.append_child("key").text().set(key.c_str());
    write(dict, v);
}

// Appends v to parent as one element, or nothing for a null. An array therefore loses its null
// items and the later ones move up: 1, null, 2 is written as two items.
void write(pugi::xml_node parent, const Value& v) {
    switch (v.getType()) {
        case Value::Type::NONE: break;
        case Value::Type::INTEGER:
            parent.append_child("integer").text().set(std::to_string(v.asInt()).c_str());
            break;
        case Value::Type::FLOAT:
            parent.append_child("real").text().set(shortest(v.asFloat()).c_str());
            break;
        case Value::Type::DOUBLE:
            parent.append_child("real").text().set(shortest(v.asDouble()).c_str());
            break;
        case Value::Type::BOOLEAN: parent.append_child(v.asBool() ? "true" : "false"); break;
        case Value::Type::STRING: {
            std::string s = v.asString();
            if (!xmlTextHolds(s)) {
                // bytes that XML text cannot carry as they are: as <data>, which reads back to them
                parent.append_child("data").text().set(codec::encodeBase64(s.data(), s.size()).c_str());
                break;
            }
            auto node = parent.append_child("string");
            if (!s.empty()) node.append_child(pugi::node_pcdata).set_value(s.c_str());
            break;
        }
        case Value::Type::VECTOR: {
            auto node = parent.append_child("array");
            for (const auto& item : v.asValueVector()) write(node, item);
            break;
        }
        case Value::Type::MAP: {
            auto node = parent.append_child("dict");
            for (const auto& [key, item] : v.asValueMap()) writeMapEntry(node, key, item);
            break;
        }
        // The keys become decimal text, so such a map reads back as one with string keys: 7
        // returns as "7".
        case Value::Type::INT_KEY_MAP: {
            auto node = parent.append_child("dict");
            for (const auto& [key, item] : v.asIntKeyMap()) writeMapEntry(node, std::to_string(key), item);
            break;
        }
    }
}

// Reads "{a, b}" from text at `pos`; pos moves past the closing brace.
bool readPair(const std::string& s, size_t& pos, float& a, float& b) {
    auto skip = [&] {
        while (pos < s.size() && std::strchr(" \t\r\n", s[pos])) ++pos;
    };
    // strtod reports where it stopped, and pos moves there. The comma or brace that ends the
    // number is left for the checks that follow.
    auto number = [&](float& out) {
        skip();
        const char* start = s.c_str() + pos;
        char* end = nullptr;
        double d = std::strtod(start, &end);
        if (end == start) return false;
        pos += static_cast<size_t>(end - start);
        out = static_cast<float>(d);
        return true;
    };
    skip();
    if (pos >= s.size() || s[pos] != '{') return false;
    ++pos;
    // a may already be set when a later step fails, so the callers read into locals and copy them
    // out on success.
    if (!number(a)) return false;
    skip();
    if (pos >= s.size() || s[pos] != ',') return false;
    ++pos;
    if (!number(b)) return false;
    skip();
    if (pos >= s.size() || s[pos] != '}') return false;
    ++pos;
    return true;
}

bool atEnd(const std::string& s, size_t pos) {
    while (pos < s.size() && std::strchr(" \t\r\n", s[pos])) ++pos;
    return pos == s.size();
}

}  // namespace

bool parse(const std::string& xml, Value& out, std::string* error) {
    // error may be null; the false result is then the only sign of failure.
    auto report = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // The other two kinds of property list are named rather than reported as broken XML.
    if (xml.compare(0, 6, "bplist") == 0) {
        BinaryReader reader(xml);
        Value v;
        if (!reader.read(v)) return report(reader.error);
        out = std::move(v);
        return true;
    }
    // A UTF-8 byte order mark is passed over so that the test for an old-style list sees the first
    // real character.
    size_t first = xml.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    first = xml.find_first_not_of(" \t\r\n", first);
    if (first != std::string::npos && (xml[first] == '{' || xml[first] == '('))
        return report("an old-style (text) plist is not read; save it as an XML plist");
    pugi::xml_document doc;
    // parse_ws_pcdata_single keeps whitespace that is the sole content of an element, so a string
    // of two spaces survives. In an empty container Reader::children ignores it.
    auto result = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result)
        return report(std::string("not XML: ") + result.description() + " at offset " +
                      std::to_string(result.offset));
    pugi::xml_node root = doc.document_element();
    if (!root || std::strcmp(root.name(), "plist") != 0)
        return report(std::string("the root element is <") + (root ? root.name() : "") + ">, not <plist>");
    Reader reader;
    std::vector<pugi::xml_node> items;
    if (!reader.children(root, items)) return report(reader.error);
    if (items.size() != 1) return report("<plist> must hold exactly one value, it holds " + std::to_string(items.size()));
    Value v;
    if (!reader.value(items[0], v, 1)) return report(reader.error);
    out = std::move(v);
    return true;
}

std::string toXml(const Value& root) {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    doc.append_child(pugi::node_doctype)
        .set_value("plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    auto plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    // A null root leaves the plist element without a value, which parse refuses to read.
    write(plist, root);
    std::ostringstream os;
    doc.save(os, "\t", pugi::format_indent, pugi::encoding_utf8);
    return os.str();
}

// Allows only whitespace after the pair: "{1, 2}" is read, "{1, 2} 3" is not. out changes only on
// success.
bool parsePoint(const std::string& text, Vec2& out) {
    size_t pos = 0;
    float a = 0, b = 0;
    if (!readPair(text, pos, a, b) || !atEnd(text, pos)) return false;
    out = {a, b};
    return true;
}

// A size has the same text form as a point, with the width first.
bool parseSize(const std::string& text, Size& out) {
    Vec2 p;
    if (!parsePoint(text, p)) return false;
    out = {p.x, p.y};
    return true;
}

// Expects two pairs inside outer braces: "{{1, 2}, {30, 40}}" gives x 1, y 2, w 30 and h 40.
// readPair leaves pos behind each inner closing brace, so the comma between the pairs and the
// outer brace are checked here.
bool parseRect(const std::string& text, Rect& out) {
    size_t pos = 0;
    auto skip = [&] {
        while (pos < text.size() && std::strchr(" \t\r\n", text[pos])) ++pos;
    };
    float x, y, w, h;
    skip();
    if (pos >= text.size() || text[pos] != '{') return false;
    ++pos;
    if (!readPair(text, pos, x, y)) return false;
    skip();
    if (pos >= text.size() || text[pos] != ',') return false;
    ++pos;
    if (!readPair(text, pos, w, h)) return false;
    skip();
    if (pos >= text.size() || text[pos] != '}') return false;
    ++pos;
    if (!atEnd(text, pos)) return false;
    out = Rect(x, y, w, h);
    return true;
}

// Logs malformed text and returns a default-constructed value, as the size and rect versions below
// do. Callers that must tell a failure from a real value need parsePoint.
Vec2 pointFromString(const std::string& text) {
    Vec2 p;
    if (!parsePoint(text, p)) log("plist: malformed point '%s'", text.c_str());
    return p;
}

Size sizeFromString(const std::string& text) {
    Size s;
    if (!parseSize(text, s)) log("plist: malformed size '%s'", text.c_str());
    return s;
}

Rect rectFromString(const std::string& text) {
    Rect r;
    if (!parseRect(text, r)) log("plist: malformed rect '%s'", text.c_str());
    return r;
}

// The format functions write the notation that the parse functions above read: x 1 and y 2.5 give
// "{1, 2.5}".
std::string formatPoint(const Vec2& p) { return "{" + shortest(p.x) + ", " + shortest(p.y) + "}"; }
std::string formatSize(const Size& s) { return "{" + shortest(s.width) + ", " + shortest(s.height) + "}"; }
std::string formatRect(const Rect& r) {
    return "{" + formatPoint(r.origin) + ", " + formatSize(r.size) + "}";
}

}  // namespace engine::plist
