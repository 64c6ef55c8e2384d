/*
 * Turns bitmap fonts into glyph tables and draws UTF-8 text from them into a CPU pixel buffer. A
 * font comes either from a .fnt description, whose text, XML and binary forms are first reduced to
 * one list of tagged lines that parse() reads, or from a picture cut into a regular grid of cells.
 * Both end up behind glyph() and kerning(), so renderText() lays out and blends text without
 * knowing which kind it has. Fonts loaded by file are shared through a process-wide cache keyed by
 * full path. Glyph rects are checked against their pages at load time, and the drawing loop relies
 * on that.
 */
#include "engine/render/BitmapFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <pugixml.hpp>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Bounding every number read from a font keeps the later int sums of pen, offset and advance far
// from overflow.
constexpr int kMaxMetric = 4096;          // offsets, advances, line heights: pixels
constexpr size_t kMaxGlyphs = 65536;
constexpr size_t kMaxKerning = 1u << 20;
constexpr size_t kMaxPages = 64;
constexpr int kMaxPictureSide = 8192;
// Applies on top of the side limit: 8192 x 2048 is exactly 16777216 pixels and passes, while 8192
// x 2049 is refused.
constexpr int64_t kMaxPicturePixels = 4096 * 4096;

// The map is built on first use, and its RefPtrs keep each font alive until purgeCache() even when
// no label uses it.
std::map<std::string, RefPtr<BitmapFont>>& fntCache() {
    static std::map<std::string, RefPtr<BitmapFont>> cache;
    return cache;
}

// Keeps the trailing slash so that a file name can be appended directly: "fonts/a.fnt" gives
// "fonts/". A bare name gives an empty string, which parse() takes as having no folder to look in.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// One line of the .fnt text: its tag and key=value pairs (values may be quoted).
struct FntLine {
    std::string tag;
    std::map<std::string, std::string> values;
    // Lets a caller tell an absent optional value, which keeps its default, from a present but
    // malformed one, which integer() also reports as false.
    bool has(const char* k) const { return values.count(k) != 0; }
    // an integer value; false when it is absent or not a whole number in range
    bool integer(const char* k, long lo, long hi, long& out) const {
        // `out` is written only on success, so a default put there beforehand survives a failure.
        // The empty check is needed because strtol would read "" as 0 with nothing left over; the
        // end check refuses values such as "12px".
        auto it = values.find(k);
        if (it == values.end() || it->second.empty()) return false;
        char* end = nullptr;
        long v = std::strtol(it->second.c_str(), &end, 10);
        if (*end != '\0' || v < lo || v > hi) return false;
        out = v;
        return true;
    }
};

// A single left-to-right scan: `page id=0 file="my font.png"` gives the tag "page", id "0" and
// file "my font.png", the quotes protecting the space. A repeated key keeps its last value.
FntLine splitLine(const std::string& line) {
    FntLine out;
    size_t i = 0, n = line.size();
    auto space = [&](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < n && space(line[i])) ++i;
    while (i < n && !space(line[i])) out.tag += line[i++];
    while (i < n) {
        while (i < n && space(line[i])) ++i;
        // Each pass consumes at least one character, a stray '=' included, so the loop ends on any
        // input. A key without '=' gets an empty value, which integer() then refuses.
        std::string key;
        while (i < n && !space(line[i]) && line[i] != '=') key += line[i++];
        std::string value;
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                ++i;
                while (i < n && line[i] != '"') value += line[i++];
                // Steps over the closing quote; when it is missing, the value has simply taken the
                // rest of the line.
                if (i < n) ++i;
            } else {
                while (i < n && !space(line[i])) value += line[i++];
            }
        }
        if (!key.empty()) out.values[key] = value;
    }
    return out;
}

// The three forms of a .fnt file (text lines, XML elements, binary blocks) as one list of lines of
// the text form, the binary's numbers written out as text. False, with the reason, when the file is
// of a form or version that is not read.
bool xmlLines(const std::string& text, std::vector<FntLine>& out, std::string& why) {
    pugi::xml_document doc;
    // The comma expression stores the reason and then returns false; the same idiom serves the
    // other failures here and in binaryLines().
    if (!doc.load_buffer(text.data(), text.size())) return why = "not well-formed XML", false;
    pugi::xml_node font = doc.child("font");
    if (!font) return why = "an XML font without a <font> element", false;
    // Copies names and values into strings, since pugixml's pointers die with `doc` when the
    // function returns.
    auto add = [&](pugi::xml_node n) {
        FntLine l;
        l.tag = n.name();
        for (pugi::xml_attribute a : n.attributes()) l.values[a.name()] = a.value();
        out.push_back(std::move(l));
    };
    // Missing elements add no line and are not errors here; parse() decides later whether a common
    // line and a page were present.
    for (const char* single : {"info", "common"})
        if (pugi::xml_node n = font.child(single)) add(n);
    for (pugi::xml_node n : font.child("pages").children("page")) add(n);
    for (pugi::xml_node n : font.child("chars").children("char")) add(n);
    for (pugi::xml_node n : font.child("kernings").children("kerning")) add(n);
    return true;
}

