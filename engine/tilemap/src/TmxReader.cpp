/*
 * Reads TMX text into a TmxMap and accepts it whole or not at all. TmxReader gets the text and
 * hands it to a Parser made for that one read, which takes the map's size first, then the
 * tilesets, then layers and objects, and checks the GIDs last. That order matters, because layers
 * default to the map's size, and object templates and the GID check need the tilesets sorted.
 * External tilesets, templates and picture headers come through the same reader callback as the
 * map itself. Any failure travels up as false with its first message kept, and the output map is
 * then emptied.
 */
#include "engine/tilemap/TmxReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Codec.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kMaxNesting = 32;       // nested layer groups and class properties
// Also bounds the number of object templates kept for one map.
constexpr size_t kMaxTilesets = 1024;
constexpr uint32_t kGidLimit = 0x10000000u;  // GIDs live below the flip bits

/// Maps and tilesets come through the engine's file lookup (search paths, resource root).
bool defaultReadFile(const std::string& path, std::string& out) {
    FileUtils* files = FileUtils::getInstance();
    long long size = files->getFileSize(path);
    if (size < 0) {
        files->fullPathForFilename(path);  // the missing-file notice
        return false;
    }
    // Tested before reading, so that an oversized file is never loaded into memory. The length
    // actually read is tested again below, as it need not match the size asked for earlier.
    if (static_cast<uint64_t>(size) > TmxReader::kMaxFileBytes) {
        log("TMX %s: the file is larger than %zu bytes", path.c_str(), TmxReader::kMaxFileBytes);
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!files->readFile(path, bytes) || bytes.size() > TmxReader::kMaxFileBytes) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// Keeps the trailing slash: "maps/a.tmx" gives "maps/", and a bare file name gives an empty
// folder.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// Collapses "." and "folder/.." components; leading ".." of a relative path stay (the file
/// lookup then refuses the name).
std::string normalised(const std::string& path) {
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            // A ".." can only cancel a real folder name. After an earlier ".." it has to be kept
            // as well, or "../../a" would shrink to "a".
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    return out;
}

// An absolute file name ignores the folder. An empty file name stays empty instead of turning into
// the folder's own path. The folder may come with or without its trailing slash, as readString
// takes it from the caller.
std::string joinPath(const std::string& folder, const std::string& file) {
    if (file.empty()) return file;
    if (file[0] == '/' || folder.empty()) return normalised(file);
    return normalised(folder.back() == '/' ? folder + file : folder + "/" + file);
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string trimmed(const char* s) {
    std::string t(s);
    size_t b = 0, e = t.size();
    while (b < e && isSpace(t[b])) ++b;
    while (e > b && isSpace(t[e - 1])) --e;
    return t.substr(b, e - b);
}

// Accepts a decimal number with blanks around it and nothing else, so "12px" and an empty text
// fail. On failure out keeps its old value.
bool parseLong(const std::string& text, long long& out) {
    std::string t = trimmed(text.c_str());
    if (t.empty()) return false;
    // strtoll reports overflow only through errno and never clears it, so a value left by an
    // earlier call would look like an error here.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    if (errno != 0 || end != t.c_str() + t.size()) return false;
    out = v;
    return true;
}

bool parseFloat(const std::string& text, float& out) {
    std::string t = trimmed(text.c_str());
    if (t.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // strtod also accepts "inf" and "nan", which are refused here. The 1e30 bound lies well inside
    // the range of a float, so the cast below stays finite.
    if (end != t.c_str() + t.size() || !std::isfinite(v) || std::fabs(v) > 1e30) return false;
    out = static_cast<float>(v);
    return true;
}

/// The editor's other form of maps and tilesets: JSON, which is not read (named when met).
bool startsLikeJson(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string::npos && text[first] == '{';
}

/// The pixel size a PNG or JPEG file gives in its header.
bool pictureSize(const std::string& b, int& w, int& h) {
    auto u8 = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
    // The 8-byte signature is followed by the first chunk's 4-byte length and its name at offset
    // 12. Width and height then follow as big-endian numbers at 16 and 20, hence the minimum of 24
    // bytes.
    if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && b.compare(12, 4, "IHDR") == 0) {
        const uint32_t pw = u8(16) << 24 | u8(17) << 16 | u8(18) << 8 | u8(19);
        const uint32_t ph = u8(20) << 24 | u8(21) << 16 | u8(22) << 8 | u8(23);
        // Tested while still unsigned, as a value of 2^31 or more would not fit the int results.
        // The bound of 65536 is the one readImage sets for sizes written in the map.
        if (pw == 0 || ph == 0 || pw > (1u << 16) || ph > (1u << 16)) return false;
        w = static_cast<int>(pw);
        h = static_cast<int>(ph);
        return true;
    }
    if (b.size() >= 4 && u8(0) == 0xFF && u8(1) == 0xD8) {
        size_t at = 2;
        // Walks the JPEG segments until the frame header, which holds the size. Other segments are
        // stepped over by their length, so data inside them that resembles a marker is not looked
        // at.
        while (at + 4 <= b.size()) {
            if (u8(at) != 0xFF) return false;
            const unsigned marker = u8(at + 1);
            if (marker == 0xFF) {  // fill byte
                ++at;
                continue;
            }
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {  // no length
                at += 2;
                continue;
            }
            const size_t length = u8(at + 2) << 8 | u8(at + 3);
            // The length counts its own two bytes, so a smaller value means the file is damaged.
            if (length < 2) return false;
            // The markers C0 to CF start a frame, except C4, C8 and CC, which have other uses.
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                if (at + 9 > b.size()) return false;
                // The frame holds one precision byte after its length, then the height before the
                // width, each in two bytes.
                h = static_cast<int>(u8(at + 5) << 8 | u8(at + 6));
                w = static_cast<int>(u8(at + 7) << 8 | u8(at + 8));
                return w > 0 && h > 0;
            }
            at += 2 + length;
        }
    }
    return false;
}

/// A colour key "rrggbb" (a leading '#' allowed).
bool parseColorKey(std::string s, Color3B& out) {
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6) return false;
    unsigned v = 0;
    for (char c : s) {
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v << 4 | unsigned(d);
    }
    out = Color3B(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
    return true;
}

// Serves a single document: the error, the tile total and the template cache build up and are not
// reset. The map and the reader are held by reference and must outlive it. Its methods return
// false on failure, and the caller has to stop at once, since the map may then be half filled.
class Parser {
public:
    Parser(TmxMap& map, const TmxReader::FileReader& reader) : _map(map), _reader(reader) {}

    bool parseDocument(const std::string& xml) {
        if (startsLikeJson(xml))
            return fail("a JSON map is not read (save it in the TMX form)");
        pugi::xml_document doc;
        pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size());
        if (!res) return fail(std::string("bad XML: ") + res.description() + " at offset " +
                              std::to_string(res.offset));
        pugi::xml_node root = doc.child("map");
        if (!root) return fail("no <map> element");
        return parseMap(root);
    }

    std::string error;

private:
    // The first message wins, so the innermost cause survives when callers further up fail too. It
    // returns false so that a caller can report and leave in one statement.
    bool fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }

    // An absent optional attribute is a success and leaves out untouched, so callers set the
    // default beforehand. lo and hi are both allowed values and must fit an int, or the cast below
    // would change the number.
    bool intAttr(pugi::xml_node n, const char* name, int& out, bool required, long long lo, long long hi) {
        pugi::xml_attribute a = n.attribute(name);
        if (!a) {
            if (required) return fail(std::string("<") + n.name() + "> has no " + name);
            return true;
        }
        long long v = 0;
        if (!parseLong(a.value(), v) || v < lo || v > hi)
            return fail(std::string("<") + n.name() + "> has a bad " + name + " '" + a.value() + "'");
        out = static_cast<int>(v);
        return true;
    }

    // GIDs need the full 32 bits, because the flip flags sit above the number: 0x80000005 does not
    // fit a signed int.
    bool uintAttr(pugi::xml_node n, const char* name, uint32_t& out) {
        pugi::xml_attribute a = n.attribute(name);
        if (!a) return true;
        long long v = 0;
        if (!parseLong(a.value(), v) || v < 0 || v > 0xFFFFFFFFll)
            return fail(std::string("<") + n.name() + "> has a bad " + name + " '" + a.value() + "'");
        out = static_cast<uint32_t>(v);
        return true;
    }

    bool floatAttr(pugi::xml_node n, const char* name, float& out) {
        pugi::xml_attribute a = n.attribute(name);
        if (!a) return true;
        if (!parseFloat(a.value(), out))
            return fail(std::string("<") + n.name() + "> has a bad " + name + " '" + a.value() + "'");
        return true;
    }

    // Takes numbers only, and any number except 0 is true. The word "true" is an error here, while
    // a custom property of type bool accepts it.
    bool boolAttr(pugi::xml_node n, const char* name, bool& out) {
        pugi::xml_attribute a = n.attribute(name);
        if (!a) return true;
        long long v = 0;
        if (!parseLong(a.value(), v)) return fail(std::string("<") + n.name() + "> has a bad " + name);
        out = v != 0;
        return true;
    }

    // Adds to out, and a later property replaces an earlier one of the same name. A "class"
    // property holds a properties element of its own, so it is read by the same method into an
    // inner map. The depth limit keeps deeply nested input from using up the stack.
    bool parseProperties(pugi::xml_node owner, ValueMap& out, int depth = 0) {
        if (depth > kMaxNesting) return fail("properties nested too deeply");
        for (pugi::xml_node props : owner.children("properties")) {
            for (pugi::xml_node p : props.children("property")) {
                std::string name = p.attribute("name").value();
                if (name.empty()) return fail("a property has no name");
                std::string type = p.attribute("type").value();
                pugi::xml_attribute va = p.attribute("value");
                // A text of several lines can stand inside the element instead of in the
                // attribute. An attribute that is present but empty counts as the value.
                std::string text = va ? va.value() : p.text().get();
                // An object reference is kept as the plain id of that object and is not checked
                // against the map.
                if (type == "int" || type == "object") {
                    long long v = 0;
                    if (!parseLong(text, v) || v < INT32_MIN || v > INT32_MAX)
                        return fail("property '" + name + "' is not an int");
                    out[name] = Value(static_cast<int>(v));
                } else if (type == "float") {
                    float f = 0;
                    if (!parseFloat(text, f)) return fail("property '" + name + "' is not a float");
                    out[name] = Value(f);
                } else if (type == "bool") {
                    if (text != "true" && text != "false" && text != "1" && text != "0")
                        return fail("property '" + name + "' is not a bool ('" + text + "')");
                    out[name] = Value(text == "true" || text == "1");
                } else if (type == "class") {
                    ValueMap inner;
                    if (!parseProperties(p, inner, depth + 1)) return false;
                    out[name] = Value(std::move(inner));
                } else {
                    out[name] = Value(text);  // string, color, file
                }
            }
        }
        return true;
    }

    bool parseMap(pugi::xml_node root) {
        std::string orientation = root.attribute("orientation").value();
        if (!orientation.empty() && orientation != "orthogonal")
            return fail(orientation + " maps are not supported (orientation '" + orientation +
                        "'; only orthogonal maps are read)");
        bool infinite = false;
        if (!boolAttr(root, "infinite", infinite)) return false;
        if (infinite) return fail("infinite maps are not supported (only maps of a fixed size are read)");
        int tw = 0, th = 0;
        // A map may be 0 tiles wide or high, but a tile needs at least one pixel, because tile
        // sizes are divisors later on.
        if (!intAttr(root, "width", _map.width, true, 0, INT32_MAX) ||
            !intAttr(root, "height", _map.height, true, 0, INT32_MAX) ||
            !intAttr(root, "tilewidth", tw, true, 1, TmxReader::kMaxTileDimension) ||
            !intAttr(root, "tileheight", th, true, 1, TmxReader::kMaxTileDimension))
            return false;
        // Multiplied in 64 bits: 65536 by 65536 is 2^32, which would wrap to 0 in 32 bits and pass
        // the test.
        if (static_cast<uint64_t>(_map.width) * static_cast<uint64_t>(_map.height) > TmxReader::kMaxLayerTiles)
            return fail("map of " + std::to_string(_map.width) + "x" + std::to_string(_map.height) +
                        " tiles is larger than allowed");
        _map.tileSize = Size(static_cast<float>(tw), static_cast<float>(th));
        if (!parseProperties(root, _map.properties)) return false;

        // All tilesets are read before the first layer, wherever they stand in the file, because
        // tile objects made from templates look up their tileset by its source.
        for (pugi::xml_node ts : root.children("tileset"))
            if (!parseTileset(ts)) return false;
        // tilesetForGid does a binary search and relies on this order.
        std::stable_sort(_map.tilesets.begin(), _map.tilesets.end(),
                         [](const TmxTileset& a, const TmxTileset& b) { return a.firstGid < b.firstGid; });
        for (size_t i = 1; i < _map.tilesets.size(); ++i) {
            const TmxTileset& prev = _map.tilesets[i - 1];
            // Once sorted, comparing neighbours is enough. A tileset starting at 1 with a span of
            // 100 may be followed by one starting at 101, but not at 100. Gaps between them are
            // allowed.
            if (prev.firstGid + prev.gidSpan() > _map.tilesets[i].firstGid)
                return fail("tilesets '" + prev.name + "' and '" + _map.tilesets[i].name + "' overlap");
        }
        // The outermost level gets a neutral group: no offset, full opacity, visible.
        if (!parseLayerContainer(root, Group{}, 0)) return false;
        return validateGids();
    }

    /// What the groups around a layer give it: their offsets add up, their opacities multiply, and a
    /// hidden group hides every layer in it.
    struct Group {
        // Kept as the file gives it, with y down. Tile layers take it over unchanged, while
        // parseObjectGroup turns y round when it stores the sum.
        Vec2 offset;
        float opacity = 1.0f;
        bool visible = true;
    };

    // Flattens the tree: layers inside groups land in the same lists as the others, depth first in
    // document order. TMXTiledMap derives the drawing depth from that order, so it must not
    // change.
    bool parseLayerContainer(pugi::xml_node parent, const Group& outer, int depth) {
        if (depth > kMaxNesting) return fail("layer groups nested too deeply");
        for (pugi::xml_node n : parent.children()) {
            std::string tag = n.name();
            if (tag == "layer") {
                if (!parseLayer(n, outer)) return false;
            } else if (tag == "objectgroup") {
                if (!parseObjectGroup(n, outer)) return false;
            } else if (tag == "group") {
                Group inner;
                if (!floatAttr(n, "offsetx", inner.offset.x) || !floatAttr(n, "offsety", inner.offset.y) ||
                    !floatAttr(n, "opacity", inner.opacity) || !boolAttr(n, "visible", inner.visible))
                    return false;
                inner.offset += outer.offset;
                // Each group clamps its own value before multiplying, so a group of 0.5 inside
                // another of 0.5 gives 0.25, and no group can make its layers brighter than the
                // one around it.
                inner.opacity = clampf(inner.opacity, 0.0f, 1.0f) * outer.opacity;
                inner.visible = inner.visible && outer.visible;
                if (!parseLayerContainer(n, inner, depth + 1)) return false;
            }
            else if (tag == "imagelayer")  // not used by the game's maps: said, not silently dropped
                log("TMX: image layer '%s' is not drawn", n.attribute("name").value());
            // editor-only elements carry nothing the map shows
        }
        return true;
    }

    // Reads a tileset that stands in the map or in a file of its own. In both cases firstgid comes
    // from the map's element, while everything else comes from node, which points to whichever
    // element holds the description. The finished tileset is appended unsorted; parseMap sorts the
    // list afterwards.
    bool parseTileset(pugi::xml_node ts) {
        if (_map.tilesets.size() >= kMaxTilesets) return fail("too many tilesets");
        TmxTileset t;
        long long first = 0;
        if (!ts.attribute("firstgid") || !parseLong(ts.attribute("firstgid").value(), first) || first < 1 ||
            first >= kGidLimit)
            return fail("a tileset has a bad firstgid");
        t.firstGid = static_cast<uint32_t>(first);
        std::string folder = _map.resourcePath;
        // Lives until the end of the method because node is only a handle into it.
        pugi::xml_document external;
        pugi::xml_node node = ts;
        // pugixml gives an empty string for a missing attribute, so this test covers both an
        // absent and an empty source.
        if (const char* src = ts.attribute("source").value(); *src) {
            t.source = joinPath(_map.resourcePath, src);
            std::string text;
            if (!_reader || !_reader(t.source, text)) return fail("cannot read tileset file '" + t.source + "'");
            if (startsLikeJson(text))
                return fail("tileset '" + t.source + "' is a JSON tileset, which is not read (save it as .tsx)");
            // load_buffer parses a copy of its own, so text may go out of scope while the document
            // is still in use.
            pugi::xml_parse_result res = external.load_buffer(text.data(), text.size());
            if (!res) return fail("bad XML in tileset '" + t.source + "': " + res.description());
            node = external.child("tileset");
            if (!node) return fail("tileset file '" + t.source + "' has no <tileset>");
            // Pictures named in an external tileset are relative to that file and not to the map:
            // "../tiles/a.tsx" naming "a.png" means "../tiles/a.png".
            folder = folderOf(t.source);
        }
        t.name = node.attribute("name").value();
        int tw = 0, th = 0;
        if (!intAttr(node, "tilewidth", tw, true, 1, TmxReader::kMaxTileDimension) ||
            !intAttr(node, "tileheight", th, true, 1, TmxReader::kMaxTileDimension) ||
            !intAttr(node, "spacing", t.spacing, false, 0, 4096) ||
            !intAttr(node, "margin", t.margin, false, 0, 4096) ||
            !intAttr(node, "tilecount", t.tileCount, false, 0, kGidLimit - 1) ||
            !intAttr(node, "columns", t.columns, false, 0, kGidLimit - 1))
            return false;
        t.tileSize = Size(static_cast<float>(tw), static_cast<float>(th));
        if (pugi::xml_node off = node.child("tileoffset")) {
            if (!floatAttr(off, "x", t.tileOffset.x) || !floatAttr(off, "y", t.tileOffset.y)) return false;
        }
        if (pugi::xml_node img = node.child("image")) {
            int iw = 0, ih = 0;
            // The picture's size is needed only when the count or the columns have to be worked
            // out from it. Otherwise the picture file is not opened here.
            if (!readImage(img, folder, "tileset '" + t.name + "'", t.imageSource, iw, ih, t.hasTransparentColor,
                           t.transparentColor, t.tileCount == 0 || t.columns == 0))
                return false;
            t.imageSize = Size(static_cast<float>(iw), static_cast<float>(ih));
            if (iw > 0 && ih > 0) {
                // Margins lie on both sides, and the last tile has no spacing after it, so one
                // spacing is added back: 68 pixels with margin 1, spacing 2 and tiles of 32 give
                // (68 - 2 + 2) / 34 = 2. Values written in the file take precedence over these.
                int cols = (iw - 2 * t.margin + t.spacing) / (tw + t.spacing);
                int rows = (ih - 2 * t.margin + t.spacing) / (th + t.spacing);
                if (t.tileCount == 0 && cols > 0 && rows > 0) t.tileCount = cols * rows;
                // A picture smaller than its margins gives a negative number, which is stored as
                // 0.
                if (t.columns == 0) t.columns = std::max(cols, 0);
            }
        }
        // Per-tile properties, and the pictures of an image collection (a tileset without a picture
        // of its own, whose tiles each have one; their ids may have gaps).
        bool collection = false;
        if (!node.child("image"))
            for (pugi::xml_node tile : node.children("tile")) collection = collection || tile.child("image");
        // In a collection the ids may have gaps, so a valid id can be larger than the number of
        // tiles. The range test below is therefore left out for collections.
        bool countKnown = t.tileCount > 0 && !collection;
        int idsEnd = 0;
        bool animatedSaid = false;
        // Held under local ids until the tileset's whole range has passed the GID limit below.
        std::vector<std::pair<uint32_t, ValueMap>> props;
        for (pugi::xml_node tile : node.children("tile")) {
            int id = -1;
            if (!intAttr(tile, "id", id, true, 0, kGidLimit - 1)) return false;
            if (countKnown && id >= t.tileCount)
                return fail("tile id " + std::to_string(id) + " is past the end of tileset '" + t.name + "'");
            if (collection) {
                if (pugi::xml_node img = tile.child("image")) {
                    TmxTileset::TileImage picture;
                    int iw = 0, ih = 0;
                    bool keyed = false;
                    Color3B key;
                    // The size is always asked for here, since it is what rectForGid later returns
                    // for such a tile.
                    if (!readImage(img, folder, "tile " + std::to_string(id) + " of tileset '" + t.name + "'",
                                   picture.source, iw, ih, keyed, key, true))
                        return false;
                    // A tileset has one colour key for all its tiles, so the last picture that
                    // names one decides.
                    if (keyed) {
                        t.hasTransparentColor = true;
                        t.transparentColor = key;
                    }
                    picture.size = Size(static_cast<float>(iw), static_cast<float>(ih));
                    // If an id appears twice, the later picture replaces the earlier one.
                    t.tileImages[static_cast<uint32_t>(id)] = std::move(picture);
                }
            }
            if (tile.child("animation") && !animatedSaid) {
                log("TMX: the animated tiles of tileset '%s' are drawn still, on their own picture", t.name.c_str());
                animatedSaid = true;
            }
            // The end is one past the highest id, so tiles 0 and 7 give a count of 8.
            idsEnd = std::max(idsEnd, id + 1);
            ValueMap p;
            if (!parseProperties(tile, p)) return false;
            if (!p.empty()) props.emplace_back(static_cast<uint32_t>(id), std::move(p));
        }
        if (!t.tileImages.empty()) {
            if (t.tileCount == 0) t.tileCount = static_cast<int>(t.tileImages.size());
        } else if (t.tileCount == 0) {
            t.tileCount = idsEnd;  // without a count, as large as its highest tile id
        }
        // Added in 64 bits so that the sum cannot wrap. This also bounds the 32-bit sums made
        // later from firstGid and the span, such as the overlap test in parseMap.
        if (static_cast<uint64_t>(t.firstGid) + static_cast<uint64_t>(t.gidSpan()) > kGidLimit)
            return fail("tileset '" + t.name + "' runs past the largest GID");
        // Local ids become GIDs of the whole map: tile 4 of a tileset starting at 101 is stored
        // under 105, which is the key propertiesForGid looks for.
        for (auto& [id, p] : props) _map.tileProperties[t.firstGid + id] = std::move(p);
        _map.tilesets.push_back(std::move(t));
        return true;
    }

    /// An <image>: its source resolved against `folder`, its size (read from the picture's header when
    /// the file leaves it out and it is `needed`) and its colour key.
    bool readImage(pugi::xml_node img, const std::string& folder, const std::string& what, std::string& source,
                   int& w, int& h, bool& keyed, Color3B& key, bool needed) {
        std::string src = img.attribute("source").value();
        if (src.empty()) return fail(what + " has an image without a source");
        // The source is stored already resolved, so the code that loads the picture needs no
        // folder.
        source = joinPath(folder, src);
        if (!intAttr(img, "width", w, false, 0, 1 << 16) || !intAttr(img, "height", h, false, 0, 1 << 16))
            return false;
        if (pugi::xml_attribute trans = img.attribute("trans")) {
            if (!parseColorKey(trans.value(), key)) return fail(what + " has a bad colour key '" + trans.value() + "'");
            keyed = true;
        }
        // One missing dimension is enough to read the header, and both values are then taken from
        // it. Without need, the size may remain 0.
        if (needed && (w <= 0 || h <= 0)) {
            std::string bytes;
            if (!_reader || !_reader(source, bytes) || !pictureSize(bytes, w, h))
                return fail(what + ": the picture '" + source +
                            "' gives no size in the map and its own size cannot be read (PNG or JPEG)");
        }
        return true;
    }

    // Reads one tile layer in any of the three encodings into a flat list, row by row, with the
    // flip flags still in the values. The list must come out exactly as long as width times
    // height. Whether its GIDs belong to a tileset is left to validateGids.
    bool parseLayer(pugi::xml_node n, const Group& group) {
        TmxLayer layer;
        layer.name = n.attribute("name").value();
        // Set before the attributes are read, so a layer without a size of its own gets the map's.
        layer.width = _map.width;
        layer.height = _map.height;
        if (!intAttr(n, "id", layer.id, false, INT32_MIN, INT32_MAX) ||
            !intAttr(n, "width", layer.width, false, 0, INT32_MAX) ||
            !intAttr(n, "height", layer.height, false, 0, INT32_MAX) || !floatAttr(n, "opacity", layer.opacity) ||
            !boolAttr(n, "visible", layer.visible) || !floatAttr(n, "offsetx", layer.offset.x) ||
            !floatAttr(n, "offsety", layer.offset.y))
            return false;
        layer.opacity = clampf(layer.opacity, 0.0f, 1.0f) * group.opacity;
        layer.visible = layer.visible && group.visible;
        layer.offset += group.offset;
        const std::string where = "layer '" + layer.name + "'";
        uint64_t cells = static_cast<uint64_t>(layer.width) * static_cast<uint64_t>(layer.height);
        // Both limits come before the list is allocated, so a huge size in a small file costs no
        // memory. The second covers all layers together, as many layers could each stay below the
        // first.
        if (cells > TmxReader::kMaxLayerTiles) return fail(where + " is larger than allowed");
        if (_totalTiles + cells > TmxReader::kMaxTotalTiles) return fail("the map's layers hold too many tiles");
        _totalTiles += cells;
        if (!parseProperties(n, layer.properties)) return false;

        pugi::xml_node data = n.child("data");
        if (!data) return fail(where + " has no <data>");
        if (data.child("chunk")) return fail(where + " uses chunks (infinite maps are not supported)");
        std::string encoding = data.attribute("encoding").value();
        std::string compression = data.attribute("compression").value();
        // Sized here once; the CSV reader takes its expected number of tiles from this size.
        layer.tiles.assign(static_cast<size_t>(cells), 0);

        if (encoding.empty()) {
            if (!compression.empty()) return fail(where + ": compression without an encoding");
            size_t i = 0;
            for (pugi::xml_node tile : data.children("tile")) {
                if (i >= cells) return fail(where + " has more tiles than its size");
                // A tile element without a gid is an empty cell and stays 0.
                uint32_t gid = 0;
                if (!uintAttr(tile, "gid", gid)) return false;
                layer.tiles[i++] = gid;
            }
            if (i != cells) return fail(where + " has " + std::to_string(i) + " tiles, expected " +
                                        std::to_string(cells));
        } else if (encoding == "csv") {
            if (!compression.empty()) return fail(where + ": CSV data cannot be compressed");
            if (!parseCsv(data.text().get(), layer.tiles, where)) return false;
        } else if (encoding == "base64") {
            std::vector<uint8_t> raw;
            if (!codec::decodeBase64(data.text().get(), raw)) return fail(where + " has bad base64 data");
            std::vector<uint8_t> bytes;
            // Each tile takes four bytes, so a layer of 10 by 10 must give 400, compressed or not.
            size_t expected = static_cast<size_t>(cells) * 4;
            if (compression.empty()) {
                bytes = std::move(raw);
            } else if (compression == "zlib" || compression == "gzip") {
                std::string why;
                if (!codec::inflate(raw, compression == "gzip" ? codec::Stream::Gzip : codec::Stream::Zlib, expected,
                                    bytes, why))
                    return fail(where + ": " + why);
            } else {
                return fail(where + " uses unknown compression '" + compression + "'");
            }
            // The loop below reads four bytes per cell without any further test, so it depends on
            // this exact match.
            if (bytes.size() != expected)
                return fail(where + " has " + std::to_string(bytes.size()) + " bytes of tile data, expected " +
                            std::to_string(expected));
            for (size_t i = 0; i < cells; ++i) {
                const uint8_t* b = &bytes[i * 4];
                // Lowest byte first, independent of the machine: the bytes 05 00 00 80 give
                // 0x80000005. The casts come before the shifts because a byte shifted by 24 as a
                // signed int could overflow.
                layer.tiles[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
            }
        } else {
            return fail(where + " uses unknown encoding '" + encoding + "'");
        }
        _map.layers.push_back(std::move(layer));
        return true;
    }

    // Fills tiles from the front and relies on the text ending in a zero byte. Blanks and line
    // breaks around numbers are skipped, and a comma after the last number is accepted. Two commas
    // in a row or two numbers without one between them are errors.
    bool parseCsv(const char* text, std::vector<uint32_t>& tiles, const std::string& where) {
        size_t i = 0;
        const char* p = text;
        while (true) {
            while (isSpace(*p)) ++p;
            if (!*p) break;
            if (*p < '0' || *p > '9') return fail(where + " has bad CSV data");
            uint64_t v = 0;
            while (*p >= '0' && *p <= '9') {
                v = v * 10 + static_cast<uint64_t>(*p - '0');
                // Tested after each digit, so v cannot overflow its 64 bits however long the
                // number is. 4294967295 passes and 4294967296 fails.
                if (v > 0xFFFFFFFFull) return fail(where + " has a GID too large in its CSV data");
                ++p;
            }
            if (i >= tiles.size()) return fail(where + " has more tiles than its size");
            tiles[i++] = static_cast<uint32_t>(v);
            while (isSpace(*p)) ++p;
            if (*p == ',') {
                ++p;
            } else if (*p) {
                return fail(where + " has bad CSV data");
            }
        }
        if (i != tiles.size())
            return fail(where + " has " + std::to_string(i) + " tiles, expected " + std::to_string(tiles.size()));
        return true;
    }

    // Points are relative to their object, so y only changes its sign and the map's height plays
    // no part: "0,0 16,8" ends as (16, -8). An empty text succeeds and adds no points.
    bool parsePoints(const char* text, std::vector<Vec2>& out) {
        // "x,y x,y ..." with y down; stored with y up.
        std::string s(text);
        size_t pos = 0;
        while (pos < s.size()) {
            while (pos < s.size() && isSpace(s[pos])) ++pos;
            if (pos >= s.size()) break;
            size_t end = pos;
            while (end < s.size() && !isSpace(s[end])) ++end;
            std::string pair = s.substr(pos, end - pos);
            size_t comma = pair.find(',');
            Vec2 v;
            if (comma == std::string::npos || !parseFloat(pair.substr(0, comma), v.x) ||
                !parseFloat(pair.substr(comma + 1), v.y))
                return false;
            out.emplace_back(v.x, -v.y);
            pos = end;
        }
        return true;
    }

    bool parseObjectGroup(pugi::xml_node n, const Group& outer) {
        TmxObjectGroup group;
        group.name = n.attribute("name").value();
        Vec2 own;
        if (!intAttr(n, "id", group.id, false, INT32_MIN, INT32_MAX) || !floatAttr(n, "opacity", group.opacity) ||
            !boolAttr(n, "visible", group.visible) || !floatAttr(n, "offsetx", own.x) ||
            !floatAttr(n, "offsety", own.y))
            return false;
        own += outer.offset;
        // Offsets are summed with y down and turned round once, at the end. Turning them at each
        // level would flip the sign again and again.
        group.offset = Vec2(own.x, -own.y);
        group.opacity = clampf(group.opacity, 0.0f, 1.0f) * outer.opacity;
        group.visible = group.visible && outer.visible;
        if (!parseProperties(n, group.properties)) return false;
        // Needs the map's height and tile size, which parseMap has set by now.
        const float mapHeight = _map.pixelSize().height;
        for (pugi::xml_node instance : n.children("object")) {
            // Declared inside the loop so that each object made from a template gets an empty
            // document. It must live as long as o, which points into it.
            pugi::xml_document merged;
            pugi::xml_node o = instance;
            if (pugi::xml_attribute tx = instance.attribute("template")) {
                if (!applyTemplate(instance, tx.value(), merged)) return false;
                o = merged.first_child();
            }
            TmxObject obj;
            obj.name = o.attribute("name").value();
            // The same value can be written as "type" or as "class"; the first is taken when both
            // are present.
            obj.type = o.attribute("type") ? o.attribute("type").value() : o.attribute("class").value();
            if (!intAttr(o, "id", obj.id, false, INT32_MIN, INT32_MAX) || !floatAttr(o, "x", obj.x) ||
                !floatAttr(o, "y", obj.y) || !floatAttr(o, "width", obj.width) ||
                !floatAttr(o, "height", obj.height) || !floatAttr(o, "rotation", obj.rotation) ||
                !uintAttr(o, "gid", obj.gid) || !boolAttr(o, "visible", obj.visible))
                return false;
            // The mere presence of a gid decides, before any child element is looked at. An object
            // with gid 0 therefore counts as a tile object, and validateGids refuses it.
            if (o.attribute("gid")) {
                obj.shape = TmxObject::Shape::Tile;
            } else if (o.child("ellipse")) {
                obj.shape = TmxObject::Shape::Ellipse;
            } else if (o.child("point")) {
                obj.shape = TmxObject::Shape::Point;
            } else if (pugi::xml_node poly = o.child("polygon")) {
                obj.shape = TmxObject::Shape::Polygon;
                if (!parsePoints(poly.attribute("points").value(), obj.points))
                    return fail("object '" + obj.name + "' has bad polygon points");
            } else if (pugi::xml_node line = o.child("polyline")) {
                obj.shape = TmxObject::Shape::Polyline;
                if (!parsePoints(line.attribute("points").value(), obj.points))
                    return fail("object '" + obj.name + "' has bad polyline points");
            } else if (pugi::xml_node words = o.child("text")) {
                obj.shape = TmxObject::Shape::Text;  // its box, like a rectangle's, and its words
                obj.text = words.text().get();
            }
            // Into layer space: y up from the bottom of the map. Rectangles and ellipses are
            // given by their top-left corner in the file, tile objects by their bottom-left one.
            switch (obj.shape) {
                case TmxObject::Shape::Rectangle:
                case TmxObject::Shape::Ellipse:
                // In a map 320 pixels high, a box at y 32 with height 64 gets 320 - 32 - 64 = 224,
                // its lower edge. A tile object at y 32 gets 288.
                case TmxObject::Shape::Text: obj.y = mapHeight - obj.y - obj.height; break;
                default: obj.y = mapHeight - obj.y; break;
            }
            if (!parseProperties(o, obj.properties)) return false;
            group.objects.push_back(std::move(obj));
        }
        _map.objectGroups.push_back(std::move(group));
        return true;
    }

    /// An object made from a template file: the template's object, with the instance's own attributes,
    /// properties and shape over it. A tile object's GID in the template is relative to the template's
    /// own tileset, which must be one of the map's.
    bool applyTemplate(pugi::xml_node instance, const std::string& name, pugi::xml_document& merged) {
        // The resolved path is the key, so two spellings of the same file share one entry.
        const std::string path = joinPath(_map.resourcePath, name);
        auto cached = _templates.find(path);
        if (cached == _templates.end()) {
            if (_templates.size() >= kMaxTilesets) return fail("too many object templates");
            std::string text;
            if (!_reader || !_reader(path, text)) return fail("cannot read object template '" + path + "'");
            auto doc = std::make_unique<pugi::xml_document>();
            pugi::xml_parse_result res = doc->load_buffer(text.data(), text.size());
            if (!res) return fail("bad XML in object template '" + path + "': " + res.description());
            if (!doc->child("template").child("object")) return fail("object template '" + path + "' has no <object>");
            cached = _templates.emplace(path, std::move(doc)).first;
        }
        pugi::xml_node tpl = cached->second->child("template");
        pugi::xml_node o = merged.append_copy(tpl.child("object"));
        for (pugi::xml_attribute a : instance.attributes()) {
            // The result is a complete object and must not name a template itself.
            if (std::string(a.name()) == "template") continue;
            pugi::xml_attribute own = o.attribute(a.name());
            if (!own) own = o.append_attribute(a.name());
            own.set_value(a.value());
        }
        // A GID taken from the template: from the template's tileset to the same tileset in the map.
        if (!instance.attribute("gid") && o.attribute("gid")) {
            pugi::xml_node ts = tpl.child("tileset");
            long long tplFirst = 0, raw = 0;
            if (!ts || !parseLong(ts.attribute("firstgid").value(), tplFirst) ||
                !parseLong(o.attribute("gid").value(), raw) || raw < 0 || raw > 0xFFFFFFFFll)
                return fail("object template '" + path + "' has a tile object without its tileset");
            // Resolved against the template's folder, while the map resolved its tilesets against
            // its own. Both names are normalised, so they compare equal when they mean the same
            // file.
            const std::string source = joinPath(folderOf(path), ts.attribute("source").value());
            const TmxTileset* mine = nullptr;
            for (const TmxTileset& t : _map.tilesets)
                if (t.source == source) mine = &t;
            const uint32_t gid = tileGidWithoutFlags(static_cast<uint32_t>(raw));
            if (!mine || gid < tplFirst) return fail("object template '" + path + "' uses tileset '" + source +
                                                     "', which the map does not have");
            // A template GID of 5 with its tileset at 1 is local tile 4; with the map's tileset at
            // 101 it becomes 105. The flags are taken off for the sum and put back afterwards, or
            // they would disturb the comparison and the arithmetic. Whether the tile exists is
            // left to validateGids.
            o.attribute("gid").set_value(
                std::to_string((mine->firstGid + (gid - static_cast<uint32_t>(tplFirst))) | tileFlags(uint32_t(raw))).c_str());
        }
        // The instance's properties over the template's, by name.
        if (pugi::xml_node own = instance.child("properties")) {
            pugi::xml_node props = o.child("properties");
            if (!props) props = o.prepend_child("properties");
            for (pugi::xml_node p : own.children("property")) {
                for (pugi::xml_node old = props.child("property"); old;) {
                    // Fetched before the removal, since a removed node can no longer lead to its
                    // sibling.
                    pugi::xml_node next = old.next_sibling("property");
                    if (std::string(old.attribute("name").value()) == p.attribute("name").value()) props.remove_child(old);
                    old = next;
                }
                props.append_copy(p);
            }
        }
        // The instance's shape, when it gives one, replaces the template's.
        static const char* const kShapes[] = {"ellipse", "point", "polygon", "polyline", "text"};
        bool ownShape = false;
        for (const char* s : kShapes) ownShape = ownShape || instance.child(s);
        if (ownShape) {
            // All of the template's shapes go, of whatever kind. parseObjectGroup takes the first
            // kind it finds, so an ellipse left behind would hide a polygon given by the instance.
            for (const char* s : kShapes)
                while (pugi::xml_node old = o.child(s)) o.remove_child(old);
            for (const char* s : kShapes)
                if (pugi::xml_node shape = instance.child(s)) o.append_copy(shape);
        }
        return true;
    }

    // Runs once everything is read, so later code can count on a tileset for every tile used. In a
    // layer GID 0 is an empty cell and passes, but a tile object has to name a real tile, and for
    // 0 tilesetForGid gives null.
    bool validateGids() {
        for (const TmxLayer& layer : _map.layers) {
            for (size_t i = 0; i < layer.tiles.size(); ++i) {
                uint32_t gid = tileGidWithoutFlags(layer.tiles[i]);
                if (gid != 0 && !_map.tilesetForGid(gid))
                    return fail("layer '" + layer.name + "' has GID " + std::to_string(gid) + " at (" +
                                std::to_string(i % layer.width) + ", " + std::to_string(i / layer.width) +
                                ") that no tileset holds");
            }
        }
        for (const TmxObjectGroup& g : _map.objectGroups)
            for (const TmxObject& o : g.objects)
                if (o.shape == TmxObject::Shape::Tile && !_map.tilesetForGid(o.gid))
                    return fail("object '" + o.name + "' has GID " + std::to_string(tileGidWithoutFlags(o.gid)) +
                                " that no tileset holds");
        return true;
    }

    TmxMap& _map;
    const TmxReader::FileReader& _reader;
    uint64_t _totalTiles = 0;
    std::map<std::string, std::unique_ptr<pugi::xml_document>> _templates;  // read once per map
};

}  // namespace

