#pragma once
// The nurse's dressing room: a new scene that holds the layout Ccs/WorkPlace/NurseDressupScene/NurseDressupScene.csb at the window size.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class NurseDressupScene : public LXIAPScene {
public:
    ENGINE_CREATE_FUNC(NurseDressupScene)
    static engine::Scene* scene();

protected:
    NurseDressupScene() = default;
};
