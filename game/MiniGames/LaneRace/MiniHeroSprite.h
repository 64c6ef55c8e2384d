#pragma once
// The arcade lane race's car: the park race's driver (GamePlay/RaceHero.h) shown by a skeleton.
//
// The car is "MiniGames/Parkour/car/carboy.json" with "car/car.atlas" at 0.15 x sizeScale, its
// animations on track 0: "Animation_wait", "Animation_run_1".."3" (the run of 3, 2 and 1 damage
// points left), "Animation_speedup", "Animation_slowdown", "Animation_turn_left"/"_right",
// "Animation_crash_front", "Animation_crash_left_1"/"_2", "Animation_crash_right_1"/"_2". A crash
// adds the exhaust, "car/exhaustboy.json" with "car/exhaust.atlas" at 0.3, at the car's centre.
//
// A lane change moves the car by its move point, which the race sets on every swipe.
#include <string>

#include "GamePlay/RaceHero.h"

namespace engine::skeleton {
class SkeletonNode;
}

class MiniHeroSprite : public RaceHero {
public:
    static constexpr const char* kEngineLoop = "sound/MiniGames/Parkour/EngineLoop.mp3";
    static constexpr const char* kTurnLeft = "sound/MiniGames/Parkour/Turn1.mp3";
    static constexpr const char* kTurnRight = "sound/MiniGames/Parkour/Turn2.mp3";
    static constexpr const char* kCrash = "sound/MiniGames/Parkour/crash.mp3";
    static constexpr const char* kStarPickup = "sound/MiniGames/Parkour/StarPickup.mp3";
    static constexpr const char* kSideBump = "sound/MiniGames/Parkour/SideBump.mp3";
    static constexpr const char* kSpeedUp = "sound/MiniGames/Parkour/SpeedUp.mp3";
    static constexpr const char* kSlowdown = "sound/MiniGames/Parkour/Slowdown.mp3";
    static constexpr const char* kExhaustName = "exhaust";

    static MiniHeroSprite* create(HeroTypes type);
    /// The car skeleton and the sounds; false when the sprite or the skeleton cannot be made.
    virtual bool init(HeroTypes type);

    virtual engine::Vec2 getMovePoint() const { return _movePoint; }
    virtual void setMovePoint(engine::Vec2 point) { _movePoint = point; }

    engine::Vec2 laneChangeMove(bool) const override { return _movePoint; }
    float sideTestOffset() const override { return _movePoint.x; }
    SpeedService* speedService() const override;

    engine::skeleton::SkeletonNode* getSkeleton() const { return _car; }
    /// The run animation of the damage points left.
    std::string runAnimation() const;

protected:
    MiniHeroSprite();
    friend struct engine::ObjectFactory;
    ~MiniHeroSprite() override = default;

    void onActionsStopped() override;
    void showWait() override;
    void showRide() override;
    void showGlide(bool up) override;
    void showTurn(bool left) override;
    void showCrash() override;
    void showBump(bool left, int blood) override;
    bool bumpDropsQueue() const override { return false; }
    void addScore() override;

private:
    using RaceHero::init;
    /// `animation` once, then the run `after` looping, with the cross-fades `before` -> animation 0 and
    /// animation -> `after` `mixOut`.
    void queueOnce(const std::string& animation, const std::string& before, const std::string& after, float mixOut);
    void addExhaust();

    engine::Vec2 _movePoint;
    engine::skeleton::SkeletonNode* _car = nullptr;  // child
};
