/*
 * Lets the player pick a picture to colour in two steps: a shelf of book covers, then a pop-up
 * with the chosen book's cards. Both show four items to a page in a horizontal scroll view and
 * share ColoringPager, which sets the arrows and the page number from the scroll offset. A tapped
 * cover opens the pop-up as a child of the shelf, and a tapped card replaces the whole scene with
 * the colouring scene. When the pop-up closes it calls back to the shelf, which clears
 * _cardsScene; until then further taps on covers are ignored. Item tags carry the index of the
 * book or card from the building code to the tap callbacks.
 */
#include "RestPlace/ColorinBooksScene.h"

#include <cmath>

#include "App/BXAD.h"
#include "App/BXLoadingIndicator.h"
#include "App/BXSpread.h"
#include "App/GameApplication.h"
#include "RestPlace/ColorinFillScene.h"
#include "RestPlace/ColoringLooks.h"
#include "engine/core/ActionEase.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/ext/Menu.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

using namespace engine;
using engine::ext::Menu;
using engine::ext::MenuItem;
using engine::ext::MenuItemSprite;
using engine::ext::ScrollView;
using VemiraDraw::ResourcesLoader;
using namespace VemiraDraw::looks;

namespace {

// Side of the square card page before sizeScale is applied. The view's size, the spacing of the
// pages and the right arrow's scroll distance all depend on it.
constexpr float kCardPage = 256.0f;
constexpr int kPulseTag = 8801;

ResourcesLoader* resources() { return qp::Singleton<ResourcesLoader>::getInstance(); }

const Color3B kTitleOutlines[6] = {{46, 46, 194}, {70, 32, 176}, {40, 102, 45}, {169, 64, 80}, {183, 54, 171}, {22, 38, 120}};
// Indexed through bookColour(): id 1 gives 0, id 7 wraps round to 0, and id 0 gives ((-1) % 6 + 6)
// % 6 = 5.
const Color3B kCardNumberColours[6] = {{81, 155, 255}, {166, 123, 253}, {119, 215, 106}, {242, 88, 88}, {198, 103, 247}, {67, 83, 238}};

// (id - 1) mod 6 as a table index, also for ids below 1.
int bookColour(int id) { return ((id - 1) % 6 + 6) % 6; }

// The fading comes from opacity alone. A missing frame gives null, which goes on to the caller.
Sprite* greyed(const char* name, bool flipped, uint8_t opacity) {
    Sprite* s = frame(name);
    if (!s) return nullptr;
    s->setFlippedX(flipped);
    s->setOpacity(opacity);
    return s;
}

}  // namespace

// Takes a table index counted from 0, not a book id. The double modulo keeps any index within the
// six outlines: 7 gives 1 and -1 gives 5.
Sprite* createBookTitle(int index, const std::string& name) {
    const float s = sizeScale;
    const Color3B& outline = kTitleOutlines[((index % 6) + 6) % 6];
    return title(name.c_str(), "SnellRoundhand-Bold", 30 * s, 3 * s, outline, Size(2 * s, -2 * s));
}

// ---- ColoringPager ----

MenuItemSprite* ColoringPager::arrow(bool right, std::function<void()> action) {
    // One picture serves both directions, flipped for the right. The pressed and disabled looks
    // are separate sprites at about half opacity, since a node can have only one parent.
    return MenuItemSprite::create(greyed("coloring_dzan.png", right, 255), greyed("coloring_dzan.png", right, 128),
                                  greyed("coloring_dzan.png", right, 128), [action](Ref*) { action(); });
}

