/*
 * Builds the coloring screen and connects its controls to one ColorinBoard, which holds the
 * picture, the draw type, the pen type, the colour and the brush. A tap on a top button, bar or
 * picker arrives as a callback, which changes the board and then brings the matching buttons and
 * boards into step. A bar and its picker report to separate callbacks, and each callback passes
 * the choice to the other one. Saving draws the board's node into a texture, writes it to a file
 * and then replaces the scene. The board must have its card, colour and stamp before the top bar
 * is built, because the button looks are read from it.
 */
#include "RestPlace/ColorinFillScene.h"

#include <cmath>

#include "App/BXLoadingIndicator.h"
#include "App/BXSpread.h"
#include "App/GameApplication.h"
#include "Framework/KMPopLayer.h"
#include "RestPlace/Brush.h"
#include "RestPlace/ColorinBooksScene.h"
#include "RestPlace/ColoringDisplayScene.h"
#include "RestPlace/ColoringLooks.h"
#include "RestPlace/DrawSaveMenu.h"
#include "RestPlace/DrawTopBar.h"
#include "RestPlace/RefHelpers.h"
#include "engine/core/ActionEase.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ext/Control.h"
#include "engine/ext/Menu.h"

using namespace engine;
using engine::ext::Menu;
using engine::ext::MenuItemSprite;
using VemiraDraw::assignRetained;
using VemiraDraw::ResourcesLoader;
using namespace VemiraDraw::looks;

namespace {

constexpr float kBoardMoveSeconds = 0.4f;
// Both bar heights are in unscaled units, so they are multiplied by sizeScale wherever they are
// used.
constexpr float kBarHeight = 62.0f;
constexpr float kTopBarHeight = 58.0f;
constexpr int kBoardMoveTag = 7706;

ResourcesLoader* resources() { return qp::Singleton<ResourcesLoader>::getInstance(); }

// Callbacks receive a plain Ref, so the number is unpacked with a checked cast. A null sender or
// one of another type gives -1, which the callers treat as no choice.
int indexOf(Ref* sender) {
    auto* value = dynamic_cast<Integer*>(sender);
    return value ? value->getValue() : -1;
}

// A colour or stamp index a board reported (0..23), or -1.
int chosenIndex(Ref* sender) {
    const int i = indexOf(sender);
    return i >= 0 && i < 24 ? i : -1;
}

// The board's width and height for a window width.
Size boardSize(float windowWidth) {
    // Leaves a margin of 5 scaled units on either side and keeps the board at 4:3. With a
    // sizeScale of 1, a window 410 wide gives a board of 400 by 300.
    const float bw = windowWidth - 10 * sizeScale;
    return Size(bw, bw * 0.75f);
}

// Slides a board to height y, centred across the window. The tag lets a new move stop the one
// still running; without that, two quick switches would leave two moves pulling the same board to
// different heights.
void moveBoard(Node* board, float y) {
    if (!board) return;
    const float w = Director::getInstance()->getWinSize().width;
    board->stopActionByTag(kBoardMoveTag);
    Action* move = EaseInOut::create(MoveTo::create(kBoardMoveSeconds, Vec2((w - board->getContentSize().width) / 2, y)), 1.8f);
    move->setTag(kBoardMoveTag);
    board->runAction(move);
}

}  // namespace

// ---- ColorinFillScenePenButton ----

ColorinFillScenePenButton* ColorinFillScenePenButton::create(VDChangeColorMenuItem* crayon, VDChangeColorMenuItem* crayonActive,
                                                             VDChangeColorMenuItem* brush, VDChangeColorMenuItem* brushActive) {
    // The button holds its own reference to the four looks, which the destructor gives back. The
    // button itself is autoreleased, so a caller that wants to keep it must retain it, as the
    // scene does.
    auto* button = new ColorinFillScenePenButton();
    assignRetained(button->_crayon, crayon);
    assignRetained(button->_crayonActive, crayonActive);
    assignRetained(button->_brush, brush);
    assignRetained(button->_brushActive, brushActive);
    button->autorelease();
    return button;
}

ColorinFillScenePenButton::~ColorinFillScenePenButton() {
    for (VDChangeColorMenuItem** slot : {&_crayon, &_crayonActive, &_brush, &_brushActive}) assignRetained(*slot, static_cast<VDChangeColorMenuItem*>(nullptr));
}

