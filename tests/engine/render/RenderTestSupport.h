#pragma once
// What the render tests share: a node drawn off screen.
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderTexture.h"

namespace rendertest {

/// Draws a node into a fresh w x h render texture cleared to transparent black, and hands it back.
inline engine::RefPtr<engine::RenderTexture> drawn(engine::Node* node, int w, int h) {
    engine::RefPtr<engine::RenderTexture> rt = engine::RenderTexture::create(w, h);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(node);
    rt->end();
    return rt;
}

}  // namespace rendertest