// Walks blocks made of a type byte, a 4-byte little-endian size and a body. The caller has already
// matched the "BMF" signature, so only the version byte after it is tested here.
bool binaryLines(const std::string& b, std::vector<FntLine>& out, std::string& why) {
    // These readers do no bounds checks, so each use must come after a check on the block's size.
    // The cast to uint8_t stops a negative char from spreading its sign: byte 0xE9 must read as
    // 233, not -23.
    auto u8 = [&](size_t at) { return long(uint8_t(b[at])); };
    auto u16 = [&](size_t at) { return u8(at) | u8(at + 1) << 8; };
    // Offsets, advances and kerning amounts may be negative: the bytes FF FF read as -1 here but
    // as 65535 through u16.
    auto i16 = [&](size_t at) { return long(int16_t(uint16_t(u16(at)))); };
    auto u32 = [&](size_t at) { return long(uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16); };
    if (b.size() < 4 || b[3] != 3)
        return why = "a binary font of version " + std::to_string(b.size() < 4 ? 0 : u8(3)) + " (version 3 is read)", false;
    // The returned pointer is good only until the next line is pushed, as the vector may then move
    // its elements; the page branch uses it at once.
    auto line = [&](const char* tag, std::initializer_list<std::pair<const char*, long>> values) {
        FntLine l;
        l.tag = tag;
        for (const auto& [k, v] : values) l.values[k] = std::to_string(v);
        out.push_back(std::move(l));
        return &out.back();
    };
    for (size_t at = 4; at < b.size();) {
        if (b.size() - at < 5) return why = "a binary font cut inside a block header", false;
        const int type = int(u8(at));
        const size_t size = size_t(u32(at + 1)), body = at + 5;
        // Compares with the bytes left rather than testing body + size against the end, because
        // that sum could wrap where size_t is 32 bits.
        if (size > b.size() - body) return why = "a binary font cut inside block " + std::to_string(type), false;
        if (type == 2 && size >= 15) {
            line("common", {{"lineHeight", u16(body)}, {"base", u16(body + 2)}, {"scaleW", u16(body + 4)},
                            {"scaleH", u16(body + 6)}, {"pages", u16(body + 8)}, {"packed", (u8(body + 10) & 0x81) ? 1 : 0}});
        } else if (type == 3) {  // page names, each ended by a NUL, all of one length
            // Page names carry no id in this form; their order gives it, starting from 0.
            long id = 0;
            for (size_t p = body; p < body + size; ++id) {
                const size_t end = b.find('\0', p);
                if (end == std::string::npos || end >= body + size) return why = "a binary font's page name is not ended", false;
                line("page", {{"id", id}})->values["file"] = b.substr(p, end - p);
                p = end + 1;
            }
        } else if (type == 4) {
            // Only whole 20-byte records are read: a 45-byte block gives two chars and its last 5
            // bytes are ignored. Kerning records below work the same way with 10 bytes.
            for (size_t c = body; c + 20 <= body + size; c += 20)
                line("char", {{"id", u32(c)}, {"x", u16(c + 4)}, {"y", u16(c + 6)}, {"width", u16(c + 8)},
                              {"height", u16(c + 10)}, {"xoffset", i16(c + 12)}, {"yoffset", i16(c + 14)},
                              {"xadvance", i16(c + 16)}, {"page", u8(c + 18)}, {"chnl", u8(c + 19)}});
        } else if (type == 5) {
            for (size_t k = body; k + 10 <= body + size; k += 10)
                line("kerning", {{"first", u32(k)}, {"second", u32(k + 4)}, {"amount", i16(k + 8)}});
        }
        at = body + size;  // the info block and any other carry nothing the layout needs
    }
    return true;
}

