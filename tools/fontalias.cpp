// fontalias: copies a TrueType font and gives characters it lacks the glyph of a character it has.
//
//   fontalias <source.ttf> <target.ttf> U+FF1A=U+003A ...
//
// Each pair maps the first character to the glyph that the second one has: the pack's fonts then draw
// the game's full-width punctuation instead of the missing-glyph box. Only the character map ("cmap")
// changes: its Unicode subtables of format 4 (the basic plane) and 12 (every plane) are rewritten with
// the new characters, every other subtable and table is kept byte for byte, and the table checksums and
// the font's checksum adjustment are recomputed. Font collections and fonts whose Unicode map has no
// such subtable are refused with a message.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Thrown from any depth below and caught in main, which prints the text after the source path and
// returns 1.
struct Failure {
    std::string what;
};

// Font numbers are stored high byte first. The bounds check turns a truncated table into a
// Failure, and u32 inherits it through its two halves.
uint32_t u16(const Bytes& b, size_t at) {
    if (at + 2 > b.size()) throw Failure{"the font ends inside a table"};
    return uint32_t(b[at]) << 8 | b[at + 1];
}
uint32_t u32(const Bytes& b, size_t at) { return u16(b, at) << 16 | u16(b, at + 2); }
void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xffff);
}
// Overwrites four bytes in place without a bounds check, so the caller must already know that at +
// 4 fits.
void set32(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

// Adds up big-endian 32-bit words modulo 2^32, filling a short last word with zeros on the right.
// The bytes 00 00 00 01 80 give 1 + 0x80000000 = 0x80000001. Zero padding therefore never changes
// a table's sum.
uint32_t checksum(const Bytes& b, size_t at, size_t length) {
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < length ? b[at + i + k] : 0);
        sum += word;
    }
    return sum;
}

using CharMap = std::map<uint32_t, uint32_t>;  // character -> glyph

// Expands the segments into single characters. Glyph 0 means "missing" and is left out, so such a
// character can still be added by an alias.
CharMap readFormat4(const Bytes& t, size_t at) {
    CharMap map;
    const size_t segments = u16(t, at + 6) / 2;
    // Four parallel arrays of two-byte entries, with one padding word after the end codes. With 3
    // segments and at = 0 they begin at 14, 22, 28 and 34.
    const size_t ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                 ranges = deltas + 2 * segments;
    for (size_t s = 0; s < segments; ++s) {
        const uint32_t end = u16(t, ends + 2 * s), start = u16(t, starts + 2 * s);
        const uint32_t delta = u16(t, deltas + 2 * s), range = u16(t, ranges + 2 * s);
        // 0xffff belongs to the closing segment, which writeFormat4 adds again itself.
        for (uint32_t c = start; c <= end && c != 0xffff; ++c) {
            uint32_t glyph;
            if (range == 0) {
                // The sum wraps at 16 bits: character 0x41 with delta 0xffc3 gives 0x10004, so
                // glyph 4.
                glyph = (c + delta) & 0xffff;
            } else {
                // The range offset counts bytes from its own entry in the array, which is why
                // ranges + 2 * s is part of the address.
                glyph = u16(t, ranges + 2 * s + range + 2 * (c - start));
                if (glyph) glyph = (glyph + delta) & 0xffff;
            }
            if (glyph) map[c] = glyph;
        }
    }
    return map;
}

CharMap readFormat12(const Bytes& t, size_t at) {
    CharMap map;
    const uint32_t groups = u32(t, at + 12);
    // The read above has already shown that at lies inside t, so the subtraction cannot wrap.
    // Checking first keeps a huge group count from starting the loop.
    if (size_t(groups) * 12 + 16 > t.size() - at) throw Failure{"a format 12 map runs past its table"};
    for (uint32_t g = 0; g < groups; ++g) {
        const size_t p = at + 16 + 12 * size_t(g);
        const uint32_t start = u32(t, p), end = u32(t, p + 4), glyph = u32(t, p + 8);
        // The upper limit also bounds the loop below and keeps c from wrapping.
        if (end < start || end > 0x10ffff) throw Failure{"a format 12 group out of order"};
        for (uint32_t c = start; c <= end; ++c) map[c] = glyph + (c - start);
    }
    return map;
}

