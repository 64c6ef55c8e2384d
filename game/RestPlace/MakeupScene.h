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
    static constexpr const char* kShopList = "MakeupShopListNode";

    ENGINE_CREATE_FUNC(MakeupScene)
    /// A new scene holding the room loaded at the window size (z-order 0, tag 1).
    static engine::Scene* scene();

    void makeTypeSelectedCallback(engine::Ref* sender) { typeSelected(sender); }
    virtual MakeupCharactorInterface* getMakeupCharactor() const { return _girl; }
    virtual void setMakeupCharactor(MakeupCharactorInterface* girl) { _girl = girl; }

protected:
    MakeupScene() = default;
    WARDROBE_ROOM_HOOKS;

    MakeupCharactorInterface* _girl = nullptr;  // a child of "CharactorPanel"; not retained
};
