#include "RestPlace/ShopListNode.h"

#include "App/DressUpDataService.h"
#include "App/MakeupDataService.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "engine/render/Sprite.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"

QP_CCS_READER(DressupShopListNode);
QP_CCS_READER(MakeupShopListNode);

namespace {

std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

constexpr const char* kWardrobeSlots[ShopListNode::kSlots] = {"DressUpTypeHair", "DressUpTypeShirt", "DressUpTypeAccessory",
                                                              "DressUpTypeGlasses", "DressUpTypeBag"};
constexpr const char* kMakeupSlots[ShopListNode::kSlots] = {"MakeupTypeEyebrow", "MakeupTypeEyeShadow", "MakeupTypeEyeball",
                                                            "MakeupTypeLip", "MakeupTypeFoundation"};

}  // namespace

engine::layout::ClickCallback ShopListNode::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name, {{"closeCallback", &ShopListNode::closeCallback}});
}

engine::Node* ShopListNode::find(const std::string& name) const { return rewards::seek(const_cast<ShopListNode*>(this), name); }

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
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    setSaveButton(dynamic_cast<engine::ui::Button*>(find("saveButton")));
    setCancelButton(dynamic_cast<engine::ui::Button*>(find("cancelButton")));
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
    timeline->setLastFrameCallFunc([this] { setVisible(false); });
}

const char* DressupShopListNode::slotType(int n) const { return n >= 1 && n <= kSlots ? kWardrobeSlots[n - 1] : ""; }

const char* MakeupShopListNode::slotType(int n) const { return n >= 1 && n <= kSlots ? kMakeupSlots[n - 1] : ""; }

void DressupShopListNode::changeShopListItem(const std::map<std::string, DressUpItem>& worn) { fillSlots(worn); }

void MakeupShopListNode::changeShopListItem(const std::map<std::string, MakeupItem>& worn) { fillSlots(worn); }
