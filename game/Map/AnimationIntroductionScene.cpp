#include "Map/AnimationIntroductionScene.h"

#include "UICommon/StandInScene.h"
#include "engine/core/Scene.h"

engine::Scene* AnimationIntroductionScene::scene(int n) {
    engine::Scene* scene = standInScene<AnimationIntroductionScene>(nullptr, 0, kLayerTag);
    if (auto* layer = dynamic_cast<AnimationIntroductionScene*>(scene->getChildByTag(kLayerTag))) layer->setNum(n);
    scene->setName("AnimationIntroductionScene");
    return scene;
}
