/*
 * Builds the coloring scene's pickers from menu items with a normal and a pressed look, and keeps
 * one choice in each of them shown pressed. An item's tag is a fixed base plus the colour or stamp
 * index it stands for, so a tap is turned back into an index by subtraction and handed to the
 * owner through report(). The two bars share one flow: choose() updates the recent list, refresh()
 * redraws the slots from it, and highlight() moves the pressed look. Tags, pictures and list
 * therefore have to change together. The larger board keeps a fixed grid instead, and slides
 * between a resting, an open and a hidden position.
 */
#include "RestPlace/ColoringBoards.h"

#include <algorithm>

#include "App/GameApplication.h"
#include "RestPlace/ColoringLooks.h"
#include "RestPlace/RefHelpers.h"
#include "RestPlace/ResourcesLoader.h"
#include "engine/core/ActionEase.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

using namespace engine;
using engine::ext::Menu;
using engine::ext::MenuItem;
using engine::ext::MenuItemSprite;
using VemiraDraw::assignRetained;
using VemiraDraw::ResourcesLoader;
using namespace VemiraDraw::looks;

namespace {

// Seconds for one leg of a slide, about 0.133. Opening takes three legs, so 0.4 s; closing,
// showing and hiding take one.
constexpr float kStep = 2.0f / 15.0f;

ResourcesLoader* resources() { return qp::Singleton<ResourcesLoader>::getInstance(); }

// A stamp picture scaled so that its width is `width`, tagged.
Sprite* stampPicture(int index, float width, int tag) {
    const auto& stamps = resources()->getStampFiles();
    // An index outside the stamp list gives null instead of a sprite, so callers have to test the
    // result before they place it.
    if (index < 0 || size_t(index) >= stamps.size()) return nullptr;
    Sprite* stamp = frame(stamps[size_t(index)].fileName.c_str());
    if (!stamp) return nullptr;
    // One factor scales both axes, so the height follows in proportion: a picture 200 wide asked
    // for at 50 gets scale 0.25. The test avoids dividing by a zero width.
    if (stamp->getContentSize().width > 0) stamp->setScale(width / stamp->getContentSize().width);
    stamp->setTag(tag);
    return stamp;
}

float widthOf(const char* name) {
    // The sprite is made just to be measured; the RefPtr lets go of it on return. A missing
    // picture counts as width 0.
    RefPtr<Sprite> s(frame(name));
    return s ? s->getContentSize().width : 0;
}

// The board's background picture at its centre, and the board as large as it.
bool addBackground(Layer* board, const char* file) {
    Sprite* bg = Sprite::create(file);
    if (!bg) {
        log("coloring board: no background %s", file);
        return false;
    }
    // The board takes its size from the picture here, and the init methods read getContentSize()
    // for their layout, so this has to run before they place anything.
    board->setContentSize(bg->getContentSize());
    bg->setPosition(Vec2(bg->getContentSize().width / 2, bg->getContentSize().height / 2));
    // The menus are added at -998, one step above this, so they draw over the background.
    board->addChild(bg, -999);
    return true;
}

void report(Ref* target, SEL_DrawMenuHandler selector, int index) {
    // The index travels in an Integer because the selector takes a Ref. Without a target or a
    // selector the choice is simply not reported. The boards keep the target as a plain pointer,
    // so it has to outlive them.
    if (target && selector) (target->*selector)(Integer::create(index));
}

}  // namespace

// ---- VDChangeColorMenuItem ----

VDChangeColorMenuItem* VDChangeColorMenuItem::create(Sprite* normalPart, Sprite* pressedPart, MenuItemSprite* item) {
    // This form leaves the two image pointers null, so setColor() works on it while setStamp()
    // finds nothing to draw on. The sprites and the item are kept as plain pointers; the wrapper
    // must not be used after they are gone.
    auto* w = new VDChangeColorMenuItem();
    w->_normalPart = normalPart;
    w->_pressedPart = pressedPart;
    w->_item = item;
    w->autorelease();
    return w;
}

VDChangeColorMenuItem* VDChangeColorMenuItem::create(Node* normalImage, Node* pressedImage, MenuItemSprite* item, int tag) {
    // The counterpart for stamps: the tinted parts stay null, so setColor() has no effect. The tag
    // must be the one the stamp pictures already carry, or the first setStamp() will not find them
    // to remove.
    auto* w = new VDChangeColorMenuItem();
    w->_normalImage = normalImage;
    w->_pressedImage = pressedImage;
    w->_item = item;
    w->_stampTag = tag;
    w->autorelease();
    return w;
}

