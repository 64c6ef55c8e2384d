/*
 * Holds one texture for a group of sprites that are meant to share it. Both create functions lead
 * to initWithTexture, createSpriteWithRect cuts a new sprite from the held texture without adding
 * it as a child, and childAdded checks what is put in.
 */
#include "engine/render/SpriteBatchNode.h"

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, size_t capacity) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) {
        log("SpriteBatchNode: cannot load %s", file.c_str());
        return nullptr;
    }
    return createWithTexture(t, capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, size_t capacity) {
    return createObject<SpriteBatchNode>([&](SpriteBatchNode& o) { return o.initWithTexture(texture, capacity); });
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, size_t) {
    if (!texture) {
        log("SpriteBatchNode: no texture");
        return false;
    }
    if (!init()) return false;
    _texture = texture;
    return true;
}

Sprite* SpriteBatchNode::createSpriteWithRect(const Rect& rect) { return Sprite::createWithTexture(_texture.get(), rect); }

// A misfit is reported but stays a child. Textures are compared by pointer, so a copy of the same
// picture with other sampling counts as another texture.
void SpriteBatchNode::childAdded(Node* child) {
    auto* s = dynamic_cast<Sprite*>(child);
    if (!s) ENGINE_MISUSE("SpriteBatchNode: a child that is not a sprite");
    else if (s->getTexture() != _texture.get()) ENGINE_MISUSE("SpriteBatchNode: a sprite of another texture");
}

}  // namespace engine
