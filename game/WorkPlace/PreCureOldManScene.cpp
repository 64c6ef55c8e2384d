#include "WorkPlace/PreCureOldManScene.h"

#include "UICommon/StandInScene.h"

engine::Scene* PreCureOldManScene::scene() { return standInScene<PreCureOldManScene>("Ccs/WorkPlace/CureOldManScene/PreCureOldManScene.csb", 0, -1); }
