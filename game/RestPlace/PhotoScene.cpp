#include "RestPlace/PhotoScene.h"

#include "UICommon/StandInScene.h"

engine::Scene* PhotoScene::scene() { return standInScene<PhotoScene>("Ccs/RestPlace/PhotoStudio/PhotoScene.csb", 0, 1); }
