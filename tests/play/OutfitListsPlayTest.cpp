// The wardrobe rooms' outfit summary lists: hidden on entry yet filled with the stored outfit slot by slot,
// following every item put on; the list's own save, cancel and close buttons; and a list handed items of
// another catalogue or a partial outfit; the photo studio's list showing a background, then the outfit again.
#include <map>
#include <string>

#include "App/DressUpDataService.h"
#include "App/GameDataService.h"
#include "App/MakeupDataService.h"
#include "Framework/QPCSLoader.h"
#include "RestPlace/DressUpScene.h"
#include "RestPlace/MakeupScene.h"
#include "RestPlace/PhotoBgDataService.h"
#include "RestPlace/ShopListNode.h"
#include "Framework/QPUIHelper.h"
#include "ScenePlay.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace {

DressUpDataService* wardrobe() { return qp::Singleton<DressUpDataService>::getInstance(); }
MakeupDataService* makeup() { return qp::Singleton<MakeupDataService>::getInstance(); }

class OutfitLists : public ScenePlay {
protected:
    void SetUp() override {
        qp::Singleton<GameDataService>::getInstance()->setEnterFromHandBook(false);
        makeup()->setNextSceneCreator(nullptr);
        launch([] { return engine::Scene::create(); });
    }
    void open(engine::Scene* scene) {
        engine::Director::getInstance()->replaceScene(scene);
        driver->step(2);
    }
    static engine::Texture2D* picture(const std::string& file) { return engine::TextureCache::getInstance()->addImage(file); }
    static engine::Texture2D* slotPicture(ShopListNode* list, int n) {
        auto* sprite = dynamic_cast<engine::Sprite*>(list->getSlotSprite(n));
        return sprite ? sprite->getTexture() : nullptr;
    }
    /// Expects slot n to show the icon of the worn item of the slot's type.
    template <class Item>
    static void expectSlotsShow(ShopListNode* list, const std::map<std::string, Item>& worn) {
        for (int n = 1; n <= ShopListNode::kSlots; ++n) {
            SCOPED_TRACE(n);
            ASSERT_NE(list->getSlotSprite(n), nullptr);
            ASSERT_NE(list->getSlotLayout(n), nullptr);
            for (const auto& [type, item] : worn) {
                if (list->slotOfType(type) == n) {
                    EXPECT_EQ(slotPicture(list, n), picture(item.icon)) << type;
                }
            }
        }
    }
    std::vector<DressUpItem> dressUpItems(int k) const {
        return wardrobe()->getAllDressUpItemsByType(wardrobe()->getAllDressUpTypesDataOfScene("Dressup")[k], "Dressup");
    }
};

}  // namespace

TEST_F(OutfitLists, TheDressUpRoomsListIsHiddenButShowsTheStoredOutfitAndFollowsEveryItemPutOn) {
    // A stored outfit of every category's last item.
    for (int k = 0; k < 5; ++k) wardrobe()->setUserDressUpItem(dressUpItems(k).back(), "Dressup");
    open(DressUpScene::scene());
    driver->advance(1.0);
    auto* list = dynamic_cast<DressupShopListNode*>(driver->findIncludingHidden(DressUpScene::kShopList));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isVisible()) << "no room shows its list";
    EXPECT_EQ(list->slotOfType("DressUpTypeHair"), 1);
    EXPECT_EQ(list->slotOfType("DressUpTypeBag"), 5);
    EXPECT_EQ(list->slotOfType("MakeupTypeLip"), 0) << "makeup has no slot in the wardrobe's list";
    expectSlotsShow(list, wardrobe()->getUserDressUpItems("Dressup"));
    ASSERT_NE(slotPicture(list, 1), nullptr);
    EXPECT_EQ(slotPicture(list, 1), picture(dressUpItems(0).back().icon));

    // The first hair put on: slot 1 follows, the others stay.
    engine::Texture2D* bag = slotPicture(list, 5);
    ASSERT_TRUE(driver->tap("Button_1"));
    driver->advance(2.5);
    auto* room = dynamic_cast<DressUpScene*>(list->getParent());
    ASSERT_NE(room, nullptr);
    driver->tap(driver->centreOf(room->getItemButtons()[0]));
    driver->step();
    EXPECT_EQ(slotPicture(list, 1), picture(dressUpItems(0)[0].icon));
    EXPECT_EQ(slotPicture(list, 5), bag);

    // Shown, its close button takes it away again after its animation.
    list->showShoplist();
    driver->advance(1.0);
    EXPECT_TRUE(list->isVisible());
    ASSERT_TRUE(driver->tap("closeButton"));
    EXPECT_TRUE(list->isVisible()) << "hidden only once the animation has played";
    driver->advance(1.0);
    EXPECT_FALSE(list->isVisible());

    // Cancel (bound by the room) puts every category's first item on, and the list shows them.
    list->showShoplist();
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("cancelButton"));
    driver->step();
    for (int k = 0; k < 5; ++k) EXPECT_EQ(slotPicture(list, k + 1), picture(dressUpItems(k)[0].icon)) << k;
    // Save keeps the choices and brings up the result.
    ASSERT_TRUE(driver->tap("saveButton"));
    driver->advance(1.5);
    EXPECT_NE(driver->find("Button_next"), nullptr) << "the result layer";
    EXPECT_EQ(wardrobe()->getUserDressUpItems("Dressup").at("DressUpTypeBag").no, dressUpItems(4)[0].no);
}