// Files come through the engine's lookup unless another reader is set.
TmxReader::TmxReader() : _reader(defaultReadFile) {}

bool TmxReader::readFile(const std::string& path, TmxMap& out) {
    // Through the file lookup the map's own folder is where it was found, so that its tilesets
    // and pictures are looked for next to it.
    std::string where = path;
    // A reader that does not use the file lookup gets the path exactly as the caller gave it.
    if (_usesFileUtils) {
        where = FileUtils::getInstance()->fullPathForFilename(path);
    }
    std::string text;
    if (where.empty() || !_reader || !_reader(where, text)) {
        // The caller's map is emptied here too, so a failed read leaves nothing of an earlier map
        // behind.
        out = TmxMap{};
        _error = where.empty() ? "no such file" : "cannot read the file";
        log("TMX %s: %s", path.c_str(), _error.c_str());
        return false;
    }
    return read(text, folderOf(where), where, out);
}

// Relative names in the text are resolved against resourcePath. The file name stays empty, and log
// messages then say "(text)".
bool TmxReader::readString(const std::string& xml, const std::string& resourcePath, TmxMap& out) {
    return read(xml, resourcePath, std::string(), out);
}

bool TmxReader::read(const std::string& xml, const std::string& resourcePath, const std::string& filename,
                     TmxMap& out) {
    // Cleared first because the parser appends to the lists and would otherwise add to an earlier
    // map. The folder is set before parsing, as tilesets, pictures and templates are resolved
    // against it.
    out = TmxMap{};
    out.resourcePath = resourcePath;
    out.filename = filename;
    Parser parser(out, _reader);
    _error.clear();
    if (parser.parseDocument(xml)) return true;
    _error = parser.error.empty() ? "unreadable map" : parser.error;
    log("TMX %s: %s", filename.empty() ? "(text)" : filename.c_str(), _error.c_str());
    // Drops whatever was read before the error, so callers never see half a map.
    out = TmxMap{};
    return false;
}

}  // namespace engine
