#pragma once
// The night between two game days: the town at night pans by, then the town map fades in and finds the
// new day. Nothing here changes the game state, and the night takes no touches.
//
// Layout "Ccs/Map/MapScene/MapNightScene.csb" with the night picture "bg" (its anchor decides which part
// of the picture the pan shows).
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class MapNightScene : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public LXIAPScene {
public:
    static constexpr const char* kLayout = "Ccs/Map/MapScene/MapNightScene.csb";
    static constexpr float kPanSeconds = 2.0f;
    static constexpr float kFadeSeconds = 2.0f;
    /// The picture is at least this many screens tall.
    static constexpr float kHeightScreens = 1.4f;

    ENGINE_CREATE_FUNC(MapNightScene)
    /// A new scene holding the night layout at the window size.
    static engine::Scene* scene();

    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onEnter() override;

    /// The scale that covers a layer of `layer` with a picture of `picture`, at least 1.4 layers tall.
    static float coverScale(const engine::Size& layer, const engine::Size& picture);

protected:
    MapNightScene() = default;
};
