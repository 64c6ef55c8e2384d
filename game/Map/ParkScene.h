#pragma once
// The park, the place of main level 3: five rooms opened one after another (PlaceRoomsLayer) — the
// hover-board race, an arcade game, the coloring book, a second arcade game and the drawing pad. The race,
// the coloring book and the drawing pad are pushed behind their instruction cards.
//
// Layout "Ccs/Map/ParkScene/ParkScene.csb" (root: this class): rooms "gameRoom", "miniGameRoom1",
// "roomColorin", "miniGameRoom2", "doodleRoom" (room buttons tagged 1..5, "gameRoomIntoButton" in room 0),
// bottom buttons "gameroomButton", "miniGame1", "roomcolorinButton", "miniGame2", "doodleroomButton",
// guide layers "GameGuideLayer1".."GameGuideLayer5", arrows "leftButton" and "rightButton".
// Click callbacks: "roomButtonPressed", "bottomButtonPressed", "leftButtonPressed", "rightButtonPressed".
#include "Map/PlaceRoomsLayer.h"

class ParkScene : public PlaceRoomsLayer {
public:
    static constexpr int kLayerTag = 1;
    static constexpr const char* kLayout = "Ccs/Map/ParkScene/ParkScene.csb";

    ENGINE_CREATE_FUNC(ParkScene)
    /// A new scene holding the park loaded at the window size (z-order 0, tag 1).
    static engine::Scene* scene();

protected:
    ParkScene() = default;
    const Place& place() const override;
    void openRoom(int room) override;
    std::string newRoomPicture(int s) const override;
};
