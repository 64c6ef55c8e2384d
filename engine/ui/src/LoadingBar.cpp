/*
 * Shows a picture cut to a percentage of its length. Changes of percentage, direction and size all
 * end in refresh, which pins the bar to its starting side and passes the visible fraction to
 * detail::showPart.
 */
#include "engine/ui/LoadingBar.h"

#include "UiResources.h"

namespace engine::ui {

LoadingBar* LoadingBar::create() { return createObject<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& file, float percent) {
    return create(file, TextureResType::LOCAL, percent);
}

LoadingBar* LoadingBar::create(const std::string& file, TextureResType type, float percent) {
    LoadingBar* b = create();
    if (b) {
        b->loadTexture(file, type);
        b->setPercent(percent);
    }
    return b;
}

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    _ignoreSize = true;
    _bar = detail::addPicture(this, -1);
    return true;
}

void LoadingBar::loadTexture(const std::string& file, TextureResType type) {
    detail::replacePicture(_bar, file, type);
    adaptToRenderer();
}

void LoadingBar::setPercent(float percent) {
    // The limits keep the fraction used by refresh between 0 and 1; 150 is stored as 100.
    _percent = clampf(percent, 0, 100);
    refresh();
}

void LoadingBar::setDirection(Direction direction) {
    _direction = direction;
    refresh();
}

void LoadingBar::onSizeChanged() {
    Widget::onSizeChanged();
    refresh();
}

void LoadingBar::refresh() {
    // Without a picture there is nothing to cut. The percentage and direction stay stored for a
    // later refresh.
    if (!_bar || !_bar->getTexture()) return;
    const bool right = _direction == Direction::RIGHT;
    // The anchor sits on the fixed side, so the opposite end moves as the percentage changes.
    _bar->setAnchorPoint(right ? Vec2(1, 0.5f) : Vec2(0, 0.5f));
    _bar->setPosition(Vec2(right ? _contentSize.width : 0, _contentSize.height / 2));
    detail::showPart(_bar, _percent / 100.0f, right, _contentSize);
}

}  // namespace engine::ui
