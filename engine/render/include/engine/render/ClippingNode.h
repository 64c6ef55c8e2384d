#pragma once
// Nodes that show their children only inside a shape.
//
// ClippingNode: the shape is a stencil node drawn (not shown) with the clipping node's transform.
// With the alpha threshold at 1 (the default) every pixel the stencil's triangles cover counts, even
// transparent ones; below 1 only pixels where the stencil's alpha is above the threshold do, so a
// picture's silhouette can cut. Inverted, the children show everywhere but there. Without a stencil
// the children draw unclipped.
//
// ClippingRectangleNode: a rectangle in the node's own space, cut by the renderer's scissor (the
// bounding box of the rectangle on screen); cheap, for scroll views and panels.
#include "engine/core/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    Node* getStencil() const { return _stencil.get(); }
    void setStencil(Node* stencil);
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    // the stencil lives with the node: it enters, exits and is cleaned up with it
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    ClippingNode() = default;
    ~ClippingNode() override = default;

private:
    RefPtr<Node> _stencil;
    float _alphaThreshold = 1.f;
    bool _inverted = false;
};

class ClippingRectangleNode : public Node {
public:
    static ClippingRectangleNode* create();
    static ClippingRectangleNode* create(const Rect& clippingRegion);

    const Rect& getClippingRegion() const { return _region; }
    void setClippingRegion(const Rect& region) { _region = region; }
    bool isClippingEnabled() const { return _enabled; }
    void setClippingEnabled(bool enabled) { _enabled = enabled; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    ClippingRectangleNode() = default;
    ~ClippingRectangleNode() override = default;

private:
    Rect _region;
    bool _enabled = true;
};

}  // namespace engine
