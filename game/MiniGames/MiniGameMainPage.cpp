/*
 * Shows the games as a list of cells and plays the reward animation when the player returns from
 * one. The page is the list's delegate: on its first update, once it is in a scene, it creates the
 * list, which asks it for cell counts, sizes and items. A tap stores the game's id in the service
 * and pushes the next scene while the page stays underneath. On re-entry the page reads that id
 * and the earned amount back from the service, flies a gem from the matching cell and counts the
 * shown wallet up to the stored one.
 */
#include "MiniGames/MiniGameMainPage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "App/GameApplication.h"
#include "MiniGames/MiniGameImageLabelSprite.h"
#include "MiniGames/MiniGameReminder.h"
#include "MiniGames/MiniGameService.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/ext/Menu.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

namespace {

// Marks the medal among a cell's children, so that reloadMedals() can find and replace it.
constexpr int kMedalTag = 100;

engine::Sprite* commonSprite(const std::string& file) { return MiniGameUtil::createCommonSprite(file); }

}  // namespace

// ---- the list -------------------------------------------------------------------------------------------

engine::Layer* MiniGameScrollView::showPopupScrollViewWithDelegate(MiniGameScrollViewDelegate* delegate, engine::Node* scene) {
    const engine::Size design = kMiniGameSizeDevice;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Layer* layer = engine::Layer::create();
    MiniGameUtil::scaleLayerToLeftbottom(layer, design);
    // Without a scene argument the running scene is used; if there is none either, the layer is
    // returned without a parent.
    if (!scene) scene = engine::Director::getInstance()->getRunningScene();
    if (scene) scene->addChild(layer, 1);
    // Keeps the design width and takes the height from the window's proportions: a design 320 wide
    // in a 640 x 1136 window gives a list 568 high. A window of zero width falls back to the
    // design height, which avoids the division.
    const float height = win.width > 0 ? design.width * win.height / win.width : design.height;
    MiniGameScrollView* view = createWithSize(engine::Size(design.width, height));
    view->setName("gameList");
    view->setPosition(engine::Vec2(0, 0));
    view->setAnchorPoint(engine::Vec2(0, 0));
    // The delegate must be set before reloadData(), which otherwise empties the list and returns.
    view->setListDelegate(delegate);
    layer->addChild(view);
    view->reloadData();
    return layer;
}

// Both init steps must succeed; on failure the new view is released here and the caller gets null.
MiniGameScrollView* MiniGameScrollView::createWithSize(const engine::Size& size, engine::Node* container) {
    auto* view = new MiniGameScrollView();
    if (!view->initWithViewSize(size, container) || !view->initScrollView()) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool MiniGameScrollView::initScrollView() {
    // The view is its own scroll delegate, which is how scrollViewDidScroll() below gets called.
    setDelegate(this);
    setDirection(Direction::VERTICAL);
    _scrollable = true;
    return true;
}

// Rebuilds everything from the delegate. The item pointers are not retained, so they are forgotten
// together with the container's children; the touched item and the press go too, or a touch in
// progress could end on a cell that no longer exists.
void MiniGameScrollView::reloadData() {
    if (getContainer()) getContainer()->removeAllChildren();
    _items.clear();
    _menu = nullptr;
    _touchedItem = nullptr;
    _pressing = false;
    if (!_listDelegate) return;

    const engine::Size design = kMiniGameSizeDevice;
    _cellSize = _listDelegate->sizeOfCellInScrollView(this);
    if (MiniGameUtil::shouldShowHighRetinaImages()) {
        // The delegate's size is meant for a window 320 wide: at 640 the factor is 2 and a cell of
        // 152 becomes 304.
        const float k = engine::Director::getInstance()->getWinSize().width / 320.0f;
        _cellSize = engine::Size(_cellSize.width * k, _cellSize.height * k);
    }
    _cellCount = std::max(0, _listDelegate->numberOfCellInScrollView(this));
    const int perRow = std::max(1, _listDelegate->numberOfCellInARow(this));
    // Rounds up so that a part-filled last row counts: 7 cells at 2 per row give (7 + 1) / 2 = 4
    // rows. A negative cell count has become 0 and a row length below 1 has become 1, so the
    // division is defined.
    const int rows = (_cellCount + perRow - 1) / perRow;

    const engine::Size view = getViewSize();
    // One row more than the cells fill, as the cells are placed 0.2 of the design height above
    // their grid lines. Four rows of 152 make a container 760 high.
    const float containerHeight = static_cast<float>(rows + 1) * _cellSize.height;
    auto* container = engine::Layer::create();
    container->setAnchorPoint(engine::Vec2(0, 0));
    container->setPosition(engine::Vec2(0, 0));
    setContainer(container);
    setContentSize(engine::Size(view.width, containerHeight));
    _scrollable = containerHeight > view.height;

    _menu = engine::ext::Menu::create();
    _menu->setSwallowsTouches(false);
    _menu->setPosition(engine::Vec2(0, 0));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < perRow && i * perRow + j < _cellCount; ++j) {
            engine::ext::MenuItem* item = _listDelegate->itemInScrollViewAtIndex(this, i * perRow + j);
            // A null item leaves its place in the grid empty; the cells after it do not move up.
            if (!item) continue;
            // With the anchor at the top centre, the position below is the middle of the cell's
            // top edge. Row 0 gets the largest y, so the list reads from the top down.
            item->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
            item->setPosition(engine::Vec2(static_cast<float>(j) * _cellSize.width + _cellSize.width / 2 + 0.02f * design.width,
                                           static_cast<float>(rows - i) * _cellSize.height + 0.2f * design.height));
            _menu->addChild(item);
            _items.push_back(item);
        }
    container->addChild(_menu);
    // Lines the content's top edge up with the view's: a view 568 high over content 760 high
    // starts at -192. Without this the list would open at its last rows.
    setContentOffset(engine::Vec2(0, view.height - containerHeight));
    // A list that cannot scroll leaves the taps to its menu.
    setTouchEnabled(_scrollable);
    _menu->setEnabled(!_scrollable);
}