void VDChangeColorMenuItem::setColor(const Color3B& color) {
    if (_normalPart) _normalPart->setColor(color);
    if (_pressedPart) _pressedPart->setColor(color);
}

// Replaces the stamp on both looks, sized from each look's own width. With a width of 80 and
// sizeScale 1 the normal stamp is 75 wide and the pressed one 84, so the stamp grows when pressed.
// An index without a picture leaves that look with no stamp.
void VDChangeColorMenuItem::setStamp(int a, int b, int tag) {
    const float s = sizeScale;
    // The old stamps go first, found by the tag of the previous call. The boards pass the same tag
    // each time, so after adding, a removal by tag could no longer tell old from new.
    for (Node* image : {_normalImage, _pressedImage})
        if (image) image->removeChildByTag(_stampTag);
    if (_normalImage) {
        const Size size = _normalImage->getContentSize();
        if (Sprite* stamp = stampPicture(a, size.width - 5 * s, tag)) {
            stamp->setPosition(Vec2(size.width / 2, size.height / 2));
            _normalImage->addChild(stamp);
        }
    }
    if (_pressedImage) {
        const Size size = _pressedImage->getContentSize();
        if (Sprite* stamp = stampPicture(b, size.width + 4 * s, tag)) {
            stamp->setPosition(Vec2(size.width / 2, size.height / 2));
            _pressedImage->addChild(stamp);
        }
    }
    // Stored last, because the removal above still needed the previous tag.
    _stampTag = tag;
}

void VDChangeColorMenuItem::selected() {
    if (_item) _item->selected();
}
void VDChangeColorMenuItem::unselected() {
    if (_item) _item->unselected();
}
void VDChangeColorMenuItem::setItemTag(int tag) {
    // The item's tag is what itemPressed() decodes, so it has to be set whenever the slot shows
    // another colour or stamp.
    if (_item) _item->setTag(tag);
}
void VDChangeColorMenuItem::setVisible(bool visible) {
    if (_item) _item->setVisible(visible);
}
bool VDChangeColorMenuItem::isVisible() const { return _item && _item->isVisible(); }

// ---- ColoringRecentList ----

int ColoringRecentList::positionOf(int index) const {
    auto it = std::find(_entries.begin(), _entries.end(), index);
    return it == _entries.end() ? -1 : int(it - _entries.begin());
}

// Starting from {7, 3, 10, 13, 15}, bringing in 20 gives {20, 7, 3, 10, 13} and 15 drops out. An
// index already listed changes nothing, not even the order, so the entries stay distinct.
bool ColoringRecentList::bringIn(int index) {
    if (positionOf(index) >= 0) return false;
    // Source and destination overlap by one place to the right, so the copy has to run from the
    // back; a forward copy could spread the first entry over the others.
    std::copy_backward(_entries.begin(), _entries.end() - 1, _entries.end());
    _entries[0] = index;
    return true;
}

// ---- ColoringRecentBar ----

bool ColoringRecentBar::initBar(Ref* target, SEL_DrawMenuHandler selector, const char* background) {
    // Runs before the items exist, so it must not highlight or refresh anything. The derived
    // classes build their items after it and then select position 0.
    if (!Layer::init() || !addBackground(this, background)) return false;
    _target = target;
    _selector = selector;
    return true;
}

// Selects an index from code, without calling the owner. With {0, 1, 2, 3, 4}, choosing 3 just
// highlights position 3, while choosing 9 makes the list {9, 0, 1, 2, 3} and highlights position
// 0.
void ColoringRecentBar::choose(int index) {
    const int position = _recent.positionOf(index);
    if (position >= 0) {
        highlight(position);
        return;
    }
    _recent.bringIn(index);
    // Every entry moved by one place, so each slot has to be redrawn and retagged, not just the
    // first. The list must be updated before this, since refresh() reads it.
    for (int k = 0; k < ColoringRecentList::kCount; ++k) refresh(k);
    highlight(0);
}

void ColoringRecentBar::itemPressed(Ref* sender) {
    auto* item = dynamic_cast<MenuItemSprite*>(sender);
    if (!item) return;
    // The tag gives an index, not a position: in the colour bar's starting list, tag 110 means
    // colour 10, which sits at position 2.
    const int index = item->getTag() - kItemTag;
    const int position = _recent.positionOf(index);
    if (position >= 0) highlight(position);
    // Reported after the highlight, so an owner that asks for getCurSelectedIndex() in its
    // callback gets the new position.
    report(_target, _selector, index);
}

