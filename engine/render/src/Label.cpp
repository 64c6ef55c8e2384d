/*
 * Turns text and layout settings into one texture that the base sprite shows. The factories
 * prepare either a font definition or a bitmap font, and the init methods store it and run
 * relayout(), which picks the text renderer by whether _bitmapFont is set. Setters write into the
 * stored settings and call relayout() at once, so several changes in a row cost a full pass each.
 */
#include "engine/render/Label.h"

#include <algorithm>

#include "engine/render/Texture2D.h"

namespace engine {

namespace {
Label* make(const std::string& text, const std::string& font, float size, const Size& dim, TextHAlignment h,
            TextVAlignment v) {
    FontDefinition def;
    def.fontName = font;
    def.fontSize = size;
    def.dimensions = dim;
    def.alignment = h;
    def.vertAlignment = v;
    return createObject<Label>([&](Label& o) { return o.initWithDefinition(text, def); });
}
}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dim,
                            TextHAlignment h, TextVAlignment v) {
    return make(text, fontFile, fontSize, dim, h, v);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dim, TextHAlignment h, TextVAlignment v) {
    return make(text, font, fontSize, dim, h, v);
}

bool Label::initWithDefinition(const std::string& text, const FontDefinition& def) {
    if (!Sprite::init()) return false;
    _text = text;
    _def = def;
    relayout();
    // relayout() leaves _texture null both when rendering fails and when the result has zero width
    // or height, so either case fails the init.
    return _texture != nullptr;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign) {
    BitmapFont* f = BitmapFont::fromFntFile(fntFile);
    if (!f) return nullptr;
    return createObject<Label>([&](Label& o) { return o.initWithBitmapFont(f, text, hAlign); });
}

Label* Label::createWithCharMap(const std::string& pictureFile, int itemWidth, int itemHeight, int startChar) {
    // Clamped before the cast: -1 would otherwise wrap to 4294967295 as the first character code.
    BitmapFont* f = BitmapFont::charMap(pictureFile, itemWidth, itemHeight, uint32_t(std::max(0, startChar)));
    if (!f) return nullptr;
    return createObject<Label>([&](Label& o) { return o.initWithBitmapFont(f, "", TextHAlignment::LEFT); });
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startChar) {
    BitmapFont* f = BitmapFont::charMap(texture, itemWidth, itemHeight, uint32_t(std::max(0, startChar)));
    if (!f) return nullptr;
    return createObject<Label>([&](Label& o) { return o.initWithBitmapFont(f, "", TextHAlignment::LEFT); });
}

Label* Label::createWithCharMap(const std::string& plistFile) {
    BitmapFont* f = BitmapFont::charMapFromPlist(plistFile);
    if (!f) return nullptr;
    return createObject<Label>([&](Label& o) { return o.initWithBitmapFont(f, "", TextHAlignment::LEFT); });
}

// Succeeds even with no picture, unlike initWithDefinition(), because the char map factories start
// with empty text and rely on a later setString().
bool Label::initWithBitmapFont(BitmapFont* font, const std::string& text, TextHAlignment hAlign) {
    if (!font || !Sprite::init()) return false;
    // Must be set before relayout(), which would otherwise send the text to FontCache.
    _bitmapFont = font;
    _text = text;
    _def.alignment = hAlign;
    relayout();
    return true;
}

void Label::relayout() {
    TextBitmap bm;
    // A bitmap font receives just the alignments and dimensions from _def; font size, colours,
    // outline and shadow reach FontCache alone.
    const bool ok = _bitmapFont
                        ? _bitmapFont->renderText(_text, _def.alignment, _def.vertAlignment, _def.dimensions, bm)
                        : FontCache::getInstance().renderText(_text, _def, bm);
    // Success with one side at zero still carries a layout: a 0 x 32 result with one line keeps
    // height 32 and _lines 1, whereas a failure resets both.
    if (ok && (bm.width == 0 || bm.height == 0)) {
        // nothing to show (empty text in a bitmap font): no picture, the box as laid out
        _texture = nullptr;
        _lines = bm.lineCount;
        setTextureRect(Rect(0, 0, float(bm.width), float(bm.height)));
        return;
    }
    if (!ok) {
        // Drops the picture of the previous text, so a failed pass doesn't leave stale words
        // behind.
        _texture = nullptr;
        setContentSize(Size::ZERO);
        _lines = 0;
        return;
    }
    RefPtr<Texture2D> tex = Texture2D::create();
    tex->initWithPixels(reinterpret_cast<const uint8_t*>(bm.pixels.data()), bm.width, bm.height);
    _lines = bm.lineCount;
    _texture = tex;
    // The rect is set again on each pass because new text or settings can change the bitmap's
    // size.
    setTextureRect(Rect(0, 0, float(bm.width), float(bm.height)));
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    _def.color = color;
    relayout();
}

void Label::enableOutline(const Color4B& color, int size) {
    // A size of zero or less switches the outline off.
    _def.outline = size > 0;
    _def.outlineSize = float(size);
    _def.outlineColor = color;
    relayout();
}

void Label::enableShadow(const Color4B& color, const Size& offset) {
    _def.shadow = true;
    _def.shadowColor = color;
    _def.shadowOffset = Vec2(offset.width, offset.height);
    relayout();
}

void Label::disableEffects() {
    // Clears the flags alone; sizes, colours and offset stay in _def until the next enable call
    // overwrites them.
    _def.outline = _def.shadow = false;
    relayout();
}

void Label::setDimensions(float width, float height) {
    _def.dimensions = Size(width, height);
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    _def.alignment = h;
    _def.vertAlignment = v;
    relayout();
}

void Label::setSystemFontSize(float size) {
    _def.fontSize = size;
    relayout();
}

}  // namespace engine
