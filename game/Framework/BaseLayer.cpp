/*
 * Builds the layers that screens stand on: a touch-blocking cover, a picture filling the window,
 * and a base layer that stacks these with an ad bar and named sub-layers. The base layer makes its
 * cover in init and the background on first use, and fixes their depth by z-order. Sub-layers are
 * found again by name through a map, and the corner methods fit the layer they get against this
 * layer's content size. init must have succeeded before the cover is opened or closed, since those
 * methods use it unchecked.
 */
#include "Framework/BaseLayer.h"

#include <algorithm>

#include "App/BXAD.h"
#include "Framework/Utilities.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

namespace qp {

// ---- CoverLayer ----

bool CoverLayer::init() {
    if (!LayerColor::initWithColor(engine::Color4B(0, 0, 0, 255))) return false;
    setTouchMode(TouchMode::ONE_BY_ONE);
    // Swallowing keeps a touch claimed in onTouchBegan from reaching the receivers behind the
    // cover.
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

// The cover stays in the tree while hidden, so it must refuse touches then, or it would block the
// whole screen.
bool CoverLayer::onTouchBegan(engine::Touch*, engine::Event*) { return isVisible(); }

// ---- BackgroundLayer ----

void BackgroundLayer::setBackground(engine::Texture2D* texture) {
    if (!texture) {
        engine::log("background: no picture");
        return;
    }
    if (!_background) {
        _background = engine::Sprite::createWithTexture(texture);
        if (!_background) return;
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        _background->setPosition(engine::Vec2(window.width / 2, window.height / 2));
        addChild(_background);
    }
    _background->setTexture(texture);
    // The rectangle is set along with the texture so that a picture of another size than the last
    // is shown whole. The scale comes after it because it is worked out from the sprite's new
    // content size.
    _background->setTextureRect(engine::Rect(engine::Vec2(), texture->getContentSize()));
    _background->setScale(Utilities::calculateFillScaleTimes(_background->getContentSize()));
}

void BackgroundLayer::setBackground(const char* file) {
    // A null file becomes a null texture, which is logged and leaves the current picture in place.
    setBackground(file ? engine::TextureCache::getInstance()->addImage(file) : nullptr);
}

// ---- BaseLayer ----

bool BaseLayer::init() {
    if (!Layer::init()) return false;
    _cover = CoverLayer::create();
    if (!_cover) return false;
    _cover->setVisible(false);
    _cover->setOpacity(0);
    // One step below the ad bar's order (999998 against 999999), so the bar stays visible over an
    // open cover.
    addChild(_cover, kCoverOrder);
    return true;
}

void BaseLayer::initAdLayer() {
    _adHeight = BXAD::getAdHeight();
    const engine::Size size = getContentSize();
    engine::LayerColor* bar = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), size.width, _adHeight);
    if (!bar) return;
    bar->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    bar->setPosition(engine::Vec2(size.width / 2, size.height));
    addChild(bar, kAdBarOrder);
}

CoverLayer* BaseLayer::openCutTaIn(int opacity) {
    // A negative value keeps the present opacity: -1 after a close leaves 0, a cover that is
    // invisible yet still takes touches. Values over 255 are cut, so 300 gives 255 instead of
    // wrapping round in the byte.
    if (opacity >= 0) _cover->setOpacity(static_cast<uint8_t>(std::min(opacity, 255)));
    _cover->setVisible(true);
    return _cover;
}

CoverLayer* BaseLayer::closeCutTaIn() {
    _cover->setVisible(false);
    _cover->setOpacity(0);
    return _cover;
}

BackgroundLayer* BaseLayer::setBackground(engine::Texture2D* texture) {
    if (!_backgroundLayer) {
        _backgroundLayer = BackgroundLayer::create();
        // Order -1 puts the picture behind children added at 0 or above.
        addChild(_backgroundLayer, -1);
    }
    _backgroundLayer->setBackground(texture);
    return _backgroundLayer;
}

BackgroundLayer* BaseLayer::setBackground(const char* file) {
    return setBackground(file ? engine::TextureCache::getInstance()->addImage(file) : nullptr);
}

engine::Layer* BaseLayer::createLayer(int zOrder, const char* name) {
    const std::string key = name ? name : "";
    if (!key.empty()) {
        auto it = _layers.find(key);
        // The map holds a reference, so a layer removed from this one still has its entry. The
        // parent check keeps such a layer from being handed out; a new one takes over the name.
        if (it != _layers.end() && it->second->getParent() == this) {
            if (it->second->getLocalZOrder() != zOrder) reorderChild(it->second.get(), zOrder);
            return it->second.get();
        }
    }
    engine::Layer* layer = engine::Layer::create();
    addChild(layer, zOrder);
    // For an empty name this drops the map's hold on the previous unnamed layer, which lives on as
    // a child.
    _layers[key] = layer;
    return layer;
}

engine::Layer* BaseLayer::scaleOnLeftBottom(int zOrder, const char* name) {
    engine::Layer* layer = createLayer(zOrder, name);
    // The fitting runs for a found layer as well as a new one, so calling again with the same name
    // refits it to the present size. The other corner methods work the same way.
    Utilities::scaleLayerToLeftBottom(layer, getContentSize());
    return layer;
}

engine::Layer* BaseLayer::scaleOnLeftTop(int zOrder, const char* name) {
    engine::Layer* layer = createLayer(zOrder, name);
    Utilities::scaleLayerToLeftTop(layer, getContentSize());
    return layer;
}

engine::Layer* BaseLayer::scaleOnMiddleTop(int zOrder, const char* name) {
    engine::Layer* layer = createLayer(zOrder, name);
    Utilities::scaleLayerToMiddleTop(layer, getContentSize());
    return layer;
}

engine::Layer* BaseLayer::scaleOnMiddleBottom(int zOrder, const char* name) {
    engine::Layer* layer = createLayer(zOrder, name);
    Utilities::scaleLayerToMiddleBottom(layer, getContentSize());
    return layer;
}

engine::Layer* BaseLayer::scaleOnRightTop(int zOrder, const char* name) {
    engine::Layer* layer = createLayer(zOrder, name);
    Utilities::scaleLayerToRightTop(layer, getContentSize());
    return layer;
}

engine::Layer* BaseLayer::scaleOnRightBottom(int zOrder, const char* name) {
    engine::Layer* layer = createLayer(zOrder, name);
    Utilities::scaleLayerToRightBottom(layer, getContentSize());
    return layer;
}

// ---- UILayer ----

void UILayer::addWidget(engine::Node* widget) {
    // Null is ignored, so the result of a failed create can be passed straight in.
    if (widget) addChild(widget);
}

}  // namespace qp
