#pragma once
// The place intro: the short animation shown before a place of the day opens. Its numbers are its own:
// 0 morning at home, 1 photo studio, 2 park, 3 shop, 4 clinic floor, 5 evening at home.
//
// Meanwhile a stand-in: the scene holds one layer that keeps the number it was opened with.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class AnimationIntroductionScene : public LXIAPScene {
public:
    static constexpr int kLayerTag = 1;

    ENGINE_CREATE_FUNC(AnimationIntroductionScene)
    /// A new scene holding the intro of place `n` (tag 1).
    static engine::Scene* scene(int n);

    virtual int getNum() const { return _num; }
    virtual void setNum(int num) { _num = num; }

protected:
    AnimationIntroductionScene() = default;
    int _num = 0;
};
