#include "WorkPlace/PreCureWomanScene.h"

#include "UICommon/StandInScene.h"

engine::Scene* PreCureWomanScene::scene() { return standInScene<PreCureWomanScene>("Ccs/WorkPlace/CureWomanScene/PreCureWomanScene.csb", 0, -1); }
