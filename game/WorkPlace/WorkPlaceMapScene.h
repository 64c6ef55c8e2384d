#pragma once
// The clinic floor: a new scene that holds the layout Ccs/WorkPlace/WorkPlaceMapScene/WorkPlaceMapScene.csb
// at the window size. The clinic's work scenes go back to it.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class WorkPlaceMapScene : public LXIAPScene {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/WorkPlaceMapScene/WorkPlaceMapScene.csb";
    ENGINE_CREATE_FUNC(WorkPlaceMapScene)
    static engine::Scene* scene();

protected:
    WorkPlaceMapScene() = default;
};
