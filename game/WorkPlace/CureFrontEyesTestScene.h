#pragma once
// The eye test that ends every eye case: a new scene for the patient's test id (0 man, 1 old man, 2 old
// woman, 3 woman), holding the layer of the test.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class CureFrontEyesTestScene : public LXIAPScene {
public:
    ENGINE_CREATE_FUNC(CureFrontEyesTestScene)
    static engine::Scene* scene(int testId);
    int getTestId() const { return _testId; }

protected:
    CureFrontEyesTestScene() = default;
    int _testId = 0;
};