// ---- ColoringColorSelectBoard ----

ColoringColorSelectBoard* ColoringColorSelectBoard::create(Ref* target, SEL_DrawMenuHandler selector, ColorSelectBoardType type) {
    return VemiraDraw::createInitialised<ColoringColorSelectBoard>(&ColoringColorSelectBoard::initWithTarget, target, selector, type);
}

// Builds the tabs first, then the 24 cells, then selects a cell and puts the board in its resting
// place. Any failure of the layer or the background ends it before the fields are set.
bool ColoringColorSelectBoard::initWithTarget(Ref* target, SEL_DrawMenuHandler selector, ColorSelectBoardType type) {
    if (!Layer::init() || !addBackground(this, kBackground)) return false;
    _target = target;
    _selector = selector;
    _type = type;
    const float s = sizeScale;
    const Size board = getContentSize();
    const char* icon = type == ColorSelectBoardTypeColor ? "coloring_ysic.png" : "coloring_gdic.png";
    // Makes one of the two tab items. The lambda uses the locals by reference while this method
    // runs, but the item's callback copies the action, because it is called long after.
    auto tab = [&](const char* picture, float iconDy, std::function<void()> action) {
        Node* normal = holder(picture, 1.2f, {{frame(picture), Vec2()}, {frame(icon), Vec2(0, iconDy)}});
        Node* pressed = holder(picture, 1.0f, {{frame(picture), Vec2()}, {frame(icon), Vec2(0, iconDy)}});
        pressed->setScale(1.2f);
        auto* item = MenuItemSprite::create(normal, pressed, [action](Ref*) { action(); });
        const Size open = normal->getContentSize();
        item->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The menu sits at the board's centre, so positions count from there. This puts the tab at
        // the left edge with its top 2 * s above the board: for a board of 600 by 400, a tab of
        // 100 by 60 and s = 1 it is (-250, 172).
        item->setPosition(Vec2(open.width / 2 - board.width / 2, board.height / 2 - open.height / 2 + 2 * s));
        return item;
    };
    _openItem = tab("coloring_sqic.png", -10 * s, [this] { openWithAnim(); });
    _closeItem = tab("coloring_sqxic.png", 10 * s, [this] { closeWithAnim(); });
    // The board starts at rest, so just the opening tab shows. openWithAnim() and closeWithAnim()
    // swap the two, which keeps one of them visible at a time.
    _closeItem->setVisible(false);
    Menu* tabs = Menu::create({_openItem, _closeItem});
    tabs->setPosition(Vec2(board.width / 2, board.height / 2));
    addChild(tabs, -998);

    _gridMenu = Menu::create();
    _gridMenu->setPosition(Vec2(board.width / 2, board.height / 2));
    const Color3B stampBack(112, 90, 0);
    const float cell = widthOf("coloring_tss.png");
    for (int i = 0; i < 24; ++i) {
        // Colour cells are tinted with the used colour of the same index; stamp cells share one
        // backing colour.
        const Color3B back = type == ColorSelectBoardTypeColor ? resources()->getUsedColorAtIndex(i) : stampBack;
        const bool stamps = type == ColorSelectBoardTypeStamp;
        Node* normal = holder("coloring_tss.png", 1.0f,
                              {{tinted(frame("coloring_tsy.png"), back), Vec2(), -1}, {frame("coloring_tss.png"), Vec2(), -1},
                               {stamps ? stampPicture(i, cell - 5 * s, 0) : nullptr, Vec2(), 0}});
        // The pressed look has a wider stamp and one more picture at z 1, above the stamp at 0 and
        // the cell pictures at -1.
        Node* pressed = holder("coloring_tss.png", 1.0f,
                               {{tinted(frame("coloring_tsy.png"), back), Vec2(), -1}, {frame("coloring_tss.png"), Vec2(), -1},
                                {stamps ? stampPicture(i, cell, 0) : nullptr, Vec2(), 0}, {frame("coloring_xxzg.png"), Vec2(), 1}});
        auto* item = MenuItemSprite::create(normal, pressed, [this](Ref* sender) { itemPressed(sender); });
        const Size size = normal->getContentSize();
        item->setAnchorPoint(Vec2(0, 1));
        // Six cells to a row, placed by their top left corner with a gap of 1. Cell 8 is column 2,
        // row 1: for a board of 600 by 400, cells of 90 and s = 1 that is (-117, 33). i / 6 must
        // stay an integer division, or the rows would slant.
        item->setPosition(Vec2(-board.width / 2 + s + (size.width + 1) * float(i % 6),
                               board.height / 2 - 76 * s - (size.height + 1) * float(i / 6)));
        item->setTag(kGridTag + i);
        _gridMenu->addChild(item);
    }
    addChild(_gridMenu, -998);
    // Needs the grid filled, since it finds the cell by tag. Colour 7 and stamp 0 are also the
    // first entries the two recent bars start with, so the pickers agree at the start.
    setCurColor(type == ColorSelectBoardTypeColor ? 7 : 0);
    setPosition(Vec2(0, 61 * s - board.height));
    return true;
}

