#pragma once
// The shop's dress-up room (WardrobeRoomLayer): the girl in the "Dressup" outfit, the wardrobe's five
// categories of that scene key; an item put on plays the girl's put-on animation and is stored at once.
// Back leads to the shop. Its result layer (DressupDisplayUILayer) completes the shop for the day.
//
// Layout "Ccs/RestPlace/Dressup/DressupScene.csb" (root: this class; background "ui_bg_dressup_17"); the
// category buttons call "dressTypeSelectedCallback".
#include "RestPlace/WardrobeRoomLayer.h"

class DressUpCharactorInterface;

class DressUpScene : public WardrobeRoomLayer {
public:
    static constexpr int kLayerTag = 1;
    static constexpr const char* kShopList = "DressupShopListNode";
    static constexpr const char* kLayout = "Ccs/RestPlace/Dressup/DressupScene.csb";
    static constexpr const char* kSceneKey = "Dressup";
    static constexpr const char* kBookTitle = "Dress up";

    ENGINE_CREATE_FUNC(DressUpScene)
    /// A new scene holding the room loaded at the window size (z-order 0, tag 1).
    static engine::Scene* scene();

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    void dressTypeSelectedCallback(engine::Ref* sender) { typeSelected(sender); }

    virtual DressUpCharactorInterface* getDressUpCharactor() const { return _girl; }
    virtual void setDressUpCharactor(DressUpCharactorInterface* girl) { _girl = girl; }

protected:
    DressUpScene() = default;
    const char* layoutFile() const override { return kLayout; }
    const char* backgroundName() const override { return "ui_bg_dressup_17"; }
    int categoryCount() override;
    std::string categoryIcon(int k, bool selected) override;
    std::vector<std::string> itemIcons(int k) override;
    void createGirl(engine::Node* panel) override;
    void prepareCatalogue() override;
    void wearItem(int k, int j, bool animate) override;
    ShopListNode* getShopList() const override;
    void refreshShopList() override;
    void leaveToPlace() override;
    const char* bookTitle() const override { return kBookTitle; }
    float itemHeightPart() const override { return 0.45f; }
    bool doneSounds() const override { return true; }
    void markSelected(engine::ui::Button* button) override;

    DressUpCharactorInterface* _girl = nullptr;  // a child of "CharactorPanel"; not retained
};
