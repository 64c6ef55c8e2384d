#pragma once
// The old man's check-in, the start of his case: a new scene that holds the layout Ccs/WorkPlace/CureOldManScene/PreCureOldManScene.csb at the window size.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class PreCureOldManScene : public LXIAPScene {
public:
    ENGINE_CREATE_FUNC(PreCureOldManScene)
    static engine::Scene* scene();

protected:
    PreCureOldManScene() = default;
};
