/*
 * Builds the pop-up menus of the drawing pad (pens, stamps, backgrounds) from shared cell lists,
 * tab rows and a common frame. In the lists and tab rows the selected button is the disabled one,
 * so its disabled look doubles as the selection mark. A menu with a data record is filled by
 * setDataControl, which copies the record and pushes it into the tabs and the list. A press
 * travels the other way: the button's handler updates the list or tab index, the value-changed
 * callback lets the menu store it, and report tells the listener. Index changes made in code don't
 * trigger that callback, so filling a menu isn't mistaken for a choice.
 */
#include "RestPlace/DrawMenus.h"

#include <algorithm>

#include "Framework/GZConstant.h"
#include "Framework/LXLanguages.h"
#include "Framework/Sticker.h"
#include "RestPlace/DrawTopBar.h"
#include "RestPlace/RefHelpers.h"
#include "RestPlace/ResourcesLoader.h"
#include "engine/core/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Scale9Sprite.h"

using namespace engine;
using engine::ext::Control;
using engine::ext::ControlButton;
using engine::ext::ControlSlider;
using engine::ui::Scale9Sprite;

namespace {

const VemiraDraw::ResourcesLoader* resources() { return qp::Singleton<VemiraDraw::ResourcesLoader>::getInstance(); }
float s() { return GZConstant::s_scale; }

Sprite* frameSprite(const std::string& name) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(name);
    if (!sprite) log("drawing menus: no frame %s", name.c_str());
    return sprite;
}

// Uses the frame's original size, which setScale doesn't change, so the point is right for
// children of a frame that is scaled as well.
Vec2 middle(Scale9Sprite* frame) { return Vec2(frame->getOriginalSize().width / 2, frame->getOriginalSize().height / 2); }

/// A nine-slice frame with `icons` at its middle (moved down by `drop`), each at `scale`.
Scale9Sprite* frameWith(const std::string& name, std::initializer_list<Node*> icons, float scale = 1.0f, float drop = 0) {
    Scale9Sprite* frame = Scale9Sprite::createWithSpriteFrameName(name);
    if (!frame) {
        log("drawing menus: no frame %s", name.c_str());
        return nullptr;
    }
    for (Node* icon : icons) {
        // A picture that failed to load arrives as null and is left out; the frame is still usable
        // without it.
        if (!icon) continue;
        icon->setScale(scale);
        icon->setPosition(middle(frame) - Vec2(0, drop));
        frame->addChild(icon);
    }
    return frame;
}

Sprite* tinted(const char* name, const Color3B& colour) {
    Sprite* sprite = frameSprite(name);
    if (sprite) sprite->setColor(colour);
    return sprite;
}

template <class T>
const T& entryAt(const std::vector<T>& list, int i) {
    // One default value for each T, kept static so that the returned reference stays valid. An
    // index of -1, or any index into an empty list, gives this value instead of reading outside
    // the vector.
    static const T none{};
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : none;
}

/// A button on two looks, zoom on touch-down off, reporting `event` to `handler`.
ControlButton* buttonWith(Scale9Sprite* normal, Scale9Sprite* second, Control::State secondState, Control::EventType event,
                          Control::Handler handler) {
    // The normal look is required because it gives the button its size. Callers get null when its
    // frame is missing and must check for it; a missing second look is tolerated.
    if (!normal) return nullptr;
    ControlButton* button = ControlButton::create();
    button->setPreferredSize(normal->getOriginalSize());
    button->setBackgroundSpriteForState(normal, Control::State::NORMAL);
    if (second) button->setBackgroundSpriteForState(second, secondState);
    button->setZoomOnTouchDown(false);
    button->addHandler(event, std::move(handler));
    return button;
}

}  // namespace

// ---- cell lists ----

bool DrawCellListLayer::initWithWidthAndHeight(float width, float height) {
    if (!Node::init()) return false;
    setContentSize(Size(width, height));
    _listener = nullptr;
    _valueChanged = nullptr;
    // The list starts without cells. A subclass adds them once this init has set the content size,
    // which setLayout divides into cells.
    setAllButtons({});
    return true;
}

DrawCellListLayer::~DrawCellListLayer() {
    // Balances the retain that setAllButtons made for each button.
    for (ControlButton* b : _buttons) b->release();
}

void DrawCellListLayer::setSelectedIndex(int index) {
    // Every button is enabled before the chosen one is disabled, so one selection at most is
    // shown. An index outside the list, such as -1, leaves all of them enabled, which means
    // nothing is selected. The value is stored as given and no callback is sent.
    _selectedIndex = index;
    for (ControlButton* b : _buttons) b->setEnabled(true);
    if (index >= 0 && size_t(index) < _buttons.size()) _buttons[size_t(index)]->setEnabled(false);
}

void DrawCellListLayer::setAllButtons(const std::vector<ControlButton*>& buttons) {
    // The new buttons are retained before the old ones are released, so a button that is in both
    // vectors isn't destroyed between the two loops.
    for (ControlButton* b : buttons) b->retain();
    for (ControlButton* b : _buttons) {
        b->removeFromParent();
        b->release();
    }
    _buttons = buttons;
    for (ControlButton* b : _buttons) addChild(b);
}

