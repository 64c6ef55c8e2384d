/*
 * Provides the arcade's common layer set-up and a background picture centred in the window. The
 * file-based entry points turn a path into a texture through textureOf and then join the
 * texture-based ones, so a missing picture is logged in one place and travels on as a null
 * texture. What null does depends on the receiver: building a layer fails, while changing the
 * picture does nothing.
 */
#include "MiniGames/MiniGameBaseLayer.h"

#include "App/GameApplication.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

bool MiniGameBaseLayer::init() {
    if (!engine::Layer::init()) return false;
    _flag = false;
    setKeypadEnabled(true);
    return true;
}

namespace {

engine::Texture2D* textureOf(const char* file) {
    if (!file) return nullptr;
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file);
    if (!texture) engine::log("MiniGameBgLayer: no picture %s", file);
    return texture;
}

}  // namespace

MiniGameBgLayer* MiniGameBgLayer::layerWithFile(const char* file) { return layerWithTexture(textureOf(file)); }

MiniGameBgLayer* MiniGameBgLayer::layerWithTexture(engine::Texture2D* texture) {
    return engine::createObject<MiniGameBgLayer>([&](MiniGameBgLayer& layer) { return layer.initWithTexture(texture); });
}

bool MiniGameBgLayer::initWithFile(const char* file) { return initWithTexture(textureOf(file)); }

bool MiniGameBgLayer::initWithTexture(engine::Texture2D* texture) {
    if (!texture || !engine::Layer::init()) return false;
    _background = engine::Sprite::createWithTexture(texture);
    if (!_background) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The fill scale is worked out from the design size and not from the texture's own size, so a
    // picture is expected to have the design size that applies here.
    const engine::Size design = MiniGameUtil::shouldShowHighRetinaImages() ? engine::Size(640, 960) : kMiniGameSizeDevice;
    _background->setPosition(engine::Vec2(win.width / 2, win.height / 2));
    _background->setScale(MiniGameUtil::calculateFillScaleTimes(design));
    addChild(_background);
    return true;
}

void MiniGameBgLayer::setBackground(const char* file) { setBackground(textureOf(file)); }

void MiniGameBgLayer::setBackground(engine::Texture2D* texture) {
    // A null texture keeps the current picture. The scale from initWithTexture is not worked out
    // again, so a new picture should have the old one's size.
    if (_background && texture) _background->setTexture(texture);
}

engine::Texture2D* MiniGameBgLayer::getBackgroundTexture() const { return _background ? _background->getTexture() : nullptr; }
