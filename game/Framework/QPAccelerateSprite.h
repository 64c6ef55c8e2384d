#pragma once
// What the pour-out and the shake sprites share: a sprite that hears a tap on itself and the device's
// tilt, each behind its own switch, and swings a hint beside itself. A sprite says what it does with a
// tap (onSpriteTouchBegan) and a reading (didAccelerate), when it starts listening (startListening()
// from onEnter or onEnterTransitionDidFinish) and where its hint stands for each step of the swing
// (placeTip). Both listeners go when it leaves the scene.
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
struct Acceleration;
}

class QPAccelerateSprite : public engine::Sprite {
public:
    virtual bool onSpriteTouchBegan(engine::Touch* touch, engine::Event* event) = 0;
    virtual void didAccelerate(engine::Acceleration* acceleration) = 0;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    /// Switches the device's accelerometer too.
    void setAccelerometerEnabled(bool enabled);
    bool getAccelerometerStatu() const { return _accelerometerOn; }

    engine::Rect getRect() const;
    static engine::Vec2 getPointInParentNode(engine::Touch* touch, engine::Node* node);

    void onExit() override;

protected:
    /// `swallowTouches`: whether a tap the sprite claims stops there; `tipRange`: the hint's swing in
    /// steps of one (degrees or points, as the sprite places it).
    QPAccelerateSprite(bool swallowTouches, bool accelerometerOn, int tipRange)
        : _accelerometerOn(accelerometerOn), _tipRange(tipRange), _swallowTouches(swallowTouches) {}

    /// A new sprite showing `file`, set up by its initSprite(); null, with a log line naming `what`, when
    /// the picture cannot be used.
    template <class Self>
    static Self* createWithFile(const char* file, const char* what) {
        auto* sprite = new Self();
        if (!file || !sprite->initWithFile(file)) {
            engine::log("%s: cannot show %s", what, file ? file : "(none)");
            sprite->release();
            return nullptr;
        }
        sprite->initSprite();
        sprite->autorelease();
        return sprite;
    }

    /// The listeners of what is switched on; the device's accelerometer on with the tilt's.
    void startListening();
    /// The hint's swing from 0 (where the sprite has put it), a step every 0.01 s up to the range and
    /// back, under `key`.
    void startTipSwing(const char* key);
    /// Where the hint stands `counter` steps into its swing.
    virtual void placeTip(int counter) = 0;

    void addTouchListener();
    void removeTouchListener();
    void addAccelerationListener();
    void removeAccelerationListener();

    bool _touchEnabled = false;
    bool _accelerometerOn = false;
    int _tipRange = 0;
    int _tipCounter = 0;
    bool _tipDirection = true;

private:
    void stepTip();

    bool _swallowTouches = false;
    engine::RefPtr<engine::EventListenerTouchOneByOne> _touchListener;
    engine::RefPtr<engine::EventListenerAcceleration> _accelerationListener;
};
