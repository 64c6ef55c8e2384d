// Reader of the atlas text format.
#include "engine/skeleton/Atlas.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine::skeleton {

namespace {

// Also strips the carriage return that getline leaves on files with CRLF line ends.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Keeps empty parts and so returns at least one element, which lets the parser read vals[0]
// unchecked: "2, 4" gives "2" and "4", an empty string gives one empty value.
std::vector<std::string> splitValues(const std::string& v) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t comma = v.find(',', start);
        out.push_back(trim(v.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// Accepts a whole decimal number only and leaves `out` alone on failure. The limit of a million
// either way also keeps the sums of position and size in placeRegions from overflowing.
bool toInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    // strtol sets errno on overflow but does not clear it, so an older error would otherwise be
    // taken for this one.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

// Matches case-sensitively; an unknown name leaves `f` as it was.
bool toFilter(const std::string& s, AtlasFilter& f) {
    static const std::pair<const char*, AtlasFilter> names[] = {
        {"Nearest", AtlasFilter::Nearest},
        {"Linear", AtlasFilter::Linear},
        {"MipMap", AtlasFilter::MipMap},
        {"MipMapNearestNearest", AtlasFilter::MipMapNearestNearest},
        {"MipMapLinearNearest", AtlasFilter::MipMapLinearNearest},
        {"MipMapNearestLinear", AtlasFilter::MipMapNearestLinear},
        {"MipMapLinearLinear", AtlasFilter::MipMapLinearLinear},
    };
    for (const auto& [n, v] : names)
        if (s == n) {
            f = v;
            return true;
        }
    return false;
}

}  // namespace

// Reads the text line by line as a small state machine: a line without a colon names a page or a
// region, and a line with one sets a property of the latest of these. Once all lines are read, it
// fills in defaults, indexes the names and places the regions. A malformed known property fails
// the whole atlas with a null result; unknown keys are ignored.
std::shared_ptr<Atlas> Atlas::parse(const std::string& text, const std::string& folder, const std::string& sourceName) {
    auto atlas = std::shared_ptr<Atlas>(new Atlas());
    atlas->_folder = folder;
    // The trailing slash lets pageFiles join folder and name directly.
    if (!atlas->_folder.empty() && atlas->_folder.back() != '/') atlas->_folder += '/';

    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool expectPage = true;  // at the start and after a blank line, a name starts a page
    enum { None, InPage, InRegion } where = None;
    // Logs the reason with the current line number and yields the null that parse returns.
    auto bad = [&](const std::string& why) {
        log("%s:%d: %s", sourceName.c_str(), lineNo, why.c_str());
        return nullptr;
    };

    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = trim(raw);
        if (line.empty()) {
            expectPage = true;
            continue;
        }
        // The first colon decides what kind of line this is, so a page or region name cannot
        // contain one.
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            if (expectPage) {
                AtlasPage page;
                page.name = line;
                atlas->_pages.push_back(std::move(page));
                where = InPage;
                // Names that follow are regions of this page until a blank line sets the flag
                // again.
                expectPage = false;
            } else {
                if (atlas->_pages.empty()) return bad("a region before any page");
                AtlasRegion r;
                r.name = line;
                // A region belongs to the latest page; the index stays valid as pages are added,
                // unlike a pointer into the vector.
                r.page = static_cast<int>(atlas->_pages.size()) - 1;
                atlas->_regions.push_back(std::move(r));
                where = InRegion;
            }
            continue;
        }
        std::string key = trim(line.substr(0, colon));
        std::vector<std::string> vals = splitValues(line.substr(colon + 1));
        // Reads the first `n` values and ignores extra ones. On failure some of `out` may already
        // be written, which does no harm because the callers give up then.
        auto ints = [&](int* out, size_t n) {
            if (vals.size() < n) return false;
            for (size_t i = 0; i < n; ++i)
                if (!toInt(vals[i], out[i])) return false;
            return true;
        };
        // Also guards the back() calls below, which need at least one page or region.
        if (where == None) return bad("\"" + key + "\" before any page");
        if (where == InPage) {
            AtlasPage& p = atlas->_pages.back();
            if (key == "size") {
                int wh[2];
                if (!ints(wh, 2) || wh[0] < 0 || wh[1] < 0) return bad("bad page size");
                p.width = wh[0];
                p.height = wh[1];
            } else if (key == "format") {
                p.format = vals[0];
            } else if (key == "filter") {
                if (vals.size() < 2 || !toFilter(vals[0], p.minFilter) || !toFilter(vals[1], p.magFilter))
                    return bad("bad page filter");
            } else if (key == "repeat") {
                // Looks for the letters, so "xy" repeats both ways and "none" neither.
                p.repeatX = vals[0].find('x') != std::string::npos;
                p.repeatY = vals[0].find('y') != std::string::npos;
            } else if (key == "pma") {
                p.premultipliedAlpha = vals[0] == "true";
            }
            continue;
        }
        AtlasRegion& r = atlas->_regions.back();
        int v[4];
        if (key == "rotate") {
            // The region stores a plain flag for a quarter turn, so any other angle is refused
            // instead of being drawn wrongly.
            if (vals[0] == "true" || vals[0] == "90") r.rotate = true;
            else if (vals[0] == "false" || vals[0] == "0") r.rotate = false;
            else return bad("unsupported region rotation \"" + vals[0] + "\"");
        } else if (key == "xy") {
            if (!ints(v, 2)) return bad("bad region xy");
            r.x = v[0];
            r.y = v[1];
        } else if (key == "size") {
            if (!ints(v, 2) || v[0] < 0 || v[1] < 0) return bad("bad region size");
            r.width = v[0];
            r.height = v[1];
        } else if (key == "bounds") {
            // Position and size on one line, equivalent to "xy" followed by "size".
            if (!ints(v, 4) || v[2] < 0 || v[3] < 0) return bad("bad region bounds");
            r.x = v[0];
            r.y = v[1];
            r.width = v[2];
            r.height = v[3];
        } else if (key == "orig") {
            if (!ints(v, 2) || v[0] < 0 || v[1] < 0) return bad("bad region orig");
            r.originalWidth = v[0];
            r.originalHeight = v[1];
        } else if (key == "offset") {
            if (!ints(v, 2)) return bad("bad region offset");
            r.offsetX = v[0];
            r.offsetY = v[1];
        } else if (key == "offsets") {
            // Joins "offset" and "orig" in the same way: two offsets, which may be negative, then
            // the original size.
            if (!ints(v, 4) || v[2] < 0 || v[3] < 0) return bad("bad region offsets");
            r.offsetX = v[0];
            r.offsetY = v[1];
            r.originalWidth = v[2];
            r.originalHeight = v[3];
        } else if (key == "index") {
            if (!ints(v, 1)) return bad("bad region index");
            r.index = v[0];
        }
    }

