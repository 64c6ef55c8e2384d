#pragma once
// The shop's wardrobe rooms (the dress-up room and the makeup room): the girl in what she last chose, five
// category buttons revealed one by one (category k + 1 once an item of category k was put on), and the item
// bar that slides up from the bottom with the selected category's items; left and right step through them
// (wrapping). Every item put on is stored at once. After the fifth category the common bar's next button
// breathes; it clears the screen and brings up the room's result layer ("DisplayUILayer"). Back returns to
// the shop, or to the collection book when the room was opened from it.
//
// Each room's own class says which catalogue it works on and how the girl wears an item; the rest is here.
//
// Layout nodes: "ui_<bg>" (the background, covering the scene), "BgPanel" and "CharactorPanel" (what the
// share button draws), "CommonUILayer", "DisplayUILayer", "Button_1".."Button_5" (categories, tagged 0..4),
// "ui_mininew_1".."ui_mininew_5" (their "new" marks), "BottomBarPanel" (the sliding bar) and "ScrollView_2"
// (the items), and the room's outfit summary list (ShopListNode, kept hidden). Timeline animations:
// "typeButtonIn", "typeButtonOut" (on the layer), "showBottomBarUp", "showBottomBarDown" (on
// "BottomBarPanel"). Click callbacks: "leftCallback", "rightCallback" and the room's category callback.
#include <functional>
#include <string>
#include <vector>

#include "RestPlace/CategoryRoomLayer.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

class ShopListNode;

class WardrobeRoomLayer : public CategoryRoomLayer {
public:
    static constexpr int kLayerTag = 1;
    /// What sets a room apart besides its catalogue.
    struct Looks {
        const char* layout;          ///< the room's layout file
        const char* background;      ///< its background node, scaled to cover the scene
        const char* typeCallback;    ///< the layout's callback name of its category buttons
        const char* shopList;        ///< its outfit summary list's node
        const char* bookTitle;       ///< its collection-book entry
        float itemHeightPart;        ///< where its item buttons stand in the bar, a part of the bar's height
        bool doneSounds;             ///< the common bar's next button sounds
        bool selectedLooksDisabled;  ///< the open category's button shows its disabled (selected) look;
                                     ///< otherwise it only takes no touches
    };

    static constexpr int kBreathTag = 999;
    static constexpr float kTypeButtonDelay = 0.7f;
    static constexpr const char* kTouchSound = "sound/touch.mp3";
    static constexpr const char* kArrowSound = "sound/sub_button.mp3";

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    bool init() override;
    void onEnter() override;

    // Button handlers.
    /// A category button (its tag is the category).
    void typeSelected(engine::Ref* sender);
    /// An item button of the bar (its tag is the item's index in the category).
    void tableBtnCallback(engine::Ref* sender);
    void leftCallback(engine::Ref* sender);
    void rightCallback(engine::Ref* sender);
    void doneCallback(engine::Ref* sender);
    void backCallback(engine::Ref* sender);
    void shareCallback(engine::Ref* sender);
    /// The summary list's buttons: save keeps every category's selection and shows the result; cancel
    /// puts the first item of every category on.
    void saveCallback(engine::Ref* sender);
    void cancelCallback(engine::Ref* sender);

    // Helpers.
    void singleButtonMovein(const std::string& name);
    void breathAnimation(const std::string& name);
    void nextButtonPlay();
    void setTypeButtonEnabled(engine::ui::Button* button);
    void reloadBottomBarItem();
    void reloadCharactor();
    void showDisplayLayer();

    int getPreviousTypeIndex() const { return previousTypeIndex; }
    /// The item of category k worn (0 until one is chosen in this visit).
    int getSelectedItemIndex(int k) const;
    bool getNextButtonShown() const { return nextButtonShown; }
    bool isTypeTried(int k) const { return k >= 0 && k < kCategories && typeTried[k]; }
    engine::ui::ScrollView* getItemScrollView() const { return itemScrollView; }
    /// Category k's button ("Button_<k + 1>"), or null.
    engine::ui::Button* getTypeButton(int k) const;

protected:
    WardrobeRoomLayer() = default;

    // What each room tells (declared in the room's class by WARDROBE_ROOM_HOOKS).
    virtual const Looks& looks() const = 0;
    virtual int categoryCount() = 0;
    /// The category's pictures: normal, selected.
    virtual std::string categoryIcon(int k, bool selected) = 0;
    virtual std::vector<std::string> itemIcons(int k) = 0;
    /// Makes the girl (added to `panel` when she is a node).
    virtual void createGirl(engine::Node* panel) = 0;
    /// The catalogue's level rule at the room's level; the "new" badges of items above it cleared.
    virtual void prepareCatalogue() = 0;
    /// Puts item j of category k on the girl (with what the room plays) and stores it.
    virtual void wearItem(int k, int j, bool animate) = 0;
    /// Fills the summary list with the stored choices.
    virtual void refreshShopList() = 0;
    /// Where back leads when the room was not opened from the collection book; the book entry is unlocked
    /// first.
    virtual void leaveToPlace() = 0;

    /// The room's outfit summary list (hidden; its save and cancel buttons bound on first entry).
    ShopListNode* getShopList() const;
    /// After a category's bar has come up: every category button touchable again, this one shown selected.
    void markSelected(engine::ui::Button* button);
    /// Lays out the bar's buttons for category k's items: one button per item, made or reused.
    void buildItemBar(int k);
    void placeItemButton(engine::ui::Button* button, const std::string& icon, int j);
    /// The arrows: the sound, a try of the category, the item `delta` further (wrapping) put on.
    void stepItem(int delta);
    /// "typeButtonOut" and "showBottomBarDown", then the result layer.
    void clearAndShowResult();
    engine::Node* find(const std::string& name) const;
    /// Plays `animation` of the room's layout on `target`, then `then` (if any).
    void playOnce(engine::Node* target, const char* animation, std::function<void()> then = {});
};

/// Declares in a room's class the hooks of WardrobeRoomLayer that every room defines in its source file.
#define WARDROBE_ROOM_HOOKS                                  \
    const Looks& looks() const override;                     \
    int categoryCount() override;                            \
    std::string categoryIcon(int k, bool selected) override; \
    std::vector<std::string> itemIcons(int k) override;      \
    void createGirl(engine::Node* panel) override;           \
    void prepareCatalogue() override;                        \
    void wearItem(int k, int j, bool animate) override;      \
    void refreshShopList() override;                         \
    void leaveToPlace() override