// Turns the map into runs of consecutive characters that share one delta. It relies on the map's
// ascending order, since the segments must be sorted by end code.
Bytes writeFormat4(const CharMap& map) {
    struct Segment {
        uint32_t start, end, delta;
    };
    std::vector<Segment> segments;
    for (const auto& [c, glyph] : map) {
        // Later keys are larger still and do not fit 16 bits; 0xffff itself is reserved for the
        // closing segment.
        if (c >= 0xffff) break;
        // With 0x41 -> 4 and 0x42 -> 5 both deltas are 0xffc3, so they share a segment; 0x43 -> 9
        // gives 0xffc6 and starts a new one.
        const uint32_t delta = (glyph - c) & 0xffff;
        if (!segments.empty() && segments.back().end + 1 == c && segments.back().delta == delta)
            segments.back().end = c;
        else
            segments.push_back({c, c, delta});
    }
    // The format requires a last segment ending at 0xffff. Delta 1 wraps it to glyph 0.
    segments.push_back({0xffff, 0xffff, 1});
    const size_t n = segments.size();
    // The length field has 16 bits: 8189 segments take 65528 bytes and fit, 8190 would need 65536.
    if (16 + 8 * n > 0xffff) throw Failure{"the basic-plane map grows past its 64 KB"};
    // Finds the largest power of two not above n for the binary search fields. Five segments give
    // power 4 and log 2, written as 8, 2 and 2.
    uint32_t power = 1, log = 0;
    while (power * 2 <= n) power *= 2, ++log;
    Bytes out;
    put16(out, 4);
    put16(out, uint32_t(16 + 8 * n));
    put16(out, 0);  // language
    put16(out, uint32_t(2 * n));
    put16(out, 2 * power);
    put16(out, log);
    put16(out, uint32_t(2 * n - 2 * power));
    for (const Segment& s : segments) put16(out, s.end);
    put16(out, 0);
    for (const Segment& s : segments) put16(out, s.start);
    for (const Segment& s : segments) put16(out, s.delta);
    // Zero range offsets tell a reader to use the delta alone, so no glyph array follows.
    for (size_t i = 0; i < n; ++i) put16(out, 0);
    return out;
}

// Keeps each group as three consecutive numbers in one flat vector, so its size is always a
// multiple of three.
Bytes writeFormat12(const CharMap& map) {
    std::vector<uint32_t> groups;  // start, end, glyph
    for (const auto& [c, glyph] : map) {
        const size_t k = groups.size();
        // k - 3, k - 2 and k - 1 are the last group's start, end and first glyph. After the group
        // 0x41, 0x42, 4 the character 0x43 joins only with glyph 6.
        if (k && groups[k - 2] + 1 == c && groups[k - 1] + (c - groups[k - 3]) == glyph)
            groups[k - 2] = c;
        else
            groups.insert(groups.end(), {c, c, glyph});
    }
    Bytes out;
    put16(out, 12);
    put16(out, 0);
    put32(out, uint32_t(16 + 4 * groups.size()));
    put32(out, 0);  // language
    put32(out, uint32_t(groups.size() / 3));
    for (uint32_t v : groups) put32(out, v);
    return out;
}

// The position and width of the length field depend on the format: most of the 32-bit ones have a
// reserved word before it, format 14 does not.
size_t subtableLength(const Bytes& t, size_t at) {
    const uint32_t format = u16(t, at);
    if (format == 8 || format == 10 || format == 12 || format == 13) return u32(t, at + 4);
    if (format == 14) return u32(t, at + 2);
    return u16(t, at + 2);
}

