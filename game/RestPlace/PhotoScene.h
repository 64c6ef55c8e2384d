#pragma once
// The photo studio: a new scene that holds the layout Ccs/RestPlace/PhotoStudio/PhotoScene.csb at the window size.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class PhotoScene : public LXIAPScene {
public:
    ENGINE_CREATE_FUNC(PhotoScene)
    static engine::Scene* scene();

protected:
    PhotoScene() = default;
};