Vec2 ColoringColorSelectBoard::restingPosition() const {
    const float w = Director::getInstance()->getWinSize().width;
    // Centred across the window, with the top 61 * sizeScale of the board above y = 0: at scale 1,
    // a board 400 high rests at y = -339.
    return Vec2((w - getContentSize().width) / 2, 61 * sizeScale - getContentSize().height);
}

int ColoringColorSelectBoard::getCurIndex() const { return _currentItem ? _currentItem->getTag() - kGridTag : -1; }

void ColoringColorSelectBoard::setCurColor(int index) {
    auto* item = dynamic_cast<MenuItemSprite*>(_gridMenu->getChildByTag(kGridTag + index));
    // An index with no cell keeps the current choice.
    if (!item) return;
    // Unselect before select: when the index is the current one, the other order would leave the
    // cell looking unpressed.
    if (_currentItem) _currentItem->unselected();
    _currentItem = item;
    item->selected();
}

void ColoringColorSelectBoard::itemPressed(Ref* sender) {
    auto* item = dynamic_cast<MenuItemSprite*>(sender);
    if (!item) return;
    if (_currentItem && _currentItem != item) _currentItem->unselected();
    _currentItem = item;
    item->selected();
    // The slide starts before the owner is told, so an owner that hides or opens the board in its
    // callback replaces this slide instead of being overridden by it.
    closeWithAnim();
    report(_target, _selector, item->getTag() - kGridTag);
}

void ColoringColorSelectBoard::openWithAnim() {
    _closeItem->setVisible(true);
    _openItem->setVisible(false);
    const float x = (Director::getInstance()->getWinSize().width - getContentSize().width) / 2;
    stopAllActions();
    // Two sequences run side by side. The position overshoots to y = 10, dips to -5 and settles at
    // 0, while the height stretches to 1.1 and returns to 1 in the second leg; the third scale
    // step changes nothing and just fills the time.
    runAction(Spawn::create(
        Sequence::create(EaseIn::create(ScaleTo::create(kStep, 1.0f, 1.1f), 1.5f), ScaleTo::create(kStep, 1.0f, 1.0f),
                         EaseOut::create(ScaleTo::create(kStep, 1.0f, 1.0f), 1.5f)),
        Sequence::create(EaseIn::create(MoveTo::create(kStep, Vec2(x, 10)), 1.5f), MoveTo::create(kStep, Vec2(x, -5)),
                         EaseOut::create(MoveTo::create(kStep, Vec2(x, 0)), 1.5f))));
}

void ColoringColorSelectBoard::closeWithAnim() {
    _closeItem->setVisible(false);
    _openItem->setVisible(true);
    showWithAnim();
}

void ColoringColorSelectBoard::showWithAnim() {
    stopAllActions();
    // Stopping the opening midway can leave the board stretched in height, so the scale is put
    // back before the slide. The move starts from wherever the board is, open or hidden.
    setScale(1.0f);
    runAction(EaseInOut::create(MoveTo::create(kStep, restingPosition()), 1.8f));
}

void ColoringColorSelectBoard::hideWithAnim() {
    const float x = (Director::getInstance()->getWinSize().width - getContentSize().width) / 2;
    stopAllActions();
    // One full board height below y = 0, which is 61 * sizeScale lower than the resting place. The
    // tabs keep their visibility, so showWithAnim() brings the board back from here.
    runAction(EaseInOut::create(MoveTo::create(kStep, Vec2(x, -getContentSize().height)), 1.8f));
}

// ---- ColoringComStampBoard ----

ColoringComStampBoard* ColoringComStampBoard::create(Ref* target, SEL_DrawMenuHandler selector) {
    return VemiraDraw::createInitialised<ColoringComStampBoard>(&ColoringComStampBoard::initWithTarget, target, selector);
}