void DrawCellListLayer::setLayout(const std::vector<int>& rows) {
    _layout = rows;
    if (rows.empty()) return;
    // Each entry of rows is the number of cells in one row, from the top down. The widest row sets
    // the column width for all rows, so shorter rows are filled from the left. The checks around
    // this line keep the divisions below away from zero.
    const int widest = *std::max_element(rows.begin(), rows.end());
    if (widest <= 0) return;
    const Size size = getContentSize();
    const float cellW = size.width / float(widest), cellH = size.height / float(rows.size());
    size_t k = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r]; ++c, ++k) {
            if (k >= _buttons.size()) return;
            // Places each button at the centre of its slot, with y growing upwards. For a 250 by
            // 210 list and rows {6, 6, 6, 6} a slot is about 41.7 by 52.5: button 0 lands at
            // (20.8, 183.75) and button 6 starts the second row at (20.8, 131.25). The buttons
            // must already be set, and the loop ends early when there are fewer buttons than
            // slots.
            _buttons[k]->setPosition(Vec2(cellW * (float(c) + 0.5f), cellH * (float(rows.size() - r) - 0.5f)));
        }
    }
}

void DrawCellListLayer::cellSelectedCallback(Ref* sender) {
    auto* cell = dynamic_cast<Node*>(sender);
    if (!cell) return;
    // The tag carries the index that makeCell was given, offset by kCellTag. The selection is
    // updated before the callback, because the menus read it back with getSelectedIndex.
    setSelectedIndex(cell->getTag() - kCellTag);
    if (_valueChanged) _valueChanged(this);
}

ControlButton* DrawCellListLayer::makeCell(int index, Node* normal, Node* disabled, Control::EventType event) {
    // The casts are unchecked, so both nodes must be Scale9Sprite objects or null. The second look
    // is bound to the disabled state, which is how setSelectedIndex makes a cell look selected.
    ControlButton* cell = buttonWith(static_cast<Scale9Sprite*>(normal), static_cast<Scale9Sprite*>(disabled), Control::State::DISABLED,
                                     event, [this](Ref* s, Control::EventType) { cellSelectedCallback(s); });
    if (cell) cell->setTag(kCellTag + index);
    return cell;
}

DrawPensListLayer* DrawPensListLayer::create(float width, float height) {
    return VemiraDraw::createInitialised<DrawPensListLayer>(&DrawPensListLayer::initWithWidthAndHeight, width, height);
}

bool DrawPensListLayer::initWithWidthAndHeight(float width, float height) {
    // Starting from the "none" value lets the first setPenType get past its same-type check and
    // build the cells.
    _penType = PenTypeNone;
    return DrawCellListLayer::initWithWidthAndHeight(width, height);
}

void DrawPensListLayer::setPenType(int type) {
    // The same type keeps the existing cells and their selection. A different type replaces every
    // cell, and the new ones start enabled, so the caller has to set the selected index
    // afterwards.
    if (type == _penType) return;
    _penType = type;
    const auto* r = resources();
    std::vector<ControlButton*> cells;
    const auto add = [&](int i, Node* normal, Node* disabled) {
        if (ControlButton* cell = makeCell(i, normal, disabled, Control::EventType::TOUCH_DOWN)) cells.push_back(cell);
    };
    if (type == 4) {
        // Pen 4 has no colour to choose: one plain frame without a second look stands in the
        // middle of the list.
        add(0, frameWith("draw_cbd.png", {}), nullptr);
        setAllButtons(cells);
        setLayout({1});
        return;
    }
    // Pen 2 draws from the list of colour pairs, the other pens from the single colours, so the
    // number of cells can differ between types.
    const int count = type == 2 ? int(r->getDoubleColors().size()) : int(r->getUsedColors().size());
    for (int i = 0; i < count; ++i) {
        // Builds one look of cell i: false for the normal one, true for the selected one. The
        // selected look uses another frame and, through the last argument, moves the colour sample
        // down by a few units to fit it.
        const auto swatch = [&](bool second) -> Scale9Sprite* {
            const char* frame = second ? "draw_xzd.png" : "draw_xzd1.png";
            switch (type) {
                case 1: return frameWith(frame, {tinted("draw_scb.png", r->getUsedColorAtIndex(i))}, 0.6f, second ? 1.0f : 0);
                case 2: {
                    const auto& pair = entryAt(r->getDoubleColors(), i);
                    // frameWith adds its pictures in the order given, so the sample with the
                    // pair's first colour lies over the one with the second.
                    return frameWith(frame, {tinted("draw_sscb1.png", pair.second), tinted("draw_sscb2.png", pair.first)}, 1.0f, second ? 2.0f : 0);
                }
                case 3: return frameWith(frame, {tinted("draw_fbbc.png", r->getUsedColorAtIndex(i))}, 1.0f, second ? 4.0f : 0);
                default: return frameWith(frame, {tinted("draw_qbbc.png", r->getUsedColorAtIndex(i))}, 1.0f, second ? 1.0f : 0);
            }
        };
        add(i, swatch(false), swatch(true));
    }
    setAllButtons(cells);
    // Four rows of six give 24 slots; with fewer colours the last slots stay empty.
    setLayout({6, 6, 6, 6});
}

