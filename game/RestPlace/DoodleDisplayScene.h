#pragma once
// The finished doodle: the picture the drawing pad saved ("screen.png" in the writable folder) under the
// result layer ("DisplayUILayer") of its layout "Ccs/RestPlace/DoodleDisplayScene/DoodleDisplayScene.csb".
// Next finishes the activity (outside the collection book the park's doodle room is done, the day's main
// level rises, the "Doodle" entry of the book opens, and the town map replaces both this scene and the
// place below it); share hands the picture to the Java part; restart opens a fresh, empty pad.
#include <string>

#include "Framework/QPCcsFileInit.h"
#include "UICommon/LXIAPScene.h"
#include "engine/layout/CallbackProvider.h"

namespace engine {
class Scene;
}

class DoodleDisplayScene : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public LXIAPScene {
public:
    static constexpr const char* kLayout = "Ccs/RestPlace/DoodleDisplayScene/DoodleDisplayScene.csb";
    static constexpr const char* kBookTitle = "Doodle";

    ENGINE_CREATE_FUNC(DoodleDisplayScene)
    static engine::Scene* scene();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    void playNextCallBack(engine::Ref* sender);
    void sharePicture(engine::Ref* sender);
    void restartCallback(engine::Ref* sender);

    /// The full path of the picture.
    static std::string picturePath();

protected:
    DoodleDisplayScene() = default;
};
