#include "WorkPlace/CureFrontEyesTestScene.h"

#include "UICommon/StandInScene.h"

engine::Scene* CureFrontEyesTestScene::scene(int testId) {
    engine::Scene* scene = standInScene<CureFrontEyesTestScene>(nullptr, 0, -1);
    for (engine::Node* child : scene->getChildren())
        if (auto* test = dynamic_cast<CureFrontEyesTestScene*>(child)) test->_testId = testId;
    return scene;
}
