/*
 * Drives a list of five numbered slots, each a picture fitted into its box, that opens and closes
 * with a layout animation. On first entry the base class picks up the save and cancel buttons and
 * fits the pictures; later changes set a texture and fit again. The derived lists supply the type
 * name of each slot. The photo studio's list also switches between showing an outfit and showing
 * one background, by toggling the visibility of its nodes.
 */
#include "RestPlace/ShopListNode.h"

#include <algorithm>

#include "App/DressUpDataService.h"
#include "App/MakeupDataService.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "RestPlace/PhotoBgDataService.h"
#include "engine/render/Sprite.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"

QP_CCS_READER(DressupShopListNode);
QP_CCS_READER(MakeupShopListNode);
QP_CCS_READER(PhotoDressupShopListNode);

namespace {

std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

// Entry order is slot order, shared by the wardrobe's and the studio's list: slot 1 is entry 0.
// Moving a name moves its item to another box.
constexpr const char* kWardrobeSlots[ShopListNode::kSlots] = {"DressUpTypeHair", "DressUpTypeShirt", "DressUpTypeAccessory",
                                                              "DressUpTypeGlasses", "DressUpTypeBag"};
constexpr const char* kMakeupSlots[ShopListNode::kSlots] = {"MakeupTypeEyebrow", "MakeupTypeEyeShadow", "MakeupTypeEyeball",
                                                            "MakeupTypeLip", "MakeupTypeFoundation"};

}  // namespace

engine::layout::ClickCallback ShopListNode::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name, {{"closeCallback", &ShopListNode::closeCallback}});
}

// The const is cast away for seek(), which lets const methods look up children and hand them out
// for changing.
engine::Node* ShopListNode::find(const std::string& name) const { return rewards::seek(const_cast<ShopListNode*>(this), name); }

// Slots count from 1; a number outside 1 to 5 gives null, which covers the 0 slotOfType() returns
// for an unknown type.
engine::Node* ShopListNode::getSlotSprite(int n) const {
    return n >= 1 && n <= kSlots ? find(numbered("itemSprite_", n)) : nullptr;
}

engine::Node* ShopListNode::getSlotLayout(int n) const {
    return n >= 1 && n <= kSlots ? find(numbered("itemLayout_", n)) : nullptr;
}

void ShopListNode::fitInto(const std::string& name, const std::string& box) const {
    engine::Node* node = find(name);
    engine::Node* frame = find(box);
    if (node && frame) qp::Singleton<qp::QPUIHelper>::getInstance()->fixNodeWithContentMode(node, frame, qp::QPUIHelper::ContentModeFit);
}

void ShopListNode::onEnter() {
    Node::onEnter();
    // A node can enter the stage more than once; the buttons are looked up and the slots fitted
    // only the first time.
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    setSaveButton(dynamic_cast<engine::ui::Button*>(find("saveButton")));
    setCancelButton(dynamic_cast<engine::ui::Button*>(find("cancelButton")));
    fitSlots();
}

void ShopListNode::fitSlots() {
    for (int n = 1; n <= kSlots; ++n) fitInto(numbered("itemSprite_", n), numbered("itemLayout_", n));
}

int ShopListNode::slotOfType(const std::string& type) const {
    for (int n = 1; n <= kSlots; ++n)
        if (type == slotType(n)) return n;
    return 0;
}

void ShopListNode::showInSlot(int n, const std::string& icon) {
    auto* sprite = dynamic_cast<engine::Sprite*>(getSlotSprite(n));
    if (!sprite) return;
    // The texture is set before fitting because a new picture can have other dimensions than the
    // one the sprite was last fitted with.
    sprite->setTexture(icon);
    fitInto(sprite->getName(), numbered("itemLayout_", n));
}

void ShopListNode::showShoplist() {
    setVisible(true);
    rewards::playTimeline(this, layoutFile(), "showlist", false);
}

void ShopListNode::closeCallback(engine::Ref*) {
    engine::layout::Timeline* timeline = rewards::playTimeline(this, layoutFile(), "hidelist", false);
    if (!timeline) {
        // Without the animation the list still goes.
        setVisible(false);
        return;
    }
    // Hiding waits for the last frame, otherwise the closing animation would not be seen.
    timeline->setLastFrameCallFunc([this] { setVisible(false); });
}

const char* DressupShopListNode::slotType(int n) const { return n >= 1 && n <= kSlots ? kWardrobeSlots[n - 1] : ""; }

const char* MakeupShopListNode::slotType(int n) const { return n >= 1 && n <= kSlots ? kMakeupSlots[n - 1] : ""; }

void DressupShopListNode::changeShopListItem(const std::map<std::string, DressUpItem>& worn) { fillSlots(worn); }

void MakeupShopListNode::changeShopListItem(const std::map<std::string, MakeupItem>& worn) { fillSlots(worn); }

// ---- the photo studio's list ------------------------------------------------------------------------

const char* PhotoDressupShopListNode::slotType(int n) const { return n >= 1 && n <= kSlots ? kWardrobeSlots[n - 1] : ""; }

// The colour swatch and the background picture both stand in the first box, so they are fitted to
// it besides the five regular sprites.
void PhotoDressupShopListNode::fitSlots() {
    ShopListNode::fitSlots();
    fitInto("itemSprite_1_0", "itemLayout_1");
    fitInto("itemSprite_2_0", "itemLayout_1");
}

void PhotoDressupShopListNode::show(const std::string& name, bool shown) const {
    if (engine::Node* node = find(name)) node->setVisible(shown);
}

// Undoes what changeBgShopListItem() hid or showed, so the list can go from background to outfit
// and back in any order.
void PhotoDressupShopListNode::changeShopListItem(const std::map<std::string, DressUpItem>& worn) {
    show("itemSprite_1_0", false);
    show("itemSprite_2_0", false);
    show("itemSprite_1", true);
    for (int n = 1; n <= kSlots; ++n) show(numbered("item_", n), true);
    fillSlots(worn);
}

// A background needs only the first slot: its item picture gives way to the swatch or the picture,
// and items 2 to 5 are hidden. For a type that is neither colour nor image, those two keep the
// visibility they had.
void PhotoDressupShopListNode::changeBgShopListItem(const PhotoBgItem& background) {
    show("itemSprite_1", false);
    if (background.type == PhotoBgDataService::kColorType) {
        show("itemSprite_1_0", true);
        show("itemSprite_2_0", false);
        // Clamped before narrowing, so 300 becomes 255 and not 44, and -5 becomes 0 and not 251.
        const auto byte = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
        if (engine::Node* swatch = find("itemSprite_1_0"))
            swatch->setColor(engine::Color3B(byte(background.r), byte(background.g), byte(background.b)));
    } else if (background.type == PhotoBgDataService::kImageType) {
        show("itemSprite_1_0", false);
        show("itemSprite_2_0", true);
        if (auto* picture = dynamic_cast<engine::Sprite*>(find("itemSprite_2_0"))) {
            picture->setTexture(background.icon);
            fitInto("itemSprite_2_0", "itemLayout_1");
        }
    }
    for (int n = 2; n <= kSlots; ++n) show(numbered("item_", n), false);
}
