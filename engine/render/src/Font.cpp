/*
 * Draws UTF-8 text into a picture with FreeType, including wrapping, alignment, shadow and
 * outline. A font name is first resolved to a file path, falling back to a default font; the path
 * leads to a loaded face, and renderText lays out the text and paints it into a pixel buffer that
 * becomes an Image or a Texture2D. One lazily created FontCache keeps the FreeType library, the
 * faces by path and the resolved names. The fallback path lives outside it, so it can be set
 * before the cache exists and outlasts destroyInstance.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// The font the asset pack bundles (assets/fonts.txt), found through the search paths.
constexpr const char* kPackFallback = "fonts/DejaVuSans.ttf";
// The same font where Debian's fonts-dejavu-core puts it (setup installs that package): the last resort
// when the asset pack is not on the search paths (tools, engine tests).
constexpr const char* kSystemFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string& fallbackPath() {
    static std::string path = kPackFallback;
    return path;
}

std::unique_ptr<FontCache>& instance() {
    static std::unique_ptr<FontCache> cache;
    return cache;
}

constexpr float kMaxFontSize = 512.f;
constexpr size_t kMaxTextLength = 64 * 1024;

// Decodes strictly and never fails: each byte that cannot start or complete a valid character
// yields one U+FFFD, and decoding resumes at the next byte. For the bytes C3 A9 the lead gives
// length 2 and value 3, and the second byte makes (3 << 6) | 0x29 = 0xE9.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        bool ok = len > 0 && i + size_t(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc >> 6) != 2) ok = false;
            else cp = (cp << 6) | (cc & 0x3f);
        }
        if (ok) {
            // The smallest code point allowed for each length refuses overlong forms: C0 80
            // decodes to 0, below 0x80. Surrogates and values above 0x10FFFF are refused too.
            static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
            if (cp < minimum[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) ok = false;
        }
        if (!ok) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

struct Glyph {
    int advance = 0;  // 26.6
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> coverage;
    FT_UInt index = 0;
};

// Rounded division by 255 without a divide, for products of two bytes: 255 * 255 = 65025 gives
// 255.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Source-over of a straight colour with coverage onto premultiplied pixels.
void paintMask(std::vector<uint32_t>& dst, const std::vector<uint8_t>& mask, int w, int h, int dx, int dy,
               Color4B color) {
    // dx and dy shift the mask on the picture: pixel (x, y) takes its coverage from (x - dx, y -
    // dy). Mask and picture have the same size, and what is shifted past an edge is dropped.
    for (int y = 0; y < h; ++y) {
        int sy = y - dy;
        if (sy < 0 || sy >= h) continue;
        for (int x = 0; x < w; ++x) {
            int sx = x - dx;
            if (sx < 0 || sx >= w) continue;
            uint32_t cov = mask[size_t(sy) * size_t(w) + size_t(sx)];
            if (!cov) continue;
            // Coverage scales the alpha first, and the colour is then multiplied by that result,
            // so the source is premultiplied like the pixels below it. Coverage 128 with alpha 128
            // gives 64.
            uint32_t a = div255(cov * color.a);
            uint32_t s[4] = {div255(color.r * a), div255(color.g * a), div255(color.b * a), a};
            uint32_t& d = dst[size_t(y) * size_t(w) + size_t(x)];
            uint32_t out = 0;
            for (int c = 0; c < 4; ++c) {
                // Channel 0, red, sits in the lowest byte. On a little-endian machine the words
                // therefore lie in memory as R, G, B, A, the order in which the buffer is later
                // handed on as bytes.
                uint32_t dc = (d >> (8 * c)) & 0xff;
                out |= std::min(255u, s[c] + div255(dc * (255 - a))) << (8 * c);
            }
            d = out;
        }
    }
}

// The outline's coverage: the glyphs' coverage grown by `radius` pixels (a round brush).
std::vector<uint8_t> dilate(const std::vector<uint8_t>& mask, int w, int h, float radius) {
    std::vector<uint8_t> out(mask.size(), 0);
    const int r = int(std::ceil(radius));
    std::vector<std::pair<int, int>> offsets;
    for (int oy = -r; oy <= r; ++oy)
        for (int ox = -r; ox <= r; ++ox)
            if (float(ox * ox + oy * oy) <= radius * radius + 0.5f) offsets.push_back({ox, oy});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t v = mask[size_t(y) * size_t(w) + size_t(x)];
            if (!v) continue;
            for (auto [ox, oy] : offsets) {
                int tx = x + ox, ty = y + oy;
                if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                uint8_t& o = out[size_t(ty) * size_t(w) + size_t(tx)];
                // Where brushes overlap the strongest coverage wins, so soft glyph edges stay soft
                // and do not add up.
                o = std::max(o, v);
            }
        }
    return out;
}

}  // namespace

struct FontCache::Face {
    std::vector<uint8_t> data;  // FreeType reads the face from this memory for its whole life
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

FontCache& FontCache::getInstance() {
    auto& p = instance();
    if (!p) p.reset(new FontCache());
    return *p;
}

void FontCache::destroyInstance() { instance().reset(); }

void FontCache::setFallbackFontPath(const std::string& path) {
    fallbackPath() = path;
    // Stored results may point to the former fallback font, so names must be resolved again.
    // Loaded faces are keyed by path and stay valid.
    if (instance()) instance()->_resolved.clear();
}
const std::string& FontCache::getFallbackFontPath() { return fallbackPath(); }

FontCache::FontCache() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        log("Font: FreeType could not start");
        lib = nullptr;
    }
    _library = lib;
}

FontCache::~FontCache() {
    // The faces must go first: FT_Done_FreeType also destroys the faces still open in the library,
    // and ~Face would then free them a second time.
    _faces.clear();
    if (_library) FT_Done_FreeType(static_cast<FT_Library>(_library));
}

// Returns a face owned by the cache, or null. A file that is missing or empty is not remembered
// and is tried again on the next call, while one that FreeType cannot use is remembered as null.
FontCache::Face* FontCache::loadFace(const std::string& path) {
    auto it = _faces.find(path);
    if (it != _faces.end()) return it->second.get();
    if (!_library) return nullptr;
    auto face = std::make_unique<Face>();
    if (FileUtils::isAbsolutePath(path)) {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return nullptr;
        uint8_t buf[65536];
        size_t n;
        // Reading stops once 64 MiB are held.
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && face->data.size() < (64u << 20))
            face->data.insert(face->data.end(), buf, buf + n);
        std::fclose(f);
    } else {
        face->data = FileUtils::getInstance()->getDataFromFile(path);
    }
    if (face->data.empty()) return nullptr;
    if (FT_New_Memory_Face(static_cast<FT_Library>(_library), face->data.data(), FT_Long(face->data.size()), 0,
                           &face->face) != 0 ||
        !FT_IS_SCALABLE(face->face)) {
        log("Font: %s is not a usable font", path.c_str());
        if (face->face) FT_Done_Face(face->face);
        // The face was just closed by hand, so the pointer is cleared to keep ~Face from closing
        // it again.
        face->face = nullptr;
        _faces[path] = nullptr;
        return nullptr;
    }
    FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
    return (_faces[path] = std::move(face)).get();
}

// Only names ending in .ttf, .otf or .ttc are looked up as files; other names, such as a bare
// family name, go straight to the fallback. The result is stored even when it is empty, so each
// name is searched and logged once until the fallback path changes.
std::string FontCache::resolveFontPath(const std::string& name) {
    auto it = _resolved.find(name);
    if (it != _resolved.end()) return it->second;
    std::string path;
    auto* fu = FileUtils::getInstance();
    auto lower = name;
    for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    bool looksLikeFile = lower.size() > 4 && (lower.ends_with(".ttf") || lower.ends_with(".otf") ||
                                              lower.ends_with(".ttc"));
    if (!name.empty() && looksLikeFile) {
        if (FileUtils::isAbsolutePath(name)) {
            if (FILE* f = std::fopen(name.c_str(), "rb")) { std::fclose(f); path = name; }
        } else if (fu->isFileExist(name)) {
            path = fu->fullPathForFilename(name);
        }
    }
    // A file that exists but does not load as a font is treated like a missing one.
    if (!path.empty() && !loadFace(path)) path.clear();
    if (path.empty()) {
        path = fallbackFontFile();
        if (path.empty()) {
            log("Font: no font for \"%s\" and the fallback font %s is missing", name.c_str(), fallbackPath().c_str());
        } else if (!name.empty()) {
            log("Font: \"%s\" is not available, using %s", name.c_str(), path.c_str());
        }
    }
    _resolved[name] = path;
    return path;
}

std::string FontCache::fallbackFontFile() {
    const std::string& name = fallbackPath();
    std::string path;
    if (FileUtils::isAbsolutePath(name)) {
        path = name;
    } else if (FileUtils::getInstance()->isFileExist(name)) {
        path = FileUtils::getInstance()->fullPathForFilename(name);
    }
    if (!path.empty() && loadFace(path)) return path;
    // The system font steps in only while the default path is in use; a path set by the caller has
    // no second fallback.
    if (name == kPackFallback && loadFace(kSystemFallback)) return kSystemFallback;
    return {};
}

bool FontCache::isFontAvailable(const std::string& name) {
    std::string p = resolveFontPath(name);
    // A name that resolves to the fallback font's own file counts as not available.
    return !p.empty() && p != fallbackFontFile();
}

FontCache::Face* FontCache::faceFor(const std::string& name) {
    std::string path = resolveFontPath(name);
    return path.empty() ? nullptr : loadFace(path);
}

// Clears `out` first, so after any failure it holds an empty picture. The work runs in three
// stages: split the text into lines, collect glyph coverage in one mask, then paint shadow,
// outline and fill from that mask.
bool FontCache::renderText(const std::string& text, const FontDefinition& def, TextBitmap& out) {
    out = TextBitmap{};
    Face* face = faceFor(def.fontName);
    if (!face) return false;
    FT_Face ft = face->face;
    const float size = std::isfinite(def.fontSize) ? clampf(def.fontSize, 1.f, kMaxFontSize) : 12.f;
    // The size is a property of the shared face, so it has to be set on every call. At 72 dpi a
    // point equals a pixel, and FreeType wants 1/64 units: size 12 is passed as 768.
    if (FT_Set_Char_Size(ft, 0, FT_F26Dot6(std::lround(size * 64)), 72, 72) != 0) {
        log("Font: cannot set size %g", double(size));
        return false;
    }
    std::u32string cps = decodeUtf8(text.size() > kMaxTextLength ? text.substr(0, kMaxTextLength) : text);

    // Glyphs, each rendered once.
    std::unordered_map<char32_t, Glyph> glyphs;
    // The returned reference stays valid while more glyphs are added, since unordered_map does not
    // move its elements. A glyph that cannot be rendered is stored empty with no advance, so it is
    // skipped and not loaded again.
    auto glyphOf = [&](char32_t cp) -> const Glyph& {
        auto it = glyphs.find(cp);
        if (it != glyphs.end()) return it->second;
        Glyph g;
        g.index = FT_Get_Char_Index(ft, cp);
        if (FT_Load_Glyph(ft, g.index, FT_LOAD_RENDER) == 0 && ft->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            const FT_Bitmap& bm = ft->glyph->bitmap;
            g.advance = int(ft->glyph->advance.x);
            g.left = ft->glyph->bitmap_left;
            g.top = ft->glyph->bitmap_top;
            g.width = int(bm.width);
            g.height = int(bm.rows);
            g.coverage.resize(size_t(g.width) * size_t(g.height));
            // Copied row by row because FreeType's rows can be longer than the glyph is wide.
            for (int y = 0; y < g.height; ++y)
                std::memcpy(&g.coverage[size_t(y) * size_t(g.width)], bm.buffer + ptrdiff_t(y) * bm.pitch,
                            size_t(g.width));
        }
        return glyphs.emplace(cp, std::move(g)).first->second;
    };
    const bool kerning = FT_HAS_KERNING(ft);
    auto kern = [&](FT_UInt a, FT_UInt b) -> int {
        // Index 0 stands for the start of a line or a character the font lacks; neither has a
        // kerning pair.
        if (!kerning || !a || !b) return 0;
        FT_Vector k{};
        FT_Get_Kerning(ft, a, b, FT_KERNING_DEFAULT, &k);
        return int(k.x);
    };

    // Lines: explicit breaks, then greedy wrapping at spaces within the box width.
    struct Line { std::u32string chars; int width = 0; };  // width in 26.6
    std::vector<Line> lines;
    const int maxWidth = (def.enableWrap && def.dimensions.width > 0) ? int(def.dimensions.width * 64) : 0;
    auto measure = [&](const std::u32string& s) {
        int w = 0;
        FT_UInt prev = 0;
        for (char32_t cp : s) {
            const Glyph& g = glyphOf(cp);
            w += kern(prev, g.index) + g.advance;
            prev = g.index;
        }
        return w;
    };
    {
        std::u32string current;
        auto flush = [&](std::u32string s) {
            while (!s.empty() && s.back() == U' ') s.pop_back();
            lines.push_back({s, measure(s)});
        };
        // The pass at i == cps.size() flushes the last line. Even an empty text thus yields one
        // line, and the line count is never zero in the height computed below.
        for (size_t i = 0; i <= cps.size(); ++i) {
            if (i == cps.size() || cps[i] == U'\n') {
                flush(current);
                current.clear();
                continue;
            }
            if (cps[i] == U'\r') continue;
            current.push_back(cps[i]);
            // A line of one character is never broken, so a box narrower than a glyph still makes
            // progress.
            if (maxWidth > 0 && current.size() > 1 && measure(current) > maxWidth) {
                // The search skips the character just added. If "ab cd" overflows at the d, the
                // space at index 2 is found, "ab" is flushed and "cd" starts the next line.
                // Without a space the line breaks before the last character, and if that one is
                // itself a space it is dropped below.
                size_t space = current.find_last_of(U' ', current.size() - 2);
                if (space != std::u32string::npos && space > 0) {
                    flush(current.substr(0, space));
                    current = current.substr(space + 1);
                } else {
                    char32_t last = current.back();
                    current.pop_back();
                    flush(current);
                    current.assign(1, last);
                }
                while (!current.empty() && current.front() == U' ') current.erase(current.begin());
            }
        }
    }

    // Adding 63 before the shift rounds 1/64 units up to whole pixels, so no row is cut off.
    // FreeType's descender is normally negative, hence the sign change.
    const int ascender = int((ft->size->metrics.ascender + 63) >> 6);
    const int descender = int((-ft->size->metrics.descender + 63) >> 6);
    const int lineHeight = std::max(1, int(std::lround(double(ft->size->metrics.height) / 64.0 + def.lineSpacing)));
    int textW = 0;
    for (auto& l : lines) textW = std::max(textW, (l.width + 63) >> 6);
    const int textH = int(lines.size() - 1) * lineHeight + ascender + descender;

    const int pad = def.outline && def.outlineSize > 0 ? int(std::ceil(std::min(def.outlineSize, 64.f))) : 0;
    const int shX = def.shadow ? int(std::lround(clampf(def.shadowOffset.x, -256, 256))) : 0;
    const int shY = def.shadow ? -int(std::lround(clampf(def.shadowOffset.y, -256, 256))) : 0;  // rows go down
    const int boxW = def.dimensions.width > 0 ? int(std::ceil(def.dimensions.width)) : textW;
    const int boxH = def.dimensions.height > 0 ? int(std::ceil(def.dimensions.height)) : textH;
    // The outline needs room on both sides, the shadow only on the side it falls to. An offset of
    // (-3, 2) gives shX = -3 and shY = -2, so the picture grows by 3 columns and 2 rows and the
    // text origin below moves to (3, 2).
    const int W = std::max(1, boxW + 2 * pad + std::abs(shX));
    const int H = std::max(1, boxH + 2 * pad + std::abs(shY));
    // Checked before anything of this size is allocated, with the product in 64 bits so that it
    // cannot overflow.
    if (W > Image::kMaxSide || H > Image::kMaxSide || uint64_t(W) * uint64_t(H) > Image::getMaxPixelCount()) {
        log("Font: text picture of %dx%d pixels is too large", W, H);
        return false;
    }

    // Coverage of the glyphs on the picture; the text block sits in the box by its alignment.
    std::vector<uint8_t> mask(size_t(W) * size_t(H), 0);
    const int originX = pad + std::max(0, -shX), originY = pad + std::max(0, -shY);
    int top = 0;
    // Text taller than the box gives a negative top; rows and columns outside the picture are
    // skipped while copying the glyphs.
    if (def.vertAlignment == TextVAlignment::CENTER) top = (boxH - textH) / 2;
    else if (def.vertAlignment == TextVAlignment::BOTTOM) top = boxH - textH;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        int lineW = (line.width + 63) >> 6;
        int left = 0;
        if (def.alignment == TextHAlignment::CENTER) left = (boxW - lineW) / 2;
        else if (def.alignment == TextHAlignment::RIGHT) left = boxW - lineW;
        int baseline = originY + top + int(li) * lineHeight + ascender;
        // The pen keeps its 1/64 fractions along the line and is cut to whole pixels only for
        // placing a glyph, so rounding errors do not add up.
        int pen = (originX + left) * 64;
        FT_UInt prev = 0;
        for (char32_t cp : line.chars) {
            const Glyph& g = glyphOf(cp);
            pen += kern(prev, g.index);
            prev = g.index;
            int gx = (pen >> 6) + g.left, gy = baseline - g.top;
            for (int y = 0; y < g.height; ++y) {
                int ty = gy + y;
                if (ty < 0 || ty >= H) continue;
                for (int x = 0; x < g.width; ++x) {
                    int tx = gx + x;
                    if (tx < 0 || tx >= W) continue;
                    uint8_t& m = mask[size_t(ty) * size_t(W) + size_t(tx)];
                    // Neighbouring glyphs can overlap; taking the maximum keeps the coverage
                    // within a byte.
                    m = std::max(m, g.coverage[size_t(y) * size_t(g.width) + size_t(x)]);
                }
            }
            pen += g.advance;
        }
    }

    out.width = W;
    out.height = H;
    out.lineCount = int(lines.size());
    out.pixels.assign(size_t(W) * size_t(H), 0);
    std::vector<uint8_t> outer = pad > 0 ? dilate(mask, W, H, std::min(def.outlineSize, 64.f)) : std::vector<uint8_t>{};
    // Painted from back to front. With an outline the shadow is cast by the widened shape, so it
    // matches what stands in front of it.
    if (def.shadow) paintMask(out.pixels, pad > 0 ? outer : mask, W, H, shX, shY, def.shadowColor);
    if (pad > 0) paintMask(out.pixels, outer, W, H, 0, 0, def.outlineColor);
    paintMask(out.pixels, mask, W, H, 0, 0, def.color);
    return true;
}

// The caller owns the returned picture and must release it; null means the text could not be
// rendered or the picture could not be set up.
Image* FontCache::newTextImage(const std::string& text, const FontDefinition& def) {
    TextBitmap bm;
    if (!renderText(text, def, bm)) return nullptr;
    auto* img = new Image();
    if (!img->initWithRawData(reinterpret_cast<const uint8_t*>(bm.pixels.data()), bm.pixels.size() * 4, bm.width,
                              bm.height, PixelFormat::RGBA8888, /*premultipliedAlpha=*/true)) {
        img->release();
        return nullptr;
    }
    return img;
}

// Works like newTextImage and hands over ownership in the same way, but fills a texture directly
// without an Image in between.
Texture2D* FontCache::newTextTexture(const std::string& text, const FontDefinition& def) {
    TextBitmap bm;
    if (!renderText(text, def, bm)) return nullptr;
    auto* tex = new Texture2D();
    if (!tex->initWithPixels(reinterpret_cast<const uint8_t*>(bm.pixels.data()), bm.width, bm.height)) {
        tex->release();
        return nullptr;
    }
    return tex;
}

}  // namespace engine
