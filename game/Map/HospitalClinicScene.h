#pragma once
// The hospital seen from the street, where the day's work at the clinic begins; the town map's hospital
// opens it. Meanwhile a stand-in: the scene holds one layer of the class.
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class HospitalClinicScene : public LXIAPScene {
public:
    static constexpr int kLayerTag = 1;

    ENGINE_CREATE_FUNC(HospitalClinicScene)
    static engine::Scene* scene();

protected:
    HospitalClinicScene() = default;
};