// Builds "1" and the rest, such as "/2", as two labels so that only the number pulses. The second
// is placed by half of each width so that the edges meet: widths of 14 and 22 put its centre 7 +
// 11 = 18 points to the right.
void ColoringPager::addPageLabels(Node* parent, const Vec2& at, const std::string& rest, int z) {
    const float s = sizeScale;
    _pageLabel = Label::createWithSystemFont("1", "1", 28 * s);
    _pageLabel->setPosition(at);
    parent->addChild(_pageLabel, z);
    Label* after = Label::createWithSystemFont(rest, "1", 28 * s);
    after->setPosition(Vec2(at.x + _pageLabel->getContentSize().width / 2 + after->getContentSize().width / 2, at.y));
    parent->addChild(after, z);
}

void ColoringPager::pulse() {
    if (!_pageLabel) return;
    // ScaleBy works from the current scale. Without the stop and the reset, a pulse begun at 1.3
    // would grow to 1.95 and settle back at 1.3 instead of 1.
    _pageLabel->stopAllActions();
    _pageLabel->setScale(1.0f);
    auto* grow = ScaleBy::create(0.15f, 1.5f);
    _pageLabel->runAction(Sequence::create(grow, grow->reverse(), nullptr));
}

void ColoringPager::showFirstPage() {
    _leftItem->setEnabled(false);
    _rightItem->setEnabled(true);
    _pageLabel->setString("1");
    pulse();
}

void ColoringPager::showLastPage(const Vec2&) {
    _leftItem->setEnabled(true);
    _rightItem->setEnabled(false);
    _pageLabel->setString("2");
    pulse();
}

// Keeps arrows and number in step with the offset, whether a drag or an arrow moved the view. The
// container moves left as the pages advance, so offsets are negated: with a 320 point view over
// 640 points of content, offset -320 gives x = 320, the last page, while -100 enables both arrows
// and leaves the number alone. The null checks cover calls that come while the scene is still
// being built, since the delegate is set before the arrows and the label exist.
void ColoringPager::scrollViewDidScroll(ScrollView* view) {
    if (!view || !_leftItem || !_rightItem || !_pageLabel) return;
    const float x = -view->getContentOffset().x;
    const float last = -view->minContainerOffset().x;
    if (x <= 0) {
        showFirstPage();
    } else if (x < last) {
        _leftItem->setEnabled(true);
        _rightItem->setEnabled(true);
    } else {
        showLastPage(view->minContainerOffset());
    }
}

// ---- ColorinCardsScene ----

ColorinCardsScene* ColorinCardsScene::create(const VemiraDraw::Book& book) {
    return engine::createObject<ColorinCardsScene>([&](ColorinCardsScene& popUp) { return popUp.init(book); });
}

bool ColorinCardsScene::init(const VemiraDraw::Book& book) {
    // Must come before init(), which builds the cards, the title and the panel from the stored
    // book.
    _book = book;
    return init();
}

// Rounds up to whole pages: 4 cards give 3 / 4 + 1 = 1, 5 cards give 4 / 4 + 1 = 2, and an empty
// book still gets one page.
int ColorinCardsScene::pageCount() const { return _book.cards.empty() ? 1 : (int(_book.cards.size()) - 1) / 4 + 1; }

