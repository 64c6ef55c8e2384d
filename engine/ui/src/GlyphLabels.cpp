/*
 * Draws text as textured quads, either from a grid of equal cells or from a BMFont text file with
 * its page picture. Both labels load their texture during initialisation and then take the text
 * through setString, which also sets the content size. The grid label works out its cells while
 * drawing, one per byte. The font label decodes UTF-8 and places its glyphs in advance, so draw
 * only walks the stored list.
 */
#include "engine/ui/GlyphLabels.h"

#include <sstream>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

namespace engine::ui {

namespace {
void quad(Renderer* renderer, const Mat4& transform, const Texture2D* tex, float x, float y, float w, float h,
          const Rect& src, Color4B c) {
    const float tw = float(tex->getPixelsWide()), th = float(tex->getPixelsHigh());
    // Source rectangles are in pixels with y running down, while the quad's y runs up, so the
    // lower corners take b. In a 256x128 texture, a 16x16 cell at (32, 16) gives l 0.125, r
    // 0.1875, t 0.125 and b 0.25.
    const float l = src.getMinX() / tw, r = src.getMaxX() / tw, t = src.getMinY() / th, b = src.getMaxY() / th;
    Vertex q[4];
    q[0] = {x, y, 0, l, b, c};
    q[1] = {x + w, y, 0, r, b, c};
    q[2] = {x, y + h, 0, l, t, c};
    q[3] = {x + w, y + h, 0, r, t, c};
    renderer->drawQuad(transform, q, tex, BlendFunc::ALPHA_PREMULTIPLIED);
}

/// Decodes one UTF-8 code point (invalid bytes give U+FFFD).
uint32_t nextCodePoint(const std::string& s, size_t& i) {
    // At least one byte is consumed per call, so a loop over the text ends. The caller must make
    // sure that i is inside the string.
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The lead byte tells how many bytes follow. -1 marks a continuation byte with no lead before
    // it.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // Keeps the payload bits of the lead byte. For C3 A9 the lead gives 3, and the next byte makes
    // it 3 << 6 | 0x29 = 0xE9.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so decoding goes on from it.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}
}  // namespace

// ---- CharMapLabel ------------------------------------------------------------------------------

CharMapLabel* CharMapLabel::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                   int itemHeight, int startChar) {
    auto* l = new CharMapLabel();
    if (l->initWithCharMap(text, charMapFile, itemWidth, itemHeight, startChar))
        return static_cast<CharMapLabel*>(l->autorelease());
    delete l;
    return nullptr;
}

bool CharMapLabel::initWithCharMap(const std::string& text, const std::string& charMapFile, int itemWidth,
                                   int itemHeight, int startChar) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Checked first because draw divides by both sides.
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("CharMapLabel: cell size %dx%d is not usable", itemWidth, itemHeight);
        return false;
    }
    _texture = TextureCache::getInstance()->addImage(charMapFile);
    if (!_texture) {
        log("CharMapLabel: cannot load %s", charMapFile.c_str());
        return false;
    }
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startChar = startChar;
    // Needs the cell size set above to work out the content size.
    setString(text);
    return true;
}

void CharMapLabel::setString(const std::string& text) {
    _text = text;
    // Each byte takes one cell, so 5 bytes in cells 16 wide make 80. A UTF-8 character of several
    // bytes takes as many cells.
    setContentSize(Size(float(_itemWidth) * float(text.size()), float(_itemHeight)));
}