TEST_F(OutfitLists, TheMakeupRoomsListFollowsTheMakeupPutOnAndIgnoresWhatItHasNoSlotFor) {
    const std::vector<MakeupType> types = makeup()->getAllMakeupTypesData();
    for (const MakeupType& type : types) makeup()->setUserMakeupItem(makeup()->getAllMakeupItemsByType(type).back());
    open(MakeupScene::scene());
    driver->advance(1.0);
    auto* list = dynamic_cast<MakeupShopListNode*>(driver->findIncludingHidden(MakeupScene::kShopList));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isVisible());
    const char* slots[] = {"MakeupTypeEyebrow", "MakeupTypeEyeShadow", "MakeupTypeEyeball", "MakeupTypeLip", "MakeupTypeFoundation"};
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(list->slotOfType(slots[n - 1]), n);
    EXPECT_EQ(list->slotOfType("DressUpTypeHair"), 0);
    expectSlotsShow(list, makeup()->getUserMakeupItems());

    // A partial outfit, with an item of the wardrobe's types among it: only the slots of makeup types it
    // names change.
    std::map<std::string, engine::Texture2D*> before;
    for (int n = 1; n <= 5; ++n) before[slots[n - 1]] = slotPicture(list, n);
    const MakeupItem lip = makeup()->getAllMakeupItemsByType(types[3])[0];
    MakeupItem foreign = lip;
    foreign.type = "DressUpTypeHair";
    foreign.icon = dressUpItems(0)[0].icon;
    list->changeShopListItem({{lip.type, lip}, {foreign.type, foreign}});
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(slotPicture(list, n), list->slotOfType(lip.type) == n ? picture(lip.icon) : before[slots[n - 1]]) << n;
}

TEST_F(OutfitLists, ThePhotoStudiosListShowsABackgroundInItsFirstSlotAndTheOutfitAgainAfterwards) {
    auto* list = dynamic_cast<PhotoDressupShopListNode*>(qp::QPCSLoader::createNode(PhotoDressupShopListNode::kLayout));
    ASSERT_NE(list, nullptr);
    driver->scene()->addChild(list);
    driver->step();
    const auto shown = [list](const std::string& name) {
        engine::Node* node = qp::QPUIHelper::getInstance()->seekNodeByName(list, name);
        return node && node->isVisible();
    };
    PhotoBgItem colour;
    colour.type = PhotoBgDataService::kColorType;
    colour.r = 300;  // out of a byte's range: the full channel
    colour.g = 128;
    colour.b = -5;
    list->changeBgShopListItem(colour);
    EXPECT_TRUE(shown("itemSprite_1_0"));
    EXPECT_FALSE(shown("itemSprite_2_0"));
    EXPECT_FALSE(shown("itemSprite_1"));
    EXPECT_EQ(qp::QPUIHelper::getInstance()->seekNodeByName(list, "itemSprite_1_0")->getColor(), engine::Color3B(255, 128, 0));
    for (int n = 2; n <= 5; ++n) EXPECT_FALSE(shown("item_" + std::to_string(n))) << n;

    PhotoBgItem image;
    image.type = PhotoBgDataService::kImageType;
    image.icon = dressUpItems(1)[0].icon;  // any picture of the pack
    list->changeBgShopListItem(image);
    EXPECT_FALSE(shown("itemSprite_1_0"));
    EXPECT_TRUE(shown("itemSprite_2_0"));
    auto* picture2 = dynamic_cast<engine::Sprite*>(qp::QPUIHelper::getInstance()->seekNodeByName(list, "itemSprite_2_0"));
    ASSERT_NE(picture2, nullptr);
    EXPECT_EQ(picture2->getTexture(), picture(image.icon));
    PhotoBgItem other = image;
    other.type = "BgTypeNone";
    other.icon = dressUpItems(2)[0].icon;
    list->changeBgShopListItem(other);
    EXPECT_EQ(picture2->getTexture(), picture(image.icon)) << "another type changes neither";

    std::map<std::string, DressUpItem> worn;
    for (int k = 0; k < 5; ++k) worn[dressUpItems(k)[0].type] = dressUpItems(k)[0];
    list->changeShopListItem(worn);
    EXPECT_FALSE(shown("itemSprite_1_0"));
    EXPECT_FALSE(shown("itemSprite_2_0"));
    for (int n = 1; n <= 5; ++n) {
        EXPECT_TRUE(shown("item_" + std::to_string(n))) << n;
        EXPECT_TRUE(shown("itemSprite_" + std::to_string(n))) << n;
    }
    expectSlotsShow(list, worn);
    list->removeFromParent();
}