// Builds card k, counted from 0, for one of two uses: tagged items go on the real pages and answer
// taps, untagged ones are the preview and have no callback, tag or name. Returns null when the
// thumbnail cannot be loaded; the callers then skip the card and its place stays empty, because
// places depend on k and not on how many items were added.
MenuItemSprite* ColorinCardsScene::createCardItem(int k, bool tagged) {
    const float s = sizeScale;
    const std::string& thumbnail = _book.cards[size_t(k)].thumbnailFile;
    Sprite* shadow = Sprite::create(thumbnail);
    Sprite* pressed = Sprite::create(thumbnail);
    if (!shadow || !pressed) {
        log("coloring cards: no thumbnail %s", thumbnail.c_str());
        return nullptr;
    }
    // A drop shadow: the darkened copy lies one point right of and below the picture it carries.
    shadow->setColor(Color3B(51, 51, 51));
    if (Sprite* picture = Sprite::create(thumbnail)) {
        const Size size = shadow->getContentSize();
        picture->setPosition(Vec2(size.width / 2 - s, size.height / 2 + s));
        shadow->addChild(picture);
    }
    pressed->setColor(Color3B(166, 166, 166));
    MenuItemSprite* item = MenuItemSprite::create(shadow, pressed, tagged ? MenuItem::Callback([this](Ref* sender) { cardSelectedCallback(sender); })
                                                                           : MenuItem::Callback());
    Label* number = Label::createWithSystemFont(std::to_string(k + 1), "Arial Rounded MT Bold", 30 * s);
    number->setColor(kCardNumberColours[bookColour(_book.id)]);
    number->setPosition(Vec2(15 * s, 15 * s));
    item->addChild(number, 1);
    // Centres of the two by two grid, top row first, as y grows upwards. Card k = 5 takes place 1,
    // the top right of its page.
    const Vec2 places[4] = {{64 * s, 192 * s}, {190 * s, 192 * s}, {64 * s, 66 * s}, {190 * s, 66 * s}};
    item->setPosition(places[k % 4]);
    if (tagged) {
        item->setTag(kCardTag + k);
        item->setName("card" + std::to_string(k + 1));
    }
    return item;
}

