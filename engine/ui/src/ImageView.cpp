/*
 * Shows one picture through a renderer that init creates. Loading or re-cropping the picture ends
 * in adaptToRenderer, while onSizeChanged stretches the renderer over the widget's content size
 * and centres it. The cap insets are stored in the widget too, so each newly loaded picture gets
 * them again.
 */
#include "engine/ui/ImageView.h"

#include "UiResources.h"

namespace engine::ui {

ImageView* ImageView::create() { return createObject<ImageView>(); }

ImageView* ImageView::create(const std::string& file, TextureResType type) {
    ImageView* v = create();
    if (v) v->loadTexture(file, type);
    return v;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    _ignoreSize = true;
    _renderer = detail::addPicture(this, -1);
    return true;
}

void ImageView::loadTexture(const std::string& file, TextureResType type) {
    _file = file;
    detail::replacePicture(_renderer, file, type);
    _renderer->setCapInsets(_capInsets);
    adaptToRenderer();
}

void ImageView::setTextureRect(const Rect& rect) {
    // The renderer's setTexture takes over the rect's size only while its own content size is
    // empty, so without this reset the size of the previous picture part would stay.
    _renderer->setContentSize(Size::ZERO);
    _renderer->setTexture(_renderer->getTexture(), rect);
    adaptToRenderer();
}

void ImageView::setScale9Enabled(bool enabled) {
    _scale9 = enabled;
    _renderer->setScale9Enabled(enabled);
    if (enabled) ignoreContentAdaptWithSize(false);
    onSizeChanged();
}

void ImageView::setCapInsets(const Rect& insets) {
    _capInsets = insets;
    _renderer->setCapInsets(insets);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    if (_scale9 && ignore) return;  // a nine-slice picture always takes the widget's size
    Widget::ignoreContentAdaptWithSize(ignore);
}

Size ImageView::getVirtualRendererSize() const { return _renderer ? _renderer->getOriginalSize() : Size::ZERO; }

void ImageView::onSizeChanged() {
    Widget::onSizeChanged();
    // Covers a size change that arrives before init has created the renderer.
    if (!_renderer) return;
    _renderer->setContentSize(_contentSize);
    _renderer->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

}  // namespace engine::ui