void CharMapLabel::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || !_texture) return;
    // Only whole cells count; a partial column or row at the edge of the picture is not used.
    const int cols = _texture->getPixelsWide() / _itemWidth;
    const int rows = _texture->getPixelsHigh() / _itemHeight;
    if (cols <= 0 || rows <= 0) return;
    // The colour must be premultiplied to suit the blend function used by quad.
    const Color4B c = premultiplied(Color4B(getDisplayedColor(), getDisplayedOpacity()));
    for (size_t i = 0; i < _text.size(); ++i) {
        // Cells are numbered row by row from _startChar. If that is 32, 'A' (65) has index 33,
        // which is column 1 of row 2 on a map 16 cells wide. The unsigned cast keeps bytes from
        // 0x80 up from turning negative.
        int index = int(static_cast<unsigned char>(_text[i])) - _startChar;
        // A character outside the map leaves a blank cell, since positions come from i.
        if (index < 0 || index >= cols * rows) continue;
        Rect src(float(index % cols * _itemWidth), float(index / cols * _itemHeight), float(_itemWidth),
                 float(_itemHeight));
        quad(renderer, transform, _texture.get(), float(i) * _itemWidth, 0, float(_itemWidth), float(_itemHeight), src, c);
    }
}

// ---- BMFontLabel -------------------------------------------------------------------------------

BMFontLabel* BMFontLabel::create(const std::string& text, const std::string& fntFile) {
    auto* l = new BMFontLabel();
    if (l->initWithFont(text, fntFile)) return static_cast<BMFontLabel*>(l->autorelease());
    delete l;
    return nullptr;
}

bool BMFontLabel::initWithFont(const std::string& text, const std::string& fntFile) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The glyphs must be loaded before setString lays out the text.
    if (!parse(fntFile)) return false;
    setString(text);
    return true;
}

bool BMFontLabel::parse(const std::string& fntFile) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string full = fu->fullPathForFilename(fntFile);
    if (full.empty()) {
        log("BMFontLabel: cannot find %s", fntFile.c_str());
        return false;
    }
    std::istringstream in(fu->getStringFromFile(full));
    std::string line, page;
    auto value = [](const std::string& l, const std::string& key) -> std::string {
        size_t p = 0;
        while ((p = l.find(key + "=", p)) != std::string::npos) {
            // The key must start a field: a search for "x" must not accept the end of "max=5". On
            // a false match the search moves on by one character.
            if (p == 0 || l[p - 1] == ' ' || l[p - 1] == '\t') break;
            ++p;
        }
        if (p == std::string::npos) return {};
        p += key.size() + 1;
        // Quotes let a value contain spaces, as in file="my font.png". If the closing quote is
        // missing, the rest of the line is taken.
        if (p < l.size() && l[p] == '"') {
            size_t e = l.find('"', p + 1);
            return l.substr(p + 1, e == std::string::npos ? std::string::npos : e - p - 1);
        }
        // Stopping at \r keeps it out of the last value in files with Windows line endings.
        size_t e = l.find_first_of(" \t\r", p);
        return l.substr(p, e == std::string::npos ? std::string::npos : e - p);
    };
    // A missing key gives an empty string, which strtof turns into 0.
    auto num = [&](const std::string& l, const std::string& key) { return std::strtof(value(l, key).c_str(), nullptr); };
    size_t glyphs = 0;
    while (std::getline(in, line)) {
        // rfind with position 0 tests only the start of the line. The trailing space matters
        // below, where "char " must not match a "chars" line.
        if (line.rfind("common ", 0) == 0) {
            _lineHeight = num(line, "lineHeight");
            _base = num(line, "base");
        } else if (line.rfind("page ", 0) == 0) {
            // Only the first page is used, as the label draws from a single texture.
            if (page.empty()) page = value(line, "file");
        } else if (line.rfind("char ", 0) == 0) {
            if (++glyphs > 65536) break;  // no font needs more; keeps a broken file bounded
            Glyph g;
            g.rect = Rect(num(line, "x"), num(line, "y"), num(line, "width"), num(line, "height"));
            g.xOffset = num(line, "xoffset");
            g.yOffset = num(line, "yoffset");
            g.xAdvance = num(line, "xadvance");
            _glyphs[uint32_t(std::strtoul(value(line, "id").c_str(), nullptr, 10))] = g;
        } else if (line.rfind("kerning ", 0) == 0) {
            uint64_t a = std::strtoul(value(line, "first").c_str(), nullptr, 10);
            uint64_t b = std::strtoul(value(line, "second").c_str(), nullptr, 10);
            // The first character goes in the upper 32 bits and the second in the lower; relayout
            // builds its key the same way.
            _kerning[a << 32 | b] = num(line, "amount");
        }
    }
    if (page.empty() || _glyphs.empty()) {
        log("BMFontLabel: %s has no page or no characters", fntFile.c_str());
        return false;
    }
    // the page picture lives beside the font file
    const size_t slash = full.find_last_of('/');
    const std::string pagePath = slash == std::string::npos ? page : full.substr(0, slash + 1) + page;
    _texture = TextureCache::getInstance()->addImage(pagePath);
    if (!_texture) {
        log("BMFontLabel: cannot load the page %s of %s", page.c_str(), fntFile.c_str());
        return false;
    }
    // Lines need a positive height, or they would all fall on top of each other.
    if (_lineHeight <= 0) _lineHeight = 1;
    return true;
}

