#pragma once
// The man's check-in, the start of his case: a new scene that holds the layout Ccs/WorkPlace/CureManScene/PreCureManScene.csb at the window size.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class PreCureManScene : public LXIAPScene {
public:
    ENGINE_CREATE_FUNC(PreCureManScene)
    static engine::Scene* scene();

protected:
    PreCureManScene() = default;
};
