#pragma once
// The place intro: the short animation shown full screen before a place of the day opens. When it has
// played, a title bar, a play button and a close button come in: play opens the place, close goes back
// to the town map. There is no way out while the animation plays.
//
// Its numbers are its own: 0 morning at home, 1 photo studio, 2 park, 3 shop, 4 clinic floor, 5 evening
// at home. The morning plays the home skeleton's "animation"; the others play the preview skeleton's
// animation of the place ("PhotoStudio", "Park", "Shop", "Home"). Play on the morning and on the photo
// studio reports the start of the day's main mission.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class QPSkeletonAnimation;

class AnimationIntroductionScene : public LXIAPScene {
public:
    static constexpr int kLayerTag = 1;
    static constexpr int kPlayButtonTag = 126;
    static constexpr int kFirstNum = 0;
    static constexpr int kLastNum = 5;

    static constexpr const char* kHomeSkeleton = "Images/animation/HomePreview/home.json";
    static constexpr const char* kHomeAtlas = "Images/animation/HomePreview/home.atlas";
    static constexpr const char* kHomeAnimation = "animation";
    static constexpr const char* kPreviewSkeleton = "Images/animation/Preview/preview.json";
    static constexpr const char* kPreviewAtlas = "Images/animation/Preview/preview.atlas";

    static constexpr const char* kTitlePicture = "Images/restplace/ui/ui_smjm_dt.png";
    static constexpr const char* kPlayPicture = "Images/restplace/ui/ui_smjm_jx_1.png";
    static constexpr const char* kClosePicture = "Images/uicommon/ui_gb_3.png";
    static constexpr float kTitleFade = 0.4f;
    static constexpr float kButtonGrow = 0.4f;
    static constexpr float kPlayDelay = 0.8f;
    static constexpr float kCloseDelay = 0.4f;
    static constexpr float kButtonStartScale = 0.05f;
    /// From the play tap to the place.
    static constexpr float kLeaveDelay = 0.6f;

    ENGINE_CREATE_FUNC(AnimationIntroductionScene)
    /// A new scene holding a new intro of place `num` (tag 1).
    static engine::Scene* scene(int num);

    virtual int getNum() const { return _num; }
    virtual void setNum(int num) { _num = num; }

    void onEnter() override;

    void playCallback(engine::Ref* sender);
    /// Back to the town map at once.
    void closeCallback(engine::Ref* sender);

    /// The preview animation of an intro number ("PhotoStudio", "Park", "Shop", "Home"; the morning's
    /// skeleton has an animation of its own); null outside 1..5.
    static const char* previewAnimation(int num);
    /// A new scene of the place that intro `num` opens; null, with a log line, outside 0..5.
    static engine::Scene* placeScene(int num);

    /// The intro's skeleton (a child), null before the first entry or when it could not be read.
    QPSkeletonAnimation* getSkeleton() const { return _skeleton; }
    /// True once the title bar and the buttons have come in.
    bool areControlsShown() const { return _controlsShown; }

protected:
    AnimationIntroductionScene() = default;

    /// Reads the intro number's skeleton and starts its animation; false when there is nothing to play.
    bool startAnimation();
    /// The title bar, play and close, once.
    void showControls();
    void openPlace();

    int _num = 0;
    QPSkeletonAnimation* _skeleton = nullptr;  // a child
    bool _started = false;
    bool _controlsShown = false;
    bool _leaving = false;
};