DrawStampsListLayer* DrawStampsListLayer::create(float width, float height) {
    return VemiraDraw::createInitialised<DrawStampsListLayer>(&DrawStampsListLayer::initWithWidthAndHeight, width, height);
}

bool DrawStampsListLayer::initWithWidthAndHeight(float width, float height) {
    if (!DrawCellListLayer::initWithWidthAndHeight(width, height)) return false;
    // The stamps don't depend on a type, so the cells are built once here. The base init has to
    // come first because loadButtons needs the content size.
    loadButtons();
    return true;
}

void DrawStampsListLayer::loadButtons() {
    std::vector<ControlButton*> cells;
    const auto& stamps = resources()->getStampFiles();
    for (size_t i = 0; i < stamps.size(); ++i) {
        // Each look gets a sprite of its own, since a node can have only one parent. The selected
        // look shows the stamp one unit lower.
        Scale9Sprite* normal = frameWith("draw_xkd.png", {frameSprite(stamps[i].fileName)}, 0.45f);
        Scale9Sprite* disabled = frameWith("draw_xjd.png", {frameSprite(stamps[i].fileName)}, 0.45f, 1.0f);
        if (ControlButton* cell = makeCell(int(i), normal, disabled, Control::EventType::TOUCH_DOWN)) cells.push_back(cell);
    }
    setAllButtons(cells);
    setLayout({4, 4, 4, 4, 4, 4});
}

DrawBackgroundListLayer* DrawBackgroundListLayer::create(float width, float height) {
    return VemiraDraw::createInitialised<DrawBackgroundListLayer>(&DrawBackgroundListLayer::initWithWidthAndHeight, width, height);
}

bool DrawBackgroundListLayer::initWithWidthAndHeight(float width, float height) {
    // As with the pens, the "none" value makes the first setBgType build the cells.
    _bgType = BgTypeNone;
    return DrawCellListLayer::initWithWidthAndHeight(width, height);
}

void DrawBackgroundListLayer::setBgType(int type) {
    if (type == _bgType) return;
    // BgTypeImage shows picture thumbnails; any other type shows the plain colours. As in
    // setPenType, a rebuild drops the selection and the caller has to set it again.
    _bgType = type;
    const auto* r = resources();
    std::vector<ControlButton*> cells;
    const auto thumbnail = [](const std::string& file) -> Scale9Sprite* {
        // Thumbnails are loaded from files of their own, not from the sprite sheets that frameWith
        // uses.
        Scale9Sprite* frame = Scale9Sprite::create(file);
        if (!frame) log("drawing menus: no thumbnail %s", file.c_str());
        return frame;
    };
    if (type == BgTypeImage) {
        const auto& pictures = r->getImageBackgroundFiles();
        for (size_t i = 0; i < pictures.size(); ++i) {
            Scale9Sprite* normal = thumbnail(pictures[i].thumbnailFile);
            Scale9Sprite* disabled = thumbnail(pictures[i].thumbnailFile);
            Sprite* mark = frameSprite("draw_xzk.png");
            // The mark is needed here even for the normal look, because its width decides the
            // thumbnail's scale. An entry with a picture missing gets no cell.
            if (!normal || !disabled || !mark) continue;
            // Scales the thumbnail to the width of the selection mark. With a mark 60 wide and a
            // thumbnail 120 wide, f is 0.5. The mark is a child of the scaled thumbnail and would
            // shrink to 30, so its own scale of 1 / f = 2 brings it back to 60.
            const float f = mark->getContentSize().width / normal->getOriginalSize().width;
            normal->setScale(f);
            disabled->setScale(f);
            mark->setScale(1.0f / f);
            mark->setPosition(middle(disabled));
            disabled->addChild(mark);
            if (ControlButton* cell = makeCell(int(i), normal, disabled, Control::EventType::TOUCH_DOWN)) {
                // buttonWith took the unscaled size of the thumbnail; in the example above this
                // brings the cell from 120 down to the 60 it shows.
                cell->setPreferredSize(normal->getOriginalSize() * f);
                cells.push_back(cell);
            }
        }
        setAllButtons(cells);
        setLayout({4, 4, 4});
        return;
    }
    const auto& colours = r->getPureColorBackgroundColors();
    const std::string& file = r->getPureColorBackgroundFile().thumbnailFile;
    for (size_t i = 0; i < colours.size(); ++i) {
        // All colours share one thumbnail file. Each cell loads it twice, for the normal and the
        // selected look, and tints both.
        Scale9Sprite* looks[2] = {thumbnail(file), thumbnail(file)};
        if (!looks[0] || !looks[1]) continue;
        for (Scale9Sprite* look : looks) {
            look->setScale(0.65f);
            look->setColor(colours[i]);
        }
        // The mark isn't needed for the size here, so a cell without it is still made. It isn't
        // scaled back either, and shrinks with its parent to 0.65.
        if (Sprite* mark = frameSprite("draw_xzk.png")) {
            mark->setPosition(middle(looks[1]));
            looks[1]->addChild(mark);
        }
        if (ControlButton* cell = makeCell(int(i), looks[0], looks[1], Control::EventType::TOUCH_DOWN)) {
            // the cell takes the size it shows, so that it never reaches over its neighbours or the tabs
            cell->setPreferredSize(looks[0]->getOriginalSize() * 0.65f);
            cells.push_back(cell);
        }
    }
    setAllButtons(cells);
    setLayout({6, 6, 6, 6});
}

