#pragma once
// The few drawing calls core nodes make. Core only knows `Renderer` by name; the renderer module fills
// this table when a renderer is made, so a node that is being drawn always finds it filled.
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class Renderer;

struct CoreDrawHooks {
    /// A rectangle in node space under `transform`, one straight-alpha colour, blended over the target.
    void (*solidRect)(Renderer* renderer, const Mat4& transform, const Rect& rect, const Color4B& color) = nullptr;
};

CoreDrawHooks& coreDrawHooks();

}  // namespace engine
