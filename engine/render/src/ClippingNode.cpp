/*
 * Limits where a node's subtree may draw: one node type masks it by what a stencil node draws, the
 * other cuts it to a rectangle. Each visit sets the limit on the renderer, runs Node::visit and
 * takes the limit off again, so these calls must stay paired. The stencil is held apart from the
 * children, so enter, exit and cleanup calls are forwarded to it by hand.
 */
#include "engine/render/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return createObject<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* c = create();
    if (c) c->setStencil(stencil);
    return c;
}

// On a running node the old stencil goes through its exit calls and the new one through its enter
// calls, so both match this node's state. Setting the same stencil again does not restart it; null
// leaves the node unclipped.
void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil.get()) return;
    if (_stencil && isRunning()) {
        _stencil->onExitTransitionDidStart();
        _stencil->onExit();
    }
    _stencil = stencil;
    if (_stencil && isRunning()) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) return;
    if (!renderer || !_stencil || !_stencil->isVisible() || !renderer->getTarget()) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // The stencil is visited directly, so it needs this node's transform multiplied in, while
    // Node::visit takes the parent's.
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    renderer->beginMask(_alphaThreshold);
    _stencil->visit(renderer, transform, parentFlags);
    renderer->endMask(_inverted);
    Node::visit(renderer, parentTransform, parentFlags);
    renderer->popMask();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (_stencil) _stencil->cleanup();
    Node::cleanup();
}

ClippingRectangleNode* ClippingRectangleNode::create() { return createObject<ClippingRectangleNode>(); }

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& region) {
    ClippingRectangleNode* c = create();
    if (c) c->setClippingRegion(region);
    return c;
}

void ClippingRectangleNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) return;
    if (!renderer || !_enabled || !renderer->getTarget()) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    renderer->pushScissor(transform.transformRect(_region));
    Node::visit(renderer, parentTransform, parentFlags);
    renderer->popScissor();
}

}  // namespace engine
