/*
 * Draws the strip by rebuilding its buttons one at a time. Each reload method hands build a member
 * slot, a fresh button, an offset and two looks, and build swaps the old button for the new one.
 * The pen and stamp pictures are made from the stored indices at that moment, so changing an index
 * shows only after the matching reload. The selected tool works differently: setSelectedButtonType
 * acts at once on the existing buttons, and the tool reloads read the stored type back so that a
 * rebuilt button keeps its state.
 */
#include "RestPlace/DrawTopBar.h"

#include <functional>

#include "Framework/GZConstant.h"
#include "RestPlace/RefHelpers.h"
#include "RestPlace/ResourcesLoader.h"
#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Scale9Sprite.h"

using namespace engine;
using engine::ext::Control;
using engine::ext::ControlButton;
using engine::ui::Scale9Sprite;

namespace {

VemiraDraw::ResourcesLoader* resources() { return qp::Singleton<VemiraDraw::ResourcesLoader>::getInstance(); }

Sprite* frame(const std::string& name) { return Sprite::createWithSpriteFrameName(name); }

// Sprite frames stacked back to front, each tinted when a colour is given.
Node* stack(std::initializer_list<std::pair<const char*, const Color3B*>> layers) {
    // Works in two passes, because the centre is known only once the largest width and height have
    // been found. Layers of 40x100 and 60x80 give a 60x100 node with both sprites centred at (30,
    // 50). A frame that can't be made is skipped, so the result may be an empty node of size zero
    // but is not null for that reason.
    Node* n = Node::create();
    Size size;
    for (const auto& [name, colour] : layers) {
        Sprite* s = frame(name);
        if (!s) continue;
        if (colour) s->setColor(*colour);
        size = Size(std::max(size.width, s->getContentSize().width), std::max(size.height, s->getContentSize().height));
        n->addChild(s);
    }
    n->setContentSize(size);
    for (Node* child : n->getChildren()) child->setPosition(Vec2(size.width / 2, size.height / 2));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    return n;
}

}  // namespace

// ---- DrawTopBarButton ----

DrawTopBarButton* DrawTopBarButton::create() { return createObject<DrawTopBarButton>(); }

void DrawTopBarButton::setSelected(bool selected) { ControlButton::setSelected(selected); }

void DrawTopBarButton::setHighlighted(bool highlighted) {
    ControlButton::setHighlighted(highlighted);
    // Applies the current selection again once the base class has handled the press, so the
    // selection has the last word.
    setSelected(isSelected());
}

void DrawTopBarButton::needsLayout() {
    // the look follows the selection only: a press shows no highlighted frame
    const bool pressed = _highlighted;
    // The flag is down only while the base class lays the button out, and is put back afterwards
    // so that the press itself is not lost.
    _highlighted = false;
    ControlButton::needsLayout();
    _highlighted = pressed;
}

// ---- DrawTopBar ----

struct DrawTopBar::Look {
    // The icon is a factory and not a node: build calls it once for each look, and a node can hang
    // under only one parent, so the two frames need separate icons.
    const char* frame;
    std::function<Node*()> icon;
    float scale;
};

DrawTopBar* DrawTopBar::create(float width, float height) {
    return VemiraDraw::createInitialised<DrawTopBar>(&DrawTopBar::initWithWidthAndHeight, width, height);
}

// The content size must be set before the reloads, since build places each button from it. The
// background sits at z-order -1, below the buttons, and a missing picture is only logged: the bar
// still initialises.
bool DrawTopBar::initWithWidthAndHeight(float width, float height) {
    if (!Layer::init()) return false;
    _selectedButtonType = SelectedButtonNone;
    _penTypeSelectedIndex = _penColorSelectedIndex = _stampSelectedIndex = 0;
    setContentSize(Size(width, height));
    if (Sprite* bg = Sprite::create(kBackground)) {
        bg->setPosition(Vec2(width / 2, height / 2));
        addChild(bg, -1);
    } else {
        log("drawing top bar: no background %s", kBackground);
    }
    reloadBackButton();
    reloadPenButton();
    reloadStampButton();
    reloadEraserButton();
    reloadBackgroundButton();
    reloadSaveButton();
    return true;
}

