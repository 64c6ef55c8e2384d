#pragma once
// The shop's makeup room: a new scene that holds the layout Ccs/RestPlace/Makeup/MakeupScene.csb at the window size.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class MakeupScene : public LXIAPScene {
public:
    ENGINE_CREATE_FUNC(MakeupScene)
    static engine::Scene* scene();

protected:
    MakeupScene() = default;
};
