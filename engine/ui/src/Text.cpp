/*
 * Three widgets that each show a string through a Label held as a protected child at depth -1. A
 * change of text or font reaches the label first; adaptToRenderer() then fits the widget to the
 * label, unless _ignoreSize is off, and onSizeChanged() centres the label either way. Text keeps
 * its look in _def and has a label from init() on. The other two get theirs only from a font file,
 * so they can be without one and then report a zero size.
 */
#include "engine/ui/Text.h"

#include "engine/core/Log.h"

namespace engine::ui {

// ---- Text --------------------------------------------------------------------------------------

Text* Text::create() { return createObject<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* t = create();
    if (!t) return nullptr;
    t->_def.fontName = fontName;
    t->_def.fontSize = fontSize;
    t->_text = text;
    // The fields above are set directly and rendered by this one call; going through the setters
    // would render once for each of them.
    t->rebuild();
    return t;
}

bool Text::init() {
    if (!Widget::init()) return false;
    _ignoreSize = true;
    _def.fontName = "Arial";
    _def.fontSize = 10;
    _label = new Label();
    _label->initWithDefinition("", _def);
    // addProtectedChild() takes a reference of its own, so the one from new is handed to the
    // autorelease pool and the label lives as long as the widget holds it.
    _label->autorelease();
    addProtectedChild(_label, -1);
    return true;
}

void Text::rebuild() {
    // Works on a copy, so that the area from setTextAreaSize() stays in _def while _customSize
    // stands in for it with _ignoreSize off.
    FontDefinition def = _def;
    if (!_ignoreSize) def.dimensions = _customSize;
    _label->initWithDefinition(_text, def);
    adaptToRenderer();
}

void Text::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    rebuild();
}

const std::string& Text::getString() const { return _text; }

size_t Text::getStringLength() const {
    size_t n = 0;
    // Counts UTF-8 characters, not bytes, by skipping continuation bytes (10xxxxxx). For "aé" the
    // bytes are 61 C3 A9; A9 & C0 is 80 and is skipped, which leaves 2.
    for (unsigned char c : _text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void Text::setFontName(const std::string& name) {
    _def.fontName = name;
    rebuild();
}

void Text::setFontSize(float size) {
    _def.fontSize = size;
    rebuild();
}

void Text::setTextColor(const Color4B& color) {
    _def.color = color;
    rebuild();
}

void Text::enableOutline(const Color4B& color, int size) {
    // A size of zero or less switches the outline off; size and colour are stored all the same.
    _def.outline = size > 0;
    _def.outlineSize = float(size);
    _def.outlineColor = color;
    rebuild();
}

void Text::enableShadow(const Color4B& color, const Size& offset) {
    _def.shadow = true;
    _def.shadowColor = color;
    _def.shadowOffset = Vec2(offset.width, offset.height);
    rebuild();
}

void Text::disableEffect() {
    _def.outline = _def.shadow = false;
    rebuild();
}

void Text::setTextAreaSize(const Size& size) {
    _def.dimensions = size;
    rebuild();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    _def.alignment = alignment;
    rebuild();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    _def.vertAlignment = alignment;
    rebuild();
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
    if (_ignoreSize == ignore) return;
    _ignoreSize = ignore;
    // Goes straight to Node because _customSize already holds the wanted size. It has to precede
    // rebuild(), which ends in onSizeChanged() and centres the label by _contentSize.
    if (!ignore) Node::setContentSize(_customSize);
    rebuild();
}

Size Text::getVirtualRendererSize() const { return _label ? _label->getContentSize() : Size::ZERO; }

void Text::onSizeChanged() {
    Widget::onSizeChanged();
    if (!_label) return;
    // Renders again only if the label's area differs from _customSize, which spares a second
    // rendering right after rebuild(). Calling rebuild() here instead would lead back into
    // onSizeChanged() through adaptToRenderer().
    if (!_ignoreSize && _label->getFontDefinition().dimensions != _customSize) {
        FontDefinition def = _def;
        def.dimensions = _customSize;
        _label->initWithDefinition(_text, def);
    }
    _label->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

// ---- TextAtlas ---------------------------------------------------------------------------------

TextAtlas* TextAtlas::create() { return createObject<TextAtlas>(); }

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap) {
    TextAtlas* t = create();
    if (t) t->setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
    return t;
}

bool TextAtlas::init() {
    if (!Widget::init()) return false;
    _ignoreSize = true;
    return true;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startCharMap) {
    if (_label) removeProtectedChild(_label);
    // The removal gives up the widget's reference and may free the label, so the pointer is
    // cleared at once.
    _label = nullptr;
    // The first byte is the code at which the character map starts: "0" gives 48, "." gives 46.
    // The cast keeps bytes above 127 positive where char is signed, so E9 gives 233 and not -23.
    const int start = startCharMap.empty() ? 0 : static_cast<unsigned char>(startCharMap[0]);
    _label = Label::createWithCharMap(charMapFile, itemWidth, itemHeight, start);
    if (_label) _label->setString(text);
    if (_label) addProtectedChild(_label, -1);
    else _pending = text;
    adaptToRenderer();
}

void TextAtlas::setString(const std::string& text) {
    // Without a label there is nothing to draw or measure; the string is kept for getString().
    if (!_label) {
        _pending = text;
        return;
    }
    _label->setString(text);
    adaptToRenderer();
}

std::string TextAtlas::getString() const { return _label ? _label->getString() : _pending; }

Size TextAtlas::getVirtualRendererSize() const { return _label ? _label->getContentSize() : Size::ZERO; }

void TextAtlas::onSizeChanged() {
    Widget::onSizeChanged();
    if (_label) _label->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

// ---- TextBMFont --------------------------------------------------------------------------------

TextBMFont* TextBMFont::create() { return createObject<TextBMFont>(); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* t = create();
    if (!t) return nullptr;
    // Set before the font, since setFntFile() builds the label from _text.
    t->_text = text;
    t->setFntFile(fntFile);
    return t;
}

bool TextBMFont::init() {
    if (!Widget::init()) return false;
    _ignoreSize = true;
    return true;
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    // The label is built anew from _text, so the string outlasts a change of font and a font that
    // fails to load.
    if (_label) removeProtectedChild(_label);
    _label = Label::createWithBMFont(fntFile, _text);
    if (_label) addProtectedChild(_label, -1);
    adaptToRenderer();
}

void TextBMFont::setString(const std::string& text) {
    _text = text;
    // The stored text is picked up by the next setFntFile().
    if (!_label) return;
    _label->setString(text);
    adaptToRenderer();
}

Size TextBMFont::getVirtualRendererSize() const { return _label ? _label->getContentSize() : Size::ZERO; }

void TextBMFont::onSizeChanged() {
    Widget::onSizeChanged();
    if (_label) _label->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

}  // namespace engine::ui