// Fills the slot with the finished button, or leaves it null and returns null when the button or
// either frame can't be made. The old button goes first in both cases, so after a failure the slot
// doesn't point at a removed button. The slot is a plain pointer; the bar owns the button as its
// child.
ControlButton* DrawTopBar::build(ControlButton*& slot, ControlButton* button, float xOffset, const Look& normal,
                                 const Look& second, Control::State secondState) {
    if (slot) slot->removeFromParent();
    slot = nullptr;
    Scale9Sprite* frames[2] = {Scale9Sprite::createWithSpriteFrameName(normal.frame),
                               Scale9Sprite::createWithSpriteFrameName(second.frame)};
    if (!button || !frames[0] || !frames[1]) {
        log("drawing top bar: the frames %s / %s are missing", normal.frame, second.frame);
        return nullptr;
    }
    const Look* looks[2] = {&normal, &second};
    for (int i = 0; i < 2; ++i) {
        Node* icon = looks[i]->icon();
        // A factory may return null, as the stamp's does for an index outside the list; the frame
        // is then used without a picture.
        if (!icon) continue;
        const Size untrimmed = frames[i]->getOriginalSize();
        icon->setScale(looks[i]->scale);
        icon->setPosition(Vec2(untrimmed.width / 2, untrimmed.height / 2));
        frames[i]->addChild(icon);
    }
    // The normal frame alone sets the button's size, while each icon is centred on its own frame:
    // in a frame of 100x80 the icon goes to (50, 40).
    button->setPreferredSize(frames[0]->getOriginalSize());
    button->setBackgroundSpriteForState(frames[0], Control::State::NORMAL);
    button->setBackgroundSpriteForState(frames[1], secondState);
    button->setAnchorPoint(Vec2(0, 0.5f));
    // The offset gives the button's left edge, measured from the middle of the bar, because the
    // anchor is at the left. With a bar 640 wide and a scale of 2, offset -104 puts the edge at
    // 320 - 208 = 112. The reloads use offsets from -156 to 104 in steps of 52, which makes six
    // equal cells centred on the bar.
    button->setPosition(Vec2(getContentSize().width / 2 + GZConstant::s_scale * xOffset, getContentSize().height / 2));
    button->setZoomOnTouchDown(false);
    addChild(button);
    slot = button;
    return button;
}

// The button keeps its frame and its place, but ends up disabled and without a visible arrow.
// Bringing it back takes both steps: showing the icons and enabling the button.
void DrawTopBar::reloadBackButton() {
    auto arrow = [] { return static_cast<Node*>(frame("draw_jtz.png")); };
    ControlButton* b = build(_backButton, ControlButton::create(), -156, {"draw_zfh1.png", arrow, 1.0f},
                             {"draw_zfh2.png", arrow, 0.9f}, Control::State::HIGH_LIGHTED);
    if (!b) return;
    // The icons are children of the background sprites, so they are reached through the same two
    // states that build was given.
    for (auto state : {Control::State::NORMAL, Control::State::HIGH_LIGHTED})
        for (Node* icon : b->getBackgroundSpriteForState(state)->getChildren()) icon->setVisible(false);
    b->setEnabled(false);
}

Node* DrawTopBar::penPicture() const {
    const int c = _penColorSelectedIndex;
    // stack gets a pointer to this local colour and applies it before returning, so the pointer is
    // not used after the local is gone.
    const Color3B used = resources()->getUsedColorAtIndex(c);
    switch (_penTypeSelectedIndex) {
        case 0: return stack({{"draw_qbicd.png", &used}, {"draw_qbic.png", nullptr}});
        case 1: return stack({{"draw_ygbicd.png", &used}, {"draw_ygbic.png", nullptr}, {"draw_ygbicg.png", &used}});
        case 2: {
            // This pen takes two colours from its own list, so the colour index is clamped to that
            // list: with eight pairs, index 10 uses pair 7 and index -1 uses pair 0.
            const auto& pairs = resources()->getDoubleColors();
            const auto& pair = pairs[size_t(std::clamp(c, 0, int(pairs.size()) - 1))];
            return stack({{"draw_ssicd1.png", &pair.first}, {"draw_ssicd2.png", &pair.second}, {"draw_ssic.png", nullptr}});
        }
        case 3: return stack({{"draw_fbicd.png", &used}, {"draw_fbic.png", nullptr}});
        // Other pen types have a single untinted layer, so the colour index makes no difference to
        // them.
        default: return stack({{"draw_sbic.png", nullptr}});
    }
}

