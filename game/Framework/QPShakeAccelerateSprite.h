#pragma once
// A sprite that reports a shake of the device (a reading of 1.5 g or more on any axis, every frame it
// lasts) or a tap, which jiggles it and turns the tilt off. Two arrows can bob beside it as a hint.
#include "engine/core/EventListener.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
struct Acceleration;
}

class QPShakeAccelerateSprite;

class QPShakeAccelerateSpriteDelegate {
public:
    virtual ~QPShakeAccelerateSpriteDelegate() = default;
    virtual void shakeDetected(QPShakeAccelerateSprite* sprite) = 0;
};

class QPShakeAccelerateSprite : public engine::Sprite {
public:
    static constexpr const char* kTipLeft = "Images/gameplay/game/cn/tool_gj_jt_1.png";
    static constexpr const char* kTipRight = "Images/gameplay/game/cn/tool_gj_jt_2.png";

    /// Null (with a log line) when the picture cannot be used.
    static QPShakeAccelerateSprite* spriteWithFileName(const char* file);

    /// Touch off, tilt on, readings 0, thresholds 150 (hundredths of g).
    virtual void initSprite();
    virtual QPShakeAccelerateSpriteDelegate* getDelegate() const { return _delegate; }
    virtual void setDelegate(QPShakeAccelerateSpriteDelegate* delegate) { _delegate = delegate; }
    virtual bool onSpriteTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void didAccelerate(engine::Acceleration* acceleration);

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    /// Switches the device's accelerometer too.
    void setAccelerometerEnabled(bool enabled);
    bool getAccelerometerStatu() const { return _accelerometerOn; }

    /// The two arrows beside the sprite bob down and up by up to 30 points.
    void startAccelerateTipAction();
    void stopAccelerateTipAction();

    engine::Rect getRect() const;
    static engine::Vec2 getPointInParentNode(engine::Touch* touch, engine::Node* node);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

protected:
    void addTouchListener();
    void removeTouchListener();
    void addAccelerationListener();
    void removeAccelerationListener();
    void stepTip(float dt);

    QPShakeAccelerateSpriteDelegate* _delegate = nullptr;
    bool _touchEnabled = false;
    bool _accelerometerOn = true;
    float _lastX = 0, _lastY = 0, _lastZ = 0;
    float _thresholdX = 150, _thresholdY = 150, _thresholdZ = 150;
    engine::RefPtr<engine::Sprite> _tipLeft, _tipRight;
    engine::Vec2 _tipLeftBase, _tipRightBase;
    int _tipRange = 30;
    int _tipCounter = 0;
    bool _tipDirection = true;
    engine::RefPtr<engine::EventListenerTouchOneByOne> _touchListener;
    engine::RefPtr<engine::EventListenerAcceleration> _accelerationListener;
};
