#pragma once
// The spa: a new scene that holds the layout Ccs/Home/SpaScene.csb at the window size.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class SpaScene : public LXIAPScene {
public:
    ENGINE_CREATE_FUNC(SpaScene)
    static engine::Scene* scene();

protected:
    SpaScene() = default;
};
