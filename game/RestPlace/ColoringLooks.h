#pragma once
// Building blocks of the coloring book's menu-item looks: frames from the loaded sheets, and holders
// that stack pictures at the centre of a frame-sized node.
#include <initializer_list>

#include "Framework/LXLanguages.h"
#include "Framework/Sticker.h"
#include "engine/core/Node.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

namespace VemiraDraw::looks {

inline engine::Sprite* frame(const char* name) { return engine::Sprite::createWithSpriteFrameName(name); }

struct Piece {
    engine::Node* node;
    engine::Vec2 offset;  // from the holder's centre
    int z = 0;
};

/// A node of `sizeFrame`'s size (times `factor`) holding the parts at its centre, each moved by its offset.
inline engine::Node* holder(const char* sizeFrame, float factor, std::initializer_list<Piece> parts) {
    engine::Node* n = engine::Node::create();
    engine::RefPtr<engine::Sprite> measure(frame(sizeFrame));
    const engine::Size size = measure ? measure->getContentSize() * factor : engine::Size();
    n->setContentSize(size);
    for (const Piece& p : parts) {
        if (!p.node) continue;
        p.node->setPosition(engine::Vec2(size.width / 2, size.height / 2) + p.offset);
        n->addChild(p.node, p.z);
    }
    return n;
}

inline engine::Sprite* tinted(engine::Sprite* sprite, const engine::Color3B& c) {
    if (sprite) sprite->setColor(c);
    return sprite;
}

inline engine::Sprite* scaled(engine::Sprite* sprite, float scale) {
    if (sprite) sprite->setScale(scale);
    return sprite;
}

/// A title: the language table's text for `key`, white, outlined in `outline` and with a faint black
/// shadow at `shadow` (the coloring book's book titles and panel titles).
inline engine::Sprite* title(const char* key, const char* font, float size, float outlineWidth, const engine::Color3B& outline,
                             const engine::Size& shadow) {
    engine::Label* label =
        engine::Label::createWithSystemFont(LXLanguages::curLanguages()->valueForString(key), font, size);
    if (!label) return nullptr;
    label->setColor(engine::Color3B::WHITE);
    return qp::Sticker::create(label, outlineWidth, engine::Color4F(outline.r / 255.0f, outline.g / 255.0f, outline.b / 255.0f, 1.0f),
                               shadow, engine::Color4F(0, 0, 0, 0.2f));
}

}  // namespace VemiraDraw::looks
