#pragma once
// How fast the hover-board race's road scrolls, in design units a second (times sizeScale).
//
// The race reads getSpeed() every frame. The standard speed climbs one step per plain chunk of road
// (startAddSpeed) from 200 to 300; a speed boost or a brake (startUpSpeed, startDownSpeed) moves the
// speed 50 away from the standard speed, holds it there 3 s and brings it back; a head-on crash stops
// the road (stopAllSpeed). Every change runs as a per-frame callback on the engine's scheduler with
// the service as its target, and each callback cancels itself when it reaches its goal. A change
// moves the speed by roundf(125 x sizeScale x dt) a frame (2 at 60 frames a second).
//
// One service lives for the whole process (getInstance); it is only a scheduler target and never
// joins a scene. The arcade's lane race runs on the same rules with a service of its own
// (MiniSpeedService, MiniGames/LaneRace/MiniLaneRoad.h).
#include "engine/core/Node.h"

class SpeedService : public engine::Node {
public:
    static SpeedService* getInstance();

    static constexpr float kStartSpeed = 200;
    static constexpr float kSpeedStep = 25;
    static constexpr float kTopStandardSpeed = 300;
    static constexpr float kPropAmplitude = 50;
    static constexpr float kChangeRate = 125;  ///< units a second
    static constexpr float kPropHold = 3.0f;   ///< seconds (not scaled)

    /// Speed and standard speed back to the start speed (pending changes keep running).
    virtual void restart();
    virtual float getSpeed() const { return _speed; }
    virtual void setSpeed(float speed) { _speed = speed; }
    virtual float getStandardSpeed() const { return _standardSpeed; }
    virtual void setStandardSpeed(float speed) { _standardSpeed = speed; }

    /// One step up of the standard speed (a plain chunk was laid).
    void startAddSpeed();
    /// One step down of the standard speed while it is above the top; nothing in the race calls it.
    void startSubtractSpeed();
    /// A speed boost; replaces a boost or brake that runs (and its way back).
    void startUpSpeed();
    /// A brake; replaces a boost or brake that runs (and its way back).
    void startDownSpeed();
    /// Speed 0 and every pending change cancelled.
    void stopAllSpeed();

    void addSpeed(float dt);
    void subtractSpeed(float dt);
    void propUpSpeed(float dt);
    void propDownSpeed(float dt);
    void restoreUpSpeed(float dt);
    void restoreDownSpeed(float dt);

    SpeedService(const SpeedService&) = delete;
    SpeedService& operator=(const SpeedService&) = delete;

protected:
    SpeedService();
    ~SpeedService() override = default;

    /// The one `Service` of the process, made on the first call and kept for the life of the process: a
    /// race finds it between runs as it left it.
    template <class Service>
    static Service* lifelongInstance() {
        static Service* instance = [] {
            auto* service = new Service();
            service->init();
            return service;
        }();
        return instance;
    }

private:
    void every(void (SpeedService::*callback)(float), float delay = 0);
    void cancel(void (SpeedService::*callback)(float));
    void cancelPropChanges();
    /// The change of one frame of `dt` seconds, in whole units.
    static float stepFor(float dt);

    float _speed;
    float _standardSpeed;
};
