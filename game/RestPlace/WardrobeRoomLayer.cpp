/*
 * Runs a room where the player opens a category and picks an item, and each pick goes onto the
 * girl through the room's own wearItem. The first entry binds the buttons, makes the girl and
 * prepares the catalogue; every entry refills the summary list. typeSelected changes the category
 * and swaps the bar's contents while the bar is down. Item buttons and arrows change
 * selectedItemIndex, which reloadCharactor reads, and both call nextButtonPlay to reveal the next
 * category or, at the last, the next button. Done and save both end in clearAndShowResult.
 */
#include "RestPlace/WardrobeRoomLayer.h"

#include <algorithm>

#include "App/BXAD.h"
#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPUIHelper.h"
#include "RestPlace/RoomMotions.h"
#include "RestPlace/ShopListNode.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/DisplayUILayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace {

void playEffect(const char* sound) { engine::AudioEngine::getInstance()->playEffect(sound); }

// Layout names count from 1 and categories from 0, so callers pass k + 1: category 0 gives
// "Button_1".
std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

}  // namespace

engine::layout::ClickCallback WardrobeRoomLayer::onLocateClickCallback(const std::string& name) {
    // The category callback's name differs by room, so it is compared at run time; the arrows'
    // names are fixed and stand in the table.
    if (name == looks().typeCallback) return [this](engine::Ref* sender) { typeSelected(sender); };
    return qp::locateClickCallback(this, name,
                                   {{"leftCallback", &WardrobeRoomLayer::leftCallback},
                                    {"rightCallback", &WardrobeRoomLayer::rightCallback}});
}

// Null when the node is missing or of another class; onEnter tests for that before binding the
// buttons.
ShopListNode* WardrobeRoomLayer::getShopList() const { return dynamic_cast<ShopListNode*>(find(looks().shopList)); }

// Ends the touch lock that typeSelected put on the category buttons, then takes the open one out
// again, so a second tap cannot reopen the category already open. A null button leaves them all
// touchable.
void WardrobeRoomLayer::markSelected(engine::ui::Button* button) {
    for (int k = 0; k < kCategories; ++k)
        if (engine::ui::Button* other = getTypeButton(k)) other->setTouchEnabled(true);
    if (!button) return;
    if (looks().selectedLooksDisabled)
        button->setEnabled(false);
    else
        button->setTouchEnabled(false);
}

bool WardrobeRoomLayer::init() {
    if (!LXIAPScene::init()) return false;
    // -1 stands for no category yet: the arrows, the item handler and the reload methods stop
    // early on it, and typeSelected takes it as the bar's first appearance.
    currentTypeIndex = previousTypeIndex = -1;
    nextButtonShown = false;
    return true;
}

engine::Node* WardrobeRoomLayer::find(const std::string& name) const {
    return rewards::seek(const_cast<WardrobeRoomLayer*>(this), name);
}

engine::ui::Button* WardrobeRoomLayer::getTypeButton(int k) const {
    return dynamic_cast<engine::ui::Button*>(find(numbered("Button_", k + 1)));
}

int WardrobeRoomLayer::getSelectedItemIndex(int k) const {
    // find() instead of [] keeps the lookup const and adds no entry for a category that was merely
    // asked about.
    auto it = selectedItemIndex.find(k);
    return it == selectedItemIndex.end() ? 0 : it->second;
}

void WardrobeRoomLayer::playOnce(engine::Node* target, const char* animation, std::function<void()> then) {
    roommotions::playOnce(target, looks().layout, animation, std::move(then));
}

// ---- entry ------------------------------------------------------------------------------------------

