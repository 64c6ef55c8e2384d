#pragma once
// The curtain: a transition in which a skeletal curtain closes over the old scene and opens on the new
// one. The clinic's cases move from one treatment scene to the next with it:
//
//     Director::getInstance()->replaceScene(TrasitionCurtainEffectInL::create(1.0f, next));
//
// The duration asked for is kept but not used (it is always 2.2 s): the swap comes when the closing
// animation ("Animation_Right_In", track 1) completes, the opening ("Animation_Left_out", track 2)
// starts 0.2 s later, and the transition finishes when the opening completes, so the new scene's
// onEnterTransitionDidFinish comes after the curtain has opened.
#include "engine/core/Transition.h"

class QPSkeletonAnimation;

class TrasitionCurtainEffectInL : public engine::TransitionScene {
public:
    static constexpr float kDuration = 2.2f;
    static constexpr float kOpenDelay = 0.2f;
    static constexpr const char* kSkeleton = "Images/animation/SceneTransition/skeleton.json";
    static constexpr const char* kAtlas = "Images/animation/SceneTransition/curtain.atlas";
    static constexpr const char* kCloseAnimation = "Animation_Right_In";
    static constexpr const char* kOpenAnimation = "Animation_Left_out";

    static TrasitionCurtainEffectInL* create(float duration, engine::Scene* scene);
    bool initWithDuration(float duration, engine::Scene* scene);

    void onEnter() override;
    /// The opening half of the curtain.
    void showOutAnimation(float dt);

    QPSkeletonAnimation* getCurtain() const { return _curtain; }

protected:
    friend struct engine::ObjectFactory;
    TrasitionCurtainEffectInL() = default;
    void onCurtainComplete(int track);

    QPSkeletonAnimation* _curtain = nullptr;  // a child
};
