/*
 * Draws nodes into a texture of its own and shows that texture as a node in the scene. Drawing
 * goes through a private renderer between begin and end, and the _drawing flag guards that
 * pairing: visitNode needs an open pass, while draw shows nothing during one. The finished picture
 * can also be copied to an image and saved, with the result reported through the scheduler.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace engine {

RenderTexture::RenderTexture() = default;
RenderTexture::~RenderTexture() {
    if (_drawing) ENGINE_MISUSE("RenderTexture destroyed between begin and end");
}

RenderTexture* RenderTexture::create(int width, int height) {
    return createObject<RenderTexture>([&](RenderTexture& o) { return o.initWithWidthAndHeight(width, height); });
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    if (!Node::init()) return false;
    _texture = Texture2D::create();
    if (!_texture->initBlank(width, height)) return false;
    _texture->setAntiAliasTexParameters();
    _sprite = Sprite::createWithTexture(_texture.get());
    if (!_sprite) return false;
    // The projection set in begin puts y = 0 in the texture's first row, so the picture is stored
    // bottom row first and has to be turned over for display.
    _sprite->setFlippedY(true);
    // The renderer stores colours already multiplied by alpha; multiplying again would darken
    // translucent pixels.
    _sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    setContentSize(_texture->getContentSize());
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Texture2D* RenderTexture::getTexture() const { return _texture.get(); }

void RenderTexture::begin() {
    if (_drawing) {
        ENGINE_MISUSE("RenderTexture::begin called twice");
        return;
    }
    _drawing = true;
    const int w = _texture->getPixelsWide(), h = _texture->getPixelsHigh();
    _renderer.beginTarget(_texture.get(), Renderer::orthographic(Rect(0, 0, float(w), float(h)), w, h));
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    // The colour is given unmultiplied, and the renderer multiplies it by alpha: (1, 0, 0, 0.5) is
    // stored as the bytes (128, 0, 0, 128).
    _renderer.clear(Color4F(r, g, b, a));
}

void RenderTexture::end() {
    if (!_drawing) {
        ENGINE_MISUSE("RenderTexture::end without begin");
        return;
    }
    _renderer.endTarget();
    _drawing = false;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (_drawing) {
        _renderer.clear(Color4F(r, g, b, a));
        return;
    }
    // Outside a pass, clear opens and closes one itself. Inside one it must not, since its end
    // would close the caller's pass.
    begin();
    _renderer.clear(Color4F(r, g, b, a));
    end();
}

void RenderTexture::visitNode(Node* node) {
    if (!node) return;
    if (!_drawing) {
        ENGINE_MISUSE("RenderTexture::visitNode outside begin/end");
        return;
    }
    // Starting from the parent's world transform places the node in the picture where it stands in
    // the world.
    Mat4 parent = node->getParent() ? node->getParent()->getNodeToWorldTransform() : Mat4::identity();
    node->visit(&_renderer, parent, 0);
}

Image* RenderTexture::newImage() const { return _texture->newImage(/*topDown=*/true); }

void RenderTexture::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_drawing) return;  // a picture cannot show itself while it is being drawn
    _sprite->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
    _sprite->visit(renderer, transform, flags);
}

bool savePictureInWritableFolder(const Image* image, const std::string& name,
                                 std::function<void(bool, const std::string&)> done) {
    std::string path = FileUtils::getInstance()->getWritableFilePath(name);
    // A null image or an empty path counts as a failed save; the callback is still queued, with ok
    // false.
    bool ok = image && !path.empty() && image->saveToFile(path, false);
    if (!ok) log("saving picture %s failed", name.c_str());
    if (done) {
        Director::getInstance()->getScheduler()->performFunctionInEngineThread(
            [done = std::move(done), ok, path] { done(ok, path); });
    }
    return ok;
}

bool RenderTexture::saveToFile(const std::string& name, std::function<void(RenderTexture*, const std::string&)> done) {
    RefPtr<Image> img(newImage());
    // Drops the reference that newImage handed over, leaving img as the holder, so the image goes
    // when this function returns.
    if (img) img->release();
    RefPtr<RenderTexture> self(this);  // alive until the callback has run
    // An empty callback is passed on as null, because a lambda wrapped around it would look
    // callable and throw when run. The success flag is not forwarded, so callers learn of a
    // failure from the return value.
    return savePictureInWritableFolder(img.get(), name,
                                       done ? std::function<void(bool, const std::string&)>(
                                                  [self, done](bool, const std::string& path) { done(self.get(), path); })
                                            : nullptr);
}

}  // namespace engine