void WardrobeRoomLayer::onEnter() {
    LXIAPScene::onEnter();
    BXAD::showAD(false, true, 0);
    engine::AudioEngine::getInstance()->setMusicVolume(kMusicVolume);
    // Binding and building happen once; a later entry goes straight to the two refreshes at the
    // end.
    if (getOnEnterFirstLoad()) {
        setOnEnterFirstLoad(false);
        qp::QPUIHelper* ui = qp::Singleton<qp::QPUIHelper>::getInstance();
        if (engine::Node* bg = find(looks().background)) ui->fixNodeWithContentMode(bg, this, qp::QPUIHelper::ContentModeFill);
        for (const char* name : {"nextButton", "moreButton", "miniButton"})
            if (engine::Node* node = find(name)) node->setVisible(false);
        commonBar = dynamic_cast<CommonUILayer*>(find("CommonUILayer"));
        if (commonBar) {
            if (engine::ui::Button* back = commonBar->getBackButton())
                back->addClickEventListener([this](engine::Ref* sender) { backCallback(sender); });
            if (engine::ui::Button* next = commonBar->getNextButton())
                next->addClickEventListener([this](engine::Ref* sender) { doneCallback(sender); });
        } else {
            engine::log("%s: no \"CommonUILayer\"", looks().layout);
        }
        if (auto* result = dynamic_cast<DisplayUILayer*>(find("DisplayUILayer"))) {
            if (engine::ui::Button* share = result->getShareButton())
                share->addClickEventListener([this](engine::Ref* sender) { shareCallback(sender); });
        } else {
            engine::log("%s: no result layer \"DisplayUILayer\"", looks().layout);
        }
        // "typeButtonIn" starts 0.7 seconds after entry, without holding up the setup below.
        runAction(engine::Sequence::create(engine::DelayTime::create(kTypeButtonDelay), engine::CallFunc::create([this] {
                                               playOnce(this, "typeButtonIn");
                                           })));
        if (ShopListNode* list = getShopList()) {
            list->setVisible(false);
            if (engine::ui::Button* save = list->getSaveButton())
                save->addClickEventListener([this](engine::Ref* sender) { saveCallback(sender); });
            if (engine::ui::Button* cancel = list->getCancelButton())
                cancel->addClickEventListener([this](engine::Ref* sender) { cancelCallback(sender); });
        } else {
            engine::log("%s: no outfit summary list", looks().layout);
        }
        createGirl(find("CharactorPanel"));
        prepareCatalogue();

        // A catalogue with more categories than the layout has buttons is cut to kCategories.
        const int count = std::min(categoryCount(), kCategories);
        for (int k = 0; k < kCategories; ++k) {
            engine::ui::Button* button = getTypeButton(k);
            typeButtonShown[k] = typeTried[k] = false;
            if (!button) continue;
            if (k >= count) {
                button->setVisible(false);
                continue;
            }
            button->loadTextureNormal(categoryIcon(k, false));
            button->loadTextureDisabled(categoryIcon(k, true));
            // typeSelected reads the category back from this tag.
            button->setTag(k);
            breathAnimation(button->getName());
            // Only category 0 is offered at first; nextButtonPlay reveals the others one at a
            // time.
            button->setVisible(k == 0);
            typeButtonShown[k] = k == 0;
        }
        // A cell is a quarter of the bar's width, so a bar of 640 gives 160. It has to be known
        // before buildItemBar places any button.
        if (engine::Node* bar = find("BottomBarPanel")) itemCellWidth = bar->getContentSize().width * 0.25f;
        itemScrollView = dynamic_cast<engine::ui::ScrollView*>(find("ScrollView_2"));
        if (!itemScrollView) engine::log("%s: no item bar \"ScrollView_2\"", looks().layout);
        // Category 0 is built ahead because its button is the only one visible so far, and
        // typeSelected raises the bar for the first choice without reloading it.
        buildItemBar(0);
    }
    // Does nothing while no category is open, so on the first entry the bar built above stays.
    reloadBottomBarItem();
    refreshShopList();
}

// ---- the item bar -----------------------------------------------------------------------------------

void WardrobeRoomLayer::placeItemButton(engine::ui::Button* button, const std::string& icon, int j) {
    button->loadTextureNormal(icon);
    button->loadTextureDisabled(icon);
    // Measured after loading, since a reused button would otherwise be scaled by its previous
    // picture.
    const engine::Size size = button->getVirtualRendererSize();
    float scale = 1.0f;
    if (size.width > 0 && size.height > 0)
        scale = std::min(itemCellWidth / size.width, 70.0f * sizeScale / size.height);
    button->setScale(scale);
    button->setTag(j);
    button->setColor(engine::Color3B::WHITE);
    const float height = itemScrollView ? itemScrollView->getContentSize().height : 0;
    button->setPosition(engine::Vec2(itemCellWidth * (j + 0.5f), looks().itemHeightPart * height));
}

void WardrobeRoomLayer::buildItemBar(int k) {
    if (!itemScrollView) return;
    // The bar holds exactly the category's items: buttons are reused, added or taken away to fit.
    const std::vector<std::string> icons = itemIcons(k);
    // Surplus buttons go from the end: 7 buttons for 4 items lose the last three, and the rest
    // keep their index.
    while (itemButtons.size() > icons.size()) {
        itemButtons.back()->removeFromParentAndCleanup(true);
        itemButtons.pop_back();
    }
    for (size_t j = 0; j < icons.size(); ++j) {
        if (j == itemButtons.size()) {
            engine::ui::Button* button = engine::ui::Button::create();
            // Added only when a button is made. A reused button gets a new tag in placeItemButton,
            // so the same listener reports the right item.
            button->addClickEventListener([this](engine::Ref* sender) { tableBtnCallback(sender); });
            itemScrollView->addChild(button);
            itemButtons.push_back(button);
        }
        placeItemButton(itemButtons[j], icons[j], static_cast<int>(j));
    }
    const engine::Size view = itemScrollView->getContentSize();
    // The content is at least as wide as the view: six cells of 160 make 960, while two of them in
    // a view of 640 still give 640.
    itemScrollView->setInnerContainerSize(engine::Size(std::max(view.width, icons.size() * itemCellWidth), view.height));
    itemScrollView->setScrollBarEnabled(false);
}

