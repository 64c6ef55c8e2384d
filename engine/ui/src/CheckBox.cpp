/*
 * Draws a check box from three backgrounds and two crosses, all stretched to the widget's size,
 * and flips its selection when a touch is released on it. The state hooks choose one background
 * and at most one cross from the selection and the flags saved at loading. The normal background
 * and cross need no flag because they are what the other states fall back on. Each load ends in
 * adapt, which sizes the widget first and then shows the current state again.
 */
#include "engine/ui/CheckBox.h"

#include "UiResources.h"

namespace engine::ui {

CheckBox* CheckBox::create() { return createObject<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
    // The cross is the third argument of the long form, after the background shown while pressed.
    return create(background, "", cross, "", "", type);
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, TextureResType type) {
    CheckBox* c = create();
    if (c) c->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, type);
    return c;
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    _ignoreSize = true;
    _background = detail::addPicture(this, -2);
    _backgroundSelected = detail::addPicture(this, -2);
    _backgroundDisabled = detail::addPicture(this, -2);
    _cross = detail::addPicture(this, -1);
    _crossDisabled = detail::addPicture(this, -1);
    setTouchEnabled(true);
    onPressStateChangedToNormal();
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    loadTextureBackGround(background, type);
    loadTextureBackGroundSelected(backgroundSelected, type);
    loadTextureFrontCross(cross, type);
    loadTextureBackGroundDisabled(backgroundDisabled, type);
    loadTextureFrontCrossDisabled(crossDisabled, type);
}

void CheckBox::loadTextureBackGround(const std::string& file, TextureResType type) {
    detail::replacePicture(_background, file, type);
    adapt();
}
void CheckBox::loadTextureBackGroundSelected(const std::string& file, TextureResType type) {
    // This "selected" picture is the background for the pressed state; it does not depend on
    // whether the box is ticked.
    _selectedLoaded = detail::replacePicture(_backgroundSelected, file, type);
    adapt();
}
void CheckBox::loadTextureFrontCross(const std::string& file, TextureResType type) {
    detail::replacePicture(_cross, file, type);
    adapt();
}
void CheckBox::loadTextureBackGroundDisabled(const std::string& file, TextureResType type) {
    _bgDisabledLoaded = detail::replacePicture(_backgroundDisabled, file, type);
    adapt();
}
void CheckBox::loadTextureFrontCrossDisabled(const std::string& file, TextureResType type) {
    _crossDisabledLoaded = detail::replacePicture(_crossDisabled, file, type);
    adapt();
}

// Call it after the loaded flag is stored, because the state hooks run by refreshStateLook read
// that flag.
void CheckBox::adapt() {
    adaptToRenderer();
    refreshStateLook();
}

Size CheckBox::getVirtualRendererSize() const {
    // Only the normal background sets the adapted size; a larger cross is fitted to it by
    // onSizeChanged. Before init the size is zero.
    return _background ? _background->getOriginalSize() : Size::ZERO;
}

void CheckBox::onSizeChanged() {
    Widget::onSizeChanged();
    if (!_background) return;
    const Vec2 mid(_contentSize.width / 2, _contentSize.height / 2);
    for (Scale9Sprite* s : {_background, _backgroundSelected, _backgroundDisabled, _cross, _crossDisabled}) {
        s->setContentSize(_contentSize);
        s->setPosition(mid);
    }
}

// Changes the selection without calling the callback, so code can set it without triggering its
// own handler. A value set before the pictures exist is kept, and init shows it through the
// normal-state hook.
void CheckBox::setSelected(bool selected) {
    _selected = selected;
    if (!_cross) return;
    if (_bright) {
        // Only the crosses change here, so a background showing the pressed state is left as it
        // is.
        _cross->setVisible(selected);
        _crossDisabled->setVisible(false);
    } else {
        onPressStateChangedToDisabled();
    }
}

void CheckBox::releaseUpEvent() {
    // A handler may drop the last outside reference to this check box; this one keeps it alive
    // until the function returns.
    RefPtr<CheckBox> keep(this);
    Widget::releaseUpEvent();
    // The flip comes after the Widget version, so a handler run from there still sees the old
    // selection, while the check box's own callback sees the new one.
    setSelected(!_selected);
    if (_callback) {
        // Calls a copy, because the handler may replace or clear _callback, which would destroy
        // the function while it runs.
        auto cb = _callback;
        cb(this, _selected ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

void CheckBox::onPressStateChangedToNormal() {
    if (!_background) return;
    _background->setVisible(true);
    _background->setGreyscale(false);
    _backgroundSelected->setVisible(false);
    _backgroundDisabled->setVisible(false);
    _cross->setVisible(_selected);
    // Clears the grey left by the disabled state, which tints this same cross.
    _cross->setGreyscale(false);
    _crossDisabled->setVisible(false);
}

void CheckBox::onPressStateChangedToPressed() {
    if (!_background) return;
    // The flag and its negation show exactly one of these two backgrounds. The plain cross is not
    // touched, so a tick stays visible during the press.
    _background->setVisible(!_selectedLoaded);
    _backgroundSelected->setVisible(_selectedLoaded);
    _backgroundDisabled->setVisible(false);
    _crossDisabled->setVisible(false);
}

void CheckBox::onPressStateChangedToDisabled() {
    if (!_background) return;
    _backgroundSelected->setVisible(false);
    _background->setVisible(!_bgDisabledLoaded);
    // Grey is used only when the normal background stands in for a disabled one that is not
    // loaded.
    _background->setGreyscale(!_bgDisabledLoaded);
    _backgroundDisabled->setVisible(_bgDisabledLoaded);
    // When ticked, exactly one cross shows: without a disabled picture this gives true here and
    // false for _crossDisabled. When unticked, both are hidden.
    _cross->setVisible(_selected && !_crossDisabledLoaded);
    _cross->setGreyscale(true);
    _crossDisabled->setVisible(_selected && _crossDisabledLoaded);
}

}  // namespace engine::ui
