#pragma once
// The woman's check-in, the start of her case: a new scene that holds the layout Ccs/WorkPlace/CureWomanScene/PreCureWomanScene.csb at the window size.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class PreCureWomanScene : public LXIAPScene {
public:
    ENGINE_CREATE_FUNC(PreCureWomanScene)
    static engine::Scene* scene();

protected:
    PreCureWomanScene() = default;
};
