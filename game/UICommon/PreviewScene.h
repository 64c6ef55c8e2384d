#pragma once
// The opening animation: the skeletal intro plays once, then the town map replaces it and opens its
// calendar. A skip button pops in after 4.4 s and can be used from 0.8 s later (5.2 s).
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
namespace ui {
class Button;
}
}  // namespace engine

class QPSkeletonAnimation;

class PreviewScene : public LXIAPScene {
public:
    static constexpr const char* kSkeleton = "Images/animation/Intro/intro.json";
    static constexpr const char* kAtlas = "Images/animation/Intro/intro.atlas";
    static constexpr const char* kAnimation = "animation";
    static constexpr const char* kSkipPicture = "Images/uicommon/ui_skip_1.png";
    static constexpr float kSkipShowsAt = 4.4f;
    static constexpr float kSkipUsableAfter = 0.8f;

    ENGINE_CREATE_FUNC(PreviewScene)
    /// A new scene holding one new opening animation.
    static engine::Scene* scene();
    bool init() override;

    /// Replaces the running scene with the town map and opens its calendar (once: the end of the intro
    /// and the skip button cannot both lead there).
    void goToMapScene();
    void showButton(float dt);
    void useButton(float dt);
    void comeBack(engine::Ref* sender);

    engine::ui::Button* getSkipButton() const { return _skipButton; }
    QPSkeletonAnimation* getIntro() const { return _intro; }

protected:
    PreviewScene() = default;

    engine::ui::Button* _skipButton = nullptr;  // a child, null until shown
    QPSkeletonAnimation* _intro = nullptr;      // a child
    bool _leaving = false;
};
