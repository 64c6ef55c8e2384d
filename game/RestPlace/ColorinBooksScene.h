#pragma once
// The coloring book's shelf (pushed over the collection book): a new scene that holds one new layer at the window size.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class ColorinBooksScene : public LXIAPScene {
public:
    ENGINE_CREATE_FUNC(ColorinBooksScene)
    static engine::Scene* scene();

protected:
    ColorinBooksScene() = default;
};