namespace {
void show(VDChangeColorMenuItem* item, bool visible) {
    if (item) item->setVisible(visible);
}
}  // namespace

// Shows the active look of the given pen and hides the other three, so setting a type also leaves
// the button looking selected. Any other value is ignored and the old type stays.
void ColorinFillScenePenButton::setColorinFillPenType(ColorinFillPenType type) {
    if (type != ColorinFillPenTypeCrayon && type != ColorinFillPenTypeBrush) return;
    _type = type;
    const bool crayon = type == ColorinFillPenTypeCrayon;
    show(_crayon, false);
    show(_crayonActive, crayon);
    show(_brush, false);
    show(_brushActive, !crayon);
}

// Touches just the pair of the current type. The other pair was hidden by setColorinFillPenType,
// so that must have run once before this or unselected() can give a single visible look.
void ColorinFillScenePenButton::selected() {
    if (_type == ColorinFillPenTypeCrayon) {
        show(_crayon, false);
        show(_crayonActive, true);
    } else if (_type == ColorinFillPenTypeBrush) {
        show(_brush, false);
        show(_brushActive, true);
    }
}

void ColorinFillScenePenButton::unselected() {
    if (_type == ColorinFillPenTypeCrayon) {
        show(_crayon, true);
        show(_crayonActive, false);
    } else if (_type == ColorinFillPenTypeBrush) {
        show(_brush, true);
        show(_brushActive, false);
    }
}

// The hidden looks are tinted too, so a later change of pen or of selection shows the right colour
// without tinting again. An index outside 0..23 changes nothing.
void ColorinFillScenePenButton::setPenColor(int index) {
    if (index < 0 || index >= 24) return;
    const Color3B& c = resources()->getUsedColorAtIndex(index);
    for (VDChangeColorMenuItem* item : {_crayon, _crayonActive, _brush, _brushActive})
        if (item) item->setColor(c);
}

// ---- ColorinPenPopLayer ----

ColorinPenPopLayer* ColorinPenPopLayer::create(Ref* target, SEL_DrawMenuHandler selector) {
    return VemiraDraw::createInitialised<ColorinPenPopLayer>(&ColorinPenPopLayer::initWithTarget, target, selector);
}

bool ColorinPenPopLayer::initWithTarget(Ref* target, SEL_DrawMenuHandler selector) {
    if (!Layer::init()) return false;
    _target = target;
    _selector = selector;
    setKeypadEnabled(true);
    const Size size = Director::getInstance()->getWinSize();
    setContentSize(size);
    Sprite* background = Sprite::create("coloring/ui/coloring_tcbg.png");
    // A missing picture counts as size zero, so the stars and the close button are then placed
    // around the middle of the window.
    const Size bg = background ? background->getContentSize() : Size();
    if (background) {
        background->setPosition(Vec2(size.width / 2, size.height / 2));
        addChild(background, -2);
    }
    StarsBar* stars = StarsBar::create();
    // Half the sum of the two heights is the top edge of the centred background. With a window 640
    // high and a picture 400 high that edge is at 520, and the stars stand 16 below it, at 504.
    stars->setPosition(Vec2(size.width / 2, (size.height + bg.height) / 2 - 16));
    addChild(stars, -1);

    auto* close = ext::ControlButton::create(ui::Scale9Sprite::createWithSpriteFrameName("draw_gbbtn.png"));
    if (close) {
        close->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The same sum for both axes gives the background's top right corner; the button's centre
        // lies 5 in from it.
        close->setPosition(Vec2((size.width + bg.width) / 2 - 5, (size.height + bg.height) / 2 - 5));
        close->addHandler(ext::Control::EventType::TOUCH_UP_INSIDE, [this](Ref*, ext::Control::EventType) { closeWithAnim(); });
        addChild(close, 0);
    }

    // Makes one pen's item with three looks built from the same pictures. The disabled look adds
    // the check mark, so disabling an item is how it is shown as the current pen.
    auto penItem = [this](const char* picture, ColorinFillPenType type) {
        Node* normal = holder("coloring_lbxzd.png", 1.1f, {{frame("coloring_lbxzd.png"), Vec2()}, {Sprite::create(picture), Vec2()}});
        Node* pressed = holder("coloring_lbxzd.png", 1.0f, {{frame("coloring_lbxzd.png"), Vec2()}, {Sprite::create(picture), Vec2()}});
        pressed->setScale(1.1f);
        Node* disabled = holder("coloring_lbxzd.png", 1.1f,
                                {{frame("coloring_lbxzd.png"), Vec2()}, {Sprite::create(picture), Vec2()}, {frame("coloring_xzg.png"), Vec2(30, -20)}});
        return MenuItemSprite::create(normal, pressed, disabled, [this, type](Ref*) { penPressed(type); });
    };
    _crayonItem = penItem("coloring/ui/coloring_lbxz.png", ColorinFillPenTypeCrayon);
    _brushItem = penItem("coloring/ui/coloring_bsxz.png", ColorinFillPenTypeBrush);
    Menu* menu = Menu::create({_crayonItem, _brushItem});
    menu->alignItemsHorizontallyWithPadding(20);
    menu->setPosition(Vec2(size.width / 2, size.height / 2));
    addChild(menu, -1);
    return true;
}

