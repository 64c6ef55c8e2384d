#include "WorkPlace/PreCureOldWomanScene.h"

#include "UICommon/StandInScene.h"

engine::Scene* PreCureOldWomanScene::scene() { return standInScene<PreCureOldWomanScene>("Ccs/WorkPlace/CureOldWomanScene/PreCureOldWomanScene.csb", 0, -1); }
