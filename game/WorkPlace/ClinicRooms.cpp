/*
 * Maps a room number to a function that builds the room's first scene, so no scene is made until
 * the caller invokes it.
 */
#include "WorkPlace/ClinicRooms.h"

#include "WorkPlace/DrugStoreScene.h"
#include "WorkPlace/NurseDressupScene.h"
#include "WorkPlace/PreCureManScene.h"
#include "WorkPlace/PreCureOldManScene.h"
#include "WorkPlace/PreCureOldWomanScene.h"
#include "WorkPlace/PreCureWomanScene.h"

namespace clinicrooms {

sceneFactory roomFactory(int room) {
    switch (room) {
    case 0: return [] { return NurseDressupScene::scene(); };
    case 1: return [] { return PreCureWomanScene::scene(); };
    case 2: return [] { return PreCureManScene::scene(); };
    case 3: return [] { return PreCureOldWomanScene::scene(); };
    case 4: return [] { return PreCureOldManScene::scene(); };
    case 5: return [] { return DrugStoreScene::scene(); };
    // The empty factory marks an unknown room, so test the result before calling it.
    default: return {};
    }
}

}  // namespace clinicrooms
