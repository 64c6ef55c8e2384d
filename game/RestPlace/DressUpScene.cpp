#include "RestPlace/DressUpScene.h"

#include "UICommon/StandInScene.h"

engine::Scene* DressUpScene::scene() { return standInScene<DressUpScene>("Ccs/RestPlace/Dressup/DressupScene.csb", 0, 1); }