// build runs the factory at once, for both looks, so the picture matches the indices held now. The
// new button knows nothing of the old one's selection, which is why it is set again from the
// stored type.
void DrawTopBar::reloadPenButton() {
    auto pen = [this] { return penPicture(); };
    if (build(_penButton, DrawTopBarButton::create(), -104, {"draw_zjt1.png", pen, 0.7f}, {"draw_zjtd.png", pen, 1.0f},
              Control::State::SELECTED))
        _penButton->setSelected(_selectedButtonType == SelectedButtonPen);
}

void DrawTopBar::reloadStampButton() {
    auto stamp = [this]() -> Node* {
        const auto& stamps = resources()->getStampFiles();
        // The negative test comes before the cast, since -1 cast to size_t would be a huge number.
        // Null here means a stamp button with an empty frame.
        if (_stampSelectedIndex < 0 || size_t(_stampSelectedIndex) >= stamps.size()) return nullptr;
        return frame(stamps[size_t(_stampSelectedIndex)].fileName);
    };
    if (build(_stampButton, DrawTopBarButton::create(), -52, {"draw_zjt1.png", stamp, 0.5f}, {"draw_zjtd.png", stamp, 0.65f},
              Control::State::SELECTED))
        _stampButton->setSelected(_selectedButtonType == SelectedButtonStamp);
}

void DrawTopBar::reloadEraserButton() {
    auto eraser = [] { return static_cast<Node*>(frame("draw_xp.png")); };
    if (build(_eraserButton, DrawTopBarButton::create(), 0, {"draw_zjt1.png", eraser, 0.7f}, {"draw_zjtd.png", eraser, 1.0f},
              Control::State::SELECTED))
        _eraserButton->setSelected(_selectedButtonType == SelectedButtonEraser);
}

// An action and not a tool: its second look belongs to the highlighted state, and there is no
// selection to restore after a rebuild.
void DrawTopBar::reloadBackgroundButton() {
    auto picture = [] { return static_cast<Node*>(frame("draw_tz.png")); };
    build(_backgroundButton, ControlButton::create(), 52, {"draw_zjt1.png", picture, 0.7f}, {"draw_zjtd.png", picture, 0.84f},
          Control::State::HIGH_LIGHTED);
}

void DrawTopBar::reloadSaveButton() {
    auto save = [] { return static_cast<Node*>(frame("draw_xz2.png")); };
    ControlButton* b = build(_saveButton, ControlButton::create(), 104, {"draw_yjt1.png", save, 1.0f},
                             {"draw_yjtd.png", save, 1.2f}, Control::State::HIGH_LIGHTED);
    // Pulses for ever in a one-second cycle, 0.2 s up to 1.2 and 0.8 s back to 1.0. The action
    // belongs to the button, so each rebuilt button has to start its own.
    if (b) b->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.8f, 1.0f))));
}

ControlButton* DrawTopBar::toolButton(int type) const {
    switch (type) {
        case SelectedButtonPen: return _penButton;
        case SelectedButtonStamp: return _stampButton;
        case SelectedButtonEraser: return _eraserButton;
        default: return nullptr;
    }
}

// Going from pen (0) to stamp (1) clears the pen button and then selects the stamp button. A type
// without a button, such as -1, is stored too and leaves no tool selected. Either button may be
// null after a failed build, hence the checks; the stored type still takes effect at the next
// reload.
void DrawTopBar::setSelectedButtonType(int type) {
    if (type == _selectedButtonType) return;
    const int old = _selectedButtonType;
    _selectedButtonType = type;
    if (ControlButton* b = toolButton(old)) b->setSelected(false);
    if (ControlButton* b = toolButton(type)) b->setSelected(true);
}

// ---- StarsBar ----

StarsBar* StarsBar::create() { return createObject<StarsBar>(); }

// Sizes and star positions are in unscaled units times the global scale: at a scale of 2 the node
// is 640x160 and the first star sits at (140, 70). A star whose frame is missing is left out
// without failing the node.
bool StarsBar::init() {
    if (!Node::init()) return false;
    const float s = GZConstant::s_scale;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Size(320 * s, 80 * s));
    const std::pair<const char*, Vec2> stars[] = {
        {"ui_xx1.png", Vec2(70 * s, 35 * s)}, {"ui_xx2.png", Vec2(143 * s, 52 * s)}, {"ui_xx3.png", Vec2(240 * s, 27 * s)}};
    for (const auto& [name, at] : stars)
        if (Sprite* star = frame(name)) {
            star->setPosition(at);
            addChild(star);
        }
    return true;
}
