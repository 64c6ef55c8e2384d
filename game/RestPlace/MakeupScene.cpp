/*
 * Supplies the wardrobe room with the makeup catalogue, looking up category k and item j in the
 * makeup service each time. Its lists take no scene key, so there is a single set of categories. A
 * chosen item goes to the girl, then into the service, and the shop list is refreshed from there;
 * the way out is whichever scene creator the service holds.
 */
#include "RestPlace/MakeupScene.h"

#include "App/GirlCharactor.h"
#include "App/MakeupDataService.h"
#include "Framework/QPCcsReader.h"
#include "RestPlace/ShopListNode.h"
#include "UICommon/SceneLayout.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"

QP_CCS_READER(MakeupScene);

namespace {

MakeupDataService* makeup() { return qp::Singleton<MakeupDataService>::getInstance(); }

constexpr WardrobeRoomLayer::Looks kLooks = {
    "Ccs/RestPlace/Makeup/MakeupScene.csb", "ui_bg_makeup_2", "makeTypeSelectedCallback", MakeupScene::kShopList,
    "Makeup", 0.5f, /*doneSounds=*/false, /*selectedLooksDisabled=*/false};

}  // namespace

engine::Scene* MakeupScene::scene() { return scenelayout::sceneOfLayout<MakeupScene>(kLooks.layout, "MakeupScene", 0, kLayerTag); }

const WardrobeRoomLayer::Looks& MakeupScene::looks() const { return kLooks; }

int MakeupScene::categoryCount() { return static_cast<int>(makeup()->getAllMakeupTypesData().size()); }

// An index outside the list gives an empty name, so callers may ask without checking the count
// first.
std::string MakeupScene::categoryIcon(int k, bool selected) {
    const auto& types = makeup()->getAllMakeupTypesData();
    if (k < 0 || k >= static_cast<int>(types.size())) return "";
    return selected ? types[k].iconSelected : types[k].iconNormal;
}

// Position in this list equals the item index wearItem takes, since both walk the service's items
// in the same order.
std::vector<std::string> MakeupScene::itemIcons(int k) {
    const auto& types = makeup()->getAllMakeupTypesData();
    std::vector<std::string> icons;
    if (k < 0 || k >= static_cast<int>(types.size())) return icons;
    for (const MakeupItem& item : makeup()->getAllMakeupItemsByType(types[k])) icons.push_back(item.icon);
    return icons;
}

void MakeupScene::createGirl(engine::Node* panel) {
    MakeupCharactorInterface* girl = MakeupCharactorInterface::createMakeupcharactor(1.0f);
    // She becomes the panel's child only if the object behind the interface is also a node and
    // there is a panel to hold her.
    if (auto* node = dynamic_cast<engine::Node*>(girl); node && panel) panel->addChild(node);
    if (girl) girl->playMakeupIntoAnimation();
    setMakeupCharactor(girl);
}

// The loop clears the "new" mark only for unlock type 1 and only strictly above the room's level;
// an item exactly at that level keeps it.
void MakeupScene::prepareCatalogue() {
    makeup()->setCurrentLevel(kRoomLevel);
    for (const MakeupType& type : makeup()->getAllMakeupTypesData())
        for (const MakeupItem& item : makeup()->getAllMakeupItemsByType(type))
            if (item.unlockType == 1 && item.unlockLevel > kRoomLevel) makeup()->setMakeupItemIsNew(item, false);
}

// The animation flag is ignored: makeup changes on the girl without a put-on animation. Either
// index out of range ends the call before anything is changed or stored.
void MakeupScene::wearItem(int k, int j, bool) {
    const auto& types = makeup()->getAllMakeupTypesData();
    if (k < 0 || k >= static_cast<int>(types.size())) return;
    const std::vector<MakeupItem> items = makeup()->getAllMakeupItemsByType(types[k]);
    if (j < 0 || j >= static_cast<int>(items.size())) return;
    if (_girl) _girl->changeMakeupItem(items[j]);
    // Has to precede the refresh, which shows the items the service holds and not the one passed
    // in here.
    makeup()->setUserMakeupItem(items[j]);
    refreshShopList();
}

void MakeupScene::refreshShopList() {
    if (auto* list = dynamic_cast<MakeupShopListNode*>(getShopList())) list->changeShopListItem(makeup()->getUserMakeupItems());
}

void MakeupScene::leaveToPlace() {
    // Without a registered scene the room stays.
    if (sceneFactory next = makeup()->getNextSceneCreator())
        if (engine::Scene* scene = next()) engine::Director::getInstance()->replaceScene(scene);
}
