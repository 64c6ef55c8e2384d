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
    static constexpr const char* kShopList = "DressupShopListNode";
    static constexpr const char* kSceneKey = "Dressup";

    ENGINE_CREATE_FUNC(DressUpScene)
    /// A new scene holding the room loaded at the window size (z-order 0, tag 1).
    static engine::Scene* scene();

    void dressTypeSelectedCallback(engine::Ref* sender) { typeSelected(sender); }
    virtual DressUpCharactorInterface* getDressUpCharactor() const { return _girl; }
    virtual void setDressUpCharactor(DressUpCharactorInterface* girl) { _girl = girl; }

protected:
    DressUpScene() = default;
    WARDROBE_ROOM_HOOKS;

    DressUpCharactorInterface* _girl = nullptr;  // a child of "CharactorPanel"; not retained
};
