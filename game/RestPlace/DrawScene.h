#pragma once
// The drawing pad (pushed over the collection book): a new scene that holds one new layer at the window size.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

namespace VemiraDraw {

class DrawScene : public LXIAPScene {
public:
    ENGINE_CREATE_FUNC(DrawScene)
    static engine::Scene* scene();

protected:
    DrawScene() = default;
};

}  // namespace VemiraDraw
