#pragma once
// A container the player tilts to pour out: tilting the device to the left (a negative x reading)
// turns it towards an angle within [min, max], 2 degrees a frame; when it has come back down to
// min + 2 degrees it has poured out. A tap on it pours at once: it turns to min and has poured out.
// An arrow can swing beside it as a hint.
//
//     auto* bottle = QPPourOutAccelerateSprite::spriteWithFileName("Images/home/bottle.png");
//     bottle->setDelegate(this);
//     bottle->setPourOutAngleRange(90, 0, 90);
#include "Framework/QPAccelerateSprite.h"

class QPPourOutAccelerateSprite;

class QPPourOutAccelerateSpriteDelegate {
public:
    virtual ~QPPourOutAccelerateSpriteDelegate() = default;
    virtual void pourOutAngleChanged(float angle) = 0;
    virtual void pourOutFinished(QPPourOutAccelerateSprite* sprite) = 0;
};

enum PourOutOrientationEnum { kPourOutOrientationLeft = 0, kPourOutOrientationRight = 1 };
enum PourOutModeEnum { kPourOutModeAccelerate = 0, kPourOutModeTouch = 1 };

class QPPourOutAccelerateSprite : public QPAccelerateSprite {
public:
    static constexpr const char* kTipPicture = "Images/gameplay/game/cn/zzgc_gj_zsjt.png";

    /// Null (with a log line) when the picture cannot be used.
    static QPPourOutAccelerateSprite* spriteWithFileName(const char* file);

    /// Touch and tilt on, orientation 0, range [0, 0], 2 degrees a frame, tilt threshold 20 degrees.
    virtual void initSprite();
    virtual QPPourOutAccelerateSpriteDelegate* getDelegate() const { return _delegate; }
    virtual void setDelegate(QPPourOutAccelerateSpriteDelegate* delegate) { _delegate = delegate; }
    bool onSpriteTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void didAccelerate(engine::Acceleration* acceleration) override;

    void setPourOutOrientationEnum(PourOutOrientationEnum orientation) { _orientation = orientation; }
    PourOutOrientationEnum getPourOutOrientationEnum() const { return _orientation; }
    /// Turns the sprite to `start` and sets the range (orientation 0 only).
    void setPourOutAngleRange(float start, float min, float max);
    /// Mode 0 turns the tilt flag on, mode 1 off; both clear the touch flag (a listener already in
    /// place stays).
    void setSpritePourOutMode(PourOutModeEnum mode);
    PourOutModeEnum getSpritePourOutMode() const { return _mode; }
    float getTargetAngle() const { return _targetAngle; }

    /// The arrow beside the sprite swings between 0 and -40 degrees.
    void startAccelerateTipAction();
    void stopAccelerateTipAction();
    /// Tells the delegate the sprite has poured out.
    void startSpritePourOutInTouchCallFunc();

    /// Touch and tilt are heard from the end of the entering transition on.
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;

    QPPourOutAccelerateSprite() : QPAccelerateSprite(false, false, 40) {}

protected:
    void placeTip(int counter) override;

    QPPourOutAccelerateSpriteDelegate* _delegate = nullptr;
    engine::RefPtr<engine::Sprite> _tip;
    PourOutOrientationEnum _orientation = kPourOutOrientationLeft;
    PourOutModeEnum _mode = kPourOutModeAccelerate;
    float _minAngle = 0, _maxAngle = 0;
    float _targetAngle = 0;
    float _step = 2.0f;
    float _threshold = 20.0f;
};
