/*
 * Draws the running scene and the notification node into a texture and reads pixels or pictures
 * back from it. drawFrame fills the texture, and the reading methods use what it left there;
 * before the first frame there is no texture, so a pixel reads as transparent black and a
 * screenshot is null. The free functions do the same for a single picture on a temporary surface.
 */
#include "engine/render/CpuFrameSurface.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace engine {

CpuFrameSurface::CpuFrameSurface() = default;
CpuFrameSurface::~CpuFrameSurface() = default;

void CpuFrameSurface::drawFrame(Node* runningScene, Node* notificationNode) {
    Director* d = Director::getInstance();
    const Size frame = d->getFrameSize();
    // A side that rounds to zero becomes 1, so the texture is never empty. It is replaced only
    // when the size changes.
    const int w = std::max(1, int(std::lround(frame.width))), h = std::max(1, int(std::lround(frame.height)));
    if (!_frame || _frame->getPixelsWide() != w || _frame->getPixelsHigh() != h) {
        RefPtr<Texture2D> t = Texture2D::create();
        // On failure the old texture stays and the frame is not counted.
        if (!t->initBlank(w, h)) return;
        _frame = t;
    }
    // design space onto the viewport the resolution policy chose, in frame pixels
    const Size design = d->getDesignResolutionSize();
    const Rect vp = d->getViewportRect();
    Mat4 projection = Mat4::identity();
    // Scales first, then moves: with a 960x640 design and a 1920x1280 viewport at (0, 100), the
    // design point (960, 640) lands on (1920, 1380). A design size of zero keeps the identity and
    // avoids the division.
    if (design.width > 0 && design.height > 0)
        projection = Mat4::translation(vp.origin.x, vp.origin.y) *
                     Mat4::scaling(vp.size.width / design.width, vp.size.height / design.height);
    _renderer.beginFrame(_frame.get(), projection);
    _renderer.clear(_clearColor);
    if (runningScene) runningScene->visit(&_renderer, Mat4::identity(), 0);
    // Visited after the scene, so it lies on top.
    if (notificationNode) notificationNode->visit(&_renderer, Mat4::identity(), 0);
    _renderer.endTarget();
    ++_frames;
}

Color4B CpuFrameSurface::pixelAt(int x, int y) const { return _frame ? _frame->pixelAt(x, y) : Color4B(0, 0, 0, 0); }

Image* CpuFrameSurface::newScreenshot() const { return _frame ? _frame->newImage(/*topDown=*/true) : nullptr; }

bool CpuFrameSurface::saveScreenshot(const std::string& name, std::function<void(bool, const std::string&)> done) {
    RefPtr<Image> img(newScreenshot());
    // The RefPtr holds its own reference, so the one that came with the new picture is given up
    // here.
    if (img) img->release();
    return savePictureInWritableFolder(img.get(), name, std::move(done));
}

Image* newScreenImage() {
    Director* d = Director::getInstance();
    if (!d->getRunningScene()) {
        log("captureScreen: no scene is running");
        return nullptr;
    }
    CpuFrameSurface frame;
    frame.drawFrame(d->getRunningScene(), d->getNotificationNode());
    return frame.newScreenshot();
}

bool captureScreen(const std::string& name, std::function<void(bool, const std::string&)> done) {
    RefPtr<Image> img(newScreenImage());
    if (img) img->release();
    return savePictureInWritableFolder(img.get(), name, std::move(done));
}

}  // namespace engine
