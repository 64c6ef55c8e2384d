/*
 * Lets a sprite be touched and dragged, telling a delegate about it. The listener exists only
 * while the sprite is entered and touch is enabled, and it forwards to the virtual onSpriteTouch
 * methods, so overrides in subclasses are reached. onSpriteTouchBegan decides the hit and sets
 * _touched, which the later phases require. Dragging adds up steps between touch points measured
 * in the parent's space.
 */
#include "Framework/QPTouchableSprite.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"

QPTouchableSprite* QPTouchableSprite::spriteWithFileName(const char* file) {
    auto* sprite = new QPTouchableSprite();
    if (!file || !sprite->initWithFile(file)) {
        engine::log("touchable sprite: cannot show %s", file ? file : "(none)");
        sprite->release();
        return nullptr;
    }
    sprite->initSprite();
    sprite->autorelease();
    return sprite;
}

void QPTouchableSprite::initSprite() {
    _movable = true;
    // Only the flag is set here; onEnter adds the listener.
    _touchEnabled = true;
    _touched = false;
}

engine::Rect QPTouchableSprite::getRect() const {
    const engine::Size size = getContentSize();
    const float w = std::max(size.width, 100.0f);
    const float h = std::max(size.height, 100.0f);
    // The extra width and height are split evenly on both sides: a 40 x 120 picture gets a 100 x
    // 120 area starting at x = -30.
    return engine::Rect(-(w - size.width) / 2, -(h - size.height) / 2, w, h);
}

engine::Vec2 QPTouchableSprite::getPointInParentNode(engine::Touch* touch, engine::Node* node) {
    if (!touch) return engine::Vec2();
    // Without a node, as for a sprite that has no parent, the world location is used as it is.
    return node ? node->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
}

namespace {

bool visibleUpwards(const engine::Node* node) {
    // One hidden ancestor is enough to hide the sprite, so the walk goes up to the root.
    for (const engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace

bool QPTouchableSprite::onSpriteTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!_touchEnabled || !visibleUpwards(this)) return false;
    // The hit test uses the sprite's own space, where getRect is defined.
    _touched = getRect().containsPoint(getPointInParentNode(touch, this));
    if (!_touched) return false;
    engine::RefPtr<QPTouchableSprite> keep(this);
    if (_delegate) _delegate->spriteTouchBegan(this);
    // This point is in the parent's space because setPosition works there. It is taken after the
    // delegate call, so if the delegate moved the sprite to another parent, the drag is measured
    // in the new one.
    _lastPoint = getPointInParentNode(touch, getParent());
    return true;
}

void QPTouchableSprite::onSpriteTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!_touchEnabled || !_movable || !_touched) return;
    engine::RefPtr<QPTouchableSprite> keep(this);
    const engine::Vec2 at = getPointInParentNode(touch, getParent());
    setPosition(getPosition() + (at - _lastPoint));
    _lastPoint = at;
    if (_delegate) _delegate->spriteTouchMoved(this);
}

void QPTouchableSprite::onSpriteTouchEnded(engine::Touch*, engine::Event*) {
    if (!_touchEnabled || !_movable || !_touched) return;
    engine::RefPtr<QPTouchableSprite> keep(this);
    // Cleared before the delegate hears of it, so isTouched() is already false inside the
    // callback.
    _touched = false;
    if (_delegate) _delegate->spriteTouchEnded(this);
}

void QPTouchableSprite::onSpriteTouchCancelled(engine::Touch*, engine::Event*) {
    if (!_touchEnabled || !_touched) return;
    engine::RefPtr<QPTouchableSprite> keep(this);
    _touched = false;
    if (_delegate) _delegate->spriteTouchEnded(this);
}

void QPTouchableSprite::setTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    // A sprite that is not running only keeps the flag, and onEnter adds the listener later.
    if (enabled && isRunning()) addTouchListener();
    else if (!enabled) removeTouchListener();
}

void QPTouchableSprite::addTouchListener() {
    // Both onEnter and setTouchEnabled lead here; without this check a second listener could be
    // registered and the first one's pointer lost.
    if (_touchListener) return;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener(engine::EventListenerTouchOneByOne::create());
    listener->setSwallowTouches(true);
    // The lambdas hold a plain this, so the listener must not outlive the sprite; onExit removes
    // it.
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onSpriteTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onSpriteTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onSpriteTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onSpriteTouchCancelled(t, e); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
    _touchListener = listener;
}

void QPTouchableSprite::removeTouchListener() {
    if (!_touchListener) return;
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener.get());
    _touchListener = nullptr;
}

void QPTouchableSprite::onEnter() {
    Sprite::onEnter();
    if (_touchEnabled) addTouchListener();
}

void QPTouchableSprite::onExit() {
    removeTouchListener();
    Sprite::onExit();
}
