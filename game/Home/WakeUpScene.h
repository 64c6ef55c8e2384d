#pragma once
// The wake-up routine: a new scene that holds the layout Ccs/Home/WakeUpScene.csb at the window size.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class WakeUpScene : public LXIAPScene {
public:
    ENGINE_CREATE_FUNC(WakeUpScene)
    static engine::Scene* scene();

    /// True once the juice maker has been won; the juice tool opens the maker while it is false.
    static bool m_bJuiceComplete;
    /// True once the key puzzle's last key hangs on its hook.
    static bool m_bKeyComplete;
    static void setBKeyComplete(bool complete) { m_bKeyComplete = complete; }

protected:
    WakeUpScene() = default;
};
