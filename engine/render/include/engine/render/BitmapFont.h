#pragma once
// Fonts drawn from pictures: the .fnt format (lines "info", "common", "page", "char", "kerning"), in
// its text form, its XML form (the same names as elements and attributes) and its binary form
// (version 3; other versions are refused by number), a UTF-8 byte-order mark allowed; packed fonts
// (each glyph in one colour channel) are refused by name. And char maps (a picture cut into equal cells, one character after another from a
// start character, row by row). Labels use them to lay text out into one picture.
//
// Glyph rects are in page pixels, origin top-left; xoffset/yoffset place the glyph's picture from
// the pen at the top of its line; xadvance moves the pen; kerning pairs adjust it.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Font.h"
#include "engine/render/Texture2D.h"

namespace engine {

class BitmapFont : public Ref {
public:
    struct Glyph {
        Rect rect;
        int xOffset = 0, yOffset = 0, xAdvance = 0;
        int page = 0;
    };

    /// A .fnt file (cached by path); nullptr (logged) when it is missing or malformed, or a page
    /// picture cannot be loaded.
    static BitmapFont* fromFntFile(const std::string& file);
    /// Parses .fnt text; pages are looked up in `folder` (with a trailing '/') first.
    static BitmapFont* fromFntText(const std::string& text, const std::string& folder);
    /// Cells of `itemWidth` x `itemHeight` from the picture's top-left, the first showing `startChar`.
    static BitmapFont* charMap(Texture2D* texture, int itemWidth, int itemHeight, uint32_t startChar);
    static BitmapFont* charMap(const std::string& file, int itemWidth, int itemHeight, uint32_t startChar);
    /// A char-map plist: textureFilename, itemWidth, itemHeight, firstChar.
    static BitmapFont* charMapFromPlist(const std::string& file);
    /// Forgets the cached .fnt fonts.
    static void purgeCache();

    int getLineHeight() const { return _lineHeight; }
    int getBase() const { return _base; }
    const Glyph* glyph(uint32_t code) const;
    int kerning(uint32_t first, uint32_t second) const;
    size_t pageCount() const { return _pages.size(); }
    Texture2D* page(size_t i) const { return i < _pages.size() ? _pages[i].get() : nullptr; }

    /// Lays out UTF-8 text ('\n' breaks lines) into a premultiplied picture, top row first. The
    /// picture is as wide as the widest line (or `box.width` when set) and the lines' height (or
    /// `box.height`). Characters the font lacks are left out, logged once each. False (logged) when
    /// the picture would be too large.
    bool renderText(const std::string& text, TextHAlignment h, TextVAlignment v, const Size& box, TextBitmap& out);

    BitmapFont() = default;
    ~BitmapFont() override = default;

private:
    bool parse(const std::string& text, const std::string& folder);

    int _lineHeight = 0, _base = 0;
    std::vector<RefPtr<Texture2D>> _pages;
    std::map<uint32_t, Glyph> _glyphs;
    std::map<uint64_t, int> _kerning;
    // char maps: computed glyphs
    bool _isCharMap = false;
    int _itemW = 0, _itemH = 0, _columns = 0;
    uint32_t _startChar = 0, _cells = 0;
    mutable Glyph _cellGlyph;
    std::set<uint32_t> _reportedMissing;
};

}  // namespace engine
