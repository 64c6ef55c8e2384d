#include "Home/WakeUpScene.h"

#include "UICommon/StandInScene.h"

bool WakeUpScene::m_bJuiceComplete = false;
bool WakeUpScene::m_bKeyComplete = false;

engine::Scene* WakeUpScene::scene() { return standInScene<WakeUpScene>("Ccs/Home/WakeUpScene.csb", 0, -1); }
