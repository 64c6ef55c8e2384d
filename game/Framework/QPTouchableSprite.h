#pragma once
// A sprite the finger can touch and drag. Its touch area is at least 100 x 100 points around it, so
// small pictures stay easy to hit; a sprite under a hidden node ignores touches.
#include "engine/core/EventListener.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

class QPTouchableSprite;

class QPTouchableSpriteDelegate {
public:
    virtual ~QPTouchableSpriteDelegate() = default;
    virtual void spriteTouchBegan(QPTouchableSprite* sprite) = 0;
    virtual void spriteTouchMoved(QPTouchableSprite* sprite) = 0;
    virtual void spriteTouchEnded(QPTouchableSprite* sprite) = 0;
};

class QPTouchableSprite : public engine::Sprite {
public:
    /// Null (with a log line) when the picture cannot be used.
    static QPTouchableSprite* spriteWithFileName(const char* file);

    /// Touch on, movable.
    virtual void initSprite();
    virtual bool getMovable() const { return _movable; }
    virtual void setMovable(bool movable) { _movable = movable; }
    virtual QPTouchableSpriteDelegate* getDelegate() const { return _delegate; }
    virtual void setDelegate(QPTouchableSpriteDelegate* delegate) { _delegate = delegate; }
    virtual bool onSpriteTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onSpriteTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onSpriteTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onSpriteTouchCancelled(engine::Touch* touch, engine::Event* event);

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    bool isTouched() const { return _touched; }

    /// The touch area in the sprite's own space.
    engine::Rect getRect() const;
    /// A touch's location in `node`'s space.
    static engine::Vec2 getPointInParentNode(engine::Touch* touch, engine::Node* node);

    void onEnter() override;
    void onExit() override;

protected:
    void addTouchListener();
    void removeTouchListener();

    QPTouchableSpriteDelegate* _delegate = nullptr;
    bool _movable = false;
    bool _touchEnabled = false;
    bool _touched = false;
    /// The last touch point, in the parent's space.
    engine::Vec2 _lastPoint;
    engine::RefPtr<engine::EventListenerTouchOneByOne> _touchListener;
};