// ---- tabs ----

ControlButton* DrawSegmentedControl::tab(int index) const {
    // Out-of-range indices give null, so setSelectedIndex can ask for the old tab while nothing is
    // selected yet.
    return index >= 0 && size_t(index) < _tabs.size() ? _tabs[size_t(index)] : nullptr;
}

void DrawSegmentedControl::setSelectedIndex(int index) {
    // Selecting the current tab again changes nothing. Otherwise the old tab is enabled and the
    // new one disabled, which shows its selected look and stops further presses on it. No callback
    // is sent from here.
    if (index == _selectedIndex) return;
    if (ControlButton* old = tab(_selectedIndex)) old->setEnabled(true);
    _selectedIndex = index;
    if (ControlButton* now = tab(index)) now->setEnabled(false);
}

void DrawSegmentedControl::tabPressed(Ref* sender) {
    // The tab's position in _tabs is its index. A sender that isn't one of the tabs is ignored.
    // The index is set before the callback because the menus read it with getSelectedIndex.
    const auto it = std::find(_tabs.begin(), _tabs.end(), sender);
    if (it == _tabs.end() || !sender) return;
    setSelectedIndex(int(it - _tabs.begin()));
    if (_valueChanged) _valueChanged(this);
}

DrawPenTypeSegmentedControl* DrawPenTypeSegmentedControl::create() { return createObject<DrawPenTypeSegmentedControl>(); }

// Builds one tab for each pen type. The coloured parts of the icons are made white and remembered
// in both looks, so that the set...PenColor methods can tint them later without rebuilding the
// tabs.
bool DrawPenTypeSegmentedControl::init() {
    if (!Node::init()) return false;
    setContentSize(Size(264 * s(), 54 * s()));
    const Color3B white(255, 255, 255);
    struct Tab {
        const char* normal;
        const char* second;
        float x;
    };
    const Tab tabs[] = {{"draw_uiz.png", "draw_uizd.png", 27},
                        {"draw_uizj.png", "draw_uizjd.png", 80},
                        {"draw_uizj.png", "draw_uizjd.png", 132},
                        {"draw_uizj.png", "draw_uizjd.png", 184},
                        {"draw_uiy.png", "draw_uiyd.png", 237}};
    for (int t = 0; t < 5; ++t) {
        Scale9Sprite* looks[2] = {nullptr, nullptr};
        // Look 0 is the normal state with the icon at 0.58, look 1 the selected state with the
        // icon enlarged to 0.82. Both need their own sprites, hence the arrays of two.
        for (int look = 0; look < 2; ++look) {
            std::initializer_list<Node*> layers;
            switch (t) {
                case 0:
                    _normalColor[look] = tinted("draw_qbicd.png", white);
                    looks[look] = frameWith(look ? tabs[t].second : tabs[t].normal, {_normalColor[look], frameSprite("draw_qbic.png")}, look ? 0.82f : 0.58f);
                    break;
                case 1:
                    _lightColor[look] = tinted("draw_ygbicd.png", white);
                    _lightLight[look] = tinted("draw_ygbicg.png", white);
                    looks[look] = frameWith(look ? tabs[t].second : tabs[t].normal,
                                            {_lightColor[look], frameSprite("draw_ygbic.png"), _lightLight[look]}, look ? 0.82f : 0.58f);
                    break;
                case 2:
                    _doubleColor1[look] = tinted("draw_ssicd1.png", white);
                    _doubleColor2[look] = tinted("draw_ssicd2.png", white);
                    looks[look] = frameWith(look ? tabs[t].second : tabs[t].normal,
                                            {_doubleColor1[look], _doubleColor2[look], frameSprite("draw_ssic.png")}, look ? 0.82f : 0.58f);
                    break;
                case 3:
                    _chalkColor[look] = tinted("draw_fbicd.png", white);
                    looks[look] = frameWith(look ? tabs[t].second : tabs[t].normal, {_chalkColor[look], frameSprite("draw_fbic.png")}, look ? 0.82f : 0.58f);
                    break;
                default:
                    // The last pen has no tinted part, so there is no colour setter for it.
                    looks[look] = frameWith(look ? tabs[t].second : tabs[t].normal, {frameSprite("draw_sbic.png")}, look ? 0.82f : 0.58f);
                    break;
            }
            (void)layers;
        }
        ControlButton* button = buttonWith(looks[0], looks[1], Control::State::DISABLED, Control::EventType::TOUCH_UP_INSIDE,
                                           [this](Ref* sender, Control::EventType e) { segButtonPressedCallback(sender, e); });
        // A tab can't simply be left out: the position in _tabs is used as the pen type, and a gap
        // would shift all the tabs after it. So the whole control fails.
        if (!button) return false;
        button->setPosition(Vec2(tabs[t].x * s(), 27 * s()));
        addChild(button);
        _tabs.push_back(button);
    }
    // With -1 as the old index, setSelectedIndex(0) isn't stopped by its same-index check and
    // really disables the first tab.
    _selectedIndex = -1;
    setSelectedIndex(0);
    return true;
}

