#pragma once
// Text drawn from pictures of characters.
//
// CharMapLabel: a picture cut into equal cells, one character each, from a start character on (the
// game's digit strips). Characters outside the picture are skipped (they still take a cell's width).
// BMFontLabel: a bitmap font in the common text ".fnt" format (info, common, page, char and kerning
// lines) with one page picture beside it; '\n' starts a new line.
#include <map>
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine::ui {

class CharMapLabel : public Node {
public:
    static CharMapLabel* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startChar);
    bool initWithCharMap(const std::string& text, const std::string& charMapFile, int itemWidth,
                         int itemHeight, int startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

public:
    CharMapLabel() = default;

protected:
    RefPtr<Texture2D> _texture;
    std::string _text;
    int _itemWidth = 0, _itemHeight = 0, _startChar = 0;
};

class BMFontLabel : public Node {
public:
    static BMFontLabel* create(const std::string& text, const std::string& fntFile);
    bool initWithFont(const std::string& text, const std::string& fntFile);
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    float getLineHeight() const { return _lineHeight; }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

public:
    BMFontLabel() = default;

protected:
    struct Glyph {
        Rect rect;  // in the page picture, origin top-left
        float xOffset = 0, yOffset = 0, xAdvance = 0;
    };
    bool parse(const std::string& fntFile);
    void relayout();
    RefPtr<Texture2D> _texture;
    std::map<uint32_t, Glyph> _glyphs;
    std::map<uint64_t, float> _kerning;
    float _lineHeight = 0, _base = 0;
    std::string _text;
    struct Placed {
        const Glyph* glyph;
        float x, top;  // glyph's left and top in node space
    };
    std::vector<Placed> _placed;
};

}  // namespace engine::ui