// Builds everything that zooms inside _container, shows a preview while the zoom runs, then swaps
// in the live scroll view.
bool ColorinCardsScene::init() {
    if (!GZPopLayer::init()) return false;
    setKeypadEnabled(true);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("coloring/ui/common.plist");
    setIsSelfDismiss(false);
    const float s = sizeScale;
    const Size win = Director::getInstance()->getWinSize();
    // Half of the height beyond the 480 point layout. With sizeScale 1 and a window 568 high it is
    // 44, and adding it at the bottom or taking it off at the top keeps the controls centred
    // around the cards.
    const float m = (win.height - 480 * s) / 2;
    const int pages = pageCount();
    const float page = kCardPage * s;

    _container = LayerColor::create(Color4B(0, 0, 0, 0), win.width, win.height);

    _scrollView = ScrollView::create(Size(page, page));
    _scrollView->setContentSize(Size(page * float(pages), page));
    _scrollView->setDirection(ScrollView::Direction::HORIZONTAL);
    _scrollView->setBounceable(false);
    _scrollView->setClippingToBounds(true);
    _scrollView->setDelegate(this);
    _scrollView->setTouchEnabled(false);  // the pop-up hands it every touch
    _scrollView->setPosition(Vec2((win.width - page) / 2, (win.height - page) / 2));
    // Hidden until the zoom ends. The touch handlers test this visibility, so the cards cannot be
    // dragged before then.
    _scrollView->setVisible(false);
    _container->addChild(_scrollView, 0);
    std::vector<Menu*> pageMenus;
    for (int q = 0; q < pages; ++q) {
        Menu* menu = Menu::create();
        menu->setPosition(Vec2(page * float(q), 0));
        _scrollView->addChild(menu);
        pageMenus.push_back(menu);
    }
    _previewMenu = Menu::create();
    // The same origin as the scroll view, so the preview cards lie exactly where the first page's
    // cards appear at the swap.
    _previewMenu->setPosition(_scrollView->getPosition());
    for (int k = 0; k < int(_book.cards.size()); ++k) {
        // Card 6 goes to page 6 / 4 = 1, the second menu.
        if (MenuItemSprite* item = createCardItem(k, true)) pageMenus[size_t(k / 4)]->addChild(item);
        // The preview stands in for the first page while the pop-up zooms; its cards name no card.
        if (k < 4)
            if (MenuItemSprite* preview = createCardItem(k, false)) _previewMenu->addChild(preview);
    }
    _container->addChild(_previewMenu);

    Node* closeNormal = holder("draw_gbbtn.png", 1.2f, {{frame("draw_gbbtn.png"), Vec2()}});
    Node* closePressed = holder("draw_gbbtn.png", 1.0f, {{frame("draw_gbbtn.png"), Vec2()}});
    closePressed->setScale(1.2f);
    auto* close = MenuItemSprite::create(closeNormal, closePressed, [this](Ref* sender) { menuCloseCallback(sender); });
    close->setAnchorPoint(Vec2(0.5f, 0.5f));
    close->setPosition(Vec2(278 * s, win.height - 84 * s - m));
    close->setName("closeCards");
    Sprite* bookTitle = createBookTitle(bookColour(_book.id), _book.name);
    // An empty node stands in when the title could not be made, so the menu still gets its item.
    auto* titleItem = MenuItemSprite::create(bookTitle ? static_cast<Node*>(bookTitle) : Node::create(), nullptr, MenuItem::Callback());
    titleItem->setEnabled(false);
    titleItem->setPosition(Vec2(win.width / 2, win.height - 96 * s - m));
    _leftItem = arrow(false, [this] { leftBtnCallback(nullptr); });
    _leftItem->setPosition(Vec2(win.width / 2 - 86 * s, 75 * s + m));
    _leftItem->setEnabled(false);
    _rightItem = arrow(true, [this] { rightBtnCallback(nullptr); });
    // The mirror image of the left arrow about the window's centre: at width 320 and sizeScale 1
    // they stand at 74 and 246.
    _rightItem->setPosition(Vec2(win.width - (win.width / 2 - 86 * s), 75 * s + m));
    // A book of a single page starts with both arrows disabled.
    _rightItem->setEnabled(pages > 1);
    Menu* menu = Menu::create({close, titleItem, _leftItem, _rightItem});
    menu->setPosition(Vec2::ZERO);
    // Lies between the panel at -2 and the scroll view at 0.
    _container->addChild(menu, -1);

    addPageLabels(_container, Vec2(win.width / 2 - 15 * s, 75 * s + m), "/" + std::to_string(pages), 0);

    // The dimming layer belongs to the pop-up and not to _container, so it covers the window at
    // full size while the container zooms.
    addChild(LayerColor::create(Color4B(0, 0, 0, 128), win.width, win.height), -2);
    // The panel files are numbered from 1: book id 8 has colour index 1 and takes
    // coloring_sbg2.png.
    const std::string panel = "coloring/ui/coloring_sbg" + std::to_string(bookColour(_book.id) + 1) + ".png";
    if (Sprite* background = Sprite::create(panel)) {
        background->setPosition(Vec2(win.width / 2, win.height / 2 - 13 * s));
        _container->addChild(background, -2);
    }
    addChild(_container);

    // The steps multiply: 0.1 * 12 = 1.2, then * 0.75 = 0.9, then * 1.1111112 = 1. A change to one
    // factor must be made up for in another, or the pop-up will not rest at full size.
    _container->setScale(0.1f);
    _container->runAction(Sequence::create(
        EaseSineIn::create(Sequence::create(ScaleBy::create(0.1f, 12.0f), ScaleBy::create(0.2f, 0.75f), ScaleBy::create(0.25f, 1.1111112f), nullptr)),
        CallFunc::create([this] {
            // The preview goes in the same step that shows the real page, so the two sets of cards
            // do not overlap on screen.
            if (_previewMenu) _previewMenu->removeFromParent();
            _previewMenu = nullptr;
            _scrollView->setVisible(true);
        }),
        nullptr));
    return true;
}