// Picks the form from the content, not the file name, after dropping a UTF-8 byte order mark that
// would otherwise hide the signature or stick to the first tag. Empty text succeeds with no lines,
// and parse() then rejects it for lack of a common line.
bool fntLines(const std::string& file, std::vector<FntLine>& out, std::string& why) {
    const std::string text = file.compare(0, 3, "\xEF\xBB\xBF") == 0 ? file.substr(3) : file;
    if (text.compare(0, 3, "BMF") == 0) return binaryLines(text, out, why);
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '<') return xmlLines(text, out, why);
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // The last line may lack its newline. A '\r' before a newline needs no care here, since
        // splitLine() counts it as a space.
        if (end == std::string::npos) end = text.size();
        out.push_back(splitLine(text.substr(start, end - start)));
        start = end + 1;
    }
    return true;
}

// UTF-8 to code points; a malformed sequence gives U+FFFD and moves on one byte.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = uint8_t(s[i]);
        // The top bits of the lead byte give the length; 0 marks a stray continuation byte or an
        // impossible lead. For E2 82 AC the length is 3 and cp grows 0x2, 0x82, 0x20AC.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        uint32_t cp = len == 1 ? b : len == 2 ? b & 0x1fu : len == 3 ? b & 0x0fu : b & 0x07u;
        bool ok = len > 0 && i + size_t(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto c = uint8_t(s[i + size_t(k)]);
            ok = (c >> 6) == 2;
            cp = cp << 6 | (c & 0x3fu);
        }
        static const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses code points written in more bytes than they need, surrogates and values above
        // the Unicode range. C0 AF would decode to 0x2F, below the two-byte minimum 0x80, so each
        // of its bytes becomes U+FFFD.
        if (ok && (cp < least[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))) ok = false;
        out.push_back(ok ? cp : 0xfffdu);
        i += ok ? size_t(len) : 1;
    }
    return out;
}

// Premultiplied source-over, channel by channel, with +127 for rounding. A source of 128 with
// alpha 128 over 255 gives 128 + (255 * 127 + 127) / 255 = 255. The clamp stops a channel brighter
// than its alpha from spilling into its neighbour's bits.
inline uint32_t over(uint32_t s, uint32_t d) {
    const uint32_t ia = 255 - (s >> 24);
    if (ia == 0) return s;
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        uint32_t v = ((s >> (8 * c)) & 0xffu) + (((d >> (8 * c)) & 0xffu) * ia + 127) / 255;
        out |= std::min(v, 255u) << (8 * c);
    }
    return out;
}

}  // namespace

// The cache key is the resolved path, so different names for one file share a font. Failures are
// not cached, so a later call tries the file again.
BitmapFont* BitmapFont::fromFntFile(const std::string& file) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string full = fu->fullPathForFilename(file);
    if (full.empty()) {
        log("BitmapFont: %s not found", file.c_str());
        return nullptr;
    }
    if (auto it = fntCache().find(full); it != fntCache().end()) return it->second.get();
    BitmapFont* f = fromFntText(fu->getStringFromFile(full), folderOf(full));
    if (!f) {
        log("BitmapFont: %s is not a usable font", file.c_str());
        return nullptr;
    }
    fntCache()[full] = f;
    return f;
}

BitmapFont* BitmapFont::fromFntText(const std::string& text, const std::string& folder) {
    return createObject<BitmapFont>([&](BitmapFont& o) { return o.parse(text, folder); });
}

// Drops only the cache's own references: fonts held elsewhere live on, and the next fromFntFile()
// call parses the file anew.
void BitmapFont::purgeCache() { fntCache().clear(); }