void BMFontLabel::setString(const std::string& text) {
    _text = text;
    relayout();
}

// Works in two passes, because tops are measured from the bottom of the whole text and so need the
// number of lines. The first pass moves a pen along each line, and the second turns the offsets
// into final heights.
void BMFontLabel::relayout() {
    _placed.clear();
    std::vector<std::vector<Placed>> lines(1);
    std::vector<float> widths(1, 0);
    float x = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < _text.size();) {
        uint32_t cp = nextCodePoint(_text, i);
        if (cp == '\n') {
            lines.emplace_back();
            widths.push_back(0);
            x = 0;
            // Kerning must not join the last character of one line to the first of the next.
            prev = 0;
            continue;
        }
        auto it = _glyphs.find(cp);
        // A character missing from the font takes no room and leaves prev as it was.
        if (it == _glyphs.end()) continue;
        if (auto k = _kerning.find(uint64_t(prev) << 32 | cp); k != _kerning.end()) x += k->second;
        // Stores a pointer into _glyphs, so a change to that table calls for a new layout. Until
        // the second pass, the last field holds the offset down from the top of the line.
        lines.back().push_back({&it->second, x + it->second.xOffset, it->second.yOffset});
        x += it->second.xAdvance;
        // A picture can reach beyond its advance. From pen 0, an advance of 10 with an offset of 1
        // and a width of 12 needs 13, not 10.
        widths.back() = std::max(widths.back(), std::max(x, x - it->second.xAdvance + it->second.xOffset + it->second.rect.size.width));
        prev = cp;
    }
    float width = 0;
    for (float w : widths) width = std::max(width, w);
    const float height = _lineHeight * float(lines.size());
    for (size_t l = 0; l < lines.size(); ++l)
        for (Placed p : lines[l]) {
            // With two lines of height 20, a glyph on the second line with offset 3 has its top at
            // 40 - 20 - 3 = 17.
            p.top = height - float(l) * _lineHeight - p.top;
            _placed.push_back(p);
        }
    // The list of lines starts with one entry, so empty text needs its height set to 0 here.
    setContentSize(Size(width, _text.empty() ? 0 : height));
}

void BMFontLabel::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || !_texture) return;
    const Color4B c = premultiplied(Color4B(getDisplayedColor(), getDisplayedOpacity()));
    for (const Placed& p : _placed) {
        const Rect& r = p.glyph->rect;
        // Glyphs without a picture, such as a space, only move the pen during layout.
        if (r.size.width <= 0 || r.size.height <= 0) continue;
        // top is the upper edge, while quad wants the lower one, so the glyph's height is
        // subtracted.
        quad(renderer, transform, _texture.get(), p.x, p.top - r.size.height, r.size.width, r.size.height, r, c);
    }
}

}  // namespace engine::ui