// The scroll view's own touch handling is off, so each event is passed to it by hand and then to
// the pop-up base. The base's answer is the one returned, so it decides whether the touch is
// claimed.
bool ColorinCardsScene::onTouchBegan(Touch* touch, Event* event) {
    if (_scrollView->isVisible()) _scrollView->onTouchBegan(touch, event);
    return GZPopLayer::onTouchBegan(touch, event);
}
void ColorinCardsScene::onTouchMoved(Touch* touch, Event* event) {
    if (_scrollView->isVisible()) _scrollView->onTouchMoved(touch, event);
    GZPopLayer::onTouchMoved(touch, event);
}
void ColorinCardsScene::onTouchEnded(Touch* touch, Event* event) {
    if (_scrollView->isVisible()) _scrollView->onTouchEnded(touch, event);
    GZPopLayer::onTouchEnded(touch, event);
}
// The scroll view has to hear of a cancelled touch as well, or it would go on tracking a drag that
// has ended.
void ColorinCardsScene::onTouchCancelled(Touch* touch, Event* event) {
    if (_scrollView->isVisible()) _scrollView->onTouchCancelled(touch, event);
    GZPopLayer::onTouchCancelled(touch, event);
}

// Sets the arrows at once, ahead of the animated scroll; scrollViewDidScroll() then updates them,
// and the page number, as the offset changes.
void ColorinCardsScene::leftBtnCallback(Ref*) {
    _leftItem->setEnabled(false);
    _rightItem->setEnabled(true);
    _scrollView->setContentOffset(Vec2::ZERO, true);
}

void ColorinCardsScene::rightBtnCallback(Ref*) {
    _leftItem->setEnabled(true);
    _rightItem->setEnabled(false);
    // Negative because the container moves left to show the page on the right: with sizeScale 1
    // the target is -256.
    _scrollView->setContentOffset(Vec2(-kCardPage * sizeScale, 0), true);
}

void ColorinCardsScene::cardSelectedCallback(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    // Undoes the tag given in createCardItem(). A sender that is no node gives -1 and is turned
    // away below.
    const int k = item ? item->getTag() - kCardTag : -1;
    if (k < 0 || size_t(k) >= _book.cards.size()) return;  // a preview card, or no card
    // Has to come first, because the next scene is built on the spot as an argument of the call
    // below.
    BXLoadingIndicator::showLoadingIndicator();
    Director::getInstance()->replaceScene(TransitionSlideInR::create(0.25f, ColorinFillScene::scene(_book.cards[size_t(k)])));
}

// Shrinks the pop-up, reports to its close target and then removes it. The _closing flag makes
// further taps do nothing, so the target is told once.
void ColorinCardsScene::menuCloseCallback(Ref*) {
    if (_closing) return;
    _closing = true;
    _scrollView->setVisible(false);
    // The callback captures this reference, which keeps the pop-up alive until the shrinking is
    // over, even if its parent lets go of it sooner.
    RefPtr<ColorinCardsScene> self(this);
    _container->runAction(Sequence::create(ScaleBy::create(kCloseSeconds, 0.1f), CallFunc::create([self] {
                                               // Called before the removal, so the target receives
                                               // a pop-up that is still in the tree. Without a
                                               // target or a selector the pop-up just goes away.
                                               if (self->_closeTarget && self->_closeSelector) (self->_closeTarget->*self->_closeSelector)(self.get());
                                               self->removeFromParent();
                                           }),
                                           nullptr));
}

// ---- ColorinBooksScene ----

Scene* ColorinBooksScene::scene() {
    Scene* scene = Scene::create();
    // If the layer cannot be made, the caller gets an empty scene and not null.
    if (ColorinBooksScene* layer = create()) scene->addChild(layer);
    return scene;
}

bool ColorinBooksScene::init() {
    if (!LXIAPScene::init()) return false;
    setKeypadEnabled(true);
    // Must precede the three building steps, which all take the window size from getContentSize().
    setContentSize(Director::getInstance()->getWinSize());
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("coloring/ui/colorin_books.plist");
    initBackgournd();
    initBookScrollView();
    initMenu();
    // Hidden only once the shelf is fully built.
    BXLoadingIndicator::hideLoadingIndicator();
    return true;
}

void ColorinBooksScene::onEnter() {
    LXIAPScene::onEnter();
    // Placed in onEnter() and not in init(), so it runs on every entry of the scene and not just
    // when it is made.
    BXAD::showAD(false, true, 0);
}