// Keeps exactly one of the two items enabled: the pen that is not in use. The other values are
// refused, since they would otherwise enable both or neither correctly marked.
void ColorinPenPopLayer::setFillBoardPenType(ColorinFillPenType type) {
    if (type != ColorinFillPenTypeCrayon && type != ColorinFillPenTypeBrush) return;
    _crayonItem->setEnabled(type != ColorinFillPenTypeCrayon);
    _brushItem->setEnabled(type == ColorinFillPenTypeCrayon);
}

// Moves the check mark first, then reports the type to the target as an Integer, and closes last,
// so the scene has already taken the new pen when the pop-up starts to hide.
void ColorinPenPopLayer::penPressed(ColorinFillPenType type) {
    setFillBoardPenType(type);
    if (_target && _selector) (_target->*_selector)(Integer::create(int(type)));
    closeWithAnim();
}

// Works only while the pop-up is the direct parent of this layer; with another parent or none,
// nothing happens.
void ColorinPenPopLayer::closeWithAnim() {
    if (auto* popUp = dynamic_cast<VemiraDraw::KMPopLayer*>(getParent())) popUp->hide(true, true);
}

// ---- ColorinFillScene ----

Scene* ColorinFillScene::scene(const VemiraDraw::Card& card) {
    // The caller gets a scene in any case: if the layer cannot be made, the scene is simply left
    // empty.
    Scene* scene = Scene::create();
    if (ColorinFillScene* layer = create(card)) scene->addChild(layer);
    return scene;
}

ColorinFillScene* ColorinFillScene::create(const VemiraDraw::Card& card) {
    return engine::createObject<ColorinFillScene>([&](ColorinFillScene& layer) {
        // The card has to be stored before init() runs, because init() hands its address to the
        // board.
        layer.initWithCard(card);
        return layer.init();
    });
}

bool ColorinFillScene::initWithCard(const VemiraDraw::Card& card) {
    _card = card;
    return true;
}

// Gives back what was taken with assignRetained. The bars, pickers, eraser item and top menu are
// not released here, because they are held as children in the node tree.
ColorinFillScene::~ColorinFillScene() {
    assignRetained(_board, static_cast<ColorinBoard*>(nullptr));
    for (VDChangeColorMenuItem** slot : {&_crayonItem, &_crayonActiveItem, &_brushItem, &_brushActiveItem, &_stampItem})
        assignRetained(*slot, static_cast<VDChangeColorMenuItem*>(nullptr));
    assignRetained(_penButton, static_cast<ColorinFillScenePenButton*>(nullptr));
}

Vec2 ColorinFillScene::boardNodePosition() const {
    const Size win = getContentSize();
    const Size board = boardSize(win.width);
    // Centres the board in the space between the bottom bar and the top bar. With a sizeScale of 1
    // and a window of 410 by 600, the board is 400 by 300 and y is (600 - 58 + 62 - 300) / 2 =
    // 152, which leaves 90 free above the lower bar and 90 below the upper one.
    return Vec2((win.width - board.width) / 2, (win.height - kTopBarHeight * sizeScale + kBarHeight * sizeScale - board.height) / 2);
}

