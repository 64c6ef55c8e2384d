#include "RestPlace/MakeupScene.h"

#include "UICommon/StandInScene.h"

engine::Scene* MakeupScene::scene() { return standInScene<MakeupScene>("Ccs/RestPlace/Makeup/MakeupScene.csb", 0, 1); }