namespace {
void tint(Sprite* const (&sprites)[2], const Color3B& colour) {
    // Both looks get the colour, so the icon keeps it when the tab changes between normal and
    // selected. Parts whose frame was missing are null and skipped.
    for (Sprite* sprite : sprites)
        if (sprite) sprite->setColor(colour);
}
}  // namespace

void DrawPenTypeSegmentedControl::setNormalPenColor(const Color3B& colour) { tint(_normalColor, colour); }
void DrawPenTypeSegmentedControl::setLightPenColor(const Color3B& colour) {
    // The highlighter's icon has two coloured parts, and both take the same colour.
    tint(_lightColor, colour);
    tint(_lightLight, colour);
}
void DrawPenTypeSegmentedControl::setDoubleColorPenColor(const Color3B& colour1, const Color3B& colour2) {
    tint(_doubleColor1, colour1);
    tint(_doubleColor2, colour2);
}
void DrawPenTypeSegmentedControl::setChalkPenColor(const Color3B& colour) { tint(_chalkColor, colour); }

DrawBgTypeSegmentedControl* DrawBgTypeSegmentedControl::create() { return createObject<DrawBgTypeSegmentedControl>(); }

bool DrawBgTypeSegmentedControl::init() {
    if (!Node::init()) return false;
    setContentSize(Size(266 * s(), 54 * s()));
    const auto handler = [this](Ref* sender, Control::EventType e) { segButtonPressedCallback(sender, e); };
    // The first two tabs choose a background type and react on touch-down. The third is a plain
    // button without a selected look that reacts when the finger is lifted inside it.
    ControlButton* tabs[3] = {
        buttonWith(frameWith("draw_ui2z.png", {frameSprite("draw_xzic1.png")}, 0.8f), frameWith("draw_ui2zd.png", {frameSprite("draw_xzic1.png")}, 1.0f),
                   Control::State::DISABLED, Control::EventType::TOUCH_DOWN, handler),
        buttonWith(frameWith("draw_ui2zj.png", {frameSprite("draw_xzic2.png")}, 0.8f), frameWith("draw_ui2zjd.png", {frameSprite("draw_xzic2.png")}, 1.0f),
                   Control::State::DISABLED, Control::EventType::TOUCH_DOWN, handler),
        buttonWith(frameWith("draw_ui2y.png", {}), nullptr, Control::State::DISABLED, Control::EventType::TOUCH_UP_INSIDE, handler)};
    const float xs[3] = {0, 89, 177};
    for (int t = 0; t < 3; ++t) {
        if (!tabs[t]) return false;
        // The x values are left edges, so the anchor is moved to the left side, at half height.
        tabs[t]->setAnchorPoint(Vec2(0, 0.5f));
        tabs[t]->setPosition(Vec2(xs[t] * s(), getContentSize().height / 2));
        addChild(tabs[t]);
        _tabs.push_back(tabs[t]);
    }
    _selectedIndex = -1;
    setSelectedIndex(0);
    return true;
}

void DrawBgTypeSegmentedControl::segButtonPressedCallback(Ref* sender, Control::EventType) {
    // The album tab opens something instead of selecting a type. Returning before tabPressed
    // leaves the previous tab selected, so the list below still matches it.
    if (sender && sender == tab(2)) {
        if (_sysAlbum) _sysAlbum(this);
        return;
    }
    tabPressed(sender);
}

// ---- the menus' frame ----

