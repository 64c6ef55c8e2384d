/*
 * Each of the three widgets keeps a plain pointer to a label and returns it as its virtual
 * renderer, while getVirtualRendererSize gives Widget the size to take when the content adapts.
 * Text also keeps its font description in its own member, so its style getters answer from there
 * without asking the label. The onSizeChanged overrides are the hook through which a new widget
 * size reaches the text.
 */
#pragma once
// Text widgets: Text (a TTF or system-font label), TextAtlas (a character-map strip) and TextBMFont
// (a bitmap font), drawn by the engine's labels. Their size follows the text unless content adaptation is turned off; a Text then
// wraps and aligns its text inside its size.
#include <string>

#include "engine/render/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const;
    size_t getStringLength() const;
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _def.fontName; }
    void setFontSize(float size);
    float getFontSize() const { return _def.fontSize; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _def.color; }
    void enableOutline(const Color4B& color, int size = 1);
    // By default the shadow is about half-opaque black (alpha 128 of 255), shifted 2 units right
    // and 2 down, since y grows upwards.
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2));
    void disableEffect();
    bool isOutlineEnabled() const { return _def.outline; }
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return _def.dimensions; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return _def.alignment; }
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const { return _def.vertAlignment; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return _label; }
    Label* getLabel() const { return _label; }

public:
    Text() = default;

protected:
    void onSizeChanged() override;
    void rebuild();

    // Null until set and not a counted reference, so getLabel and getVirtualRenderer can return
    // null on a Text that has only been constructed.
    Label* _label = nullptr;
    // The getters for font name, colour and area size return references into this member: a
    // reference kept by a caller shows later changes and must not outlive the widget.
    FontDefinition _def;
    std::string _text;
};

class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap);
    bool init() override;
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& text);
    // Returns a copy, unlike TextBMFont::getString, whose reference is tied to the widget's
    // lifetime.
    std::string getString() const;
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return _label; }

public:
    TextAtlas() = default;

protected:
    void onSizeChanged() override;
    Label* _label = nullptr;
    std::string _pending;
};

class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override;
    void setFntFile(const std::string& fntFile);
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return _label; }

public:
    TextBMFont() = default;

protected:
    void onSizeChanged() override;
    Label* _label = nullptr;
    std::string _text;
};

}  // namespace engine::ui