uint32_t parseChar(const std::string& text) {
    if (text.size() < 3 || (text[0] != 'U' && text[0] != 'u') || text[1] != '+') throw Failure{"not a character: " + text};
    size_t used = 0;
    const unsigned long value = std::stoul(text.substr(2), &used, 16);
    // Comparing the count of characters used rejects trailing text such as "U+FF1Ax". Text without
    // any hex digit makes stoul throw, which main catches separately.
    if (used != text.size() - 2 || value > 0x10ffff) throw Failure{"not a character: " + text};
    return uint32_t(value);
}

// Merges the readable subtables into one map, adds the aliases, then lays out all subtables anew
// behind the same records.
Bytes rewriteCmap(const Bytes& cmap, const std::vector<std::pair<uint32_t, uint32_t>>& aliases) {
    if (u16(cmap, 0) != 0) throw Failure{"an unknown character map version"};
    const uint32_t records = u16(cmap, 2);
    // Several records may point to one subtable. Keying by offset processes it once and keeps it
    // shared in the result.
    std::map<uint32_t, uint32_t> formatAt;  // subtable offset -> format
    for (uint32_t r = 0; r < records; ++r) {
        const uint32_t at = u32(cmap, 4 + 8 * r + 4);
        formatAt[at] = u16(cmap, at);
    }
    CharMap all;
    bool found = false;
    for (const auto& [at, format] : formatAt) {
        if (format == 4 || format == 12) {
            CharMap part = format == 4 ? readFormat4(cmap, at) : readFormat12(cmap, at);
            // insert keeps entries already present, so where subtables disagree the one at the
            // lower offset wins.
            all.insert(part.begin(), part.end());
            found = true;
        }
    }
    if (!found) throw Failure{"the font has no Unicode map of format 4 or 12"};
    for (const auto& [added, like] : aliases) {
        // Aliases are applied in order, so a pair may copy from a character that an earlier pair
        // added.
        auto source = all.find(like);
        if (source == all.end()) throw Failure{"the font has no glyph for the character to copy"};
        if (all.count(added)) throw Failure{"the font already has a glyph for the character to add"};
        all[added] = source->second;
    }
    std::map<uint32_t, Bytes> rebuilt;
    for (const auto& [at, format] : formatAt) {
        // Each format 4 or 12 subtable receives the merged map, not just its own former
        // characters.
        if (format == 4) rebuilt[at] = writeFormat4(all);
        else if (format == 12) rebuilt[at] = writeFormat12(all);
        else {
            const size_t length = subtableLength(cmap, at);
            if (at + length > cmap.size()) throw Failure{"a character map subtable runs past its table"};
            rebuilt[at] = Bytes(cmap.begin() + at, cmap.begin() + at + length);
        }
    }
    Bytes out;
    put16(out, 0);
    put16(out, records);
    std::map<uint32_t, uint32_t> newAt;
    // Subtables start after the 4-byte header and the 8-byte records, at 20 for two records.
    // Offsets follow the order of rebuilt, which the final append must repeat.
    uint32_t next = 4 + 8 * records;
    for (const auto& [at, bytes] : rebuilt) {
        newAt[at] = next;
        next += uint32_t(bytes.size());
    }
    for (uint32_t r = 0; r < records; ++r) {
        put16(out, u16(cmap, 4 + 8 * r));
        put16(out, u16(cmap, 4 + 8 * r + 2));
        put32(out, newAt[u32(cmap, 4 + 8 * r + 4)]);
    }
    for (const auto& [at, bytes] : rebuilt) out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// Splits the font into tables, replaces the cmap and writes everything back in directory order
// with new offsets.
Bytes rewriteFont(const Bytes& font, const std::vector<std::pair<uint32_t, uint32_t>>& aliases) {
    const uint32_t version = u32(font, 0);
    if (version == 0x74746366) throw Failure{"a font collection; give one font"};
    if (version != 0x00010000 && version != 0x74727565 && version != 0x4f54544f) throw Failure{"not a TrueType or OpenType font"};
    const uint32_t count = u16(font, 4);
    struct Table {
        uint32_t tag;
        Bytes data;
    };
    std::vector<Table> tables;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t record = 12 + 16 * size_t(i);
        const uint32_t tag = u32(font, record), at = u32(font, record + 8), length = u32(font, record + 12);
        if (size_t(at) + length > font.size()) throw Failure{"a table runs past the end of the font"};
        tables.push_back({tag, Bytes(font.begin() + at, font.begin() + at + length)});
    }
    bool hasCmap = false;
    for (Table& t : tables) {
        if (t.tag == 0x636d6170) {  // cmap
            t.data = rewriteCmap(t.data, aliases);
            hasCmap = true;
        }
    }
    if (!hasCmap) throw Failure{"the font has no character map"};
    Bytes out;
    put32(out, version);
    put16(out, count);
    // These values depend only on the number of tables, which stays the same.
    for (size_t k = 6; k < 12; k += 2) put16(out, u16(font, k));  // search range, selector, shift
    size_t at = 12 + 16 * size_t(count);
    size_t head = 0;
    std::vector<size_t> offsets;
    for (const Table& t : tables) {
        offsets.push_back(at);
        // Rounds up to a multiple of four, 13 to 16, matching the padding written after each table
        // below.
        at += (t.data.size() + 3) & ~size_t(3);
    }
    for (size_t i = 0; i < tables.size(); ++i) {
        // A copy, so that zeroing the adjustment affects only the checksum and not the data
        // written later.
        Bytes data = tables[i].data;
        if (tables[i].tag == 0x68656164) {  // head: its adjustment counts as zero in its own checksum
            if (data.size() < 12) throw Failure{"a head table too short"};
            set32(data, 8, 0);
        }
        put32(out, tables[i].tag);
        put32(out, checksum(data, 0, data.size()));
        put32(out, uint32_t(offsets[i]));
        put32(out, uint32_t(tables[i].data.size()));
    }
    for (size_t i = 0; i < tables.size(); ++i) {
        if (tables[i].tag == 0x68656164) head = out.size();
        out.insert(out.end(), tables[i].data.begin(), tables[i].data.end());
        while (out.size() % 4) out.push_back(0);
    }
    // Zero means no head table was met, because the directory always comes first in out.
    if (head) {
        // The old adjustment must be cleared before summing. The value stored next then makes the
        // whole file add up to 0xb1b0afba.
        set32(out, head + 8, 0);
        set32(out, head + 8, 0xb1b0afbau - checksum(out, 0, out.size()));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fontalias <source.ttf> <target.ttf> U+XXXX=U+YYYY ...\n");
        return 2;
    }
    try {
        std::vector<std::pair<uint32_t, uint32_t>> aliases;
        std::set<uint32_t> seen;
        for (int i = 3; i < argc; ++i) {
            const std::string pair = argv[i];
            const size_t eq = pair.find('=');
            if (eq == std::string::npos) throw Failure{"not a pair: " + pair};
            aliases.emplace_back(parseChar(pair.substr(0, eq)), parseChar(pair.substr(eq + 1)));
            // Only the added character must be unique; several pairs may copy the same source.
            if (!seen.insert(aliases.back().first).second) throw Failure{"a character given twice: " + pair};
        }
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw Failure{"cannot read the font"};
        const Bytes font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const Bytes out = rewriteFont(font, aliases);
        // The result goes to a side file and is renamed at the end, so a Failure while writing
        // leaves the target untouched. The inner block closes the stream before the rename.
        const std::string temporary = std::string(argv[2]) + ".part";
        {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
            if (!file) throw Failure{"cannot write the font"};
        }
        if (std::rename(temporary.c_str(), argv[2]) != 0) throw Failure{"cannot write the font"};
    } catch (const Failure& f) {
        std::fprintf(stderr, "fontalias: %s: %s\n", argv[1], f.what.c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fontalias: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
