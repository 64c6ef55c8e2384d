#pragma once
// The coloring book's shelf: the eight books, four a page on two pages, with page arrows, the page
// number and a close button (which leaves the shelf after 0.6 s). Tapping a book opens its cards pop-up
// (ColorinCardsScene): the book's eight cards, four a page; tapping a card replaces the shelf with the
// coloring scene for that card.
#include <string>

#include "RestPlace/GZPopLayer.h"
#include "RestPlace/ResourcesLoader.h"
#include "UICommon/LXIAPScene.h"
#include "engine/ext/ScrollView.h"

namespace engine {
class Label;
class LayerColor;
class Scene;
class Sprite;
}  // namespace engine
namespace engine::ext {
class Menu;
class MenuItemSprite;
}  // namespace engine::ext

/// What the shelf and the cards pop-up share: the page arrows and the page number of a two-state
/// horizontal scroll view.
class ColoringPager : public engine::ext::ScrollViewDelegate {
public:
    void scrollViewDidScroll(engine::ext::ScrollView* view) override;
    void scrollViewDidZoom(engine::ext::ScrollView*) override {}
    engine::ext::MenuItemSprite* getLeftItem() const { return _leftItem; }
    engine::ext::MenuItemSprite* getRightItem() const { return _rightItem; }
    engine::Label* getPageLabel() const { return _pageLabel; }
    engine::ext::ScrollView* getScrollView() const { return _scrollView; }

protected:
    /// A page arrow ("coloring_dzan.png", flipped for the right one), greyed when pressed or disabled.
    static engine::ext::MenuItemSprite* arrow(bool right, std::function<void()> action);
    /// The page label "1" at `at`, and `rest` beside it; the label is remembered.
    void addPageLabels(engine::Node* parent, const engine::Vec2& at, const std::string& rest, int z);
    void showFirstPage();
    void showLastPage(const engine::Vec2& lastOffset);
    void pulse();

    engine::ext::ScrollView* _scrollView = nullptr;
    engine::ext::MenuItemSprite* _leftItem = nullptr;
    engine::ext::MenuItemSprite* _rightItem = nullptr;
    engine::Label* _pageLabel = nullptr;
};

/// A book title on its ribbon colour: the language table's name, outlined in colour `index` (0..5).
engine::Sprite* createBookTitle(int index, const std::string& name);

class ColorinCardsScene : public GZPopLayer, public ColoringPager {
public:
    static constexpr int kCardTag = 1000;
    static constexpr float kCloseSeconds = 0.15f;
    static ColorinCardsScene* create(const VemiraDraw::Book& book);

    virtual bool init(const VemiraDraw::Book& book);
    bool init() override;
    virtual void menuCloseCallback(engine::Ref* sender);
    virtual void cardSelectedCallback(engine::Ref* sender);
    virtual engine::Ref* getCloseTarget() const { return _closeTarget; }
    virtual void setCloseTarget(engine::Ref* target) { _closeTarget = target; }
    virtual SEL_GZPopLayer getCloseSelector() const { return _closeSelector; }
    virtual void setCloseSelector(SEL_GZPopLayer selector) { _closeSelector = selector; }
    virtual void leftBtnCallback(engine::Ref* sender);
    virtual void rightBtnCallback(engine::Ref* sender);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    const VemiraDraw::Book& getBook() const { return _book; }
    engine::LayerColor* getContainer() const { return _container; }
    engine::ext::Menu* getPreviewMenu() const { return _previewMenu; }
    int pageCount() const;

    ColorinCardsScene() = default;

private:
    engine::ext::MenuItemSprite* createCardItem(int k, bool tagged);

    VemiraDraw::Book _book;
    engine::Ref* _closeTarget = nullptr;  // not retained: the shelf holds the pop-up
    SEL_GZPopLayer _closeSelector = nullptr;
    engine::LayerColor* _container = nullptr;
    engine::ext::Menu* _previewMenu = nullptr;
    bool _closing = false;
};

class ColorinBooksScene : public LXIAPScene, public ColoringPager {
public:
    static constexpr float kCloseDelay = 0.6f;
    ENGINE_CREATE_FUNC(ColorinBooksScene)
    static engine::Scene* scene();

    bool init() override;
    void onEnter() override;

    virtual void menuCloseCallback(engine::Ref* sender);
    virtual void menuCloseCallback2(float dt);
    virtual void bookSelectedCallback(engine::Ref* sender);
    virtual void leftBtnCallback(engine::Ref* sender);
    virtual void rightBtnCallback(engine::Ref* sender);
    void backFromCardsScene(GZPopLayer* popUp);

    ColorinCardsScene* getCardsScene() const { return _cardsScene; }
    engine::ext::MenuItemSprite* getCloseItem() const { return _closeItem; }
    int getSelectedBookTag() const { return _selectedTag; }

protected:
    ColorinBooksScene() = default;

private:
    void initBackgournd();
    void initBookScrollView();
    void initMenu();

    engine::ext::MenuItemSprite* _closeItem = nullptr;
    ColorinCardsScene* _cardsScene = nullptr;
    int _selectedTag = 0;
    bool _closing = false;
};
