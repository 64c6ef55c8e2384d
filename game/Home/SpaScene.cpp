#include "Home/SpaScene.h"

#include "UICommon/StandInScene.h"

engine::Scene* SpaScene::scene() { return standInScene<SpaScene>("Ccs/Home/SpaScene.csb", 0, 1); }
