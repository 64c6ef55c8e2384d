/*
 * Draws a button from three pictures laid over each other, of which the state hooks show one at a
 * time, plus a title label made on first use. Loading a picture records whether it loaded, adapts
 * the button's size and then shows the current state again. The hooks read those flags to fall
 * back on the normal picture, zoomed for pressed or grey for disabled. The loaders and scale-9
 * setters use the pictures without a null check, so init must have run first.
 */
#include "engine/ui/Button.h"

#include "UiResources.h"

namespace engine::ui {

Button* Button::create() { return createObject<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled, type);
    return b;
}

bool Button::init() {
    if (!Widget::init()) return false;
    _ignoreSize = true;
    _normal = detail::addPicture(this, -2);
    _pressed = detail::addPicture(this, -2);
    _disabled = detail::addPicture(this, -2);
    setTouchEnabled(true);
    // Hides the pressed and disabled pictures, so that a new button starts with just the normal
    // one showing.
    onPressStateChangedToNormal();
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& file, TextureResType type) {
    // The stored result matters beyond loading: getVirtualRendererSize uses it to choose between
    // the picture's size and the title's.
    _normalLoaded = detail::replacePicture(_normal, file, type);
    adaptToPictures();
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) {
    _pressedLoaded = detail::replacePicture(_pressed, file, type);
    adaptToPictures();
}

void Button::loadTextureDisabled(const std::string& file, TextureResType type) {
    _disabledLoaded = detail::replacePicture(_disabled, file, type);
    adaptToPictures();
}

void Button::adaptToPictures() {
    for (Scale9Sprite* s : {_normal, _pressed, _disabled}) s->setCapInsets(_capInsets);
    adaptToRenderer();
    // show the right picture for the current state
    refreshStateLook();
}

void Button::setScale9Enabled(bool enabled) {
    _scale9 = enabled;
    for (Scale9Sprite* s : {_normal, _pressed, _disabled}) s->setScale9Enabled(enabled);
    // A stretched button needs a size of its own, so adaptation to the picture ends here. Passing
    // false later does not turn it back on; call ignoreContentAdaptWithSize(true) after that.
    if (enabled) Widget::ignoreContentAdaptWithSize(false);
    onSizeChanged();
}

void Button::setCapInsets(const Rect& insets) {
    _capInsets = insets;
    for (Scale9Sprite* s : {_normal, _pressed, _disabled}) s->setCapInsets(insets);
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
    // While scale-9 is on, a request to adapt is dropped, or the picture's original size would
    // replace the stretched one. Turning adaptation off still goes through.
    if (_scale9 && ignore) return;
    Widget::ignoreContentAdaptWithSize(ignore);
}

// The normal picture decides first, then a non-empty title, then the custom size. With a 100 by 40
// picture the title has no say; with no picture, a title measuring 60 by 18 makes the size 60 by
// 18.
Size Button::getVirtualRendererSize() const {
    if (_normalLoaded) return _normal->getOriginalSize();
    if (_title && !_title->getString().empty()) return _title->getContentSize();
    return _customSize;
}

Node* Button::getVirtualRenderer() {
    if (!_bright) return _disabled;
    return _highlight ? _pressed : _normal;
}

void Button::onSizeChanged() {
    Widget::onSizeChanged();
    // init creates the three pictures together, so this one check stands for all of them when the
    // size changes before they exist. The state hooks rely on the same rule.
    if (!_normal) return;
    const Vec2 mid(_contentSize.width / 2, _contentSize.height / 2);
    for (Scale9Sprite* s : {_normal, _pressed, _disabled}) {
        s->setContentSize(_contentSize);
        s->setPosition(mid);
    }
    if (_title) _title->setPosition(mid);
}

void Button::onPressStateChangedToNormal() {
    if (!_normal) return;
    _normal->setVisible(true);
    _normal->setGreyscale(false);
    // Undoes the zoom that a press without its own picture puts on the normal picture.
    _normal->setScale(1.0f);
    _pressed->setVisible(false);
    _pressed->setScale(1.0f);
    _disabled->setVisible(false);
    if (_title) _title->setScale(1.0f);
}

void Button::onPressStateChangedToPressed() {
    if (!_normal) return;
    _disabled->setVisible(false);
    _normal->setGreyscale(false);
    // A loaded pressed picture zooms only when the pressed action is enabled. With a zoom scale of
    // 0.1 it is then drawn at 1.1, otherwise at 1.0, and the title follows the same factor.
    if (_pressedLoaded) {
        _normal->setVisible(false);
        _pressed->setVisible(true);
        _pressed->setScale(_pressedActionEnabled ? 1.0f + _zoomScale : 1.0f);
        if (_title) _title->setScale(_pressedActionEnabled ? 1.0f + _zoomScale : 1.0f);
    } else {
        _normal->setVisible(true);
        _pressed->setVisible(false);
        // Here the zoom ignores the pressed-action switch, because without a pressed picture it is
        // the only sign of the press.
        _normal->setScale(1.0f + _zoomScale);
        if (_title) _title->setScale(1.0f + _zoomScale);
    }
}

void Button::onPressStateChangedToDisabled() {
    if (!_normal) return;
    _pressed->setVisible(false);
    // A button disabled in the middle of a press would otherwise stay enlarged.
    _normal->setScale(1.0f);
    if (_title) _title->setScale(1.0f);
    if (_disabledLoaded) {
        _normal->setVisible(false);
        _disabled->setVisible(true);
    } else {
        _normal->setVisible(true);
        _normal->setGreyscale(true);
        _disabled->setVisible(false);
    }
}

// The title setters call this first, so the label exists once one of them is used; the getters do
// not, and return defaults until then.
void Button::ensureTitle() {
    if (_title) return;
    FontDefinition def;
    def.fontName = "Arial";
    // Keep this equal to the fallback in getTitleFontSize, which answers 14 while there is no
    // title.
    def.fontSize = 14;
    def.alignment = TextHAlignment::CENTER;
    def.vertAlignment = TextVAlignment::CENTER;
    _title = new Label();
    _title->initWithDefinition("", def);
    _title->autorelease();
    // The protected-children list retains the label, which keeps it alive after the autorelease;
    // _title itself is a borrowed pointer.
    addProtectedChild(_title, 1);
    _title->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

void Button::setTitleText(const std::string& text) {
    ensureTitle();
    _title->setString(text);
    // Must follow setString, since the new text decides the measured size.
    if (_ignoreSize && !_normalLoaded) setContentSizeFromRenderer(getVirtualRendererSize());
}

std::string Button::getTitleText() const { return _title ? _title->getString() : std::string(); }

void Button::setTitleColor(const Color3B& color) {
    ensureTitle();
    _title->setColor(color);
}

Color3B Button::getTitleColor() const { return _title ? _title->getColor() : Color3B::WHITE; }

void Button::setTitleFontSize(float size) {
    ensureTitle();
    _title->setSystemFontSize(size);
}

float Button::getTitleFontSize() const { return _title ? _title->getFontDefinition().fontSize : 14.0f; }

void Button::setTitleFontName(const std::string& name) {
    ensureTitle();
    FontDefinition def = _title->getFontDefinition();
    def.fontName = name;
    // Copied out before the label is initialised again, so the text survives the change of font.
    std::string text = _title->getString();
    _title->initWithDefinition(text, def);
    _title->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

std::string Button::getTitleFontName() const { return _title ? _title->getFontDefinition().fontName : std::string(); }

}  // namespace engine::ui
