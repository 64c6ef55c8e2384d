#pragma once
// The town map: a new scene holding the map layer (z-order 0, tag 1), which holds the layout
// "Ccs/Map/MapScene/MapScene.csb" at the window size.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class MapScene : public LXIAPScene {
public:
    static constexpr int kLayerTag = 1;
    static constexpr const char* kLayout = "Ccs/Map/MapScene/MapScene.csb";

    ENGINE_CREATE_FUNC(MapScene)
    static engine::Scene* scene();

    /// Opens the calendar (the layer's child tagged 2, its child tagged 3) with its pop-up animation, and
    /// plays "sound/full_game_in.mp3" 0.2 s later (timer "delayPopCalendarSound").
    void popCalendar();

protected:
    MapScene() = default;
};
