#pragma once
// A sprite that reports a shake of the device (a reading of 1.5 g or more on any axis, every frame it
// lasts) or a tap, which jiggles it and turns the tilt off. Two arrows can bob beside it as a hint.
#include "Framework/QPAccelerateSprite.h"

class QPShakeAccelerateSprite;

class QPShakeAccelerateSpriteDelegate {
public:
    virtual ~QPShakeAccelerateSpriteDelegate() = default;
    virtual void shakeDetected(QPShakeAccelerateSprite* sprite) = 0;
};

class QPShakeAccelerateSprite : public QPAccelerateSprite {
public:
    static constexpr const char* kTipLeft = "Images/gameplay/game/cn/tool_gj_jt_1.png";
    static constexpr const char* kTipRight = "Images/gameplay/game/cn/tool_gj_jt_2.png";

    /// Null (with a log line) when the picture cannot be used.
    static QPShakeAccelerateSprite* spriteWithFileName(const char* file);

    /// Touch off, tilt on, readings 0, thresholds 150 (hundredths of g).
    virtual void initSprite();
    virtual QPShakeAccelerateSpriteDelegate* getDelegate() const { return _delegate; }
    virtual void setDelegate(QPShakeAccelerateSpriteDelegate* delegate) { _delegate = delegate; }
    bool onSpriteTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void didAccelerate(engine::Acceleration* acceleration) override;

    /// The two arrows beside the sprite bob down and up by up to 30 points.
    void startAccelerateTipAction();
    void stopAccelerateTipAction();

    /// Touch and tilt are heard from the entry on.
    void onEnter() override;
    void update(float dt) override;

    QPShakeAccelerateSprite() : QPAccelerateSprite(true, true, 30) {}

protected:
    void placeTip(int counter) override;

    QPShakeAccelerateSpriteDelegate* _delegate = nullptr;
    float _lastX = 0, _lastY = 0, _lastZ = 0;
    float _thresholdX = 150, _thresholdY = 150, _thresholdZ = 150;
    engine::RefPtr<engine::Sprite> _tipLeft, _tipRight;
    engine::Vec2 _tipLeftBase, _tipRightBase;
};
