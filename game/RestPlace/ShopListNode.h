#pragma once
// The outfit summary list of a wardrobe room: five slots, one per category, each showing the icon of the
// item the girl wears ("itemSprite_<n>" fitted into "itemLayout_<n>"), a save and a cancel button the
// room binds to its own handlers ("saveButton", "cancelButton"), and a close button ("closeCallback")
// that plays the list's "hidelist" animation and then hides it. "showlist" brings it in. The rooms keep
// their list hidden but filled with the stored outfit, so it is up to date whenever it is shown.
//
// Each list's own class names its layout file and which item type goes to which slot; the rest is here.
#include <map>
#include <string>

#include "Framework/QPCcsFileInit.h"
#include "engine/core/Node.h"
#include "engine/layout/CallbackProvider.h"

namespace engine::ui {
class Button;
}

struct DressUpItem;
struct MakeupItem;
struct PhotoBgItem;

class ShopListNode : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Node {
public:
    static constexpr int kSlots = 5;

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;

    virtual engine::ui::Button* getSaveButton() const { return _saveButton; }
    virtual void setSaveButton(engine::ui::Button* button) { _saveButton = button; }
    virtual engine::ui::Button* getCancelButton() const { return _cancelButton; }
    virtual void setCancelButton(engine::ui::Button* button) { _cancelButton = button; }
    void onEnter() override;

    /// The close button: "hidelist" once, then the list hides (no sound).
    void closeCallback(engine::Ref* sender);
    /// Plays "showlist" on the list.
    void showShoplist();

    /// The slot (1 to 5) an item type fills, or 0 for a type this list does not show.
    int slotOfType(const std::string& type) const;
    /// Slot n's picture and the box it is fitted into (null outside 1..5 or when the layout lacks them).
    engine::Node* getSlotSprite(int n) const;
    engine::Node* getSlotLayout(int n) const;

protected:
    ShopListNode() = default;

    virtual const char* layoutFile() const = 0;
    /// The item type of slot n (1 to 5).
    virtual const char* slotType(int n) const = 0;
    /// On first entry: each slot's picture fitted into its box.
    virtual void fitSlots();

    /// Gives slot `n`'s sprite the picture `icon`, fitted into its box.
    void showInSlot(int n, const std::string& icon);
    /// Fills the slot of every worn item whose type has one, in the map's order; other slots stay.
    template <class Item>
    void fillSlots(const std::map<std::string, Item>& worn) {
        for (const auto& [type, item] : worn)
            if (const int n = slotOfType(type)) showInSlot(n, item.icon);
    }
    engine::Node* find(const std::string& name) const;
    /// Fits `name` into `box` (inside, one scale).
    void fitInto(const std::string& name, const std::string& box) const;

    engine::ui::Button* _saveButton = nullptr;    // in the list's tree
    engine::ui::Button* _cancelButton = nullptr;  // in the list's tree
};

/// The dress-up room's list: hair, shirt, accessory, glasses, bag.
class DressupShopListNode : public ShopListNode {
public:
    static constexpr const char* kLayout = "Ccs/RestPlace/Dressup/DressupShopListNode.csb";
    ENGINE_CREATE_FUNC(DressupShopListNode)

    /// The worn outfit, as DressUpDataService::getUserDressUpItems gives it.
    void changeShopListItem(const std::map<std::string, DressUpItem>& worn);

protected:
    DressupShopListNode() = default;
    const char* layoutFile() const override { return kLayout; }
    const char* slotType(int n) const override;
};

/// The makeup room's list: eyebrow, eye shadow, eyeball, lip, foundation.
class MakeupShopListNode : public ShopListNode {
public:
    static constexpr const char* kLayout = "Ccs/RestPlace/Makeup/MakeupShopListNode.csb";
    ENGINE_CREATE_FUNC(MakeupShopListNode)

    /// The worn makeup, as MakeupDataService::getUserMakeupItems gives it.
    void changeShopListItem(const std::map<std::string, MakeupItem>& worn);

protected:
    MakeupShopListNode() = default;
    const char* layoutFile() const override { return kLayout; }
    const char* slotType(int n) const override;
};

/// The photo studio's list: the wardrobe's five slots, or the chosen background alone in slot 1 (a
/// colour swatch "itemSprite_1_0" or a picture "itemSprite_2_0", both fitted into "itemLayout_1"); the
/// slots' groups are "item_1".."item_5".
class PhotoDressupShopListNode : public ShopListNode {
public:
    static constexpr const char* kLayout = "Ccs/RestPlace/PhotoStudio/PhotoDressupShopListNode.csb";
    ENGINE_CREATE_FUNC(PhotoDressupShopListNode)

    /// The worn outfit in the five slots (the background's swatch and picture hidden).
    void changeShopListItem(const std::map<std::string, DressUpItem>& worn);
    /// The background alone in slot 1 (a colour tints the swatch; a picture shows its icon); slots 2 to 5
    /// hidden. A background of another type changes neither swatch nor picture.
    void changeBgShopListItem(const PhotoBgItem& background);

protected:
    PhotoDressupShopListNode() = default;
    const char* layoutFile() const override { return kLayout; }
    const char* slotType(int n) const override;
    void fitSlots() override;
    void show(const std::string& name, bool shown) const;
};
