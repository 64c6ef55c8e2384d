#pragma once
// A text node drawn with FreeType (see Font.h): the text is laid out into a texture whenever the
// text or its style changes, so the content size is right at once.
#include <string>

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
    int _lines = 0;
};

}  // namespace engine
