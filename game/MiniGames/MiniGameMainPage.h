#pragma once
// The arcade's main page in free play, pushed over the scene that opens it (the town map, the start
// scene, the in-scene bar, the diamond alert, the clinic floor): the diamond wallet and the close button
// on the title bar, and a list of the visible games two to a row, each with its icon and medal.
// Tapping a game opens its pre-game page; coming back from a game that paid, a gem flies from the
// game's cell to the wallet and the wallet counts up.
//
// Nodes by name: "closeButton", "walletLabel", the cells "gameCell<id>", the list "gameList".
#include <vector>

#include "MiniGames/MiniGameBaseLayer.h"
#include "engine/ext/ScrollView.h"

namespace engine {
class Scene;
class Sprite;
class Touch;
namespace ext {
class Menu;
class MenuItem;
class MenuItemSprite;
}  // namespace ext
namespace ui {
class Button;
}
}  // namespace engine
class MiniGameImageLabelSprite;
class MiniGameScrollView;

/// What fills a MiniGameScrollView.
class MiniGameScrollViewDelegate {
public:
    virtual ~MiniGameScrollViewDelegate() = default;
    virtual int numberOfCellInScrollView(MiniGameScrollView* view) = 0;
    virtual int numberOfCellInARow(MiniGameScrollView* view) = 0;
    virtual engine::Size sizeOfCellInScrollView(MiniGameScrollView* view) = 0;
    virtual engine::ext::MenuItem* itemInScrollViewAtIndex(MiniGameScrollView* view, int index) = 0;
};

/// A vertical list of cells in rows; while it can scroll it tells taps from drags itself.
class MiniGameScrollView : public engine::ext::ScrollView, public engine::ext::ScrollViewDelegate {
public:
    /// A layer of the design size, fitted to the window's bottom left and added to the running scene
    /// at z 1, holding a list of the window's proportions filled from `delegate`.
    static engine::Layer* showPopupScrollViewWithDelegate(MiniGameScrollViewDelegate* delegate, engine::Node* scene = nullptr);
    static MiniGameScrollView* createWithSize(const engine::Size& size, engine::Node* container = nullptr);
    bool initScrollView();
    /// Lays the delegate's cells out anew.
    void reloadData();
    /// The cell under the touch, or null.
    engine::ext::MenuItem* getTouchMenuItem(engine::Touch* touch) const;

    void setListDelegate(MiniGameScrollViewDelegate* delegate) { _listDelegate = delegate; }
    bool isScrollable() const { return _scrollable; }
    engine::ext::Menu* getMenu() const { return _menu; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void scrollViewDidScroll(engine::ext::ScrollView* view) override;
    void scrollViewDidZoom(engine::ext::ScrollView*) override {}

    MiniGameScrollView() = default;

private:
    void unselectAll();

    MiniGameScrollViewDelegate* _listDelegate = nullptr;
    engine::Size _cellSize;
    int _cellCount = 0;
    engine::ext::Menu* _menu = nullptr;
    engine::ext::MenuItem* _touchedItem = nullptr;
    float _touchStartX = 0, _touchStartY = 0;
    bool _pressing = false;
    bool _scrollable = true;
    std::vector<engine::ext::MenuItem*> _items;
};

class MiniGameMainPage : public MiniGameBaseLayer, public MiniGameScrollViewDelegate {
public:
    static engine::Scene* scene();
    static MiniGameMainPage* create();
    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    void onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event* event) override;

    int numberOfCellInScrollView(MiniGameScrollView* view) override;
    int numberOfCellInARow(MiniGameScrollView* view) override;
    engine::Size sizeOfCellInScrollView(MiniGameScrollView* view) override;
    engine::ext::MenuItem* itemInScrollViewAtIndex(MiniGameScrollView* view, int index) override;

    void selectCellInScrollItemMenuCallFunc(engine::Ref* sender);
    void closeMainPage(engine::Ref* sender);
    void moveCoinToAim();
    void addCoinUpdate(float dt);

    engine::Layer* getTopLayer() const { return _topLayer; }
    int getShownWallet() const { return _shownWallet; }
    int getCountStep() const { return _countStep; }
    const std::vector<engine::ext::MenuItemSprite*>& getCells() const { return _cells; }
    bool isListBuilt() const { return _listBuilt; }

protected:
    friend struct engine::ObjectFactory;
    MiniGameMainPage() = default;
    ~MiniGameMainPage() override;
    void reloadMedals();
    static int storedWallet();

    engine::Size _size;
    engine::Layer* _topLayer = nullptr;   // retained; added to the scene beside the page
    engine::Layer* _listLayer = nullptr;  // in the scene
    bool _listBuilt = false;
    bool _reloadMedals = true;
    int _cellCount = 0;
    int _shownWallet = 0;
    MiniGameImageLabelSprite* _walletLabel = nullptr;
    engine::Vec2 _coinAim;
    engine::Sprite* _cellGem = nullptr;
    engine::Sprite* _flyingGem = nullptr;
    int _countStep = 1;
    std::vector<engine::ext::MenuItemSprite*> _cells;
    engine::ui::Button* _closeButton = nullptr;
};
