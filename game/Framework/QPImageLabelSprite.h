#pragma once
// A text drawn with one picture per character (digits from image files or sheet frames), and a
// counting form that runs from one number to another.
//
//     auto* score = QPImageLabelSprite::node();
//     for (char c = '0'; c <= '9'; ++c) score->mapTextWithImageName(std::string(1, c).c_str(), ...);
//     score->setTextWithSpace("120", 2, kQPImageLabelSpriteFileTypeImage, kQPImageLabelSpriteTextAlignmentCenter);
//
// Layout: character i of n is placed at (start + i x (space + its width), 0) with the label's digit
// anchor, where start is 0 (left), minus half the total width (centre) or minus the total width
// (right), the total being the sum of space + width over the characters. A text of one character
// gets no space. Equal-width pictures are therefore laid out evenly.
#include <map>
#include <string>
#include <vector>

#include "engine/core/ActionsInterval.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace engine {
class Sprite;
}

/// Where the characters' pictures come from: 0 image files, any other value sprite-frame names.
enum QPImageLabelSpriteFileType { kQPImageLabelSpriteFileTypeImage = 0, kQPImageLabelSpriteFileTypeFrame = 1 };
/// 0 left, 1 centre, any other value right.
enum QPImageLabelSpriteTextAlignment {
    kQPImageLabelSpriteTextAlignmentLeft = 0,
    kQPImageLabelSpriteTextAlignmentCenter = 1,
    kQPImageLabelSpriteTextAlignmentRight = 2,
};

class QPImageLabelSprite : public engine::Node {
public:
    /// An empty label.
    static QPImageLabelSprite* node();

    virtual const std::string& getText() const { return _text; }
    /// The text with the stored space, file type and alignment.
    virtual void setText(const char* text);
    virtual float getSpace() const { return _space; }
    virtual void setSpace(float space) { _space = space; }
    virtual QPImageLabelSpriteFileType getFileType() const { return _fileType; }
    virtual void setFileType(QPImageLabelSpriteFileType type) { _fileType = type; }
    virtual QPImageLabelSpriteTextAlignment getAlignment() const { return _alignment; }
    virtual void setAlignment(QPImageLabelSpriteTextAlignment alignment) { _alignment = alignment; }

    /// The picture of a character (`character` is a one-character text).
    void mapTextWithImageName(const char* character, const char* picture);
    /// Lays the text out anew (see the header comment). A character without a picture, or whose
    /// picture cannot be loaded, is left out with a log line.
    void setTextWithSpace(const char* text, float space, QPImageLabelSpriteFileType type,
                          QPImageLabelSpriteTextAlignment alignment);
    /// The anchor the character sprites get; the label's own anchor stays as it is.
    void setAnchorPoint(const engine::Vec2& anchor) override { _digitAnchor = anchor; }
    const engine::Vec2& getDigitAnchorPoint() const { return _digitAnchor; }
    /// The number of character sprites shown.
    int getImageLabelCount() const { return static_cast<int>(_sprites.size()); }
    engine::Sprite* getImageLabelAt(int index) const;

protected:
    std::string _text;
    std::map<char, std::string> _charMap;
    std::vector<engine::RefPtr<engine::Sprite>> _sprites;
    engine::Vec2 _digitAnchor;
    float _space = 0;
    QPImageLabelSpriteFileType _fileType = kQPImageLabelSpriteFileTypeImage;
    QPImageLabelSpriteTextAlignment _alignment = kQPImageLabelSpriteTextAlignmentLeft;
};

/// A label that can count to a new number: setText(text, duration) runs the shown number from the
/// last number asked for to the new one.
class QPImageLabelSpriteFormated : public QPImageLabelSprite {
public:
    static QPImageLabelSpriteFormated* create(QPImageLabelSpriteFileType type, QPImageLabelSpriteTextAlignment alignment,
                                              unsigned maxLength, unsigned remainder);

    /// The last text asked for (the count may still be on its way there).
    const std::string& getText() const override { return _targetText; }
    /// Shows the text at once, unless it is the text last asked for.
    void setText(const char* text) override;
    /// Counts from the number last asked for ("0" when none) to the number in `text` over `duration`
    /// seconds; nothing when `text` is the text last asked for; at once with a duration of 0.
    virtual void setText(const char* text, float duration);
    virtual unsigned getMaxLength() const { return _maxLength; }
    virtual void setMaxLength(unsigned length) { _maxLength = length; }
    virtual unsigned getRemainder() const { return _remainder; }
    virtual void setRemainder(unsigned remainder) { _remainder = remainder; }

    /// Shows `text` unless it is already on display.
    void displayString(const char* text);

    /// The tag of the running count.
    static constexpr int kCountActionTag = 1;

protected:
    std::string _targetText;
    unsigned _maxLength = 0;
    unsigned _remainder = 0;
};

/// The count of a QPImageLabelSpriteFormated: at t it shows from + (to - from) x t, truncated.
class QPImageLabelSpriteFromTo : public engine::ActionInterval {
public:
    static QPImageLabelSpriteFromTo* create(float duration, long long from, long long to);

    QPImageLabelSpriteFromTo* clone() const override;
    QPImageLabelSpriteFromTo* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

protected:
    QPImageLabelSpriteFromTo() = default;
    long long _from = 0, _to = 0;
};
