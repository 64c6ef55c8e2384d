#include "WorkPlace/NurseDressupScene.h"

#include "UICommon/StandInScene.h"

engine::Scene* NurseDressupScene::scene() { return standInScene<NurseDressupScene>("Ccs/WorkPlace/NurseDressupScene/NurseDressupScene.csb", 0, -1); }
