#pragma once
// The shop's dress-up room: a new scene that holds the layout Ccs/RestPlace/Dressup/DressupScene.csb at the window size.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class DressUpScene : public LXIAPScene {
public:
    ENGINE_CREATE_FUNC(DressUpScene)
    static engine::Scene* scene();

protected:
    DressUpScene() = default;
};