void WardrobeRoomLayer::reloadBottomBarItem() {
    if (currentTypeIndex < 0) return;
    buildItemBar(currentTypeIndex);
}

// ---- categories -------------------------------------------------------------------------------------

void WardrobeRoomLayer::breathAnimation(const std::string& name) {
    roommotions::breathe(find(name), kBreathTag);
}

void WardrobeRoomLayer::singleButtonMovein(const std::string& name) {
    roommotions::slideIn(find(name), name);
}

// Counts the open category as tried, then reveals what follows. Category 1 shows "Button_3", and
// the shown flags keep later tries from replaying the slide-in. Category 4 brings up the common
// bar's next button instead.
void WardrobeRoomLayer::nextButtonPlay() {
    if (currentTypeIndex < 0 || currentTypeIndex >= kCategories) return;
    typeTried[currentTypeIndex] = true;
    if (currentTypeIndex == kCategories - 1) {
        if (nextButtonShown) return;
        nextButtonShown = true;
        engine::ui::Button* next = commonBar ? commonBar->getNextButton() : nullptr;
        if (!next) return;
        next->setVisible(true);
        // Any running pulse is stopped and the scale reset first, so the new one starts from full
        // size and two do not run together.
        next->stopActionByTag(kBreathTag);
        next->setScale(1.0f);
        breathAnimation(next->getName());
        return;
    }
    const int following = currentTypeIndex + 1;
    if (typeButtonShown[following]) return;
    typeButtonShown[following] = true;
    const std::string name = numbered("Button_", following + 1);
    if (engine::Node* button = find(name)) button->setVisible(true);
    singleButtonMovein(name);
}

void WardrobeRoomLayer::typeSelected(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::ui::Button*>(sender);
    if (!button) return;
    playEffect(kTouchSound);
    previousTypeIndex = currentTypeIndex;
    currentTypeIndex = button->getTag();
    // All category buttons are locked until the bar is up, so no second choice can start during
    // the animations. setEnabled(true) comes first to take the disabled state off the category
    // that was open.
    for (int k = 0; k < kCategories; ++k)
        if (engine::ui::Button* other = getTypeButton(k)) {
            other->setEnabled(true);
            other->setTouchEnabled(false);
        }
    button->setEnabled(false);
    button->stopActionByTag(kBreathTag);
    button->setScale(1.0f);
    if (engine::Node* mark = find(numbered("ui_mininew_", currentTypeIndex + 1))) mark->setVisible(false);
    // An untried category's items are pushed past the right edge so that they can scroll in later:
    // content 960 wide is placed at x = 960.
    if (itemScrollView && !isTypeTried(currentTypeIndex))
        itemScrollView->setInnerContainerPosition(engine::Vec2(itemScrollView->getInnerContainerSize().width, 0));
    engine::Node* bar = find("BottomBarPanel");
    // The callbacks below run after the animations, so the button is retained until then.
    engine::RefPtr<engine::ui::Button> selected(button);
    // On the first choice the bar is still down and already holds category 0's items, so it only
    // has to come up.
    if (previousTypeIndex == -1) {
        playOnce(bar, "showBottomBarUp", [this, selected] { setTypeButtonEnabled(selected.get()); });
        return;
    }
    // On later choices the bar goes down first, is refilled there, and comes up with the new
    // items.
    playOnce(bar, "showBottomBarDown", [this, bar, selected] {
        reloadBottomBarItem();
        // The bar may have been built wider or narrower: an untried category's items wait past its end.
        if (itemScrollView && !isTypeTried(currentTypeIndex))
            itemScrollView->setInnerContainerPosition(engine::Vec2(itemScrollView->getInnerContainerSize().width, 0));
        playOnce(bar, "showBottomBarUp", [this, selected] { setTypeButtonEnabled(selected.get()); });
    });
}