// Works in two stages, because a glyph's rect can be checked only once its page is loaded and the
// lines may come in any order. Fields are filled along the way, so an object whose parse returned
// false is half built and must not be used.
bool BitmapFont::parse(const std::string& text, const std::string& folder) {
    bool haveCommon = false;
    std::map<long, std::string> pageFiles;
    std::vector<std::pair<uint32_t, Glyph>> glyphs;
    std::vector<FntLine> lines;
    std::string why;
    if (!fntLines(text, lines, why)) {
        log("BitmapFont: %s", why.c_str());
        return false;
    }
    // For the text form this is the line number in the file, as blank lines are kept in the list;
    // for XML and binary it is the position among the collected entries.
    size_t lineNo = 0;
    for (const FntLine& l : lines) {
        ++lineNo;
        long v = 0;
        if (l.tag == "common") {
            if (l.integer("packed", 1, 1, v)) {
                log("BitmapFont: line %zu: a packed font (glyphs in single colour channels) is not read", lineNo);
                return false;
            }
            if (!l.integer("lineHeight", 1, kMaxMetric, v)) {
                log("BitmapFont: line %zu: no usable lineHeight", lineNo);
                return false;
            }
            _lineHeight = int(v);
            _base = l.integer("base", -kMaxMetric, kMaxMetric, v) ? int(v) : _lineHeight;
            haveCommon = true;
        } else if (l.tag == "page") {
            long id = 0;
            auto file = l.values.find("file");
            if (!l.integer("id", 0, long(kMaxPages) - 1, id) || file == l.values.end() || file->second.empty()) {
                log("BitmapFont: line %zu: a page needs an id below %zu and a file", lineNo, kMaxPages);
                return false;
            }
            pageFiles[id] = file->second;
        } else if (l.tag == "char") {
            long id, x, y, w, h, xo = 0, yo = 0, xa = 0, page = 0, channel = 15;
            // 0, 15 or an absent value lets the glyph through; 1 to 14 select only part of the
            // channels and reject the whole font.
            if (l.has("chnl") && l.integer("chnl", 1, 14, channel)) {
                log("BitmapFont: line %zu: a glyph in one colour channel (packed font) is not read", lineNo);
                return false;
            }
            // The first five values are required. The others may be absent and stay 0, but a
            // present and malformed one drops the char, leaving the rest of the font usable.
            if (!l.integer("id", 0, 0x10ffff, id) || !l.integer("x", 0, kMaxPictureSide, x) ||
                !l.integer("y", 0, kMaxPictureSide, y) || !l.integer("width", 0, kMaxPictureSide, w) ||
                !l.integer("height", 0, kMaxPictureSide, h) ||
                (l.has("xoffset") && !l.integer("xoffset", -kMaxMetric, kMaxMetric, xo)) ||
                (l.has("yoffset") && !l.integer("yoffset", -kMaxMetric, kMaxMetric, yo)) ||
                (l.has("xadvance") && !l.integer("xadvance", -kMaxMetric, kMaxMetric, xa)) ||
                (l.has("page") && !l.integer("page", 0, long(kMaxPages) - 1, page))) {
                log("BitmapFont: line %zu: malformed char, left out", lineNo);
                continue;
            }
            if (glyphs.size() >= kMaxGlyphs) {
                log("BitmapFont: more than %zu chars", kMaxGlyphs);
                return false;
            }
            Glyph g;
            g.rect = Rect(float(x), float(y), float(w), float(h));
            g.xOffset = int(xo);
            g.yOffset = int(yo);
            g.xAdvance = int(xa);
            g.page = int(page);
            glyphs.emplace_back(uint32_t(id), g);
        } else if (l.tag == "kerning") {
            long a, b, amount;
            if (!l.integer("first", 0, 0x10ffff, a) || !l.integer("second", 0, 0x10ffff, b) ||
                !l.integer("amount", -kMaxMetric, kMaxMetric, amount)) {
                log("BitmapFont: line %zu: malformed kerning, left out", lineNo);
                continue;
            }
            if (_kerning.size() >= kMaxKerning) {
                log("BitmapFont: more than %zu kerning pairs", kMaxKerning);
                return false;
            }
            // The first code goes in the high 32 bits, so the pair (65, 86) and its reverse have
            // different keys. kerning() must build the key the same way.
            _kerning[uint64_t(a) << 32 | uint64_t(b)] = int(amount);
        }
        // "info", "chars", "kernings" and anything else carry nothing the layout needs
    }
    if (!haveCommon || pageFiles.empty()) {
        log("BitmapFont: no common line or no page");
        return false;
    }
    // Slots are indexed by page id, so gaps stay null: ids 0 and 2 make three slots with slot 1
    // empty. The limit on ids keeps this small.
    _pages.resize(size_t(pageFiles.rbegin()->first) + 1);
    for (const auto& [id, file] : pageFiles) {
        Texture2D* t = nullptr;
        // A picture beside the font wins over one of the same name on the search paths. file[0] is
        // readable because empty names were refused above.
        if (!folder.empty() && file[0] != '/' && FileUtils::getInstance()->isFileExist(folder + file))
            t = TextureCache::getInstance()->addImage(folder + file);
        else
            t = TextureCache::getInstance()->addImage(file);
        if (!t) {
            log("BitmapFont: cannot load page %s", file.c_str());
            return false;
        }
        _pages[size_t(id)] = t;
    }
    for (auto& [id, g] : glyphs) {
        const Texture2D* p = size_t(g.page) < _pages.size() ? _pages[size_t(g.page)].get() : nullptr;
        // renderText() reads page pixels without checks, so this test must stay. On a page 256
        // pixels wide, a glyph at x 250 may be 6 wide but not 7.
        if (!p || g.rect.getMaxX() > float(p->getPixelsWide()) || g.rect.getMaxY() > float(p->getPixelsHigh())) {
            log("BitmapFont: char %u lies outside its page, left out", unsigned(id));
            continue;
        }
        _glyphs[id] = g;
    }
    return true;
}

