/*
 * Supplies the wardrobe room with the dress-up catalogue. The hooks take positions, k for a
 * category and j for an item in it, and look them up afresh in the data service under one scene
 * key, so the order of the service's lists is what ties icons to items. Putting an item on runs
 * from the girl to the stored outfit and then to the shop list, which is redrawn from what was
 * stored.
 */
#include "RestPlace/DressUpScene.h"

#include "App/DressUpDataService.h"
#include "App/GirlCharactor.h"
#include "Framework/QPCcsReader.h"
#include "RestPlace/ShopListNode.h"
#include "Map/ShopScene.h"
#include "UICommon/SceneLayout.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"

QP_CCS_READER(DressUpScene);

namespace {

DressUpDataService* wardrobe() { return qp::Singleton<DressUpDataService>::getInstance(); }

// Both scene() and looks() read this constant, so the layout that is loaded and the one the room
// describes can't drift apart.
constexpr WardrobeRoomLayer::Looks kLooks = {
    "Ccs/RestPlace/Dressup/DressupScene.csb", "ui_bg_dressup_17", "dressTypeSelectedCallback", DressUpScene::kShopList,
    "Dress up", 0.45f, /*doneSounds=*/true, /*selectedLooksDisabled=*/true};

}  // namespace

engine::Scene* DressUpScene::scene() { return scenelayout::sceneOfLayout<DressUpScene>(kLooks.layout, "DressUpScene", 0, kLayerTag); }

const WardrobeRoomLayer::Looks& DressUpScene::looks() const { return kLooks; }

int DressUpScene::categoryCount() { return static_cast<int>(wardrobe()->getAllDressUpTypesDataOfScene(kSceneKey).size()); }

std::string DressUpScene::categoryIcon(int k, bool selected) {
    const auto& types = wardrobe()->getAllDressUpTypesDataOfScene(kSceneKey);
    if (k < 0 || k >= static_cast<int>(types.size())) return "";
    return selected ? types[k].iconSelected : types[k].iconNormal;
}

// The icons keep the order of the service's items, so an icon's position is the j that wearItem
// expects. An unknown category gives an empty list.
std::vector<std::string> DressUpScene::itemIcons(int k) {
    const auto& types = wardrobe()->getAllDressUpTypesDataOfScene(kSceneKey);
    std::vector<std::string> icons;
    if (k < 0 || k >= static_cast<int>(types.size())) return icons;
    for (const DressUpItem& item : wardrobe()->getAllDressUpItemsByType(types[k], kSceneKey)) icons.push_back(item.icon);
    return icons;
}

void DressUpScene::createGirl(engine::Node* panel) {
    DressUpCharactorInterface* girl = DressUpCharactorInterface::createDressUpcharactor(0.5f);
    // The girl is handed over as an interface, so a cast is needed to reach the node that goes
    // into the panel. The panel's ownership keeps her alive, as the member doesn't retain her.
    if (auto* node = dynamic_cast<engine::Node*>(girl); node && panel) panel->addChild(node);
    setDressUpCharactor(girl);
    if (girl) girl->playDressUpIntoAnimation();
}

// Takes the "new" mark off items of unlock type 1 that lie above the room's level. If that level
// were 3, an item for level 5 would lose its mark and one for level 3 would keep it.
void DressUpScene::prepareCatalogue() {
    wardrobe()->setCurrentLevel(kRoomLevel);
    for (const DressUpType& type : wardrobe()->getAllDressUpTypesDataOfScene(kSceneKey))
        for (const DressUpItem& item : wardrobe()->getAllDressUpItemsByType(type, kSceneKey))
            if (item.unlockType == 1 && item.unlockLevel > kRoomLevel) wardrobe()->setDressUpItemIsNew(item, false);
}

void DressUpScene::wearItem(int k, int j, bool animate) {
    const auto& types = wardrobe()->getAllDressUpTypesDataOfScene(kSceneKey);
    if (k < 0 || k >= static_cast<int>(types.size())) return;
    // The list is copied, so the item reference below stays valid through the calls that change
    // the service.
    const std::vector<DressUpItem> items = wardrobe()->getAllDressUpItemsByType(types[k], kSceneKey);
    if (j < 0 || j >= static_cast<int>(items.size())) return;
    const DressUpItem& item = items[j];
    if (_girl) {
        if (animate) _girl->playDressUpWaitAnimation();
        _girl->changeDressUpItem(item);
        if (animate) _girl->playDressUpAnimation(item.type);
    }
    // The choice is stored even when there is no girl to show it. It must come before the refresh,
    // which reads the worn items back from the service.
    wardrobe()->setUserDressUpItem(item, kSceneKey);
    refreshShopList();
}

void DressUpScene::refreshShopList() {
    // The cast also yields null when there is no list, so a missing list or one of another kind is
    // passed over.
    if (auto* list = dynamic_cast<DressupShopListNode*>(getShopList())) list->changeShopListItem(wardrobe()->getUserDressUpItems(kSceneKey));
}

void DressUpScene::leaveToPlace() { engine::Director::getInstance()->replaceScene(ShopScene::scene()); }