ColoringComStampBoard::~ColoringComStampBoard() {
    // Looping by reference lets each array slot itself be cleared as its retained wrapper is given
    // up.
    for (auto*& w : _wrappers) assignRetained(w, static_cast<VDChangeColorMenuItem*>(nullptr));
}

bool ColoringComStampBoard::initWithTarget(Ref* target, SEL_DrawMenuHandler selector) {
    if (!initBar(target, selector, kBackground)) return false;
    const float s = sizeScale;
    const Size board = getContentSize();
    const float cell = widthOf("coloring_tss.png");
    const Color3B back(103, 135, 8);
    std::vector<MenuItem*> items;
    for (int k = 0; k < ColoringRecentList::kCount; ++k) {
        const int stamp = _recent.at(k);
        // The stamps carry tag 1000, the same as passed to the wrapper below and used in
        // setComStamp(); all of these must match, or old stamps would stay under new ones.
        Node* normal = holder("coloring_tss.png", 1.0f,
                              {{tinted(frame("coloring_tsy.png"), back), Vec2()}, {frame("coloring_tss.png"), Vec2()},
                               {stampPicture(stamp, cell - 5 * s, 1000), Vec2()}});
        Node* pressed = holder("coloring_tss.png", 1.0f,
                               {{tinted(frame("coloring_tsy.png"), back), Vec2(), -1}, {frame("coloring_tss.png"), Vec2(), -1},
                                {stampPicture(stamp, cell + 4, 1000), Vec2(), 0}, {frame("coloring_xxzg.png"), Vec2(), 1}});
        auto* item = MenuItemSprite::create(normal, pressed, [this](Ref* sender) { itemPressed(sender); });
        item->setTag(kItemTag + stamp);
        // The wrapper comes back autoreleased and the menu knows nothing of it, so the array has
        // to hold a reference of its own.
        assignRetained(_wrappers[size_t(k)], VDChangeColorMenuItem::create(normal, pressed, item, 1000));
        items.push_back(item);
    }
    Menu* menu = Menu::createWithArray(items);
    menu->alignItemsHorizontallyWithPadding(1);
    menu->setContentSize(Size(board.width - 55 * s, board.height));
    menu->setPosition(Vec2(board.width / 2 + 26 * s, board.height / 2 - 2 * s));
    addChild(menu, -998);
    // Has to come after the loop, because it uses the wrapper at position 0.
    reselectStamp(0);
    return true;
}

void ColoringComStampBoard::reselectStamp(int position) {
    if (position < 0 || position >= ColoringRecentList::kCount) return;
    // The old slot is released first, so choosing the same position again still ends with it
    // pressed.
    if (_currentWrapper) _currentWrapper->unselected();
    _currentWrapper = _wrappers[size_t(position)];
    _currentWrapper->selected();
    _selectedPosition = position;
}

void ColoringComStampBoard::setComStamp(int position) {
    if (position < 0 || position >= ColoringRecentList::kCount) return;
    const int stamp = _recent.at(position);
    _wrappers[size_t(position)]->setStamp(stamp, stamp, 1000);
    // Picture and tag change together; with the picture alone, a tap would report the stamp shown
    // before. After stamp 9 comes in, slot 0 has tag 109.
    _wrappers[size_t(position)]->setItemTag(kItemTag + stamp);
}

// ---- ColoringCommonColorBoard ----

ColoringCommonColorBoard* ColoringCommonColorBoard::create(Ref* target, SEL_DrawMenuHandler selector) {
    return VemiraDraw::createInitialised<ColoringCommonColorBoard>(&ColoringCommonColorBoard::initWithTarget, target, selector);
}

ColoringCommonColorBoard::~ColoringCommonColorBoard() {
    for (auto* row : {&_crayons, &_cans})
        for (auto*& w : *row) assignRetained(w, static_cast<VDChangeColorMenuItem*>(nullptr));
}

