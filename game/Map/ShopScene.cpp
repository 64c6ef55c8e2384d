/*
 * Fills in the shop's side of a place whose rooms open one by one: the table of rooms, what
 * pressing an open one does, and the way back to the map. A room's position in the table is the
 * index openRoom receives, so the table and the switch must change together. The wardrobe rooms
 * are first told where to return to and then entered through a card; the arcade room goes through
 * the base class.
 */
#include "Map/ShopScene.h"

#include "App/DressUpDataService.h"
#include "App/MakeupDataService.h"
#include "Framework/QPCcsReader.h"
#include "Map/MapScene.h"
#include "RestPlace/DressUpScene.h"
#include "RestPlace/MakeupScene.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"

QP_CCS_READER(ShopScene);

engine::Scene* ShopScene::scene() { return scenelayout::sceneOfLayout<ShopScene>(kLayout, "ShopScene", 0, kLayerTag); }

const PlaceRoomsLayer::Place& ShopScene::place() const {
    // Built on the first call and shared afterwards. At sub-level 1, still locked, the highest
    // open room is 2 * 1 + 0 - 1 = 1, the arcade; unlocking makes it 2, the dress-up room.
    static const Place shop{GameDataService::SHP,
                            kLayout,
                            {{"MakeUpPage", "Images/map/shop/make_up", {0.45f, 0}, "MakeUpButton", "GameGuideLayer1"},
                             {"MiniGameRoom", "Images/map/shop/house_2", {0.45f, 0}, "miniGame", "GameGuideLayer1_0"},
                             {"DressUpPage", "Images/map/shop/dress_up", {0.4f, 0.01f}, "DressUpButton", "GameGuideLayer1_0_0"}},
                            "Left",
                            "Right",
                            "makeupinto",
                            6,
                            true,
                            1};
    return shop;
}

namespace {

/// A wardrobe room: its catalogue comes back to the shop at the player's level; the card puts it in the
/// shop's place.
template <class Catalogue>
void handTheShopTo(Catalogue* catalogue) {
    // The catalogue is a singleton that outlives this scene, so it is given a factory, not a
    // scene.
    catalogue->setNextSceneCreator(ShopScene::scene);
    catalogue->setCurrentLevel(qp::Singleton<GameDataService>::getInstance()->getCurrentLevel());
}

}  // namespace

void ShopScene::openRoom(int room) {
    switch (room) {
    case 0:
        handTheShopTo(qp::Singleton<MakeupDataService>::getInstance());
        pushInstructionCard("Makeup", "Images/uicommon/ui_smt_6.jpg", MakeupScene::scene, false);
        break;
    case 1: playRoomGame(1); break;
    case 2:
        handTheShopTo(qp::Singleton<DressUpDataService>::getInstance());
        pushInstructionCard("Dressup", "Images/uicommon/ui_smt_7.jpg", DressUpScene::scene, false);
        break;
    default: break;
    }
}

std::string ShopScene::newRoomPicture(int) const { return "Images/uicommon/ui_js_2.png"; }  // the dress-up room

void ShopScene::comeBack(engine::Ref*, engine::ui::TouchEventType) {
    engine::AudioEngine::getInstance()->playEffect(kTouchSound);
    engine::Director::getInstance()->replaceScene(MapScene::scene());
}
