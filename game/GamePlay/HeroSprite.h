#pragma once
// The race's rider on her hover board: three lives, three lanes, glides for boosts and brakes, bumps
// and the crash, the star sound that climbs while stars come quickly, the super car's magnet.
//
// The figure is the layout "Ccs/Charactor/HoverBoardCharactor.csb" at a quarter of its size, with
// its timeline's animations ("animation_wait", "animation_run_1".."3", "animation_speedup",
// "animation_slowdown", "animation_turn_left"/"_right", "animation_crash_front",
// "animation_crash_left_1"/"right_1"). After any animation the rider rides again, the ride showing
// the lives left.
#include <string>

#include "GamePlay/RaceHero.h"

namespace engine {
class Node;
namespace layout {
class Timeline;
}
}  // namespace engine

class HeroSprite : public RaceHero {
public:
    static constexpr const char* kLayout = "Ccs/Charactor/HoverBoardCharactor.csb";
    static constexpr const char* kEngineLoop = "sound/Parkour/EngineLoop.mp3";
    static constexpr const char* kTurnLeft = "sound/Parkour/Turn1.mp3";
    static constexpr const char* kTurnRight = "sound/Parkour/Turn2.mp3";
    static constexpr const char* kCrash = "sound/Parkour/crash.mp3";
    static constexpr const char* kStarPickup = "sound/Parkour/StarPickup.mp3";
    static constexpr const char* kSideBump = "sound/Parkour/SideBump.mp3";
    static constexpr const char* kSpeedUp = "sound/Parkour/SpeedUp.mp3";
    static constexpr const char* kSlowdown = "sound/Parkour/Slowdown.mp3";

    static HeroSprite* create(HeroTypes type);
    virtual bool init(HeroTypes type);

    virtual float getMoveDistance() const { return _moveDistance; }
    virtual void setMoveDistance(float distance) { _moveDistance = distance; }

    engine::Vec2 laneChangeMove(bool left) const override { return {left ? -_moveDistance : _moveDistance, 0}; }
    float sideTestOffset() const override { return _moveDistance; }
    SpeedService* speedService() const override;

    /// The end of any animation of the figure: back to the ride of the lives left.
    void onFrameEvent();

    engine::Node* getCharacterNode() const { return _character; }
    engine::layout::Timeline* getTimeline() const { return _timeline; }

protected:
    HeroSprite();
    friend struct engine::ObjectFactory;
    ~HeroSprite() override;

    void showWait() override { play("animation_wait", true); }
    void showRide() override { play("animation_run_1", true); }
    void showGlide(bool up) override { play(up ? "animation_speedup" : "animation_slowdown", false); }
    void showTurn(bool left) override;
    void showCrash() override { play("animation_crash_front", false); }
    void showBump(bool left, int) override { play(left ? "animation_crash_left_1" : "animation_crash_right_1", false); }
    bool bumpDropsQueue() const override { return true; }
    void addScore() override;

private:
    void play(const std::string& animation, bool loop);

    float _moveDistance = 0;
    engine::Node* _character = nullptr;            // child
    engine::layout::Timeline* _timeline = nullptr;  // retained
};
