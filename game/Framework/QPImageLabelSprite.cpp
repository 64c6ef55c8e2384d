/*
 * Draws a text as a row of picture sprites and animates a number by redrawing that row.
 * setTextWithSpace rebuilds the sprites from the character map, so the map must be filled before a
 * text is set. The counting label keeps two texts: _targetText, the one last asked for, and the
 * inherited _text, the one on display. Its timed setText starts a QPImageLabelSpriteFromTo action,
 * which writes the intermediate numbers through displayString and so leaves _targetText alone.
 */
#include "Framework/QPImageLabelSprite.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

// ---- QPImageLabelSprite ----

QPImageLabelSprite* QPImageLabelSprite::node() {
    return engine::createObject<QPImageLabelSprite>([&](QPImageLabelSprite& label) { return label.init(); });
}

void QPImageLabelSprite::mapTextWithImageName(const char* character, const char* picture) {
    if (!character || !character[0] || !picture) {
        engine::log("image label: a character map entry needs a character and a picture");
        return;
    }
    // The key is the first byte alone, so a multi-byte character cannot be mapped as a whole.
    // Mapping a character again replaces its picture, which shows at the next layout.
    _charMap[character[0]] = picture;
}

void QPImageLabelSprite::setText(const char* text) { setTextWithSpace(text, _space, _fileType, _alignment); }

void QPImageLabelSprite::setTextWithSpace(const char* text, float space, QPImageLabelSpriteFileType type,
                                          QPImageLabelSpriteTextAlignment alignment) {
    _text = text ? text : "";
    _space = _text.size() < 2 ? 0.0f : space;
    _fileType = type;
    _alignment = alignment;
    _sprites.clear();
    removeAllChildrenWithCleanup(true);

    float total = 0;
    for (char c : _text) {
        auto it = _charMap.find(c);
        if (it == _charMap.end()) {
            engine::log("image label: no picture for '%c'", c);
            // A skipped character leaves no gap: it adds nothing to the total, and positions below
            // count sprites, not characters.
            continue;
        }
        engine::Sprite* sprite = type != kQPImageLabelSpriteFileTypeImage
                                     ? engine::Sprite::createWithSpriteFrameName(it->second)
                                     : engine::Sprite::create(it->second);
        if (!sprite) {
            engine::log("image label: cannot show %s for '%c'", it->second.c_str(), c);
            continue;
        }
        _sprites.emplace_back(sprite);
        total += _space + sprite->getContentSize().width;
    }

    // Two pictures 10 wide with space 2 give a total of 24: centred they start at -12 and stand at
    // -12 and 0, right-aligned they stand at -24 and -12.
    float start = 0;
    if (alignment == kQPImageLabelSpriteTextAlignmentCenter) start = -total / 2;
    else if (alignment != kQPImageLabelSpriteTextAlignmentLeft) start = -total;
    for (size_t i = 0; i < _sprites.size(); ++i) {
        engine::Sprite* sprite = _sprites[i].get();
        sprite->setAnchorPoint(_digitAnchor);
        sprite->setPosition(engine::Vec2(start + static_cast<float>(i) * (_space + sprite->getContentSize().width), 0));
        addChild(sprite);
    }
}

engine::Sprite* QPImageLabelSprite::getImageLabelAt(int index) const {
    if (index < 0 || index >= static_cast<int>(_sprites.size())) return nullptr;
    return _sprites[static_cast<size_t>(index)].get();
}

// ---- QPImageLabelSpriteFormated ----

QPImageLabelSpriteFormated* QPImageLabelSpriteFormated::create(QPImageLabelSpriteFileType type,
                                                               QPImageLabelSpriteTextAlignment alignment,
                                                               unsigned maxLength, unsigned remainder) {
    auto* label = new QPImageLabelSpriteFormated();
    if (!label->init()) {
        label->release();
        return nullptr;
    }
    label->_fileType = type;
    label->_alignment = alignment;
    label->_maxLength = maxLength;
    label->_remainder = remainder;
    label->autorelease();
    return label;
}

void QPImageLabelSpriteFormated::setText(const char* text) {
    const std::string value = text ? text : "";
    if (value == _targetText) return;
    _targetText = value;
    displayString(value.c_str());
}

void QPImageLabelSpriteFormated::setText(const char* text, float duration) {
    const std::string value = text ? text : "";
    if (value == _targetText) return;
    if (duration == 0) {
        setText(value.c_str());
        return;
    }
    // Two counts running together would both write to the label, so the old one stops before the
    // new one starts.
    stopActionByTag(kCountActionTag);
    // The start is the last number asked for, not the one on display: a count from 0 to 100 that
    // is interrupted at 40 by "200" goes on from 100.
    const long long from = std::strtoll(_targetText.empty() ? "0" : _targetText.c_str(), nullptr, 10);
    const long long to = std::strtoll(value.c_str(), nullptr, 10);
    if (QPImageLabelSpriteFromTo* count = QPImageLabelSpriteFromTo::create(duration, from, to)) {
        count->setTag(kCountActionTag);
        runAction(count);
    }
    _targetText = value;
}

void QPImageLabelSpriteFormated::displayString(const char* text) {
    // Neighbouring frames of a slow count often truncate to the same number, and this check spares
    // rebuilding the sprites for them.
    if (!text || _text == text) return;
    // The qualified call matters: the override would either stop at its _targetText check or call
    // back here without end.
    QPImageLabelSprite::setText(text);
}

// ---- QPImageLabelSpriteFromTo ----

QPImageLabelSpriteFromTo* QPImageLabelSpriteFromTo::create(float duration, long long from, long long to) {
    auto* action = new QPImageLabelSpriteFromTo();
    if (!action->initWithDuration(duration)) {
        action->release();
        return nullptr;
    }
    action->_from = from;
    action->_to = to;
    action->autorelease();
    return action;
}

QPImageLabelSpriteFromTo* QPImageLabelSpriteFromTo::clone() const { return create(_duration, _from, _to); }

QPImageLabelSpriteFromTo* QPImageLabelSpriteFromTo::reverse() const { return create(_duration, _to, _from); }

void QPImageLabelSpriteFromTo::startWithTarget(engine::Node* target) { ActionInterval::startWithTarget(target); }

void QPImageLabelSpriteFromTo::update(float t) {
    auto* label = dynamic_cast<QPImageLabelSpriteFormated*>(_target);
    if (!label) return;
    // The difference in double: `to - from` may not fit in 64 bits. The step is truncated; the last one
    // lands on `to`.
    const double step = std::trunc((static_cast<double>(_to) - static_cast<double>(_from)) * t);
    long long value = _to;
    // Truncation is toward zero in both directions: halfway from 10 to 25 the step is 7 and 17
    // shows, halfway from 25 to 10 it is -7 and 18 shows.
    if (t < 1.0f) {
        long long whole = 0;
        // Adding in integers keeps the low digits of _from, which a double loses above 2^53. The
        // bound on the step keeps its cast in range.
        if (std::fabs(step) < 0x1p62 && !__builtin_add_overflow(_from, static_cast<long long>(step), &whole)) {
            value = whole;
        } else {
            const double v = static_cast<double>(_from) + step;
            // Casting a double outside the range of long long is undefined, so such values are
            // pinned to the nearest limit first.
            value = v >= 0x1p63 ? std::numeric_limits<long long>::max()
                    : v <= -0x1p63 ? std::numeric_limits<long long>::min()
                                   : static_cast<long long>(v);
        }
    }
    // The longest value, the minimum of long long, takes 20 characters and the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    label->displayString(text);
}
