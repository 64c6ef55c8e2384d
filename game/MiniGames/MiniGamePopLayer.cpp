/*
 * Builds a modal layer that claims touches while it is on show, with optional children,
 * background, title bar and icon. The create() forms run initWithChildren(), which sets the touch
 * rules, and pass the outcome to made(), which settles who owns the new layer. The long form adds
 * its parts afterwards, and a title button there turns self-dismissal off and leads to
 * goBackCallBack(). The override of removeFromParentAndCleanup() also takes away a background that
 * may hang under another parent.
 */
#include "MiniGames/MiniGamePopLayer.h"

#include "App/GameApplication.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

namespace MINIGAMEUI {

namespace {

// A new layer starts with one reference. It is dropped at once when `ok` is false, and otherwise
// handed to the autorelease pool, so the caller must add or retain the layer to keep it.
MiniGamePopLayer* made(MiniGamePopLayer* layer, bool ok) {
    if (!ok) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Turns plain arguments into the va_list that initWithChildren() reads. The arguments must end
// with a null node pointer unless `first` is null.
bool initWith(MiniGamePopLayer* layer, engine::Node* first, ...) {
    va_list children;
    va_start(children, first);
    const bool ok = layer->initWithChildren(first, children);
    va_end(children);
    return ok;
}

}  // namespace

MiniGamePopLayer* MiniGamePopLayer::create() {
    auto* layer = new MiniGamePopLayer();
    return made(layer, layer->init());
}

MiniGamePopLayer* MiniGamePopLayer::create(engine::Node* first, ...) {
    auto* layer = new MiniGamePopLayer();
    va_list children;
    va_start(children, first);
    const bool ok = layer->initWithChildren(first, children);
    va_end(children);
    return made(layer, ok);
}

MiniGamePopLayer* MiniGamePopLayer::create(engine::Node* child) {
    auto* layer = new MiniGamePopLayer();
    // The typed null ends the list; a null `child` ends it at once and gives an empty layer.
    return made(layer, initWith(layer, child, static_cast<engine::Node*>(nullptr)));
}

bool MiniGamePopLayer::init() { return initWith(this, nullptr); }

bool MiniGamePopLayer::initWithChildren(engine::Node* first, va_list children) {
    if (!engine::LayerColor::init()) return false;
    _isSelfDismiss = true;
    _touched = false;
    const engine::Size design = kMiniGameSizeDevice;
    _touchFrame = engine::Rect(0, design.height, design.width, design.height);
    _unTouchFrame = engine::Rect(-design.width, -design.height, 0, 0);
    setTouchMode(TouchMode::ONE_BY_ONE);
    // Together with the true from onTouchBegan(), this keeps a claimed touch from reaching the
    // nodes beneath.
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // The null test comes before the next va_arg, so nothing is read past the terminator, and
    // nothing at all when `first` is null.
    for (engine::Node* child = first; child; child = va_arg(children, engine::Node*)) addChild(child);
    return true;
}

MiniGamePopLayer* MiniGamePopLayer::create(const char* background, engine::Scene* scene, const char* titleBackground,
                                           const char* leftNormal, const char* leftPressed, const char* rightNormal,
                                           const char* rightPressed, const char* icon) {
    MiniGamePopLayer* layer = create();
    if (!layer) return nullptr;
    const engine::Size design = kMiniGameSizeDevice;
    if (background) {
        if (engine::Sprite* sprite = engine::Sprite::create(background)) {
            layer->setBackgroundSprite(sprite);
            // A background in a scene is centred on the window, one in the layer on the design
            // size, because the two parents use different coordinates.
            if (scene) {
                const engine::Size win = engine::Director::getInstance()->getWinSize();
                sprite->setPosition(engine::Vec2(win.width / 2, win.height / 2));
                sprite->setScale(MiniGameUtil::calculateFillScaleTimes(design));
                scene->addChild(sprite);
            } else {
                sprite->setPosition(engine::Vec2(design.width / 2, design.height / 2));
                layer->addChild(sprite);
            }
        }
    }
    if (titleBackground) {
        engine::Sprite* title = layer->setTitleBackground(titleBackground);
        auto addButton = [&](const char* normal, const char* pressed, bool atLeft) {
            if (!normal || !title) return;
            engine::ui::Button* button = engine::ui::Button::create(normal, pressed ? pressed : "");
            if (!button) return;
            const float w = button->getContentSize().width;
            const float y = title->getContentSize().height / 2;
            // Puts the button flush with its end of the bar: 100 wide on a design width of 640,
            // its centre is at x 50 or 590.
            button->setPosition(engine::Vec2(atLeft ? w / 2 : design.width - w / 2, y));
            button->addClickEventListener([layer](engine::Ref* sender) { layer->goBackCallBack(sender); });
            title->addChild(button);
            layer->setIsSelfDismiss(false);  // with a button, only the button closes it
        };
        addButton(leftNormal, leftPressed, true);
        addButton(rightNormal, rightPressed, false);
        if (icon) layer->setIcon(icon);
    }
    return layer;
}

engine::Sprite* MiniGamePopLayer::setTitleBackground(const char* picture) {
    if (_titleBackground) {
        _titleBackground->removeFromParent();
        _titleBackground = nullptr;
        // The icon is a child of the old bar and goes with it, so its pointer must be cleared too.
        _iconSprite = nullptr;
    }
    if (!picture) return nullptr;
    _titleBackground = engine::Sprite::create(picture);
    if (!_titleBackground) return nullptr;
    _titleBackground->setAnchorPoint(engine::Vec2(0, 1));
    _titleBackground->setPosition(engine::Vec2(0, kMiniGameSizeDevice.height));
    addChild(_titleBackground);
    return _titleBackground;
}

void MiniGamePopLayer::setIcon(const char* picture) {
    if (!_titleBackground || !picture) return;
    // The old icon goes before the new picture is loaded; if loading fails, the bar is left
    // without an icon and the pointer is null.
    if (_iconSprite) _iconSprite->removeFromParent();
    _iconSprite = engine::Sprite::create(picture);
    if (!_iconSprite) return;
    const engine::Size bar = _titleBackground->getContentSize();
    _iconSprite->setPosition(engine::Vec2(bar.width / 2, bar.height / 2));
    _titleBackground->addChild(_iconSprite);
}

void MiniGamePopLayer::goBackCallBack(engine::Ref*) { removeFromParent(); }

void MiniGamePopLayer::closeView(engine::Node*) { removeFromParent(); }

void MiniGamePopLayer::removeFromParentAndCleanup(bool cleanup) {
    engine::RefPtr<MiniGamePopLayer> keep(this);  // the parent may hold the last reference
    if (getParent()) engine::LayerColor::removeFromParentAndCleanup(cleanup);
    if (_backgroundSprite && _backgroundSprite->getParent()) _backgroundSprite->removeFromParent();
}

void MiniGamePopLayer::onEnter() {
    engine::LayerColor::onEnter();
    // The hook runs after the base class has entered the tree, and needs both a target and a
    // selector; a selector alone is not called.
    if (_target && _onEnterSelector) _onEnterSelector(_target, this);
}

void MiniGamePopLayer::onExit() {
    engine::LayerColor::onExit();
    if (_target && _onExitSelector) _onExitSelector(_target, this);
}

bool MiniGamePopLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    // A hidden ancestor hides this layer without changing its own flag, so the whole chain is
    // checked. Returning false leaves the touch to others.
    for (const engine::Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    if (_isSelfDismiss) removeFromParent();
    _touched = true;
    return true;
}

}  // namespace MINIGAMEUI
