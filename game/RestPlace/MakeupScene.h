#pragma once
// The shop's makeup room (WardrobeRoomLayer): the girl with her stored makeup, the makeup catalogue's five
// categories; an item is put on at once, without an animation, and stored. Back leads to the scene the
// shop registered with the makeup catalogue. Its result layer (MakeupDisplayUILayer) opens the shop's
// next room.
//
// Layout "Ccs/RestPlace/Makeup/MakeupScene.csb" (root: this class; background "ui_bg_makeup_2"); the
// category buttons call "makeTypeSelectedCallback".
#include "RestPlace/WardrobeRoomLayer.h"

class MakeupCharactorInterface;

class MakeupScene : public WardrobeRoomLayer {
public:
    static constexpr int kLayerTag = 1;
    static constexpr const char* kShopList = "MakeupShopListNode";
    static constexpr const char* kLayout = "Ccs/RestPlace/Makeup/MakeupScene.csb";
    static constexpr const char* kBookTitle = "Makeup";

    ENGINE_CREATE_FUNC(MakeupScene)
    /// A new scene holding the room loaded at the window size (z-order 0, tag 1).
    static engine::Scene* scene();

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    void makeTypeSelectedCallback(engine::Ref* sender) { typeSelected(sender); }

    virtual MakeupCharactorInterface* getMakeupCharactor() const { return _girl; }
    virtual void setMakeupCharactor(MakeupCharactorInterface* girl) { _girl = girl; }

protected:
    MakeupScene() = default;
    const char* layoutFile() const override { return kLayout; }
    const char* backgroundName() const override { return "ui_bg_makeup_2"; }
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
    float itemHeightPart() const override { return 0.5f; }
    bool doneSounds() const override { return false; }
    void markSelected(engine::ui::Button* button) override;

    MakeupCharactorInterface* _girl = nullptr;  // a child of "CharactorPanel"; not retained
};