bool DrawMenuFrame::initFrame(const FrameLook& look) {
    // Builds what the three menus share. The background and the close button are required and
    // their absence makes the init fail, while a title or star bar that can't be made is left out.
    // Subclasses must call this before placing anything, because placeOnBackground needs
    // _background.
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    const Size size = getContentSize();
    _background = Sprite::create(look.background);
    if (!_background) {
        log("drawing menus: no background %s", look.background);
        return false;
    }
    const Size bg = _background->getContentSize();
    _background->setPosition(Vec2(size.width / 2, size.height / 2 - look.backgroundDrop * s()));
    addChild(_background, -999);

    _closeButton = buttonWith(frameWith("draw_gbbtn.png", {}), nullptr, Control::State::NORMAL, Control::EventType::TOUCH_UP_INSIDE,
                              [this](Ref* sender, Control::EventType e) { closeButtonPressedCallback(sender, e); });
    if (!_closeButton) return false;
    _closeButton->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Half the sum of the two widths is the right edge of the centred background: with 320 and 280
    // that is 300, and the button's centre goes 15 units further in. Vertically, closeDrop counts
    // from the top edge before the background is lowered, so with a backgroundDrop of 35 and a
    // closeDrop of 50 the button ends up 15 units below the visible edge.
    _closeButton->setPosition(Vec2((size.width + bg.width) / 2 - 15 * s(), (size.height + bg.height) / 2 - look.closeDrop * s()));
    // The button belongs to the layer and not to the background, and its high z keeps it above the
    // menu's contents.
    addChild(_closeButton, 999);

    // The label starts empty. setTitle gives it the text a few lines below, and again whenever a
    // menu changes its title.
    Label* label = Label::createWithSystemFont("", "ChalkboardSE-Bold", 22 * s(), Size::ZERO, TextHAlignment::CENTER);
    _titleSticker = label ? qp::Sticker::create(label, 3 * s(), Color4F(0.42f, 0.15f, 0.04f, 1.0f), Size(3 * s(), -3 * s()),
                                                Color4F(0, 0, 0, 0.2f))
                          : nullptr;
    if (_titleSticker) {
        label->setColor(Color3B(255, 255, 255));
        setTitle(look.titleKey);
        placeOnBackground(_titleSticker, bg.width / 2, bg.height - look.titleDrop * s());
    }
    StarsBar* stars = StarsBar::create();
    if (stars) placeOnBackground(stars, bg.width / 2, bg.height - look.starsDrop * s());
    return true;
}

void DrawMenuFrame::placeOnBackground(Node* node, float x, float y) {
    // The position is in the background's own coordinates, with the origin at its lower left
    // corner, so the contents move along with a lowered background.
    node->setPosition(Vec2(x, y));
    _background->addChild(node);
}

void DrawMenuFrame::setTitle(const char* key) {
    if (!_titleSticker || !_titleSticker->getSprite()) return;
    Label* label = _titleSticker->getSprite();
    label->setString(LXLanguages::curLanguages()->valueForString(key));
    // The sticker was built around the old text, so the changed label is handed back to it.
    _titleSticker->setSprite(label);
}

void DrawMenuFrame::closeButtonPressedCallback(Ref*, Control::EventType) { report(_close); }

// ---- pens ----

DrawPensMenu* DrawPensMenu::create() { return createObject<DrawPensMenu>(); }

bool DrawPensMenu::init() {
    if (!initFrame({"DrawResources/ui/draw_uibg3.png", 35, 50, 34, 16, "Pencil"})) return false;
    const Size bg = _background->getContentSize();

    Sprite* track = Sprite::create();
    Sprite* progress = Sprite::create();
    Sprite* thumb = frameSprite("draw_tan.png");
    if (!thumb) return false;
    // These sprites have no picture of their own. The rect gives them a size of 170 by 37 units,
    // which sets the length of the slider.
    for (Sprite* part : {track, progress}) part->setTextureRect(Rect(0, 0, 170 * s(), 37 * s()));
    _slider = ControlSlider::create(track, progress, thumb);
    if (!_slider) return false;
    // The range 0 to 1 is what scaleFromSlider and sliderFromScale are written for.
    _slider->setMinimumValue(0);
    _slider->setMaximumValue(1);
    _slider->setValue(0.5f);
    _slider->setAnchorPoint(Vec2(0.5f, 0.5f));
    placeOnBackground(_slider, bg.width / 2 - 28 * s(), 72 * s());
    // Attached after the starting value was set, so that setValue(0.5) doesn't write a width into
    // the pen record.
    _slider->addHandler(Control::EventType::VALUE_CHANGED, [this](Ref* sender, Control::EventType e) { penWidthSliderValueChangedCallback(sender, e); });

    _indicator = Sprite::create("coloring/brush/pen_brush_1.png");
    if (_indicator) {
        _indicator->setColor(Color3B(255, 255, 255));
        placeOnBackground(_indicator, bg.width / 2 + 100 * s(), 72 * s());
    }

    _tabs = DrawPenTypeSegmentedControl::create();
    if (!_tabs) return false;
    _tabs->setAnchorPoint(Vec2(0.5f, 0.5f));
    placeOnBackground(_tabs, bg.width / 2, bg.height - 68 * s());
    _tabs->setListener(this);
    _tabs->setValueChangedSelector([this](Ref* sender) { penTypeSegmentedControlValueChangedCallback(sender); });

    // The list has no cells yet; they appear when setDataControl calls showPen.
    _list = DrawPensListLayer::create(250 * s(), 210 * s());
    if (!_list) return false;
    _list->setAnchorPoint(Vec2(0.5f, 0.5f));
    placeOnBackground(_list, bg.width / 2, bg.height / 2);
    _list->setListener(this);
    _list->setValueChangedSelector([this](Ref* sender) { drawPensListLayerValueChangedCallback(sender); });
    return true;
}