bool ColorinFillScene::init() {
    if (!LXIAPScene::init()) return false;
    setKeypadEnabled(true);
    const float s = sizeScale;
    const Size win = Director::getInstance()->getWinSize();
    setContentSize(win);

    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // Frames no longer in use are dropped before the three sheets are loaded. The sheets must be
    // in the cache before the boards and the top bar are made, since these look up frames by name.
    frames->removeUnusedSpriteFrames();
    for (const char* sheet : {"coloring/ui/common.plist", "coloring/ui/coloring_fill.plist", "coloring/stamp/stamp.plist"})
        frames->addSpriteFramesWithFile(sheet);

    Node* backgroundNode = Node::create();
    backgroundNode->setTag(kBackgroundTag);
    if (Sprite* background = Sprite::create("coloring/ui/draw_dbmb.png")) {
        background->setPosition(Vec2(win.width / 2, win.height / 2));
        // Fits the background to the window's width. The check avoids a division by zero for a
        // picture without a width.
        if (background->getContentSize().width > 0) background->setScale(win.width / background->getContentSize().width);
        backgroundNode->addChild(background);
    }
    addChild(backgroundNode, -1);

    const Size board = boardSize(win.width);
    assignRetained(_board, ColorinBoard::create(int(board.width), int(board.height)));
    if (!_board) return false;
    Node* boardNode = Node::create();
    boardNode->setTag(kBoardNodeTag);
    // The board sits at the origin of a node of its own, so saving can move and reorder that node
    // without touching the board's own position.
    boardNode->setPosition(boardNodePosition());
    _board->setPosition(Vec2::ZERO);
    boardNode->addChild(_board);
    addChild(boardNode, 0);
    // The board is given a pointer to the scene's own copy of the card, not to the caller's card,
    // which may be gone by then.
    _board->setCard(&_card);
    // The starting colour and stamp are set here so that buildTopBar() can read them back for the
    // pen and stamp looks.
    _board->setColor(resources()->getUsedColorAtIndex(7));
    if (!resources()->getStampFiles().empty()) _board->setStampName(resources()->getStampFiles().front().fileName);

    // Two bars and two pickers, one of each for colours and for stamps. Each reports to its own
    // callback, so the scene knows which partner still has to be told.
    _colorBar = ColoringCommonColorBoard::create(this, drawMenuSelector(&ColorinFillScene::commonColorCallback));
    _colorPicker = ColoringColorSelectBoard::create(this, drawMenuSelector(&ColorinFillScene::colorSelectBoardCallback), ColorSelectBoardTypeColor);
    _stampBar = ColoringComStampBoard::create(this, drawMenuSelector(&ColorinFillScene::commonStampBoardCallback));
    _stampPicker = ColoringColorSelectBoard::create(this, drawMenuSelector(&ColorinFillScene::stampBigBoardCallback), ColorSelectBoardTypeStamp);
    // The later callbacks use these four without a null check, so init() fails if one of them is
    // missing.
    for (Layer* bottom : std::initializer_list<Layer*>{_colorBar, _colorPicker, _stampBar, _stampPicker}) {
        if (!bottom) {
            log("coloring scene: a bottom board could not be made");
            return false;
        }
        bottom->setPosition(Vec2((win.width - bottom->getContentSize().width) / 2, 0));
        addChild(bottom, 1);
    }
    (void)s;
    // The top bar needs the finished board, and the switch needs all four bottom boards, which
    // have been placed at y 0 until now. The switch then leaves the colour pair in view.
    buildTopBar();
    switchColorBoardWithAnim();
    BXLoadingIndicator::hideLoadingIndicator();
    return true;
}

