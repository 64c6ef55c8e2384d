#pragma once
// A node that owns an off-screen picture to draw into (photos, drawings, colouring pages).
//
//   auto* rt = RenderTexture::create(w, h);
//   rt->beginWithClear(1, 1, 1, 1);
//   rt->visitNode(someNode);     // or node->visit(rt->getRenderer(), transform, 0)
//   rt->end();
//
// Its texture keeps rows bottom-up, as a GPU render target does, so its sprite is flipped in y to
// show the picture upright; newImage() and saveToFile() give the picture top row first.
#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

namespace engine {

class Image;
class Sprite;
class Texture2D;

class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    bool initWithWidthAndHeight(int width, int height);

    /// Starts drawing into the picture (its design space is its pixels, origin bottom-left).
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    /// Fills the whole picture with a colour (straight alpha), between begin and end or not.
    void clear(float r, float g, float b, float a);
    /// Draws a node into the picture with its parent's world transform (identity without a parent).
    /// Call it between begin and end.
    void visitNode(Node* node);
    Renderer* getRenderer() { return &_renderer; }
    bool isDrawing() const { return _drawing; }

    Texture2D* getTexture() const;
    Sprite* getSprite() const { return _sprite.get(); }

    /// A copy of the picture, top row first, straight alpha. Caller releases.
    Image* newImage() const;
    /// Writes the picture to `name` in the writable folder (PNG or JPEG by extension; JPEG drops
    /// alpha). The callback runs on the engine thread during the next tick with the full path.
    bool saveToFile(const std::string& name, std::function<void(RenderTexture*, const std::string&)> done = {});

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    RenderTexture();
    ~RenderTexture() override;

private:
    RefPtr<Texture2D> _texture;
    RefPtr<Sprite> _sprite;
    Renderer _renderer;
    bool _drawing = false;
};

/// Writes a picture where screenshots and render textures go; the callback (if any) runs on the
/// engine thread with success and the full path.
bool savePictureInWritableFolder(const Image* image, const std::string& name,
                                 std::function<void(bool, const std::string&)> done);

}  // namespace engine
