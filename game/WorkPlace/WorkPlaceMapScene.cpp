#include "WorkPlace/WorkPlaceMapScene.h"

#include "UICommon/StandInScene.h"

engine::Scene* WorkPlaceMapScene::scene() { return standInScene<WorkPlaceMapScene>(kLayout, 0, -1); }
