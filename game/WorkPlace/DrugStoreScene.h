#pragma once
// The pharmacy: a new scene that holds the layout Ccs/WorkPlace/DrugStoreScene/DrugStoreScene.csb at the window size.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class DrugStoreScene : public LXIAPScene {
public:
    ENGINE_CREATE_FUNC(DrugStoreScene)
    static engine::Scene* scene();

protected:
    DrugStoreScene() = default;
};