// Runs once the bar is up. An untried category's items glide in over one second; a tried one is
// not scrolled.
void WardrobeRoomLayer::setTypeButtonEnabled(engine::ui::Button* button) {
    markSelected(button);
    if (itemScrollView && !isTypeTried(currentTypeIndex)) itemScrollView->scrollToLeft(1.0f, true);
}

// ---- items ------------------------------------------------------------------------------------------

void WardrobeRoomLayer::tableBtnCallback(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button || currentTypeIndex < 0) return;
    // Stored before reloadCharactor, which takes the item from selectedItemIndex.
    selectedItemIndex[currentTypeIndex] = button->getTag();
    reloadCharactor();
    nextButtonPlay();
}

void WardrobeRoomLayer::leftCallback(engine::Ref*) { stepItem(-1); }

void WardrobeRoomLayer::rightCallback(engine::Ref*) { stepItem(1); }

void WardrobeRoomLayer::stepItem(int delta) {
    playEffect(kArrowSound);
    if (currentTypeIndex < 0) return;
    // Comes before the check for an empty category, so a category without items still counts as
    // tried and reveals the next one.
    nextButtonPlay();
    const int n = static_cast<int>(itemIcons(currentTypeIndex).size());
    if (n == 0) return;
    // Past either end the other end's item comes.
    const int j = getSelectedItemIndex(currentTypeIndex) + delta;
    // With 5 items, 4 + 1 = 5 becomes 0, and 0 - 1 = -1 becomes 4.
    selectedItemIndex[currentTypeIndex] = j < 0 ? n - 1 : (j >= n ? 0 : j);
    reloadBottomBarItem();
    reloadCharactor();
}

// Checks the stored index against the current item list before putting the item on, so an empty
// category or an index past the end changes nothing.
void WardrobeRoomLayer::reloadCharactor() {
    if (currentTypeIndex < 0) return;
    const int n = static_cast<int>(itemIcons(currentTypeIndex).size());
    const int j = getSelectedItemIndex(currentTypeIndex);
    if (j < 0 || j >= n) return;
    wearItem(currentTypeIndex, j, true);
}

// ---- leaving ----------------------------------------------------------------------------------------

void WardrobeRoomLayer::clearAndShowResult() {
    playOnce(find("BottomBarPanel"), "showBottomBarDown");
    playOnce(this, "typeButtonOut", [this] { showDisplayLayer(); });
    BXAD::showAD(false, true, 0);
}

void WardrobeRoomLayer::doneCallback(engine::Ref*) {
    if (looks().doneSounds) playEffect(kTouchSound);
    clearAndShowResult();
}

void WardrobeRoomLayer::showDisplayLayer() {
    BXAD::showAD(false, true, 0);
    if (auto* result = dynamic_cast<DisplayUILayer*>(find("DisplayUILayer")))
        result->showDisplayLayer();
    else
        engine::log("%s: no result layer \"DisplayUILayer\"", looks().layout);
}

void WardrobeRoomLayer::backCallback(engine::Ref*) {
    playEffect(kTouchSound);
    // A room opened from the collection book returns there and ends here, so the unlocking below
    // belongs to the way back to the shop alone.
    if (qp::Singleton<GameDataService>::getInstance()->isEnterFromHandBook()) {
        engine::Director::getInstance()->replaceScene(HandBookScene::scene());
        return;
    }
    HandBookService* book = qp::Singleton<HandBookService>::getInstance();
    book->setHandBookNodeUnlockAtNo(book->getDataByTitle(looks().bookTitle).no, true);
    leaveToPlace();
}

void WardrobeRoomLayer::shareCallback(engine::Ref* sender) {
    playEffect(kTouchSound);
    qp::Singleton<qp::QPUIHelper>::getInstance()->shareNodes(getContentSize(), {find("BgPanel"), find("CharactorPanel")},
                                                             dynamic_cast<engine::Node*>(sender));
}

void WardrobeRoomLayer::saveCallback(engine::Ref*) {
    playEffect(kTouchSound);
    // Goes through every category, not just the open one, and without animation. An empty category
    // is skipped because index 0 would name no item.
    for (int k = 0; k < std::min(categoryCount(), kCategories); ++k)
        if (!itemIcons(k).empty()) wearItem(k, getSelectedItemIndex(k), false);
    clearAndShowResult();
}

// Resets the selection as well, so the arrows go on from item 0. The tried flags and the revealed
// buttons stay as they are, and the room stays open.
void WardrobeRoomLayer::cancelCallback(engine::Ref*) {
    for (int k = 0; k < std::min(categoryCount(), kCategories); ++k) {
        selectedItemIndex[k] = 0;
        if (!itemIcons(k).empty()) wearItem(k, 0, false);
    }
    reloadBottomBarItem();
}