// Lays the buttons out in five equal columns, with k giving the column's centre. In a window 1000
// wide, 0.5 is x 100 and 1.5 is x 300. The y is half the bar's height, because the menu itself is
// placed at the bar's lower edge.
void ColorinFillScene::buildTopBar() {
    const float s = sizeScale;
    const Size win = getContentSize();
    const float y = kTopBarHeight * s * 0.5f;
    auto at = [&](MenuItemSprite* item, float k) {
        item->setPosition(Vec2(win.width / 5 * k, y));
        return item;
    };
    // A look of a button picture at a scale, in a frame of its natural size.
    auto framed = [](const char* picture, float scale) {
        return holder(picture, 1.0f, {{scaled(frame(picture), scale), Vec2()}});
    };

    MenuItemSprite* back = at(MenuItemSprite::create(framed("draw_fh.png", 0.8f), framed("draw_fh.png", 1.0f),
                                                     [this](Ref* sender) { menuBackCallback(sender); }),
                              0.5f);
    // The hidden button still takes the first column, so the visible ones start at the second.
    back->setVisible(false);

    const Color3B& colour = _board->getColor();
    struct PenLook {
        Node* node;
        Sprite* part;
    };
    // Stacks a base, a tinted part and an icon. The tinted sprite is returned next to the node so
    // that the colour can be changed later without recolouring the base or the icon.
    auto penLook = [&](const char* base, float scale, const char* part, const char* icon) {
        Sprite* tint = tinted(scaled(frame(part), scale), colour);
        Node* node = holder("draw_dbt2.png", 1.0f, {{scaled(frame(base), scale), Vec2()}, {tint, Vec2()}, {scaled(frame(icon), scale), Vec2()}});
        return PenLook{node, tint};
    };
    // Makes the plain and the active item of one pen in the same column. The active one has its
    // looks the other way round: large at rest and small when pressed. Both open the same
    // callback, and the results go straight into the members passed by reference.
    auto penItems = [&](const char* part, const char* icon, VDChangeColorMenuItem*& plain, VDChangeColorMenuItem*& active) {
        PenLook a = penLook("draw_dbt2.png", 0.8f, part, icon), b = penLook("draw_dbt2_1.png", 1.0f, part, icon);
        auto* item = at(MenuItemSprite::create(a.node, b.node, [this](Ref* sender) { menuPenCallback(sender); }), 1.5f);
        assignRetained(plain, VDChangeColorMenuItem::create(a.part, b.part, item));
        PenLook c = penLook("draw_dbt2_1.png", 1.0f, part, icon), d = penLook("draw_dbt2.png", 0.8f, part, icon);
        auto* activeItem = at(MenuItemSprite::create(c.node, d.node, [this](Ref* sender) { menuPenCallback(sender); }), 1.5f);
        assignRetained(active, VDChangeColorMenuItem::create(c.part, d.part, activeItem));
    };
    penItems("coloring_lbbicd.png", "coloring_lbbic.png", _crayonItem, _crayonActiveItem);
    penItems("coloring_szbicd.png", "coloring_szbic.png", _brushItem, _brushActiveItem);

    const std::string stampName = _board->getStampName();
    Sprite* stampNormal = scaled(frame(stampName.c_str()), 0.64f);
    Sprite* stampPressed = scaled(frame(stampName.c_str()), 0.8f);
    // The tag marks the stamp sprite inside each look; chooseStamp() passes the same tag when it
    // swaps the picture.
    if (stampNormal) stampNormal->setTag(kStampTag);
    if (stampPressed) stampPressed->setTag(kStampTag);
    Node* stampLook = holder("draw_dbt2.png", 1.0f, {{scaled(frame("draw_dbt2.png"), 0.8f), Vec2()}, {stampNormal, Vec2()}});
    Node* stampPressedLook = holder("draw_dbt2.png", 1.0f, {{frame("draw_dbt2_1.png"), Vec2()}, {stampPressed, Vec2()}});
    auto* stamp = at(MenuItemSprite::create(stampLook, stampPressedLook, [this](Ref* sender) { menuStampCallback(sender); }), 2.5f);
    assignRetained(_stampItem, VDChangeColorMenuItem::create(stampLook, stampPressedLook, stamp, kStampTag));

    Node* eraserLook = holder("draw_dbt2.png", 1.0f, {{scaled(frame("draw_dbt2.png"), 0.8f), Vec2()}, {scaled(frame("draw_sx.png"), 0.8f), Vec2()}});
    Node* eraserPressed = holder("draw_dbt2.png", 1.0f, {{frame("draw_dbt2_1.png"), Vec2()}, {frame("draw_sx.png"), Vec2()}});
    _eraserItem = at(MenuItemSprite::create(eraserLook, eraserPressed, [this](Ref* sender) { menuEraserCallback(sender); }), 3.5f);

    auto* save = at(MenuItemSprite::create(framed("draw_xz.png", 0.8f), framed("draw_xz.png", 1.0f),
                                           [this](Ref* sender) { saveToShareCallback(sender); }),
                    4.5f);
    // The save button pulses once a second: 0.2 s up to 1.2 times its size and 0.8 s back.
    save->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.8f, 1.0f), nullptr)));

    back->setName("backButton");
    stamp->setName("stampButton");
    _eraserItem->setName("eraserButton");
    save->setName("saveButton");
    // The four pen items share one name because together they act as a single button.
    _crayonItem->getItem()->setName("penButton");
    _crayonActiveItem->getItem()->setName("penButton");
    _brushItem->getItem()->setName("penButton");
    _brushActiveItem->getItem()->setName("penButton");
    _topMenu = Menu::create({back, _crayonItem->getItem(), _crayonActiveItem->getItem(), _brushItem->getItem(),
                             _brushActiveItem->getItem(), stamp, _eraserItem, save});
    _topMenu->setPosition(Vec2(0, win.height - kTopBarHeight * s));
    addChild(_topMenu, 1);

    assignRetained(_penButton, ColorinFillScenePenButton::create(_crayonItem, _crayonActiveItem, _brushItem, _brushActiveItem));
    // Until this call all four pen items lie visible on top of each other in one column. It leaves
    // the one that fits the board's pen.
    _penButton->setColorinFillPenType(_board->getFillPenType());
    _penButton->selected();
}

