#include "RestPlace/ColorinBooksScene.h"

#include "UICommon/StandInScene.h"

engine::Scene* ColorinBooksScene::scene() { return standInScene<ColorinBooksScene>(nullptr, 0, -1); }
