#pragma once
// The old woman's check-in, the start of her case: a new scene that holds the layout Ccs/WorkPlace/CureOldWomanScene/PreCureOldWomanScene.csb at the window size.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class PreCureOldWomanScene : public LXIAPScene {
public:
    ENGINE_CREATE_FUNC(PreCureOldWomanScene)
    static engine::Scene* scene();

protected:
    PreCureOldWomanScene() = default;
};
