#pragma once
// The album: the photos the studio saved, one at a time, oldest first, with a counter ("2/3") and two
// arrows that slide to the next photo (right) or the one before (left), wrapping round. Back opens the
// scene the album was given (the studio hands it a new studio).
//
// Layout "Ccs/RestPlace/PhotoStudio/AlbumScene.csb" (root: this class): backdrop "ui_bsbg_2", the photo on
// show "ui_photobg_0" and the outgoing one "ui_photobg_1" in "AlbumPanel" (hidden while there is no
// photo), the counter "Text_1", the arrows "Button_3" and "Button_4" ("leftCallback", "rightCallback"),
// and a button with "backCallback".
#include <functional>
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class AlbumScene : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public LXIAPScene {
public:
    using SceneCreator = std::function<engine::Scene*()>;
    static constexpr const char* kLayout = "Ccs/RestPlace/PhotoStudio/AlbumScene.csb";
    static constexpr int kLayerTag = 1;
    /// How long the photos take to slide, and how long the outgoing one waits before it hides.
    static constexpr float kSlideSeconds = 0.2f;

    ENGINE_CREATE_FUNC(AlbumScene)
    /// A new scene holding the album loaded at the window size (z-order 0, tag 1); back opens `creator`'s
    /// scene.
    static engine::Scene* scene(SceneCreator creator);

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    virtual SceneCreator getNextSceneCreator() const { return _nextSceneCreator; }
    virtual void setNextSceneCreator(SceneCreator creator) { _nextSceneCreator = std::move(creator); }
    void onEnter() override;

    void leftCallback(engine::Ref* sender);
    void rightCallback(engine::Ref* sender);
    void backCallback(engine::Ref* sender);
    /// The photo of the new position slides in, the one shown before slides out.
    void reloadPhoto();

    int getAlbumIndex() const { return albumIndex; }
    int getSlideDirection() const { return slideDirection; }

protected:
    AlbumScene() = default;
    engine::Node* find(const std::string& name) const;
    /// Steps the position by `delta` (wrapping) and slides.
    void step(int delta);
    /// The picture of position `p` (the oldest photo is 0) on `sprite`; a picture that does not load leaves
    /// the sprite without one.
    void showPhotoAt(engine::Sprite* sprite, int p) const;
    void setArrowsTouch(bool on);
    void showCounter(int position, int count);

    int albumIndex = 0;
    int slideDirection = 0;

private:
    SceneCreator _nextSceneCreator;
};