float DrawPensMenu::scaleFromSlider(int penType, float value) {
    // Maps the slider's 0 to 1 to a scale of 0.5 to 2.5, and to half of that, 0.25 to 1.25, for
    // pens 1 and 2. The middle value 0.5 gives 1.5, or 0.75 for those two.
    const float scale = 2 * value + 0.5f;
    return penType == 1 || penType == 2 ? scale * 0.5f : scale;
}

float DrawPensMenu::sliderFromScale(int penType, float scale) {
    // The exact inverse of scaleFromSlider: 0.75 for pen 1 gives (1.5 - 0.5) * 0.5 = 0.5 again.
    // The two formulas have to be changed together, or the slider would jump when a menu is shown.
    return penType == 1 || penType == 2 ? (2 * scale - 0.5f) * 0.5f : (scale - 0.5f) * 0.5f;
}

float& DrawPensMenu::scaleOf(int penType) {
    // Returns a reference, so the slider callback can write through it. Pen 0 and any unknown type
    // share the normal pen's scale.
    switch (penType) {
        case 1: return _data.lightPenScale;
        case 2: return _data.doubleColorPenScale;
        case 3: return _data.chalkPenScale;
        case 4: return _data.randomColorPenScale;
        default: return _data.normalPenScale;
    }
}

int DrawPensMenu::colorIndexOf(int penType) const {
    switch (penType) {
        case 0: return _data.normalPenColorIndex;
        case 1: return _data.lightPenColorIndex;
        case 2: return _data.doubleColorPenColorIndex;
        case 3: return _data.chalkPenColorIndex;
        // Pen 4 stores no colour; 0 marks its single cell.
        default: return 0;
    }
}

namespace {
const char* titleKey(int penType, bool fromTab) {
    switch (penType) {
        case 1: return "Highlighter";
        // The two-colour pen has two keys that differ in one capital letter: one for a press on
        // the tab, the other for setDataControl.
        case 2: return fromTab ? "Two-color Pen" : "Two-color pen";
        case 3: return "Chalk";
        case 4: return "Color Pen";
        default: return "Pencil";
    }
}
}  // namespace

void DrawPensMenu::showPen() {
    const int type = _data.penType;
    // The type comes first, because it may replace the cells, and the selection has to be made on
    // the new ones.
    _list->setPenType(type);
    _list->setSelectedIndex(colorIndexOf(type));
    const float scale = scaleOf(type);
    // Setting the slider reports a change: the stored scale is what the slider shows, not what it rounds to.
    _showing = true;
    _slider->setValue(sliderFromScale(type, scale));
    _showing = false;
    // Doubling undoes the halving for pens 1 and 2, so the sample dot depends on the slider alone:
    // at 0.5 it is drawn at 1.5 for every pen.
    if (_indicator) _indicator->setScale(type == 1 || type == 2 ? 2 * scale : scale);
}

void DrawPensMenu::setDataControl(const DataControl& data) {
    // The record is copied first because showPen reads it. All the tabs are tinted, not just the
    // selected one, since every pen's icon is visible at once.
    _data = data;
    _tabs->setSelectedIndex(_data.penType);
    const auto* r = resources();
    _tabs->setNormalPenColor(r->getUsedColorAtIndex(_data.normalPenColorIndex));
    _tabs->setLightPenColor(r->getUsedColorAtIndex(_data.lightPenColorIndex));
    const auto& pair = entryAt(r->getDoubleColors(), _data.doubleColorPenColorIndex);
    _tabs->setDoubleColorPenColor(pair.first, pair.second);
    _tabs->setChalkPenColor(r->getUsedColorAtIndex(_data.chalkPenColorIndex));
    showPen();
    setTitle(titleKey(_data.penType, false));
}

void DrawPensMenu::penWidthSliderValueChangedCallback(Ref*, Control::EventType) {
    // showPen moves the slider itself. Taking that as user input would overwrite the stored scale
    // with one converted there and back.
    if (_showing) return;
    const int type = _data.penType;
    const float scale = scaleFromSlider(type, _slider->getValue());
    // The width goes to the current pen, so each type keeps its own. No report is sent while the
    // slider moves.
    scaleOf(type) = scale;
    if (_indicator) _indicator->setScale(type == 1 || type == 2 ? 2 * scale : scale);
}

void DrawPensMenu::penTypeSegmentedControlValueChangedCallback(Ref*) {
    // The tab index is the pen type. The slider, list and title follow the new pen, and the menu
    // stays open so that a colour can still be chosen.
    _data.penType = _tabs->getSelectedIndex();
    showPen();
    setTitle(titleKey(_data.penType, true));
    report(_penStyleChanged);
}

