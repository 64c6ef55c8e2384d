#include "RestPlace/DrawScene.h"

#include "UICommon/StandInScene.h"

engine::Scene* VemiraDraw::DrawScene::scene() { return standInScene<VemiraDraw::DrawScene>(nullptr, 0, -1); }
