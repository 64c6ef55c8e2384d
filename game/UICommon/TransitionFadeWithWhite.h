#pragma once
// The white fade: pushes a scene over the running one, or pops the running one, behind a flash of white.
//
//     qp::Singleton<TransitionFadeWithWhite>::getInstance()->pushOrPopScene(MedicineGameScene::scene());
//     qp::Singleton<TransitionFadeWithWhite>::getInstance()->pushOrPopScene(nullptr);  // back
//
// The white layer lives in the overlay scene, above every scene. A request turns it white in 0.3 s,
// changes the scene under full white, and fades back out in 0.3 s; for the whole 0.6 s its touch listener
// swallows every touch. One fade runs at a time: a request while one runs is refused (with a log line),
// so a mini-game that reports its end twice pops itself once and never the scene below it.
#include "Framework/Singleton.h"
#include "engine/core/Ref.h"

namespace engine {
class EventListenerTouchOneByOne;
class LayerColor;
class Scene;
}  // namespace engine

class TransitionFadeWithWhite : public engine::Ref, public qp::Singleton<TransitionFadeWithWhite> {
public:
    static constexpr float kHalfSeconds = 0.3f;

    /// With a scene: pushes it 0.3 s from now; with null: pops the running scene 0.3 s from now.
    /// False when a fade is running already (the request is dropped).
    bool pushOrPopScene(engine::Scene* scene);

    /// True from a request until the white has faded out again.
    bool isFading() const { return _fading; }
    engine::LayerColor* getWhiteLayer() const { return _whiteLayer; }

    ~TransitionFadeWithWhite() override;

protected:
    TransitionFadeWithWhite();
    friend class qp::Singleton<TransitionFadeWithWhite>;

private:
    engine::LayerColor* _whiteLayer = nullptr;  // retained; a child of the overlay scene
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    bool _fading = false;
};