// The touch is converted to the menu's space because the items' rectangles are in their parent's
// coordinates. Hidden items are passed over, but disabled ones are returned, so the caller has to
// check isEnabled().
engine::ext::MenuItem* MiniGameScrollView::getTouchMenuItem(engine::Touch* touch) const {
    if (!touch || !_menu) return nullptr;
    const engine::Vec2 local = _menu->convertToNodeSpace(touch->getLocation());
    for (engine::ext::MenuItem* item : _items)
        if (item->isVisible() && item->rect().containsPoint(local)) return item;
    return nullptr;
}

void MiniGameScrollView::unselectAll() {
    for (engine::ext::MenuItem* item : _items) item->unselected();
}

// Starts a possible tap: the start point and the item under the finger are kept for the moved and
// ended handlers. A disabled item is remembered but not pressed, so it cannot be activated. The
// base class still gets the touch, as it may turn into a drag.
bool MiniGameScrollView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!_scrollable) return false;
    unselectAll();
    _touchStartX = touch->getLocation().x;
    _touchStartY = touch->getLocation().y;
    _touchedItem = getTouchMenuItem(touch);
    _pressing = false;
    if (_touchedItem && _touchedItem->isEnabled()) {
        _touchedItem->selected();
        _pressing = true;
    }
    return engine::ext::ScrollView::onTouchBegan(touch, event);
}

void MiniGameScrollView::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    // Each axis is compared on its own. With a sizeScale of 1, a move of 4 right and 4 up is still
    // a tap, while 6 right is a drag. Once dropped, the press does not come back in the same
    // touch, even if the finger returns to its start.
    const float limit = 5 * sizeScale;
    if (std::fabs(touch->getLocation().x - _touchStartX) > limit || std::fabs(touch->getLocation().y - _touchStartY) > limit) {
        unselectAll();
        _pressing = false;
    }
    engine::ext::ScrollView::onTouchMoved(touch, event);
}

void MiniGameScrollView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    engine::ext::MenuItem* tapped = nullptr;
    // A tap needs the press to have survived the moves and the finger to lift over the item it
    // went down on.
    if (_pressing && _touchedItem && getTouchMenuItem(touch) == _touchedItem) tapped = _touchedItem;
    _pressing = false;
    engine::ext::ScrollView::onTouchEnded(touch, event);
    if (tapped) {
        // The callback may change scenes or reload the list, so the item is held until activate()
        // returns. It runs last, when the press is cleared and the base class has finished with
        // the touch.
        engine::RefPtr<engine::ext::MenuItem> keep(tapped);
        tapped->unselected();
        tapped->activate();
    }
}

void MiniGameScrollView::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    unselectAll();
    _pressing = false;
    engine::ext::ScrollView::onTouchCancelled(touch, event);
}

void MiniGameScrollView::scrollViewDidScroll(engine::ext::ScrollView*) {
    // In a scrollable list the view's touch handlers activate the items, so the menu is kept
    // disabled and does not answer the same tap as well.
    if (_menu && _scrollable) _menu->setEnabled(false);
}

