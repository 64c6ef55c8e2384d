/*
 * Describes the park to the shared room logic of PlaceRoomsLayer: which nodes, skeletons and
 * buttons make up its five rooms, and what each room opens. The base decides whether a room is
 * open and calls openRoom with its index.
 */
#include "Map/ParkScene.h"

#include "Framework/QPCcsReader.h"
#include "GamePlay/ParkourScene.h"
#include "RestPlace/ColorinBooksScene.h"
#include "RestPlace/DrawScene.h"
#include "UICommon/SceneLayout.h"

QP_CCS_READER(ParkScene);

engine::Scene* ParkScene::scene() { return scenelayout::sceneOfLayout<ParkScene>(kLayout, "ParkScene", 0, kLayerTag); }

// The table is built once and returned by reference. The order of the rooms is the order of the
// pages and gives the index used in openRoom. {0.5f, 0} places a skeleton at the middle of its
// room's bottom edge.
const PlaceRoomsLayer::Place& ParkScene::place() const {
    static const Place park{GameDataService::PRK,
                            kLayout,
                            {{"gameRoom", "Images/map/park/house_7", {0.5f, 0}, "gameroomButton", "GameGuideLayer1"},
                             {"miniGameRoom1", "Images/map/park/house_3", {0.5f, 0}, "miniGame1", "GameGuideLayer2"},
                             {"roomColorin", "Images/map/park/house_5", {0.5f, 0}, "roomcolorinButton", "GameGuideLayer3"},
                             {"miniGameRoom2", "Images/map/park/house_6", {0.5f, 0}, "miniGame2", "GameGuideLayer4"},
                             {"doodleRoom", "Images/map/park/doodle", {0.5f, 0}, "doodleroomButton", "GameGuideLayer5"}},
                            "leftButton",
                            "rightButton",
                            "gameRoomIntoButton",
                            1,
                            false,
                            2};
    return park;
}

// Button tags start at 1, so tag 3 arrives here as room 2. Rooms 1 and 3 pass a game slot, 1 or 2,
// not their room index.
void ParkScene::openRoom(int room) {
    switch (room) {
    case 0: pushInstructionCard(ParkourScene::kHandBookTitle, "Images/uicommon/ui_smt_8.jpg", ParkourScene::scene, true); break;
    case 1: playRoomGame(1); break;
    case 2: pushInstructionCard("Coloring Book", "Images/uicommon/ui_smt_9.jpg", ColorinBooksScene::scene, true); break;
    case 3: playRoomGame(2); break;
    case 4: pushInstructionCard("Doodle", "Images/uicommon/ui_smt_10.jpg", VemiraDraw::DrawScene::scene, true); break;
    default: break;
    }
}

// s is the sub level at the moment the congratulation's button is pressed.
std::string ParkScene::newRoomPicture(int s) const {
    if (s == 1) return "Images/uicommon/ui_js_4.png";  // the coloring room
    if (s == 2) return "Images/uicommon/ui_js_3.png";  // the drawing room
    return "";
}
