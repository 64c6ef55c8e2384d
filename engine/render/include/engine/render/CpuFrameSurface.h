#pragma once
// The frame the director draws into when no screen is attached: a premultiplied RGBA picture of the
// frame size, drawn by the CPU renderer. Hosts show it in a window or save it; tests read pixels.
//
//   CpuFrameSurface surface;                 // sized from the director's frame size
//   Director::getInstance()->setFrameSurface(&surface);
#include <functional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/FrameSurface.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

class Image;
class Node;
class Texture2D;

class CpuFrameSurface : public FrameSurface {
public:
    CpuFrameSurface();
    ~CpuFrameSurface() override;

    /// Draws the scene into the frame: clears it, sets the projection from the director's design
    /// size and viewport, visits the scene and then the overlay. Only the rows where the drawing differs
    /// from the last frame's are drawn again (Renderer::beginFrame; getRenderer().setFrameDamage(false)
    /// draws every frame whole).
    void drawFrame(Node* runningScene, Node* notificationNode) override;

    void setClearColor(Color4B c) { _clearColor = c; }
    Renderer& getRenderer() { return _renderer; }
    /// The last frame; memory row 0 is the bottom of the screen.
    Texture2D* getFrame() const { return _frame.get(); }
    /// The frame's pixel at (x, y) with y up, premultiplied.
    Color4B pixelAt(int x, int y) const;
    uint64_t framesDrawn() const { return _frames; }

    /// The last frame as a picture (top row first). Caller releases.
    Image* newScreenshot() const;
    /// Saves the last frame to `name` in the writable folder (PNG/JPEG by extension); the callback
    /// runs on the engine thread with success and the full path.
    bool saveScreenshot(const std::string& name, std::function<void(bool, const std::string&)> done = {});

private:
    RefPtr<Texture2D> _frame;
    Renderer _renderer;
    Color4B _clearColor{0, 0, 0, 255};
    uint64_t _frames = 0;
};

/// The running scene and the overlay drawn now, as the frame shows them, into a picture of the frame
/// size (top row first), whether or not a frame surface is attached. Caller releases; nullptr when
/// nothing runs.
Image* newScreenImage();
/// Saves newScreenImage() to `name` in the writable folder (PNG/JPEG by extension), the way render
/// textures are saved; the callback runs on the engine thread with success and the full path.
bool captureScreen(const std::string& name, std::function<void(bool, const std::string&)> done = {});

}  // namespace engine