// Brings in one pair and sends the other away. A bar leaves by sliding its scaled height below the
// window's edge, so with a sizeScale of 2 it goes to y -124. The pickers run their own show and
// hide animations.
void ColorinFillScene::moveBottomBoards(bool colours) {
    const float down = -kBarHeight * sizeScale;
    moveBoard(_colorBar, colours ? 0 : down);
    moveBoard(_stampBar, colours ? down : 0);
    ColoringColorSelectBoard* shown = colours ? _colorPicker : _stampPicker;
    ColoringColorSelectBoard* hidden = colours ? _stampPicker : _colorPicker;
    shown->showWithAnim();
    hidden->hideWithAnim();
}

void ColorinFillScene::switchColorBoardWithAnim() { moveBottomBoards(true); }
void ColorinFillScene::switchStampBoardWithAnim() { moveBottomBoards(false); }

void ColorinFillScene::hideBottomBoardWithAnim() {
    const float down = -kBarHeight * sizeScale;
    moveBoard(_colorBar, down);
    moveBoard(_stampBar, down);
    _colorPicker->hideWithAnim();
    _stampPicker->hideWithAnim();
}

// Puts the board into fill mode at once, before a pen is chosen, so closing the pop-up without a
// choice still leaves the player with the current pen.
void ColorinFillScene::menuPenCallback(Ref*) {
    _board->setDrawType(ColorinBoardDrawTypeFill);
    _eraserItem->unselected();
    _stampItem->unselected();
    _penButton->selected();

    ColorinPenPopLayer* pens = ColorinPenPopLayer::create(this, drawMenuSelector(&ColorinFillScene::brushTypeSelectCallback));
    // The pop-up starts with the board's current pen marked, so just the other one can be pressed.
    pens->setFillBoardPenType(_board->getFillPenType());
    showDropDown(pens);
    switchColorBoardWithAnim();
}

// The pointer is not retained, so it is cleared as soon as the pop-up is about to hide and cannot
// outlive it.
void ColorinFillScene::hidePopLayerCallback(VemiraDraw::KMPopLayer*) { _currentPopLayer = nullptr; }

void ColorinFillScene::brushTypeSelectCallback(Ref* type) {
    const int t = indexOf(type);
    // The number is checked before it is cast to the enum. After that the board, the colour bar
    // and the pen button all get the same type, so that the looks match what the board draws.
    if (t != ColorinFillPenTypeCrayon && t != ColorinFillPenTypeBrush) return;
    _board->setDrawType(ColorinBoardDrawTypeFill);
    _board->setFillPenType(ColorinFillPenType(t));
    _colorBar->setPenType(ColorinFillPenType(t));
    _penButton->setColorinFillPenType(ColorinFillPenType(t));
}

