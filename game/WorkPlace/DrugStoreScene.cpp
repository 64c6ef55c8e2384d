#include "WorkPlace/DrugStoreScene.h"

#include "UICommon/StandInScene.h"

engine::Scene* DrugStoreScene::scene() { return standInScene<DrugStoreScene>("Ccs/WorkPlace/DrugStoreScene/DrugStoreScene.csb", 0, -1); }
