#include "WorkPlace/PreCureManScene.h"

#include "UICommon/StandInScene.h"

engine::Scene* PreCureManScene::scene() { return standInScene<PreCureManScene>("Ccs/WorkPlace/CureManScene/PreCureManScene.csb", 0, -1); }
