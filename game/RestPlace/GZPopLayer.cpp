/*
 * Builds the pop-up and closes it again. The creators go through init, which sets a transparent
 * window-sized layer to swallow touches, and then add content, background and title bar. Back
 * buttons, closeView and a self-dismissing touch all end in removeFromParent. The background
 * picture is retained separately, because it may hang in another scene and has to be found again
 * when the pop-up goes.
 */
#include "RestPlace/GZPopLayer.h"

#include "Framework/Utilities.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ext/Menu.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {

Size windowSize() { return Director::getInstance()->getWinSize(); }

}  // namespace

// Moves the y coordinate from the bottom edge to the top: (10, 20, 100, 50) is stored as (10, 70,
// 100, 50), and frameRect turns 70 - 50 back into 20.
Rect GZPopLayer::storedFrame(const Rect& r) { return Rect(r.origin.x, r.origin.y + r.size.height, r.size.width, r.size.height); }

Rect GZPopLayer::frameRect(const Rect& s) { return Rect(s.origin.x, s.origin.y - s.size.height, s.size.width, s.size.height); }

GZPopLayer* GZPopLayer::create() { return createObject<GZPopLayer>(); }

GZPopLayer* GZPopLayer::create(Node* child) { return create({child}); }

GZPopLayer* GZPopLayer::create(std::initializer_list<Node*> children) {
    GZPopLayer* layer = create();
    if (layer)
        for (Node* child : children)
            if (child) layer->addChild(child);
    return layer;
}

GZPopLayer::~GZPopLayer() {
    // Balances the retain made in setBackgroundSprite.
    if (_backgroundSprite) _backgroundSprite->release();
}

bool GZPopLayer::init() { return initWithChildren({}); }

bool GZPopLayer::initWithChildren(std::initializer_list<Node*> children) {
    const Size win = windowSize();
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 0), win.width, win.height)) return false;
    _isSelfDismiss = true;
    setTouchMode(TouchMode::ONE_BY_ONE);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // In the stored form the y value is the top edge, so this stands for the rectangle from (0, 0)
    // to the window's size.
    _touchFrame = Rect(0, win.height, win.width, win.height);
    // An empty rectangle outside the window: by default no touch in the window is let through.
    _unTouchFrame = Rect(-win.width, -win.height, 0, 0);
    for (Node* child : children)
        if (child) addChild(child);
    return true;
}

GZPopLayer* GZPopLayer::create(const char* backgroundPath, Scene* scene, const char* titleBackgroundPath,
                               const char* leftNormal, const char* leftPressed, const char* rightNormal,
                               const char* rightPressed, const char* iconPath) {
    GZPopLayer* layer = create();
    if (!layer) return nullptr;
    const Size win = windowSize();
    if (backgroundPath) {
        if (Sprite* bg = Sprite::create(backgroundPath)) {
            layer->setBackgroundSprite(bg);
            bg->setPosition(Vec2(win.width / 2, win.height / 2));
            if (scene) {
                // Only a picture placed in a scene is scaled to fill the window; one placed in the
                // pop-up keeps its own size.
                bg->setScale(qp::Utilities::calculateFillScaleTimes(bg->getContentSize()));
                scene->addChild(bg);
            } else {
                layer->addChild(bg);
            }
        } else {
            log("pop-up: no background picture %s", backgroundPath);
        }
    }
    if (titleBackgroundPath) {
        layer->setTitleBackground(titleBackgroundPath);
        // The picture may have failed to load. addBackButton uses the bar without checking it, so
        // this test is its precondition.
        if (layer->_titleBackground) {
            if (leftNormal) layer->addBackButton(leftNormal, leftPressed, true);
            if (rightNormal) layer->addBackButton(rightNormal, rightPressed, false);
            if (iconPath) layer->setIcon(iconPath);
        }
    }
    return layer;
}