void ColorinBooksScene::initBackgournd() {
    const Size win = getContentSize();
    if (Sprite* background = Sprite::create("coloring/ui/coloring_bg.png")) {
        background->setPosition(Vec2(win.width / 2, win.height / 2));
        // Fits the picture to the window's width: one 640 wide in a 320 window is scaled by 0.5.
        // The check avoids dividing by a zero width.
        if (background->getContentSize().width > 0) background->setScale(win.width / background->getContentSize().width);
        addChild(background, -2);
    }
}

void ColorinBooksScene::initBookScrollView() {
    const float s = sizeScale;
    const Size win = getContentSize();
    _scrollView = ScrollView::create(win);
    // Two windows wide, which gives room for eight covers at four a page and matches the "/2"
    // beside the page number.
    _scrollView->setContentSize(Size(win.width * 2, win.height));
    _scrollView->setDirection(ScrollView::Direction::HORIZONTAL);
    _scrollView->setBounceable(false);
    _scrollView->setDelegate(this);
    addChild(_scrollView, -1);
    // A third of the height beyond the 480 point layout: 0 in a window 480 high, about 29 in one
    // 568 high, at sizeScale 1.
    const float gap = (win.height - 480 * s) / 3;
    const Vec2 places[4] = {{win.width / 2 - 71 * s, win.height - 164 * s - gap},
                            {win.width / 2 + 81 * s, win.height - 164 * s - gap},
                            {win.width / 2 - 71 * s, win.height - 350 * s - gap},
                            {win.width / 2 + 81 * s, win.height - 350 * s - gap}};
    const auto& books = resources()->getBooks();
    Menu* page = nullptr;
    for (int p = 0; p < int(books.size()); ++p) {
        // Every fourth book starts a new menu one window further right: book 5, counted from 0,
        // lies on the menu at floor(5 / 4) = 1 window width.
        if (p % 4 == 0) {
            page = Menu::create();
            page->setPosition(Vec2(win.width * std::floor(float(p) / 4), 0));
            _scrollView->addChild(page);
        }
        // Called twice per book, because the normal and pressed looks need nodes of their own. The
        // pressed look moves ribbon and name down by 2 points through dy. A missing cover gives an
        // empty node, so the book keeps its item and its place.
        auto look = [&](float dy) -> Node* {
            Sprite* cover = Sprite::create(books[size_t(p)].coverFile);
            if (!cover) return Node::create();
            if (Sprite* ribbon = Sprite::create("coloring/ui/coloring_tus" + std::to_string(p % 6 + 1) + ".png")) {
                ribbon->setPosition(Vec2(35 * s, 53 * s + dy));
                cover->addChild(ribbon);
            }
            // Colours here follow the place on the shelf, while the pop-up goes by the book's id;
            // the two agree as long as ids run from 1 in shelf order.
            if (Sprite* name = createBookTitle(p % 6, books[size_t(p)].name)) {
                name->setPosition(Vec2(36 * s, -10 * s + dy));
                cover->addChild(name);
            }
            return cover;
        };
        Node* pressed = look(-2);
        pressed->setScale(1.1f);
        auto* item = MenuItemSprite::create(look(0), pressed, [this](Ref* sender) { bookSelectedCallback(sender); });
        // Tags start at 1, so that 0 can mean "no book" in bookSelectedCallback().
        item->setTag(p + 1);
        item->setName("book" + std::to_string(p + 1));
        item->setPosition(places[p % 4]);
        page->addChild(item);
    }
}

