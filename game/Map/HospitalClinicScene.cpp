#include "Map/HospitalClinicScene.h"

#include "UICommon/StandInScene.h"
#include "engine/core/Scene.h"

engine::Scene* HospitalClinicScene::scene() {
    engine::Scene* scene = standInScene<HospitalClinicScene>(nullptr, 0, kLayerTag);
    scene->setName("HospitalClinicScene");
    return scene;
}
