#pragma once
// The coloring scene's pickers at the bottom of the screen:
//   ColoringCommonColorBoard  the colour bar: the five most recently used colours, as crayons or cans;
//   ColoringColorSelectBoard  the picker of all 24 colours (type 0) or all 24 stamps (type 1), a board
//                             that rests with only its tab showing and slides up when opened;
//   ColoringComStampBoard     the stamp bar: the five most recently used stamps.
// Each reports a choice by calling its target's selector with an engine::Integer holding the index (a
// colour of the used colours, or a stamp of the stamp files). VDChangeColorMenuItem recolours or
// restamps the two looks of a menu item together.
#include <array>
#include <string>
#include <vector>

#include "RestPlace/ColorinFillCards.h"
#include "engine/core/Layer.h"
#include "engine/ext/Menu.h"

/// A member function of the owner, handed the sender (here an engine::Integer with the chosen index).
using SEL_DrawMenuHandler = void (engine::Ref::*)(engine::Ref* sender);

template <class T>
SEL_DrawMenuHandler drawMenuSelector(void (T::*method)(engine::Ref*)) {
    return static_cast<SEL_DrawMenuHandler>(method);
}

class VDChangeColorMenuItem : public engine::Ref {
public:
    /// The colour form: the two tinted parts of the item's looks.
    static VDChangeColorMenuItem* create(engine::Sprite* normalPart, engine::Sprite* pressedPart, engine::ext::MenuItemSprite* item);
    /// The stamp form: the two looks the stamp picture sits on, and the tag the picture carries.
    static VDChangeColorMenuItem* create(engine::Node* normalImage, engine::Node* pressedImage, engine::ext::MenuItemSprite* item, int tag);
    ~VDChangeColorMenuItem() override = default;

    void setColor(const engine::Color3B& color);
    /// Stamp a on the normal look, stamp b on the pressed one (indices of the stamp files), tagged.
    void setStamp(int a, int b, int tag);
    void selected();
    void unselected();
    void setItemTag(int tag);
    void setVisible(bool visible);
    bool isVisible() const;
    engine::ext::MenuItemSprite* getItem() const { return _item; }

private:
    engine::Sprite* _normalPart = nullptr;
    engine::Sprite* _pressedPart = nullptr;
    engine::ext::MenuItemSprite* _item = nullptr;
    engine::Node* _normalImage = nullptr;
    engine::Node* _pressedImage = nullptr;
    int _stampTag = 0;
};

enum ColorSelectBoardType : int {
    ColorSelectBoardTypeColor = 0,
    ColorSelectBoardTypeStamp = 1,
};

class ColoringColorSelectBoard : public engine::Layer {
public:
    static constexpr const char* kBackground = "coloring/ui/coloring_zkbg.png";
    static constexpr int kGridTag = 10000;
    static ColoringColorSelectBoard* create(engine::Ref* target, SEL_DrawMenuHandler selector, ColorSelectBoardType type);
    bool initWithTarget(engine::Ref* target, SEL_DrawMenuHandler selector, ColorSelectBoardType type);

    /// Shows item `index` pressed as the current one; the owner is not called.
    void setCurColor(int index);
    int getCurIndex() const;
    void openWithAnim();
    void closeWithAnim();
    void showWithAnim();
    void hideWithAnim();

    engine::ext::MenuItemSprite* getOpenItem() const { return _openItem; }
    engine::ext::MenuItemSprite* getCloseItem() const { return _closeItem; }
    engine::ext::Menu* getGridMenu() const { return _gridMenu; }
    /// Where the board rests with only its tab showing.
    engine::Vec2 restingPosition() const;

    ColoringColorSelectBoard() = default;

private:
    void itemPressed(engine::Ref* sender);

    engine::Ref* _target = nullptr;
    SEL_DrawMenuHandler _selector = nullptr;
    ColorSelectBoardType _type = ColorSelectBoardTypeColor;
    engine::ext::MenuItemSprite* _currentItem = nullptr;
    engine::ext::Menu* _gridMenu = nullptr;
    engine::ext::MenuItemSprite* _openItem = nullptr;
    engine::ext::MenuItemSprite* _closeItem = nullptr;
};