// Only whole cells count: a 100 x 32 picture with 16 x 16 cells has 6 columns and 2 rows, so 12
// codes from startChar on. The checks guarantee at least one column, which glyph() divides by.
BitmapFont* BitmapFont::charMap(Texture2D* texture, int itemWidth, int itemHeight, uint32_t startChar) {
    if (!texture || itemWidth <= 0 || itemHeight <= 0 || itemWidth > texture->getPixelsWide() ||
        itemHeight > texture->getPixelsHigh() || itemHeight > kMaxMetric) {
        log("BitmapFont: a char map needs a picture and cells of 1 pixel or more that fit in it");
        return nullptr;
    }
    auto* f = new BitmapFont();
    f->_isCharMap = true;
    f->_pages.emplace_back(texture);
    f->_itemW = itemWidth;
    f->_itemH = itemHeight;
    f->_lineHeight = f->_base = itemHeight;
    f->_columns = texture->getPixelsWide() / itemWidth;
    f->_startChar = startChar;
    f->_cells = uint32_t(f->_columns) * uint32_t(texture->getPixelsHigh() / itemHeight);
    return static_cast<BitmapFont*>(f->autorelease());
}

BitmapFont* BitmapFont::charMap(const std::string& file, int itemWidth, int itemHeight, uint32_t startChar) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) {
        log("BitmapFont: cannot load the char map %s", file.c_str());
        return nullptr;
    }
    return charMap(t, itemWidth, itemHeight, startChar);
}

BitmapFont* BitmapFont::charMapFromPlist(const std::string& file) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string full = fu->fullPathForFilename(file);
    ValueMap m = full.empty() ? ValueMap() : fu->getValueMapFromFile(full);
    auto get = [&](const char* k) { auto it = m.find(k); return it == m.end() ? Value() : it->second; };
    const std::string picture = get("textureFilename").asString();
    if (m.empty() || picture.empty()) {
        log("BitmapFont: %s is not a char-map plist", file.c_str());
        return nullptr;
    }
    // Same rule as for .fnt pages: first next to the plist, then by the plain name.
    const std::string beside = folderOf(full) + picture;
    return charMap(picture[0] != '/' && fu->isFileExist(beside) ? beside : picture, get("itemWidth").asInt(),
                   get("itemHeight").asInt(), uint32_t(get("firstChar").asInt()));
}