// ---- the page -------------------------------------------------------------------------------------------

int MiniGameMainPage::storedWallet() {
    // The calculation type decides which stored amount counts as the wallet; diamonds start from a
    // default when nothing is stored, gold from 0.
    const bool diamonds = qp::Singleton<MiniGameData>::getInstance()->isCalculationType(kCalculationTypeDiamond);
    return diamonds ? MiniGameService::getIntegerForKey(MiniGameService::kDiamondKey, MiniGameService::kDiamondDefault)
                    : MiniGameService::getIntegerForKey(MiniGameService::kGoldKey, 0);
}

engine::Scene* MiniGameMainPage::scene() {
    auto* scene = engine::Scene::create();
    if (MiniGameBgLayer* bg = MiniGameBgLayer::layerWithFile(MiniGameUtil::getUICommonPath("bg.png").c_str()))
        scene->addChild(bg, 0);
    MiniGameMainPage* page = create();
    // The cell count is set here and not in init(), so a page made with create() alone would show
    // an empty list. It must be set before the first update, which builds the list.
    page->_cellCount = static_cast<int>(qp::Singleton<MiniGameData>::getInstance()->getGameSortList().size());
    scene->addChild(page, 1);
    // The top layer is a sibling of the page at z 4, which keeps the title bar above the list,
    // added to the same scene at z 1.
    scene->addChild(page->_topLayer, 4);
    return scene;
}

MiniGameMainPage* MiniGameMainPage::create() {
    return engine::createObject<MiniGameMainPage>([&](MiniGameMainPage& page) {
        // Set before init(), which draws this number. It then changes only in addCoinUpdate(), so
        // after a game it still holds the old amount and the count has a place to start from.
        page._shownWallet = storedWallet();
        // Paired with resumeMusic() in closeMainPage().
        engine::AudioEngine::getInstance()->pauseMusic();
        return page.init();
    });
}

MiniGameMainPage::~MiniGameMainPage() {
    // Gives back the reference taken in init(); the pointer is still null if the base init failed.
    if (_topLayer) _topLayer->release();
}

bool MiniGameMainPage::init() {
    if (!MiniGameBaseLayer::init()) return false;
    _size = kMiniGameSizeDevice;
    const float w = _size.width, h = _size.height;
    _reloadMedals = true;
    _topLayer = engine::Layer::create();
    // The page does not own this layer as a child, so the reference keeps it valid until scene()
    // adds it and for as long as the page uses it.
    _topLayer->retain();
    MiniGameUtil::scaleLayerToMiddleTop(_topLayer, _size);

    engine::Sprite* bar = MiniGameUtil::createTopBar("bar1.png", w, h);
    bar->setName("titleBar");
    const engine::Size barSize = bar->getContentSize();
    _topLayer->addChild(bar, 5);

    engine::Sprite* wallet = commonSprite("goldbar.png");
    const engine::Size walletSize = wallet->getContentSize();
    wallet->setPosition(engine::Vec2(barSize.width / 2, barSize.height / 2));
    bar->addChild(wallet);
    _walletLabel = MiniGameUtil::createDigitLabel("score_");
    _walletLabel->setName("walletLabel");
    _walletLabel->setTextWithSpace(std::to_string(_shownWallet).c_str(), 0, kMiniGameImageLabelFile, kMiniGameImageLabelLeft);
    _walletLabel->setPosition(engine::Vec2(0.3f * walletSize.width, 0.2f * walletSize.height));
    _walletLabel->setScale(0.6f);
    wallet->addChild(_walletLabel);
    // The gem's landing point, left of the bar's middle by 0.32 of the wallet's width. It is kept
    // in world coordinates because the flight starts in the list, which is scaled differently, and
    // is worked out after the bar has joined the scaled top layer so that this scale is included.
    _coinAim = bar->convertToWorldSpace(engine::Vec2(barSize.width / 2 - 0.32f * walletSize.width, barSize.height / 2));

    _closeButton = MiniGameUtil::createCommonButton("guanbi1.png", "guanbi1.png", "closeButton",
                                                    [this](engine::Ref* sender) { closeMainPage(sender); });
    _closeButton->setPosition(engine::Vec2(barSize.width - _closeButton->getContentSize().width / 2, barSize.height / 2));
    bar->addChild(_closeButton);

    engine::Sprite* corner = commonSprite("hua2.png");
    corner->setAnchorPoint(engine::Vec2(0, 1));
    corner->setPosition(engine::Vec2(0, h - barSize.height));
    engine::Sprite* diamond = commonSprite("mg_ui_zs_1.png");
    diamond->setPosition(engine::Vec2(0.9f * corner->getContentSize().width, 0.5f * corner->getContentSize().height));
    corner->addChild(diamond);
    _topLayer->addChild(corner, 10);

    scheduleUpdate();
    setTouchEnabled(true);
    setTouchMode(TouchMode::ONE_BY_ONE);
    // Touches are passed on, so the page does not keep them from the list.
    setSwallowsTouches(false);
    return true;
}