    for (size_t i = 0; i < atlas->_regions.size(); ++i) {
        AtlasRegion& r = atlas->_regions[i];
        // Without an original size the region counts as untrimmed, its own size being the
        // original.
        if (r.originalWidth == 0 && r.originalHeight == 0) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
        auto [it, inserted] = atlas->_byName.emplace(r.name, i);
        // When several regions share a name, lookup by name gives the one with the lowest index,
        // and the earlier one on a tie: indexes 2, 0, 1 resolve to 0. All of them stay in
        // _regions.
        if (!inserted && r.index < atlas->_regions[it->second].index) it->second = i;
    }
    for (size_t page = 0; page < atlas->_pages.size(); ++page) {
        const AtlasPage& p = atlas->_pages[page];
        // Texture coordinates are fractions of the page size, so a page without one has to wait
        // for setPageSize.
        if (p.width > 0 && p.height > 0) {
            if (!atlas->placeRegions(page, sourceName)) return nullptr;
        } else {
            log("%s: page \"%s\" gives no size: its regions are placed when its picture is loaded",
                sourceName.c_str(), p.name.c_str());
        }
    }
    return atlas;
}

// Computes the texture coordinates of the page's regions from their pixel rectangles. The page
// size must be positive, since it is the divisor; the first region that does not fit ends the work
// with false.
bool Atlas::placeRegions(size_t page, const std::string& sourceName) {
    const AtlasPage& p = _pages[page];
    for (AtlasRegion& r : _regions) {
        if (static_cast<size_t>(r.page) != page) continue;
        // Width and height describe the upright picture, so a rotated region takes them swapped on
        // the page: 30 x 50 occupies 50 wide and 30 high.
        int packedW = r.rotate ? r.height : r.width, packedH = r.rotate ? r.width : r.height;
        if (r.x < 0 || r.y < 0 || r.x + packedW > p.width || r.y + packedH > p.height) {
            log("%s: region \"%s\" lies outside its page", sourceName.c_str(), r.name.c_str());
            return false;
        }
        // On a page 256 wide, x = 64 with a packed width of 32 gives u = 0.25 and u2 = 96 / 256 =
        // 0.375.
        r.u = static_cast<float>(r.x) / static_cast<float>(p.width);
        r.v = static_cast<float>(r.y) / static_cast<float>(p.height);
        r.u2 = static_cast<float>(r.x + packedW) / static_cast<float>(p.width);
        r.v2 = static_cast<float>(r.y + packedH) / static_cast<float>(p.height);
    }
    return true;
}

// Gives a page its size once known and places its regions again. Coordinates are recomputed from
// the pixel rectangles, so a second call with another size does not build on the first.
bool Atlas::setPageSize(size_t page, int width, int height, const std::string& sourceName) {
    if (page >= _pages.size() || width <= 0 || height <= 0) {
        log("%s: no page %zu of size %d x %d", sourceName.c_str(), page, width, height);
        return false;
    }
    _pages[page].width = width;
    _pages[page].height = height;
    return placeRegions(page, sourceName);
}

std::shared_ptr<Atlas> Atlas::readFile(const std::string& path) {
    // Through the game's files: search paths and the read size cap apply.
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(path);
    std::vector<uint8_t> bytes;
    if (full.empty() || !files->readFile(full, bytes)) {
        log("atlas: cannot read \"%s\"", path.c_str());
        return nullptr;
    }
    auto slash = full.find_last_of('/');
    // The folder comes from the resolved path, so page images are looked for beside the file
    // actually found, while log lines show the path the caller gave.
    return parse(std::string(bytes.begin(), bytes.end()), slash == std::string::npos ? "" : full.substr(0, slash + 1),
                 path);
}

// In page order, so an index into the result is also a page index.
std::vector<std::string> Atlas::pageFiles() const {
    std::vector<std::string> out;
    for (const auto& p : _pages) out.push_back(_folder + p.name);
    return out;
}

// The pointer refers into this atlas's own storage, so it must not outlive the atlas; null for an
// unknown name.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : &_regions[it->second];
}

// Compares the name as written in the atlas, without the folder; the first match wins and -1 means
// none.
int Atlas::findPage(const std::string& name) const {
    for (size_t i = 0; i < _pages.size(); ++i)
        if (_pages[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine::skeleton