// For a char map the result points to one shared glyph that the next call overwrites, so copy it
// before asking for another. With 6 columns of 16 x 16 cells starting at 48, code 55 is cell 7, at
// column 1, row 1, so its rect starts at (16, 16).
const BitmapFont::Glyph* BitmapFont::glyph(uint32_t code) const {
    if (_isCharMap) {
        // The lower bound is tested first, since the unsigned subtraction would wrap for codes
        // below the start.
        if (code < _startChar || code - _startChar >= _cells) return nullptr;
        const uint32_t i = code - _startChar;
        _cellGlyph.rect = Rect(float(int(i % uint32_t(_columns)) * _itemW), float(int(i / uint32_t(_columns)) * _itemH),
                               float(_itemW), float(_itemH));
        _cellGlyph.xAdvance = _itemW;
        return &_cellGlyph;
    }
    auto it = _glyphs.find(code);
    return it == _glyphs.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(uint32_t first, uint32_t second) const {
    auto it = _kerning.find(uint64_t(first) << 32 | second);
    return it == _kerning.end() ? 0 : it->second;
}

// Lays out all lines first, because the picture's size and each line's alignment depend on the
// measured widths, then draws. Both failures return before `out` is touched.
bool BitmapFont::renderText(const std::string& text, TextHAlignment h, TextVAlignment v, const Size& box,
                            TextBitmap& out) {
    // Holds a copy of the glyph, not a pointer, because glyph() reuses one object for char maps.
    struct Placed { Glyph g; int x; };
    struct Line { std::vector<Placed> glyphs; int width = 0; };
    // Starting with one line makes empty text one line high and zero wide, unless the box gives a
    // size.
    std::vector<Line> lines(1);
    int pen = 0;
    uint32_t prev = 0;
    for (uint32_t cp : decodeUtf8(text)) {
        if (cp == '\n') {
            lines.emplace_back();
            pen = 0;
            prev = 0;
            continue;
        }
        const Glyph* g = glyph(cp);
        if (!g) {
            // Each missing code is logged once per font, and the set stops growing at 256 codes.
            // `prev` is left alone, so the glyphs on either side of the gap are still kerned
            // together.
            if (_reportedMissing.size() < 256 && _reportedMissing.insert(cp).second)
                log("BitmapFont: no char U+%04X in the font, left out", unsigned(cp));
            continue;
        }
        if (prev) pen += kerning(prev, cp);
        Line& l = lines.back();
        l.glyphs.push_back({*g, pen});
        // A glyph's pixels may reach past its advance: at pen 10 with advance 8, offset 1 and
        // width 12, the line must be 23 wide, not 18. The old width stays in the maximum because a
        // negative advance can move the pen back.
        l.width = std::max({l.width, pen + g->xAdvance, pen + g->xOffset + int(g->rect.size.width)});
        pen += g->xAdvance;
        prev = cp;
        // Checked after each glyph so the pen cannot build up to an int overflow; abs covers fonts
        // whose advances run leftwards.
        if (std::abs(pen) > kMaxPictureSide) {
            log("BitmapFont: the text is too wide");
            return false;
        }
    }
    int width = 0;
    for (const Line& l : lines) width = std::max(width, l.width);
    // 64-bit because many newlines multiply quickly: 600000 lines of 4096 pixels exceed a 32-bit
    // int.
    const int64_t textHeight = int64_t(lines.size()) * _lineHeight;
    // A box side of zero or less means "fit the text"; a positive one is used as given, and text
    // beyond it is clipped.
    const int W = box.width > 0 ? int(std::lround(box.width)) : width;
    const int64_t H64 = box.height > 0 ? int64_t(std::lround(box.height)) : textHeight;
    if (W > kMaxPictureSide || H64 > kMaxPictureSide || int64_t(W) * H64 > kMaxPicturePixels) {
        log("BitmapFont: the text picture would be too large");
        return false;
    }
    const int H = int(H64);
    out.width = W;
    out.height = H;
    out.lineCount = int(lines.size());
    out.pixels.assign(size_t(W) * size_t(H), 0u);
    // Goes negative when the text is taller than the box: 50 rows in 20 give -15 centred and -30
    // at the bottom, so the first rows fall outside and are clipped below.
    const int top = v == TextVAlignment::TOP ? 0 : v == TextVAlignment::CENTER ? int((H - textHeight) / 2) : int(H - textHeight);
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        const int left = h == TextHAlignment::LEFT ? 0 : h == TextHAlignment::CENTER ? (W - l.width) / 2 : W - l.width;
        const int lineTop = top + int(li) * _lineHeight;
        for (const Placed& p : l.glyphs) {
            const Texture2D* page = _pages[size_t(p.g.page)].get();
            const int gx = left + p.x + p.g.xOffset, gy = lineTop + p.g.yOffset;
            const int sx = int(p.g.rect.origin.x), sy = int(p.g.rect.origin.y);
            const int gw = int(p.g.rect.size.width), gh = int(p.g.rect.size.height);
            // Starting at -gy and -gx skips the part above or left of the picture: with gy = -3
            // drawing starts at glyph row 3, so no index is negative.
            for (int y = std::max(0, -gy); y < gh && gy + y < H; ++y)
                for (int x = std::max(0, -gx); x < gw && gx + x < W; ++x) {
                    const uint32_t s = page->data()[size_t(sy + y) * size_t(page->getPixelsWide()) + size_t(sx + x)];
                    if (s == 0) continue;
                    uint32_t& d = out.pixels[size_t(gy + y) * size_t(W) + size_t(gx + x)];
                    // Blends rather than copies, because kerning and offsets can make neighbouring
                    // glyphs overlap; the later one lands on top.
                    d = over(s, d);
                }
        }
    }
    return true;
}

}  // namespace engine