void ColorinBooksScene::initMenu() {
    const float s = sizeScale;
    const Size win = getContentSize();
    _leftItem = arrow(false, [this] { leftBtnCallback(nullptr); });
    _leftItem->setPosition(Vec2(44 * s, 25 * s));
    // The shelf opens on its first page, so there is nothing to the left yet.
    _leftItem->setEnabled(false);
    _rightItem = arrow(true, [this] { rightBtnCallback(nullptr); });
    _rightItem->setPosition(Vec2(win.width - 44 * s, 25 * s));
    Node* closeNormal = holder("draw_fh.png", 1.2f, {{frame("draw_fh.png"), Vec2()}});
    Node* closePressed = holder("draw_fh.png", 1.0f, {{frame("draw_fh.png"), Vec2()}});
    closePressed->setScale(1.2f);
    _closeItem = MenuItemSprite::create(closeNormal, closePressed, [this](Ref* sender) { menuCloseCallback(sender); });
    _closeItem->setAnchorPoint(Vec2(0.5f, 0.5f));
    _closeItem->setPosition(Vec2(43 * s, win.height - 38 * s));
    _closeItem->setName("closeShelf");
    Menu* menu = Menu::create({_leftItem, _rightItem, _closeItem});
    menu->setPosition(Vec2::ZERO);
    // Above the scroll view at -1 and the background at -2, so covers pass beneath the buttons.
    addChild(menu, 0);
    addPageLabels(this, Vec2(win.width / 2 - 15 * s, 23 * s), "/2", 0);
    if (Sprite* heading = title("Coloring", "SnellRoundhand-Bold", 40 * s, 3 * s, Color3B(235, 63, 63), Size(2 * s, -2 * s))) {
        heading->setAnchorPoint(Vec2(0.5f, 0.5f));
        heading->setPosition(Vec2(win.width / 2 + 8 * s, win.height - 45 * s));
        addChild(heading, 0);
    }
}

void ColorinBooksScene::leftBtnCallback(Ref*) {
    _leftItem->setEnabled(false);
    _rightItem->setEnabled(true);
    _scrollView->setContentOffset(Vec2::ZERO, true);
}

void ColorinBooksScene::rightBtnCallback(Ref*) {
    _leftItem->setEnabled(true);
    _rightItem->setEnabled(false);
    // One window width is also the furthest the view can scroll, so the end of the move is
    // reported as the last page.
    _scrollView->setContentOffset(Vec2(-getContentSize().width, 0), true);
}

// Opens the cards of the tapped book. The bounds check turns away tag 0 and tags past the list,
// and a set _cardsScene means a pop-up is already open, so a second tap cannot stack another on
// it.
void ColorinBooksScene::bookSelectedCallback(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    const auto& books = resources()->getBooks();
    const int tag = item ? item->getTag() : 0;
    if (tag < 1 || size_t(tag) > books.size() || _cardsScene) return;
    _selectedTag = tag;
    ColorinCardsScene* popUp = ColorinCardsScene::create(books[size_t(tag - 1)]);
    // _cardsScene is still null here, so after a failure the next tap can try again.
    if (!popUp) return;
    addChild(popUp, 1);
    popUp->setCloseTarget(this);
    // Without this callback _cardsScene would stay set after the pop-up closed, and no other book
    // could be opened.
    popUp->setCloseSelector(gzPopLayerSelector(&ColorinBooksScene::backFromCardsScene));
    _cardsScene = popUp;
}

// Clears only the pointer; the pop-up takes itself out of the tree right after this call.
void ColorinBooksScene::backFromCardsScene(GZPopLayer*) { _cardsScene = nullptr; }

// The flag lets one tap through, so the delayed step is scheduled once and a single scene is
// popped.
void ColorinBooksScene::menuCloseCallback(Ref*) {
    if (_closing) return;
    _closing = true;
    scheduleOnce([this](float dt) { menuCloseCallback2(dt); }, kCloseDelay, "menuCloseCallback2");
}

void ColorinBooksScene::menuCloseCallback2(float) {
    BXSpread::flurryLogEventForApp("coloring_book_end", false);
    // Returns to the scene below this one on the director's stack, so the shelf has to be opened
    // with pushScene().
    Director::getInstance()->popScene();
}