void DrawPensMenu::drawPensListLayerValueChangedCallback(Ref*) {
    const int i = _list->getSelectedIndex();
    const auto* r = resources();
    // The index is stored for the current pen alone, and the tab's icon takes the new colour at
    // once. Pen 4 has nothing to store.
    switch (_data.penType) {
        case 0:
            _data.normalPenColorIndex = i;
            _tabs->setNormalPenColor(r->getUsedColorAtIndex(i));
            break;
        case 1:
            _data.lightPenColorIndex = i;
            _tabs->setLightPenColor(r->getUsedColorAtIndex(i));
            break;
        case 2: {
            _data.doubleColorPenColorIndex = i;
            const auto& pair = entryAt(r->getDoubleColors(), i);
            _tabs->setDoubleColorPenColor(pair.first, pair.second);
            break;
        }
        case 3:
            _data.chalkPenColorIndex = i;
            _tabs->setChalkPenColor(r->getUsedColorAtIndex(i));
            break;
        default: break;
    }
    // The change is reported before the close, so the listener gets the new style while the menu
    // is still there. Picking a cell therefore also closes the menu.
    report(_penStyleChanged);
    report(_close);
}

// ---- stamps ----

DrawStampsMenu* DrawStampsMenu::create() { return createObject<DrawStampsMenu>(); }

bool DrawStampsMenu::init() {
    if (!initFrame({"DrawResources/ui/draw_uibg2.png", 40, 45, 22, 4, "Stamp"})) return false;
    const Size bg = _background->getContentSize();
    _list = DrawStampsListLayer::create(260 * s(), 280 * s());
    if (!_list) return false;
    _list->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Placed slightly above the middle. The cells already exist, since the stamp list loads them
    // in its own init.
    placeOnBackground(_list, bg.width / 2, bg.height / 2 + 6 * s());
    _list->setListener(this);
    _list->setValueChangedSelector([this](Ref* sender) { drawStampsListLayerValueChangedCallback(sender); });
    return true;
}

void DrawStampsMenu::setSelectedIndex(int index) {
    // Sets the mark in the list without reporting, for use when the menu is filled from outside.
    _selectedIndex = index;
    if (_list) _list->setSelectedIndex(index);
}

void DrawStampsMenu::drawStampsListLayerValueChangedCallback(Ref*) {
    // The index is copied before the reports, so a listener that asks this menu for it gets the
    // new stamp.
    _selectedIndex = _list->getSelectedIndex();
    report(_stampChanged);
    report(_close);
}

// ---- backgrounds ----

DrawBackgroundsMenu* DrawBackgroundsMenu::create() { return createObject<DrawBackgroundsMenu>(); }

bool DrawBackgroundsMenu::init() {
    if (!initFrame({"DrawResources/ui/draw_uibg4.png", 35, 50, 34, 16, "Background"})) return false;
    const Size bg = _background->getContentSize();
    _tabs = DrawBgTypeSegmentedControl::create();
    if (!_tabs) return false;
    _tabs->setAnchorPoint(Vec2(0.5f, 0.5f));
    placeOnBackground(_tabs, bg.width / 2, bg.height - 68 * s());
    _tabs->setListener(this);
    _tabs->setValueChangedSelector([this](Ref* sender) { bgTypeSegmentedControlValueChangedCallback(sender); });
    // The album button has its own callback because it doesn't change the background type.
    _tabs->setSysAlbumCallSelector([this](Ref* sender) { bgTypeSegmentedControlSysAlbumButtonCallback(sender); });

    _list = DrawBackgroundListLayer::create(244 * s(), 254 * s());
    if (!_list) return false;
    _list->setAnchorPoint(Vec2(0.5f, 0.5f));
    placeOnBackground(_list, bg.width / 2, bg.height / 2 - 16 * s());
    _list->setListener(this);
    _list->setValueChangedSelector([this](Ref* sender) { drawBackgroundListLayerValueChangedCallback(sender); });
    return true;
}

void DrawBackgroundsMenu::setDataControl(const DataControl& data) {
    _data = data;
    _tabs->setSelectedIndex(_data.bgType);
    // The type goes in before the index, as a new type replaces the cells.
    _list->setBgType(_data.bgType);
    _list->setSelectedIndex(storedIndex());
}

void DrawBackgroundsMenu::bgTypeSegmentedControlValueChangedCallback(Ref*) {
    // Switching tabs shows the other list with its own stored choice. Nothing is reported yet; the
    // background changes when a cell is picked.
    _data.bgType = _tabs->getSelectedIndex();
    _list->setBgType(_data.bgType);
    _list->setSelectedIndex(storedIndex());
}

void DrawBackgroundsMenu::drawBackgroundListLayerValueChangedCallback(Ref*) {
    // Pictures and colours have separate indices, so a choice in one tab doesn't disturb the one
    // remembered for the other.
    const int i = _list->getSelectedIndex();
    (_data.bgType == 1 ? _data.bgImageIndex : _data.bgColorIndex) = i;
    report(_bgStyleChanged);
    report(_close);
}

// ---- background record ----

DrawBGConfig::DrawBGConfig() {
    _texture = TextureCache::getInstance()->addImage(kDefaultPicture);
    // The texture cache can drop its own reference, so the record holds one as well. If the
    // default picture can't be loaded, _texture stays null.
    if (_texture) _texture->retain();
}

DrawBGConfig::~DrawBGConfig() {
    // Gives back the reference that this record holds.
    if (_texture) _texture->release();
}