int MiniGameMainPage::numberOfCellInScrollView(MiniGameScrollView*) { return _cellCount; }

int MiniGameMainPage::numberOfCellInARow(MiniGameScrollView*) { return 2; }

engine::Size MiniGameMainPage::sizeOfCellInScrollView(MiniGameScrollView*) { return engine::Size(152, 152); }

engine::ext::MenuItem* MiniGameMainPage::itemInScrollViewAtIndex(MiniGameScrollView*, int index) {
    const std::vector<int> games = qp::Singleton<MiniGameData>::getInstance()->getGameSortList();
    // The game list is read afresh for each cell; if it has become shorter than the stored count,
    // the surplus cells come back null and the list skips them.
    if (index < 0 || index >= static_cast<int>(games.size())) return nullptr;
    const int id = games[index];
    auto* cell = engine::ext::MenuItemSprite::create(commonSprite("gbar1.png"), commonSprite("gbar2.png"), commonSprite("gbar1.png"),
                                                     [this](engine::Ref* sender) { selectCellInScrollItemMenuCallFunc(sender); });
    // The tag carries the game's id, which the medals, the reward on re-entry and the tap handler
    // all read back.
    cell->setTag(id);
    cell->setName("gameCell" + std::to_string(id));
    MiniGameService::getInstance()->createIcon(cell, id, false);
    _cells.push_back(cell);
    return cell;
}

void MiniGameMainPage::update(float) {
    // Waits for the first frame because getScene() has no scene to give during init(). The list
    // comes before the medals, which are hung on the cells it creates.
    if (!_listBuilt) {
        _cells.clear();
        _listLayer = MiniGameScrollView::showPopupScrollViewWithDelegate(this, getScene());
        _listBuilt = true;
    }
    if (_reloadMedals) {
        _reloadMedals = false;
        reloadMedals();
    }
}

void MiniGameMainPage::reloadMedals() {
    MiniGameService* service = MiniGameService::getInstance();
    for (engine::ext::MenuItemSprite* cell : _cells) {
        // This runs again after each return to the page, so the old medal goes first or they would
        // pile up.
        if (engine::Node* old = cell->getChildByTag(kMedalTag)) old->removeFromParent();
        engine::Sprite* medal = service->createMedal(cell->getTag(), false);
        const engine::Size ms = medal->getContentSize();
        // Puts the medal near the bottom right corner: a cell 150 wide and a medal 40 x 40 give x
        // = 150 - 32 = 118 and y = 32.
        medal->setPosition(engine::Vec2(cell->getContentSize().width - 0.8f * ms.width, 0.8f * ms.height));
        medal->setName("medal");
        cell->addChild(medal, 1, kMedalTag);
    }
}

// Runs at the first showing and again whenever a pushed scene is popped. At the first showing the
// list is not built yet, so no gem appears; later an earned amount other than 0 starts the reward
// on the cell of the last chosen game. If no cell has that id, the cells are just unselected.
void MiniGameMainPage::onEnter() {
    MiniGameBaseLayer::onEnter();
    _reloadMedals = true;
    MiniGameService* service = MiniGameService::getInstance();
    if (_listBuilt && service->getGetCoin() != 0) {
        engine::ext::MenuItemSprite* played = nullptr;
        for (engine::ext::MenuItemSprite* cell : _cells)
            if (cell->getTag() == service->getGlobleGameId()) played = cell;
        if (played) {
            if (_cellGem) _cellGem->removeFromParent();
            _cellGem = commonSprite("gem1.png");
            _cellGem->setName("cellGem");
            _cellGem->setPosition(engine::Vec2(played->getContentSize().width / 2, played->getContentSize().height / 2));
            played->addChild(_cellGem, 2);
            // The gem rests on its cell for 0.3 seconds before it flies.
            scheduleOnce([this](float) { moveCoinToAim(); }, 0.3f, "moveCoinToAim");
            return;
        }
    }
    for (engine::ext::MenuItemSprite* cell : _cells) cell->unselected();
}

