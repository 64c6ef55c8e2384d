#pragma once
// The finished coloring picture: "screen.png" from the writable folder on the coloring background, with
// the activities' result layer over it (the layout's "DisplayUILayer"). Next ends the coloring book (and,
// unless it was opened from the collection book, advances the park and unlocks the book's entry), share
// hands the picture to the Java part, restart goes back to the shelf.
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class ColoringDisplayScene : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public LXIAPScene {
public:
    static constexpr const char* kLayout = "Ccs/RestPlace/ColoringDiaplayScene/ColoringDisplayScene.csb";
    static constexpr const char* kPictureFile = "screen.png";

    ENGINE_CREATE_FUNC(ColoringDisplayScene)
    /// A new scene holding the layout loaded at the window size.
    static engine::Scene* scene();

    // The buttons are wired in code: the layout's names find nothing here.
    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    void playNextCallBack(engine::Ref* sender);
    void sharePicture(engine::Ref* sender);
    void restartCallback(engine::Ref* sender);

    /// The full path of the picture shown.
    static std::string picturePath();

protected:
    ColoringDisplayScene() = default;
};