// Shared end of both colour callbacks. Choosing a colour also returns the board to fill mode, so
// it takes effect even if a stamp was in use.
void ColorinFillScene::chooseColor(int index) {
    _penButton->setPenColor(index);
    _board->setDrawType(ColorinBoardDrawTypeFill);
    _board->setColor(resources()->getUsedColorAtIndex(index));
}

void ColorinFillScene::commonColorCallback(Ref* sender) {
    const int i = chosenIndex(sender);
    if (i < 0) return;
    // The choice came from the bar, so the picker is the one to be told; colorSelectBoardCallback
    // does the reverse.
    _colorPicker->setCurColor(i);
    chooseColor(i);
}

void ColorinFillScene::colorSelectBoardCallback(Ref* sender) {
    const int i = chosenIndex(sender);
    if (i < 0) return;
    _colorBar->setCurColor(i);
    chooseColor(i);
}

void ColorinFillScene::setStampBrush(int stampIndex) {
    const auto& stamps = resources()->getStampFiles();
    // chosenIndex() lets through anything up to 23, but the list may be shorter. With 20 stamps,
    // index 22 gets this far and is dropped here, leaving the board's brush as it was.
    if (stampIndex < 0 || size_t(stampIndex) >= stamps.size()) return;
    VemiraDraw::Stamp* stamp = VemiraDraw::Stamp::create();
    stamp->setScale(1.0f);
    stamp->setFileName(stamps[size_t(stampIndex)].fileName);
    // A new stamp is made for each choice, and the board is switched to stamp mode along with it.
    _board->setDrawType(ColorinBoardDrawTypeStamp);
    _board->setBrush(stamp);
}

void ColorinFillScene::menuStampCallback(Ref*) {
    _stampItem->selected();
    _penButton->unselected();
    _eraserItem->unselected();
    switchStampBoardWithAnim();
    // The bar's selected index is a place in its recent list, and the list holds the stamp's real
    // index. If the list is 5, 9, 2 and place 1 is selected, the brush becomes stamp 9.
    setStampBrush(_stampBar->getRecentList().at(_stampBar->getCurSelectedIndex()));
}

void ColorinFillScene::commonStampBoardCallback(Ref* sender) {
    const int i = chosenIndex(sender);
    if (i < 0) return;
    // Keeps the picker's mark in step with the bar. The picker's own callback updates the bar in
    // turn, and both end in chooseStamp().
    _stampPicker->setCurColor(i);
    chooseStamp(i);
}

void ColorinFillScene::stampBigBoardCallback(Ref* sender) {
    const int i = chosenIndex(sender);
    if (i < 0) return;
    _stampBar->setCurStemp(i);
    chooseStamp(i);
}

void ColorinFillScene::chooseStamp(int index) {
    _stampItem->setStamp(index, index, kStampTag);
    setStampBrush(index);
}

// Takes a ready-made brush instead of an index. A sender that is not a Brush is ignored, and the
// draw type stays as it was.
void ColorinFillScene::BrushSelectedCallBack(Ref* sender) {
    auto* brush = dynamic_cast<VemiraDraw::Brush*>(sender);
    if (!brush) return;
    _board->setDrawType(ColorinBoardDrawTypeStamp);
    _board->setBrush(brush);
}

// Clears the whole board in one go; it does not switch to an erasing tool, so the draw type is not
// changed here.
void ColorinFillScene::menuEraserCallback(Ref*) { _board->clearBoard(); }

void ColorinFillScene::saveToShareCallback(Ref*) {
    RefPtr<ColorinFillScene> self(this);
    // The counted pointer keeps the scene alive until the file is written. The change of scene is
    // then left to the scheduler with no delay, so it does not happen inside the texture's save
    // callback.
    saveCanvas([self] { self->scheduleOnce([self](float dt) { self->gotoDisplay(dt); }, 0.0f, "gotoDisplay"); });
}

