#pragma once
// A text node drawn with FreeType (see Font.h): the text is laid out into a texture whenever the
// text or its style changes, so the content size is right at once.
#include <string>

#include "engine/render/BitmapFont.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"

namespace engine {

class Label : public Sprite {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    /// A system font name: drawn with the fallback font.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    bool initWithDefinition(const std::string& text, const FontDefinition& def);

    /// Text in a bitmap font (.fnt); nullptr (logged) when the font cannot be read.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlign = TextHAlignment::LEFT);
    /// Text in a char map: a picture of `itemWidth` x `itemHeight` cells, the first showing `startChar`.
    static Label* createWithCharMap(const std::string& pictureFile, int itemWidth, int itemHeight, int startChar);
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startChar);
    /// A char-map plist (textureFilename, itemWidth, itemHeight, firstChar).
    static Label* createWithCharMap(const std::string& plistFile);
    /// Bitmap-font labels take the alignment and dimensions; colour them with setColor (the font
    /// size, text colour, outline and shadow belong to TTF text).
    bool initWithBitmapFont(BitmapFont* font, const std::string& text, TextHAlignment hAlign);
    BitmapFont* getBitmapFont() const { return _bitmapFont.get(); }

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setTextColor(const Color4B& color);
    void enableOutline(const Color4B& color, int size);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2));
    void disableEffects();
    void setDimensions(float width, float height);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setSystemFontSize(float size);
    const FontDefinition& getFontDefinition() const { return _def; }
    int getStringNumLines() const { return _lines; }

    Label() = default;
    ~Label() override = default;

private:
    void relayout();
    std::string _text;
    FontDefinition _def;
    RefPtr<BitmapFont> _bitmapFont;
    int _lines = 0;
};

}  // namespace engine
