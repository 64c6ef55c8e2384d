#pragma once
// Where the director draws each frame. Core only declares it; the renderer module implements it (a CPU
// frame buffer, a window, a screenshot target).
namespace engine {

class Node;

class FrameSurface {
public:
    virtual ~FrameSurface() = default;
    /// Draws one frame: the running scene, then the notification (overlay) node on top. Either may be
    /// null.
    virtual void drawFrame(Node* runningScene, Node* notificationNode) = 0;
};

}  // namespace engine