// Draws the board's node into a texture and saves that. On success the node stays moved and
// _saving stays true; gotoDisplay() puts both back, so a caller's `done` has to lead there before
// another save can start.
void ColorinFillScene::saveCanvas(std::function<void()> done) {
    if (_saving) {
        log("coloring scene: the picture is already being saved");
        return;
    }
    Node* boardNode = getChildByTag(kBoardNodeTag);
    if (!boardNode) return;
    _saving = true;
    // The texture has the size of the board, so the node must stand at the origin to fill it.
    // Order -2 puts it behind the background at -1, which hides the shifted board while the file
    // is being written.
    reorderChild(boardNode, -2);
    boardNode->setPosition(Vec2::ZERO);
    const float bw = boardSize(getContentSize().width).width;
    // Cuts both sides to whole pixels from the same unrounded width, as init() does for the board.
    // A width of 401.5 gives 401 by 301, so picture and board agree.
    RenderTexture* picture = RenderTexture::create(int(std::trunc(bw)), int(bw * 0.75f));
    picture->beginWithClear(0, 0, 0, 0);
    picture->visitNode(boardNode);
    picture->end();
    RefPtr<ColorinFillScene> self(this);
    // The callback holds its own reference to the scene, because the file may be finished after
    // this method has returned.
    const bool started = picture->saveToFile(kScreenFile, [self, done](RenderTexture*, const std::string&) {
        if (done) done();
    });
    if (!started) {
        // Nothing written: the board goes back and the player can save again.
        log("coloring scene: %s could not be written", kScreenFile);
        reorderChild(boardNode, 0);
        boardNode->setPosition(boardNodePosition());
        _saving = false;
    }
}

// Ends a successful save: the board returns to its place and order, the flag is cleared, and the
// display scene takes over.
void ColorinFillScene::gotoDisplay(float) {
    if (Node* boardNode = getChildByTag(kBoardNodeTag)) {
        boardNode->setPosition(boardNodePosition());
        reorderChild(boardNode, 0);
    }
    _saving = false;
    Director::getInstance()->replaceScene(ColoringDisplayScene::scene());
}

void ColorinFillScene::menuBackCallback(Ref*) {
    Director::getInstance()->replaceScene(TransitionSlideInL::create(0.25f, ColorinBooksScene::scene()));
}

void ColorinFillScene::menuSaveCallback(Ref*) {
    DrawSaveMenu* panel = DrawSaveMenu::create();
    panel->setListener(this);
    panel->setCloseSelector(drawMenuSelector(&ColorinFillScene::saveCloseCallback));
    panel->setSaveToAlbumSelector(drawMenuSelector(&ColorinFillScene::saveToAlbumCallback));
    panel->setShareToTwitterSelector(drawMenuSelector(&ColorinFillScene::saveToTwitterCallback));
    panel->setShareToFacebookSelector(drawMenuSelector(&ColorinFillScene::saveToFacebookCallback));
    // The mail entry runs the same save as the top bar's button, including the move to the display
    // scene.
    panel->setShareWithMailSelector(drawMenuSelector(&ColorinFillScene::saveToShareCallback));
    showDropDown(panel);
}

// Places the content in a pop-up as large as the scene, at order 2, above the top bar and the
// bottom boards at 1. The hide callback clears _currentPopLayer again, so that pointer is set just
// while a pop-up is up.
void ColorinFillScene::showDropDown(Node* content) {
    const Size win = getContentSize();
    auto* popUp = VemiraDraw::KMDropDownPopLayer::create(win.width, win.height);
    popUp->setSubNode(content);
    popUp->setAnchorPoint(Vec2::ZERO);
    popUp->setPosition(Vec2::ZERO);
    addChild(popUp, 2);
    popUp->show(true);
    _currentPopLayer = popUp;
    popUp->setWillHideTarget(this, VemiraDraw::popLayerCallback(&ColorinFillScene::hidePopLayerCallback), nullptr);
}

// The panel passes itself as the sender, and the pop-up is found as its direct parent. A null
// sender, or a parent of another type, makes this do nothing.
void ColorinFillScene::saveCloseCallback(Ref* panel) {
    auto* node = dynamic_cast<Node*>(panel);
    if (auto* popUp = node ? dynamic_cast<VemiraDraw::KMPopLayer*>(node->getParent()) : nullptr) popUp->hide(true, true);
}

// Goes through the board's own screenshot call, so neither _saving nor the board's position is
// touched here.
void ColorinFillScene::saveToAlbumCallback(Ref*) { _board->vistScreenShot(ColorinBoard::ScreenShotToAlbum); }