void MiniGameMainPage::moveCoinToAim() {
    if (!_cellGem) return;
    // The cell and the top layer have different parents and scales, so the start point goes
    // through world coordinates.
    const engine::Vec2 from = _cellGem->getParent()->convertToWorldSpace(_cellGem->getPosition());
    const float drop = commonSprite("gbar3.png")->getContentSize().height / 2;
    if (_flyingGem) _flyingGem->removeFromParent();
    _flyingGem = commonSprite("gem1.png");
    _flyingGem->setName("flyingGem");
    _flyingGem->setPosition(_topLayer->convertToNodeSpace(engine::Vec2(from.x, from.y - drop)));
    _topLayer->addChild(_flyingGem, 30);
    if (engine::ParticleSystem* sparkle = engine::ParticleSystem::create(MiniGameUtil::getUICommonPath("gold.plist"))) {
        sparkle->setPosition(engine::Vec2(_flyingGem->getContentSize().width / 2, _flyingGem->getContentSize().height / 2));
        sparkle->setAutoRemoveOnFinish(true);
        _flyingGem->addChild(sparkle, 200);
    }
    // The cell's gem is hidden, not removed, so its pointer stays valid until the next reward
    // replaces it.
    _cellGem->setVisible(false);
    _flyingGem->runAction(engine::MoveTo::create(0.5f, _topLayer->convertToNodeSpace(_coinAim)));

    const int money = MiniGameService::getInstance()->getGetCoin();
    const int limits[] = {190, 170, 150, 130, 110, 90, 70, 50, 30};
    // Larger rewards count in larger steps, so the count stays short. The first limit below the
    // amount decides: 100 passes 90 at i = 5 and gives a step of 5, about 20 ticks of 0.05
    // seconds; above 190 the step is 10, and at 30 or less it stays 1.
    _countStep = 1;
    for (int i = 0; i < 9; ++i)
        if (money > limits[i]) {
            _countStep = 10 - i;
            break;
        }
    // The delay of 0.6 seconds outlasts the flight of 0.5, so the numbers start to move after the
    // gem has landed.
    schedule([this](float dt) { addCoinUpdate(dt); }, 0.05f, engine::Scheduler::REPEAT_FOREVER, 0.6f, "addCoinUpdate");
}

void MiniGameMainPage::addCoinUpdate(float) {
    const int stored = storedWallet();
    if (_shownWallet >= stored) {
        unschedule("addCoinUpdate");
        return;
    }
    // The cap makes the count end exactly on the stored amount, which the equality test below
    // relies on: from 118 with a step of 5 and 120 stored, it shows 120, not 123.
    _shownWallet = std::min(_shownWallet + _countStep, stored);
    _walletLabel->setTextWithSpace(std::to_string(_shownWallet).c_str(), 0, kMiniGameImageLabelFile, kMiniGameImageLabelLeft);
    if (_shownWallet == stored) {
        if (_flyingGem) _flyingGem->setVisible(false);
        unschedule("addCoinUpdate");
        // Marks the reward as shown; otherwise the next onEnter() would play it again.
        MiniGameService::getInstance()->setGetCoin(0);
    }
}

void MiniGameMainPage::selectCellInScrollItemMenuCallFunc(engine::Ref* sender) {
    auto* cell = dynamic_cast<engine::Node*>(sender);
    if (!cell) return;
    MiniGameUtil::playCommonSound("button.wav");
    const int id = cell->getTag();
    MiniGameService* service = MiniGameService::getInstance();
    // The id must be stored before the push, since onEnter() uses it to find the cell on return.
    // The earned amount is cleared so that a game that pays nothing does not replay an earlier
    // reward.
    service->setGlobleGameId(id);
    service->setGetCoin(0);
    _reloadMedals = true;
    engine::Director::getInstance()->pushScene(MiniGameReminder::scene(id, false, nullptr));
}

void MiniGameMainPage::closeMainPage(engine::Ref*) {
    // The close button and the back key both end here. The disabled button doubles as a flag, so a
    // second call during closing does not pop the scene below as well.
    if (!_closeButton->isEnabled()) return;
    _closeButton->setEnabled(false);
    MiniGameUtil::playCommonSound("button.wav");
    engine::Director::getInstance()->popScene();
    engine::AudioEngine::getInstance()->resumeMusic();
}

void MiniGameMainPage::onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event*) {
    if (key == engine::EventKeyboard::KeyCode::KEY_BACK) closeMainPage(nullptr);
}
