#pragma once
// A text drawn with one picture per character: the digit pictures of the arcade's clock, scores,
// wallet, levels and badges.
//
//     auto* label = MiniGameImageLabelSprite::node();
//     for (char d = '0'; d <= '9'; ++d)
//         label->mapTextWithImageName(std::string(1, d).c_str(), ("MiniGames/UICommon/time_" + std::string(1, d) + ".png").c_str());
//     label->setTextWithSpace("120", -8, kMiniGameImageLabelFile, kMiniGameImageLabelCenter);
//
// Glyph j of a text of n glyphs stands at x = start + j x (space + glyph width), start being 0 (left),
// -total / 2 (centre) or -total (right), total = n x (space + glyph width). A character without a
// picture is left out of the text, with a log line.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"

namespace engine {
class Sprite;
}

/// Where the glyph pictures come from: picture files (0) or sprite frames (any other value).
enum MiniGameImageLabelSpriteFileType : int {
    kMiniGameImageLabelFile = 0,
    kMiniGameImageLabelFrame = 1,
};

enum MiniGameImageLabelSpriteTextAlignment : int {
    kMiniGameImageLabelLeft = 0,
    kMiniGameImageLabelCenter = 1,
    kMiniGameImageLabelRight = 2,
};

class MiniGameImageLabelSprite : public engine::Node {
public:
    static MiniGameImageLabelSprite* node();
    bool init() override;

    /// Draws `text` (one byte, one character) with the mapped pictures; a later mapping of the same
    /// character replaces the earlier.
    void mapTextWithImageName(const char* text, const char* imageName);
    void setTextWithSpace(const char* text, float space, MiniGameImageLabelSpriteFileType fileType,
                          MiniGameImageLabelSpriteTextAlignment alignment);
    /// Maps the ten digits to `prefix` + digit + `suffix`.
    void mapDigits(const std::string& prefix, const std::string& suffix = ".png");

    /// The glyphs of the current text, in order.
    const std::vector<engine::Sprite*>& getGlyphs() const { return _glyphs; }
    /// The text last drawn (its mapped characters).
    const std::string& getText() const { return _text; }

protected:
    friend struct engine::ObjectFactory;
    MiniGameImageLabelSprite() = default;
    ~MiniGameImageLabelSprite() override;

    std::vector<engine::Sprite*> _glyphs;  // retained
    std::unordered_map<std::string, std::string> _images;
    std::string _text;
};