/// What the two bars share: the recent list, most recent first, of five entries.
class ColoringRecentList {
public:
    static constexpr int kCount = 5;
    explicit ColoringRecentList(std::array<int, kCount> start) : _entries(start) {}
    /// The position of `index`, or -1.
    int positionOf(int index) const;
    /// Puts `index` first, the others one place on (the last drops out); false when it was there already.
    bool bringIn(int index);
    int at(int position) const { return _entries[size_t(position)]; }
    const std::array<int, kCount>& entries() const { return _entries; }

private:
    std::array<int, kCount> _entries;
};

/// A bar of the five recent choices: an index already there is highlighted where it is, a new one
/// goes first (the fifth drops out) and is highlighted; a tapped item is highlighted and reported.
class ColoringRecentBar : public engine::Layer {
public:
    static constexpr int kItemTag = 100;
    const ColoringRecentList& getRecentList() const { return _recent; }
    /// The highlighted position (0..4), not an index.
    int getCurSelectedIndex() const { return _selectedPosition; }

protected:
    explicit ColoringRecentBar(std::array<int, ColoringRecentList::kCount> start) : _recent(start) {}
    /// Highlights position k (and remembers it).
    virtual void highlight(int position) = 0;
    /// Shows the list's entry at position k.
    virtual void refresh(int position) = 0;
    void choose(int index);
    void itemPressed(engine::Ref* sender);
    bool initBar(engine::Ref* target, SEL_DrawMenuHandler selector, const char* background);

    engine::Ref* _target = nullptr;
    SEL_DrawMenuHandler _selector = nullptr;
    ColoringRecentList _recent;
    int _selectedPosition = 0;
};

class ColoringComStampBoard : public ColoringRecentBar {
public:
    static constexpr const char* kBackground = "coloring/ui/coloring_xlt.png";
    static ColoringComStampBoard* create(engine::Ref* target, SEL_DrawMenuHandler selector);
    bool initWithTarget(engine::Ref* target, SEL_DrawMenuHandler selector);
    ~ColoringComStampBoard() override;

    void setCurStemp(int index) { choose(index); }
    void reselectStamp(int position);
    void setComStamp(int position);
    VDChangeColorMenuItem* getWrapper(int position) const { return _wrappers[size_t(position)]; }

    ColoringComStampBoard() : ColoringRecentBar({0, 1, 2, 3, 4}) {}

private:
    void highlight(int position) override { reselectStamp(position); }
    void refresh(int position) override { setComStamp(position); }

    std::array<VDChangeColorMenuItem*, ColoringRecentList::kCount> _wrappers{};  // retained
    VDChangeColorMenuItem* _currentWrapper = nullptr;
};

class ColoringCommonColorBoard : public ColoringRecentBar {
public:
    static constexpr const char* kBackground = "coloring/ui/coloring_xlt.png";
    static ColoringCommonColorBoard* create(engine::Ref* target, SEL_DrawMenuHandler selector);
    bool initWithTarget(engine::Ref* target, SEL_DrawMenuHandler selector);
    ~ColoringCommonColorBoard() override;

    void setCurColor(int index) { choose(index); }
    /// Shows crayons (0) or cans (1), sliding the rows in 0.4 s.
    void setPenType(ColorinFillPenType type);
    void reselectCrayonColor(int position);
    void setCommonBoardItemColor(int position);
    engine::ext::Menu* getCrayonMenu() const { return _crayonMenu; }
    engine::ext::Menu* getCanMenu() const { return _canMenu; }
    VDChangeColorMenuItem* getCrayon(int position) const { return _crayons[size_t(position)]; }
    VDChangeColorMenuItem* getCan(int position) const { return _cans[size_t(position)]; }

    ColoringCommonColorBoard() : ColoringRecentBar({7, 3, 10, 13, 15}) {}

private:
    void highlight(int position) override { reselectCrayonColor(position); }
    void refresh(int position) override { setCommonBoardItemColor(position); }

    std::array<VDChangeColorMenuItem*, ColoringRecentList::kCount> _crayons{};  // retained
    std::array<VDChangeColorMenuItem*, ColoringRecentList::kCount> _cans{};     // retained
    VDChangeColorMenuItem* _currentCrayon = nullptr;
    VDChangeColorMenuItem* _currentCan = nullptr;
    engine::ext::Menu* _crayonMenu = nullptr;
    engine::ext::Menu* _canMenu = nullptr;
};
