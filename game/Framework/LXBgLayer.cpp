/*
 * Builds a background layer from a picture file, a texture or a plain colour. The file route loads
 * its texture through the cache and joins the texture route, which adds a centred, scaled sprite
 * as a child; the colour route makes no sprite and scales the layer itself. The later picture
 * methods depend on that sprite, so on a colour layer the setters do nothing and the getters fall
 * back to null or 1.
 */
#include "Framework/LXBgLayer.h"

#include <algorithm>

#include "App/GameApplication.h"
#include "Framework/Utilities.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {

template <class Init>
LXBgLayer* made(LXBgLayer* layer, Init init) {
    // The caller's lambda picks the init to run. On failure the only reference is released and
    // null is returned; on success the autorelease pool takes that reference over.
    if (!init(layer)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

}  // namespace

LXBgLayer* LXBgLayer::layerWithFile(const char* file) {
    return made(new LXBgLayer(), [file](LXBgLayer* l) { return l->initWithFile(file); });
}

LXBgLayer* LXBgLayer::layerWithTexture(engine::Texture2D* texture) {
    return made(new LXBgLayer(), [texture](LXBgLayer* l) { return l->initWithTexture(texture); });
}

LXBgLayer* LXBgLayer::layerWithColor(const engine::Color4B& color) {
    return made(new LXBgLayer(), [color](LXBgLayer* l) { return l->initWithColor(color); });
}

bool LXBgLayer::initWithFile(const char* file) {
    // A null name skips the cache and ends in the same failure as a picture that does not load.
    engine::Texture2D* texture = file ? engine::TextureCache::getInstance()->addImage(file) : nullptr;
    if (!texture) {
        engine::log("background layer: no picture %s", file ? file : "(none)");
        return false;
    }
    return initWithTexture(texture);
}

bool LXBgLayer::initWithTexture(engine::Texture2D* texture) {
    if (!LayerColor::init()) return false;
    if (!texture) {
        engine::log("background layer: no texture");
        return false;
    }
    _background = engine::Sprite::createWithTexture(texture);
    if (!_background) return false;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    _background->setPosition(engine::Vec2(window.width / 2, window.height / 2));
    // The sprite is scaled, not the layer, so the layer's own content size stays unscaled for
    // getLScale.
    _background->setScale(qp::Utilities::calculateFillScaleTimes(_background->getContentSize()));
    addChild(_background);
    return true;
}

bool LXBgLayer::initWithColor(const engine::Color4B& color) {
    if (!LayerColor::initWithColor(color)) return false;
    setPosition(engine::Vec2(0, 0));
    // With no picture to measure, the scale is worked out from the device size constant.
    setScale(qp::Utilities::calculateFillScaleTimes(kSizeDevice));
    return true;
}

void LXBgLayer::setBackground(engine::Texture2D* texture) {
    // A null texture leaves the present picture in place. The sprite's scale from init is not
    // worked out again here.
    if (_background && texture) _background->setTexture(texture);
}

void LXBgLayer::setBackground(const char* file) {
    if (!_background || !file) return;
    // A load that gives null is caught by the overload above, so the old picture stays.
    setBackground(engine::TextureCache::getInstance()->addImage(file));
}

engine::Texture2D* LXBgLayer::getBackgroundTexture() const { return _background ? _background->getTexture() : nullptr; }

float LXBgLayer::getLScale() const {
    engine::Texture2D* texture = getBackgroundTexture();
    // Covers a layer without a picture and keeps the divisions below from dividing by zero.
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return 1.0f;
    // The smaller ratio wins: a layer of 960 x 640 and a texture of 1920 x 960 pixels give 0.5 and
    // about 0.67, so the result is 0.5.
    return std::min(getContentSize().width / static_cast<float>(texture->getPixelsWide()),
                    getContentSize().height / static_cast<float>(texture->getPixelsHigh()));
}