bool ColoringCommonColorBoard::initWithTarget(Ref* target, SEL_DrawMenuHandler selector) {
    if (!initBar(target, selector, kBackground)) return false;
    const float s = sizeScale;
    const Size board = getContentSize();
    struct Row {
        const char* part;      // the tinted picture
        const char* outline;   // the picture over it, and the item's size
        float normalDy, pressedDy, padding, y;
        std::array<VDChangeColorMenuItem*, ColoringRecentList::kCount>* wrappers;
        Menu** menu;
    };
    // The crayon row starts in view at half the board's height, the can row the same distance
    // below the board's bottom edge. The pressed offsets are 10 * s higher than the normal ones,
    // so a chosen crayon or can stands out of its row.
    const Row rows[] = {
        {"coloring_lbd.png", "coloring_lb.png", -30 * s, -20 * s, 20 * s, board.height / 2, &_crayons, &_crayonMenu},
        {"coloring_suys.png", "coloring_suyd.png", -22 * s, -12 * s, 14 * s, -board.height / 2, &_cans, &_canMenu},
    };
    for (const Row& row : rows) {
        std::vector<MenuItem*> items;
        for (int k = 0; k < ColoringRecentList::kCount; ++k) {
            // Both rows read the same list, so position k is the same colour as a crayon and as a
            // can.
            const int colorIndex = _recent.at(k);
            const Color3B c = resources()->getUsedColorAtIndex(colorIndex);
            // Each look needs its own tinted sprite, as a node has one parent. Both are handed to
            // the wrapper so that a later setColor() reaches them and leaves the outline untinted.
            Sprite* normalPart = tinted(frame(row.part), c);
            Sprite* pressedPart = tinted(frame(row.part), c);
            Node* normal = holder(row.outline, 1.0f, {{normalPart, Vec2(0, row.normalDy)}, {frame(row.outline), Vec2(0, row.normalDy)}});
            Node* pressed = holder(row.outline, 1.0f,
                                   {{pressedPart, Vec2(0, row.pressedDy)}, {frame(row.outline), Vec2(0, row.pressedDy)},
                                    {frame("coloring_xxzg.png"), Vec2(10 * s, -3 * s)}});
            auto* item = MenuItemSprite::create(normal, pressed, [this](Ref* sender) { itemPressed(sender); });
            item->setTag(kItemTag + colorIndex);
            assignRetained((*row.wrappers)[size_t(k)], VDChangeColorMenuItem::create(normalPart, pressedPart, item));
            items.push_back(item);
        }
        Menu* menu = Menu::createWithArray(items);
        menu->alignItemsHorizontallyWithPadding(row.padding);
        menu->setContentSize(Size(board.width - 55 * s, board.height));
        menu->setPosition(Vec2(board.width / 2 + 27 * s, row.y));
        addChild(menu, -998);
        *row.menu = menu;
    }
    reselectCrayonColor(0);
    return true;
}

// Moves the pressed look in both rows, including the one out of view, so a change of pen type
// keeps the chosen colour.
void ColoringCommonColorBoard::reselectCrayonColor(int position) {
    if (position < 0 || position >= ColoringRecentList::kCount) return;
    if (_currentCrayon) _currentCrayon->unselected();
    if (_currentCan) _currentCan->unselected();
    _currentCrayon = _crayons[size_t(position)];
    _currentCan = _cans[size_t(position)];
    _currentCrayon->selected();
    _currentCan->selected();
    _selectedPosition = position;
}

void ColoringCommonColorBoard::setCommonBoardItemColor(int position) {
    if (position < 0 || position >= ColoringRecentList::kCount) return;
    const int colorIndex = _recent.at(position);
    // Crayon and can get the new colour and tag in one go, so a tap in either row reports the same
    // index.
    for (VDChangeColorMenuItem* w : {_crayons[size_t(position)], _cans[size_t(position)]}) {
        w->setColor(resources()->getUsedColorAtIndex(colorIndex));
        w->setItemTag(kItemTag + colorIndex);
    }
}

void ColoringCommonColorBoard::setPenType(ColorinFillPenType type) {
    // Other pen types leave the rows as they are.
    if (type != ColorinFillPenTypeCrayon && type != ColorinFillPenTypeBrush) return;
    const float s = sizeScale;
    const Size board = getContentSize();
    const Vec2 shown(board.width / 2 + 27 * s, board.height / 2), away(board.width / 2 + 27 * s, -board.height / 2);
    Menu* in = type == ColorinFillPenTypeBrush ? _canMenu : _crayonMenu;
    Menu* out = type == ColorinFillPenTypeBrush ? _crayonMenu : _canMenu;
    // Stops a slide still running from an earlier change, so that two moves don't pull the same
    // row to different places.
    in->stopAllActions();
    out->stopAllActions();
    in->runAction(MoveTo::create(0.4f, shown));
    out->runAction(MoveTo::create(0.4f, away));
}
