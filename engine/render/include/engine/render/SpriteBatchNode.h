#pragma once
// A parent for sprites that share one texture (a sheet). The CPU renderer gains nothing from
// batching, so it draws exactly as its sprites would one by one; it checks that what it is given is
// a sprite of its texture.
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteBatchNode : public Node {
public:
    /// The texture of a picture file; nullptr (logged) when it cannot load.
    static SpriteBatchNode* create(const std::string& file, size_t capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, size_t capacity = 29);
    bool initWithTexture(Texture2D* texture, size_t capacity);

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    /// A sprite of the batch's texture at a rect of it.
    Sprite* createSpriteWithRect(const Rect& rect);

    SpriteBatchNode() = default;
    ~SpriteBatchNode() override = default;

protected:
    /// Children must be sprites of the batch's texture (anything else is misuse, still drawn).
    void childAdded(Node* child) override;

private:
    RefPtr<Texture2D> _texture;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
