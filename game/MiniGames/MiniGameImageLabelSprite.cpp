/*
 * Turns a string into a row of sprites, looking up each byte in a map from character to picture
 * name. The map must be filled before a text is set: a later mapping does not change glyphs
 * already drawn. Each new text drops the old sprites and builds new ones, held both as children
 * and by a reference of the label's own, which the destructor gives back.
 */
#include "MiniGames/MiniGameImageLabelSprite.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

MiniGameImageLabelSprite* MiniGameImageLabelSprite::node() {
    return engine::createObject<MiniGameImageLabelSprite>([&](MiniGameImageLabelSprite& label) { return label.init(); });
}

MiniGameImageLabelSprite::~MiniGameImageLabelSprite() {
    for (engine::Sprite* glyph : _glyphs) glyph->release();
}

bool MiniGameImageLabelSprite::init() {
    if (!engine::Node::init()) return false;
    setAnchorPoint(engine::Vec2(0, 0));
    return true;
}

void MiniGameImageLabelSprite::mapTextWithImageName(const char* text, const char* imageName) {
    if (!text || !imageName) return;
    _images[text] = imageName;
}

void MiniGameImageLabelSprite::mapDigits(const std::string& prefix, const std::string& suffix) {
    for (char d = '0'; d <= '9'; ++d) {
        const std::string digit(1, d);
        _images[digit] = prefix + digit + suffix;
    }
}

void MiniGameImageLabelSprite::setTextWithSpace(const char* text, float space, MiniGameImageLabelSpriteFileType fileType,
                                                MiniGameImageLabelSpriteTextAlignment alignment) {
    // The label's own references go first, then removeAllChildren() drops the parent's; leaving
    // out either would keep old glyphs alive.
    for (engine::Sprite* glyph : _glyphs) glyph->release();
    _glyphs.clear();
    removeAllChildren();
    _text.clear();

    float total = 0;
    for (const char* c = text ? text : ""; *c; ++c) {
        auto found = _images.find(std::string(1, *c));
        engine::Sprite* glyph = nullptr;
        if (found != _images.end())
            glyph = fileType == kMiniGameImageLabelFile ? engine::Sprite::create(found->second)
                                                        : engine::Sprite::createWithSpriteFrameName(found->second);
        if (!glyph) {
            engine::log("MiniGameImageLabelSprite: no picture for '%c'", *c);
            continue;
        }
        glyph->retain();
        _glyphs.push_back(glyph);
        _text.push_back(*c);
        total += space + glyph->getContentSize().width;
    }

    // The total counts a space after the last glyph too. Three glyphs 20 wide with space -8 total
    // 36, so centred text starts at -18 and its glyphs stand at -18, -6 and 6.
    float start = 0;
    if (alignment == kMiniGameImageLabelCenter) start = -total / 2;
    else if (alignment == kMiniGameImageLabelRight) start = -total;
    for (size_t j = 0; j < _glyphs.size(); ++j) {
        engine::Sprite* glyph = _glyphs[j];
        glyph->setAnchorPoint(engine::Vec2(0, 0));
        glyph->setPosition(engine::Vec2(start + static_cast<float>(j) * (space + glyph->getContentSize().width), 0));
        addChild(glyph);
    }
    if (!_glyphs.empty()) setContentSize(engine::Size(getContentSize().width, _glyphs.back()->getContentSize().height));
}
