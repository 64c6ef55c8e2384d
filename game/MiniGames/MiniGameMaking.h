#pragma once
// How the arcade's layers are made: init, then autoreleased (or released when init fails), and the
// start layers and the game-over panel handed to a game inside a node of their own.
#include "engine/core/Node.h"

namespace minigame {

/// `layer` after init(), autoreleased; null (the layer released) when init() fails.
template <class T>
T* initialised(T* layer) {
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

/// A node holding `layer` at z 1, the layer reporting to `delegate`.
template <class L, class D>
engine::Node* heldWithDelegate(L* layer, D* delegate) {
    auto* holder = engine::Node::create();
    if (!layer) return holder;
    layer->setDelegate(delegate);
    holder->addChild(layer, 1);
    return holder;
}

}  // namespace minigame
