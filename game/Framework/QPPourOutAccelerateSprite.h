#pragma once
// A container the player tilts to pour out: tilting the device to the left (a negative x reading)
// turns it towards an angle within [min, max], 2 degrees a frame; when it has come back down to
// min + 2 degrees it has poured out. A tap on it pours at once: it turns to min and has poured out.
// An arrow can swing beside it as a hint.
//
//     auto* bottle = QPPourOutAccelerateSprite::spriteWithFileName("Images/home/bottle.png");
//     bottle->setDelegate(this);
//     bottle->setPourOutAngleRange(90, 0, 90);
#include "engine/core/EventListener.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
struct Acceleration;
}

class QPPourOutAccelerateSprite;

class QPPourOutAccelerateSpriteDelegate {
public:
    virtual ~QPPourOutAccelerateSpriteDelegate() = default;
    virtual void pourOutAngleChanged(float angle) = 0;
    virtual void pourOutFinished(QPPourOutAccelerateSprite* sprite) = 0;
};

enum PourOutOrientationEnum { kPourOutOrientationLeft = 0, kPourOutOrientationRight = 1 };
enum PourOutModeEnum { kPourOutModeAccelerate = 0, kPourOutModeTouch = 1 };

class QPPourOutAccelerateSprite : public engine::Sprite {
public:
    static constexpr const char* kTipPicture = "Images/gameplay/game/cn/zzgc_gj_zsjt.png";

    /// Null (with a log line) when the picture cannot be used.
    static QPPourOutAccelerateSprite* spriteWithFileName(const char* file);

    /// Touch and tilt on, orientation 0, range [0, 0], 2 degrees a frame, tilt threshold 20 degrees.
    virtual void initSprite();
    virtual QPPourOutAccelerateSpriteDelegate* getDelegate() const { return _delegate; }
    virtual void setDelegate(QPPourOutAccelerateSpriteDelegate* delegate) { _delegate = delegate; }
    virtual bool onSpriteTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void didAccelerate(engine::Acceleration* acceleration);

    void setPourOutOrientationEnum(PourOutOrientationEnum orientation) { _orientation = orientation; }
    PourOutOrientationEnum getPourOutOrientationEnum() const { return _orientation; }
    /// Turns the sprite to `start` and sets the range (orientation 0 only).
    void setPourOutAngleRange(float start, float min, float max);
    /// Mode 0 turns the tilt flag on, mode 1 off; both clear the touch flag (a listener already in
    /// place stays).
    void setSpritePourOutMode(PourOutModeEnum mode);
    PourOutModeEnum getSpritePourOutMode() const { return _mode; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    /// Switches the device's accelerometer too.
    void setAccelerometerEnabled(bool enabled);
    bool getAccelerometerStatu() const { return _accelerometerOn; }
    float getTargetAngle() const { return _targetAngle; }

    /// The arrow beside the sprite swings between 0 and -40 degrees.
    void startAccelerateTipAction();
    void stopAccelerateTipAction();
    /// Tells the delegate the sprite has poured out.
    void startSpritePourOutInTouchCallFunc();

    engine::Rect getRect() const;
    static engine::Vec2 getPointInParentNode(engine::Touch* touch, engine::Node* node);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;

protected:
    void addTouchListener();
    void removeTouchListener();
    void addAccelerationListener();
    void removeAccelerationListener();
    void stepTip(float dt);

    QPPourOutAccelerateSpriteDelegate* _delegate = nullptr;
    engine::RefPtr<engine::Sprite> _tip;
    bool _touchEnabled = false;
    bool _accelerometerOn = false;
    PourOutOrientationEnum _orientation = kPourOutOrientationLeft;
    PourOutModeEnum _mode = kPourOutModeAccelerate;
    float _minAngle = 0, _maxAngle = 0;
    float _targetAngle = 0;
    float _step = 2.0f;
    float _threshold = 20.0f;
    int _tipRange = 40;
    int _tipCounter = 0;
    bool _tipDirection = true;
    engine::RefPtr<engine::EventListenerTouchOneByOne> _touchListener;
    engine::RefPtr<engine::EventListenerAcceleration> _accelerationListener;
};