// The button is centred half its width from the window's edge: 80 wide in a window of 640, it sits
// at x 40 on the left or 600 on the right. Without a pressed picture the normal one serves for
// both states.
void GZPopLayer::addBackButton(const char* normal, const char* pressed, bool left) {
    auto* item = ext::MenuItemImage::create(normal, pressed ? pressed : normal, [this](Ref* sender) { goBackCallBack(sender); });
    if (!item) return;
    auto* menu = ext::Menu::create({item});
    const float w = item->getContentSize().width;
    const float barHeight = _titleBackground->getContentSize().height;
    menu->setPosition(Vec2(left ? w / 2 : windowSize().width - w / 2, barHeight / 2));
    _titleBackground->addChild(menu);
    // Once there is a button to close with, a touch elsewhere no longer dismisses the pop-up.
    _isSelfDismiss = false;
}

void GZPopLayer::setBackgroundSprite(Sprite* sprite) {
    if (sprite == _backgroundSprite) return;
    // The new picture is retained before the old one is released. The old one is not taken out of
    // its parent here.
    if (sprite) sprite->retain();
    if (_backgroundSprite) _backgroundSprite->release();
    _backgroundSprite = sprite;
}

void GZPopLayer::setTitleBackground(const char* path) {
    // The icon is a child of the bar and goes with it, so both pointers are cleared together. A
    // null path therefore just removes the bar.
    if (_titleBackground) {
        _titleBackground->removeFromParentAndCleanup(true);
        _titleBackground = nullptr;
        _iconSprite = nullptr;
    }
    if (!path) return;
    Sprite* bar = Sprite::create(path);
    if (!bar) {
        log("pop-up: no title bar picture %s", path);
        return;
    }
    // Anchored by its top left corner, the bar hangs down from the window's top edge whatever its
    // height.
    bar->setAnchorPoint(Vec2(0, 1));
    bar->setPosition(Vec2(0, windowSize().height));
    addChild(bar);
    _titleBackground = bar;
}

void GZPopLayer::setIcon(const char* path) {
    if (!_titleBackground || !path) return;
    // The old icon goes before the new one is loaded, so a path that fails leaves the bar without
    // an icon.
    if (_iconSprite) {
        _iconSprite->removeFromParentAndCleanup(true);
        _iconSprite = nullptr;
    }
    Sprite* icon = Sprite::create(path);
    if (!icon) {
        log("pop-up: no icon picture %s", path);
        return;
    }
    const Size bar = _titleBackground->getContentSize();
    icon->setPosition(Vec2(bar.width / 2, bar.height / 2));
    _titleBackground->addChild(icon);
    _iconSprite = icon;
}

void GZPopLayer::goBackCallBack(Ref*) { removeFromParent(); }

void GZPopLayer::closeView(Node*) { removeFromParent(); }

// A hidden ancestor hides the pop-up too, so the whole parent chain is checked before a touch is
// taken. The untouch frame is tested first and wins where the two frames overlap. Returning false
// leaves the touch to what lies below.
bool GZPopLayer::onTouchBegan(Touch* touch, Event*) {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    if (frameRect(_unTouchFrame).containsPoint(p)) return false;
    if (!frameRect(_touchFrame).containsPoint(p)) return false;
    // Removal may destroy the pop-up, so no member is read after it. The touch is still taken, and
    // what lies below doesn't get the one that closed the pop-up.
    if (_isSelfDismiss) removeFromParent();
    return true;
}

void GZPopLayer::removeFromParentAndCleanup(bool cleanup) {
    RefPtr<GZPopLayer> self(this);  // the parent may hold the last reference
    if (getParent()) LayerColor::removeFromParentAndCleanup(cleanup);
    // Covers a picture in another scene as well as one still attached to this layer. The retain
    // keeps the pointer valid until the destructor.
    if (_backgroundSprite && _backgroundSprite->getParent()) _backgroundSprite->removeFromParentAndCleanup(true);
}

void GZPopLayer::onEnter() {
    LayerColor::onEnter();
    // Both target and selector must be set. The target is not retained, so it has to outlive the
    // pop-up or be cleared first.
    if (_target && _onEnterSelector) (_target->*_onEnterSelector)(this);
}

void GZPopLayer::onExit() {
    LayerColor::onExit();
    if (_target && _onExitSelector) (_target->*_onExitSelector)(this);
}
