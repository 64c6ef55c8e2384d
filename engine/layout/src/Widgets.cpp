/*
 * Builds UI widgets from the node records of a layout file and connects their callbacks. Creation
 * picks a class by kind, applies the common node properties, then the kind's options, and finally
 * decides whether the file's size or the content's size holds. A node made elsewhere can join at
 * the options step, which checks its class first. Optional pictures that are absent leave the
 * widget's current ones in place. Handlers are attached by a separate call from the one that
 * stores the callback's name and type.
 */
#include "Widgets.h"

#include "Pictures.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/layout/NodeReader.h"

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine::layout::detail {

// Relies on the widget kinds being contiguous in the schema's enum. A new kind must fall within
// this range and also needs a case in makeWidget() and applyWidgetOptions().
bool isWidgetKind(fb::NodeKind kind) { return kind >= fb::NodeKind::Panel && kind <= fb::NodeKind::PageView; }

namespace {

using namespace engine::ui;

std::string str(const flatbuffers::String* s) { return s ? s->str() : std::string(); }
Color4B color4(const fb::Color4* c, const Color4B& fallback) {
    return c ? Color4B(c->r(), c->g(), c->b(), c->a()) : fallback;
}
// Unlike color4() this has no fallback, so the caller must check for null first.
Color3B color3(const fb::Color3* c) { return Color3B(c->r(), c->g(), c->b()); }

// Tells the widget whether the name refers to a frame of a sprite sheet or to a picture file of
// its own.
TextureResType resType(const PictureName& p) { return p.frame ? TextureResType::PLIST : TextureResType::LOCAL; }

/// Cap insets as the file lists them (left, top, width, height); false unless all four are there.
bool capInsets(const flatbuffers::Vector<float>* v, Rect& out) {
    // On failure the output is left untouched, so callers set insets only after a true result.
    if (!v || v->size() != 4) return false;
    out = Rect(v->Get(0), v->Get(1), v->Get(2), v->Get(3));
    return true;
}

// ---- options by kind ------------------------------------------------------------------------------

void applyButton(Button* b, const fb::ButtonOptions* o, const std::string& where) {
    if (!o) return;
    PictureName normal = pictureName(o->normal(), where), pressed = pictureName(o->pressed(), where),
                disabled = pictureName(o->disabled(), where);
    if (!normal.empty()) b->loadTextureNormal(normal.name, resType(normal));
    if (!pressed.empty()) b->loadTexturePressed(pressed.name, resType(pressed));
    if (!disabled.empty()) b->loadTextureDisabled(disabled.name, resType(disabled));
    // Scale-9 drawing stays on even when the insets are missing or incomplete; the button then
    // keeps the insets it already has.
    if (o->scale9()) {
        b->setScale9Enabled(true);
        Rect insets;
        if (capInsets(o->cap_insets(), insets)) b->setCapInsets(insets);
    }
    // Font, size and colour are applied only together with a non-empty title. For a button without
    // one, these settings in the file have no effect.
    if (o->title() && o->title()->size()) {
        if (o->font() && o->font()->size()) b->setTitleFontName(o->font()->str());
        b->setTitleFontSize(o->font_size());
        b->setTitleText(o->title()->str());
        if (auto* c = o->title_color()) {
            b->setTitleColor(Color3B(c->r(), c->g(), c->b()));
            // The title colour takes no alpha, so the file's alpha goes to the label as its
            // opacity.
            if (Label* title = b->getTitleRenderer()) title->setOpacity(c->a());
        }
    }
    b->setZoomScale(o->zoom_scale());
    b->setPressedActionEnabled(o->pressed_action());
    b->setEnabled(o->enabled());
    b->setTouchEnabled(o->touch_enabled());
}

void applyCheckBox(CheckBox* box, const fb::CheckBoxOptions* o, const std::string& where) {
    if (!o) return;
    // Pairs each picture with the member function that loads it, so all five go through the same
    // empty check and resource type choice below.
    struct Slot {
        const fb::Picture* picture;
        void (CheckBox::*load)(const std::string&, TextureResType);
    } slots[] = {
        {o->background(), &CheckBox::loadTextureBackGround},
        {o->background_selected(), &CheckBox::loadTextureBackGroundSelected},
        {o->cross(), &CheckBox::loadTextureFrontCross},
        {o->background_disabled(), &CheckBox::loadTextureBackGroundDisabled},
        {o->cross_disabled(), &CheckBox::loadTextureFrontCrossDisabled},
    };
    for (const Slot& slot : slots) {
        PictureName p = pictureName(slot.picture, where);
        if (!p.empty()) (box->*slot.load)(p.name, resType(p));
    }
    box->setSelected(o->selected());
    box->setEnabled(o->enabled());
    box->setTouchEnabled(o->touch_enabled());
}

void applyImageView(ImageView* view, const fb::ImageViewOptions* o, const std::string& where) {
    if (!o) return;
    PictureName p = pictureName(o->picture(), where);
    if (!p.empty()) view->loadTexture(p.name, resType(p));
    if (o->scale9()) {
        view->setScale9Enabled(true);
        Rect insets;
        if (capInsets(o->cap_insets(), insets)) view->setCapInsets(insets);
    }
    view->setTouchEnabled(o->touch_enabled());
}

void applyText(Text* text, const fb::TextOptions* o) {
    if (!o) return;
    if (o->font() && o->font()->size()) text->setFontName(o->font()->str());
    text->setFontSize(o->font_size());
    if (o->color()) text->setTextColor(color4(o->color(), Color4B::WHITE));
    text->setTextHorizontalAlignment(static_cast<TextHAlignment>(o->h_align()));
    text->setTextVerticalAlignment(static_cast<TextVAlignment>(o->v_align()));
    // Both sides must be positive for a fixed text area; a box of 200 by 0 is ignored and the text
    // area stays as it was.
    if (auto* b = o->box(); b && b->x() > 0 && b->y() > 0) text->setTextAreaSize(Size(b->x(), b->y()));
    // The outline width is rounded to the nearest whole number, so 1.5 becomes 2. An outline
    // without a colour is black.
    if (o->outline_size() > 0) text->enableOutline(color4(o->outline_color(), Color4B::BLACK), int(o->outline_size() + 0.5f));
    if (o->shadow()) {
        // Without values in the file, the shadow lies 2 units right and 2 down, in black at about
        // half opacity.
        Size offset(2, -2);
        if (auto* s = o->shadow_offset()) offset = Size(s->x(), s->y());
        text->enableShadow(color4(o->shadow_color(), Color4B(0, 0, 0, 128)), offset);
    }
    text->setString(str(o->text()));
    text->setTouchEnabled(o->touch_enabled());
}

void applyBMFont(TextBMFont* text, const fb::TextBMFontOptions* o) {
    if (!o) return;
    if (o->font_file() && o->font_file()->size()) text->setFntFile(o->font_file()->str());
    text->setString(str(o->text()));
}

void applyAtlas(TextAtlas* text, const fb::TextAtlasOptions* o, const std::string& where) {
    if (!o) return;
    // The widget takes all its atlas settings in one call, so an incomplete set is logged and none
    // of it is applied, not even the text.
    if (!o->char_map() || o->char_map()->size() == 0 || o->item_width() <= 0 || o->item_height() <= 0) {
        log("layout: %s: a text atlas needs its char map and a cell size", where.c_str());
        return;
    }
    text->setProperty(str(o->text()), o->char_map()->str(), o->item_width(), o->item_height(), str(o->start_char()));
}

void applyLoadingBar(LoadingBar* bar, const fb::LoadingBarOptions* o, const std::string& where) {
    if (!o) return;
    PictureName p = pictureName(o->picture(), where);
    if (!p.empty()) bar->loadTexture(p.name, resType(p));
    // The direction names the side the fill starts from, so right-to-left maps to RIGHT.
    bar->setDirection(o->right_to_left() ? LoadingBar::Direction::RIGHT : LoadingBar::Direction::LEFT);
    bar->setPercent(o->percent());
}

void applySlider(Slider* slider, const fb::SliderOptions* o, const std::string& where) {
    if (!o) return;
    PictureName bar = pictureName(o->bar(), where), progress = pictureName(o->progress(), where);
    if (!bar.empty()) slider->loadBarTexture(bar.name, resType(bar));
    if (!progress.empty()) slider->loadProgressBarTexture(progress.name, resType(progress));
    PictureName normal = pictureName(o->ball_normal(), where), pressed = pictureName(o->ball_pressed(), where),
                disabled = pictureName(o->ball_disabled(), where);
    // The other ball pictures depend on the normal one: without it, a pressed or disabled picture
    // is not loaded either.
    if (!normal.empty()) {
        // the three ball pictures load together: one source for all of them
        if ((!pressed.empty() && pressed.frame != normal.frame) || (!disabled.empty() && disabled.frame != normal.frame))
            log("layout: %s: slider ball pictures mix files and sheet frames; only the normal one is used", where.c_str());
        // One resource type covers all three names. If the normal and disabled pictures are sheet
        // frames but the pressed one is a file, both extra pictures are passed as empty, including
        // the matching one.
        bool same = (pressed.empty() || pressed.frame == normal.frame) && (disabled.empty() || disabled.frame == normal.frame);
        slider->loadSlidBallTextures(normal.name, same ? pressed.name : "", same ? disabled.name : "", resType(normal));
    }
    // A maximum of 0 or less becomes 100. The maximum is set before the percent, which is measured
    // against it.
    slider->setMaxPercent(o->max_percent() > 0 ? o->max_percent() : 100);
    slider->setPercent(o->percent());
    slider->setEnabled(o->enabled());
    slider->setTouchEnabled(o->touch_enabled());
}

// Serves plain panels as well as scroll, list and page views, since all of them are Layouts with
// the same options table. The settings after the scroll view check apply to the scrolling kinds
// alone.
void applyPanel(Layout* panel, const fb::PanelOptions* o, const std::string& where) {
    if (!o) return;
    // The end colour counts only if there is a start colour: both give a gradient, the start
    // colour alone a solid fill, and neither leaves the background colour and its opacity
    // untouched.
    if (auto* c = o->background_color()) {
        if (auto* e = o->background_color_end()) {
            panel->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
            panel->setBackGroundColor(color3(c), color3(e));
        } else {
            panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        }
        panel->setBackGroundColor(color3(c));
        panel->setBackGroundColorOpacity(o->background_opacity());
    }
    PictureName image = pictureName(o->background_image(), where);
    if (!image.empty()) {
        panel->setBackGroundImage(image.name, resType(image));
        if (o->background_scale9()) {
            panel->setBackGroundImageScale9Enabled(true);
            Rect insets;
            if (capInsets(o->background_cap_insets(), insets)) panel->setBackGroundImageCapInsets(insets);
        }
    }
    panel->setClippingEnabled(o->clipping());
    panel->setTouchEnabled(o->touch_enabled());
    auto* view = dynamic_cast<ScrollView*>(panel);
    // The layout type is taken from the file for plain panels only; scrolling views never receive
    // it.
    if (!view) {
        panel->setLayoutType(static_cast<Layout::Type>(o->layout_type()));
        return;
    }
    // A page view is also a scroll view and a list view, so it must be excluded by name here and
    // at the gravity below. The file's direction and gravity are not applied to it, but its item
    // margin is.
    if (!dynamic_cast<PageView*>(view)) view->setDirection(static_cast<ScrollView::Direction>(o->direction()));
    if (auto* s = o->inner_size()) view->setInnerContainerSize(Size(s->x(), s->y()));
    view->setBounceEnabled(o->bounce());
    view->setInertiaScrollEnabled(o->inertia());
    view->setScrollBarEnabled(o->scroll_bar());
    if (auto* list = dynamic_cast<ListView*>(view)) {
        list->setItemsMargin(o->item_margin());
        if (!dynamic_cast<PageView*>(view)) list->setGravity(static_cast<ListView::Gravity>(o->gravity()));
    }
}

// A kind that is not a widget gives nullptr, which createWidget() passes on to its caller.
Widget* makeWidget(fb::NodeKind kind) {
    switch (kind) {
    case fb::NodeKind::Panel: return Layout::create();
    case fb::NodeKind::Button: return Button::create();
    case fb::NodeKind::ImageView: return ImageView::create();
    case fb::NodeKind::Text: return Text::create();
    case fb::NodeKind::TextBMFont: return TextBMFont::create();
    case fb::NodeKind::TextAtlas: return TextAtlas::create();
    case fb::NodeKind::CheckBox: return CheckBox::create();
    case fb::NodeKind::Slider: return Slider::create();
    case fb::NodeKind::LoadingBar: return LoadingBar::create();
    case fb::NodeKind::ScrollView: return ScrollView::create();
    case fb::NodeKind::ListView: return ListView::create();
    case fb::NodeKind::PageView: return PageView::create();
    default: return nullptr;
    }
}

/// Whether the layout asks for the size it gives rather than the picture's or the text's.
bool keepsOwnSize(const fb::NodeTree* tree) {
    // Content decides the size only if the file asks for adapting and gives neither a percent size
    // nor a stretched side. A text with adapt_size and stretch_width therefore still takes the
    // file's size.
    if (!tree->adapt_size() || tree->percent_size()) return true;
    if (auto* p = tree->placement(); p && (p->stretch_width() || p->stretch_height())) return true;
    return false;
}

}  // namespace

// The cast in each case checks that the node really is of the kind's class before anything is set.
// A matching node without an options table still counts as applied and still goes through the size
// rule.
bool applyWidgetOptions(Node* node, const fb::NodeTree* tree, const std::string& where) {
    bool applied = true;
    switch (tree->kind()) {
    case fb::NodeKind::Panel:
    case fb::NodeKind::ScrollView:
    case fb::NodeKind::ListView:
    case fb::NodeKind::PageView:
        if (auto* w = dynamic_cast<Layout*>(node)) applyPanel(w, tree->options_as_PanelOptions(), where);
        else applied = false;
        break;
    case fb::NodeKind::Button:
        if (auto* w = dynamic_cast<Button*>(node)) applyButton(w, tree->options_as_ButtonOptions(), where);
        else applied = false;
        break;
    case fb::NodeKind::ImageView:
        if (auto* w = dynamic_cast<ImageView*>(node)) applyImageView(w, tree->options_as_ImageViewOptions(), where);
        else applied = false;
        break;
    case fb::NodeKind::Text:
        if (auto* w = dynamic_cast<Text*>(node)) applyText(w, tree->options_as_TextOptions());
        else applied = false;
        break;
    case fb::NodeKind::TextBMFont:
        if (auto* w = dynamic_cast<TextBMFont*>(node)) applyBMFont(w, tree->options_as_TextBMFontOptions());
        else applied = false;
        break;
    case fb::NodeKind::TextAtlas:
        if (auto* w = dynamic_cast<TextAtlas*>(node)) applyAtlas(w, tree->options_as_TextAtlasOptions(), where);
        else applied = false;
        break;
    case fb::NodeKind::CheckBox:
        if (auto* w = dynamic_cast<CheckBox*>(node)) applyCheckBox(w, tree->options_as_CheckBoxOptions(), where);
        else applied = false;
        break;
    case fb::NodeKind::Slider:
        if (auto* w = dynamic_cast<Slider*>(node)) applySlider(w, tree->options_as_SliderOptions(), where);
        else applied = false;
        break;
    case fb::NodeKind::LoadingBar:
        if (auto* w = dynamic_cast<LoadingBar*>(node)) applyLoadingBar(w, tree->options_as_LoadingBarOptions(), where);
        else applied = false;
        break;
    default:
        return false;
    }
    if (!applied) return false;
    // The size the file gives wins over the picture's when the layout asks for it.
    auto* widget = static_cast<Widget*>(node);
    if (keepsOwnSize(tree)) {
        // Following the content is switched off before the size is set, so the content's size does
        // not override it. This also has to come after the options, because loading a picture or
        // text can change the size.
        widget->ignoreContentAdaptWithSize(false);
        if (auto* s = tree->size()) widget->setContentSize(Size(s->x(), s->y()));
    }
    return true;
}

Node* createWidget(const fb::NodeTree* tree, const std::string& where) {
    Widget* widget = makeWidget(tree->kind());
    if (!widget) return nullptr;
    // Common properties first (a scroll view's inner size is kept against its own size), then the
    // kind's options, then the size rule.
    NodeReader::applyCommonProperties(widget, tree);
    // The result can be ignored, because makeWidget() chose the class from the same kind.
    applyWidgetOptions(widget, tree, where);
    return widget;
}

// A node that is not a widget is left alone. Tag 0 and an empty callback name count as absent and
// do not overwrite what the widget has, and without a name the callback type is not stored either.
void applyUiCommon(Node* node, const fb::NodeTree* tree) {
    if (auto* widget = dynamic_cast<Widget*>(node)) {
        if (tree->action_tag() != 0) widget->setActionTag(tree->action_tag());
        if (tree->callback_name() && tree->callback_name()->size()) {
            widget->setCallbackName(tree->callback_name()->str());
            switch (tree->callback_type()) {
            case fb::CallbackType::Click: widget->setCallbackType("Click"); break;
            case fb::CallbackType::Touch: widget->setCallbackType("Touch"); break;
            case fb::CallbackType::Event: widget->setCallbackType("Event"); break;
            default: widget->setCallbackType(""); break;
            }
        }
    }
}

// True means the node is a widget, not that a handler was attached: an unknown callback type, or
// an event callback on a widget without events, also returns true.
bool bindWidgetCallback(Node* node, const LayoutCallback& cb, const std::string& where) {
    auto* widget = dynamic_cast<Widget*>(node);
    if (!widget) return false;
    switch (cb.type) {
    case CallbackType::Click: widget->addClickEventListener(cb.click); return true;
    case CallbackType::Touch:
        // The handler is captured by copy, so the listener does not depend on the callback record
        // staying alive. The touch type is passed on as a plain integer.
        widget->addTouchEventListener([fn = cb.touch](Ref* sender, TouchEventType type) { fn(sender, int(type)); });
        return true;
    case CallbackType::Event: break;
    default: return true;
    }
    // The type parameter is generic because each widget class has its own event enum; this one
    // forwarder turns any of them into an integer.
    auto forward = [fn = cb.event](Ref* sender, auto type) { fn(sender, int(type)); };
    // The most derived class has to be tested first. A page view would also pass the list and
    // scroll view casts and would then be given the wrong listener.
    if (auto* w = dynamic_cast<PageView*>(widget)) w->addEventListener(forward);
    else if (auto* w = dynamic_cast<ListView*>(widget)) w->addEventListener(forward);
    else if (auto* w = dynamic_cast<ScrollView*>(widget)) w->addEventListener(forward);
    else if (auto* w = dynamic_cast<CheckBox*>(widget)) w->addEventListener(forward);
    else if (auto* w = dynamic_cast<Slider*>(widget)) w->addEventListener(forward);
    else log("layout: %s: \"%s\" is an event callback on a widget without events; nothing bound", where.c_str(), cb.name.c_str());
    return true;
}

void addLayoutChild(Node* parent, Node* child) {
    // This cast also catches page views. A child that is not a widget cannot be an item, so it
    // falls through and is added as an ordinary child with its own z order.
    if (auto* list = dynamic_cast<ListView*>(parent)) {
        if (auto* item = dynamic_cast<Widget*>(child)) {
            list->pushBackCustomItem(item);
            return;
        }
    }
    parent->addChild(child, child->getLocalZOrder());
}

}  // namespace engine::layout::detail
