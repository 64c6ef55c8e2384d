#pragma once
// The shop, the place of main level 2: three rooms opened one after another (PlaceRoomsLayer) — the
// makeup room, an arcade game and the dress-up room. A room opened by a win shows at once, under the
// congratulation. The makeup and dress-up rooms come behind their instruction cards, which put them in
// the shop's place; they come back here through their catalogues' next-scene factory, ShopScene::scene.
//
// Layout "Ccs/Map/ShopScene/ShopScene.csb" (root: this class): rooms "MakeUpPage", "MiniGameRoom",
// "DressUpPage" (room buttons tagged 6, 7, 8, "makeupinto" in room 0), bottom buttons "MakeUpButton",
// "miniGame", "DressUpButton", guide layers "GameGuideLayer1", "GameGuideLayer1_0", "GameGuideLayer1_0_0",
// arrows "Left" and "Right". Click callbacks: "bottomButtonPressed", "roomInto", "leftButton", "rightButton".
#include "Map/PlaceRoomsLayer.h"
#include "engine/ui/Widget.h"

class ShopScene : public PlaceRoomsLayer {
public:
    static constexpr int kLayerTag = 1;
    static constexpr const char* kLayout = "Ccs/Map/ShopScene/ShopScene.csb";

    ENGINE_CREATE_FUNC(ShopScene)
    /// A new scene holding the shop loaded at the window size (z-order 0, tag 1).
    static engine::Scene* scene();

    /// Back to the town map with the touch sound.
    void comeBack(engine::Ref* sender, engine::ui::TouchEventType type);

protected:
    ShopScene() = default;
    const Place& place() const override;
    void openRoom(int room) override;
    std::string newRoomPicture(int s) const override;
};
