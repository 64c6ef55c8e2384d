#pragma once
// The race's rider on her hover board: three lives, three lanes, glides for boosts and brakes, bumps
// and the crash, the star sound that climbs while stars come quickly, the super car's magnet.
//
// The figure is the layout "Ccs/Charactor/HoverBoardCharactor.csb" at a quarter of its size, with
// its timeline's animations ("animation_wait", "animation_run_1".."3", "animation_speedup",
// "animation_slowdown", "animation_turn_left"/"_right", "animation_crash_front",
// "animation_crash_left_1"/"right_1"). After any animation the rider rides again, the ride showing
// the lives left.
#include <deque>
#include <string>

#include "engine/render/Sprite.h"

namespace engine {
class Node;
namespace layout {
class Timeline;
}
}  // namespace engine

enum HeroTypes : int { HeroTypeDefault = 0 };

enum HeroActions : int {
    HeroStopAll = -1,   ///< as what to stop first: every action of the rider
    HeroStopNone = -2,  ///< as what to stop first: nothing
    HeroWait = 0,
    HeroRide = 1,
    HeroSpeedUp = 2,
    HeroSlowDown = 3,
    HeroMoveLeft = 4,
    HeroMoveRight = 5,
    HeroCrashFront = 6,
    HeroBumpLeft = 7,
    HeroBumpRight = 8,
    HeroStar = 9,
    HeroSuperCar = 10,
};

class HeroSprite : public engine::Sprite {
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
    /// Three lives, the middle lane, free to change lanes, nothing queued.
    virtual void restart();
    /// Stops what `stop` names (HeroStopNone, HeroStopAll or an action tag), then does `action`.
    virtual void RunHeroAction(HeroActions action, HeroActions stop);

    virtual int getBlood() const { return _blood; }
    virtual void setBlood(int blood) { _blood = blood; }
    virtual int getRoadId() const { return _roadId; }
    virtual void setRoadId(int road) { _roadId = road; }
    virtual int getoldRoadId() const { return _oldRoadId; }
    virtual void setoldRoadId(int road) { _oldRoadId = road; }
    virtual bool getSuperCar() const { return _superCar; }
    virtual void setSuperCar(bool on) { _superCar = on; }
    virtual float getMoveTime() const { return _moveTime; }
    virtual void setMoveTime(float time) { _moveTime = time; }
    virtual HeroActions getMoveDir() const { return _moveDir; }
    virtual void setMoveDir(HeroActions dir) { _moveDir = dir; }
    virtual float getMoveDistance() const { return _moveDistance; }
    virtual void setMoveDistance(float distance) { _moveDistance = distance; }

    /// The glide time to `y`: |y - the rider's y| / 200, kept as the move time.
    float getMoveTime(float y);
    /// A lane change has ended: the next queued one, if any, starts.
    void doCanMoveCallBack();
    /// The end of any animation of the figure: back to the ride of the lives left.
    void onFrameEvent();
    void pitchCallBack(float dt);
    void superCarCallBack(float dt);
    /// Upright again; nothing calls it.
    void setHeroNomal();

    float getStarPitch() const { return _starPitch; }
    bool canMove() const { return _canMove; }
    const std::deque<HeroActions>& getQueuedMoves() const { return _queue; }
    engine::Node* getCharacterNode() const { return _character; }
    engine::layout::Timeline* getTimeline() const { return _timeline; }

protected:
    HeroSprite() = default;
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    ~HeroSprite() override;

private:
    void changeLane(HeroActions action);
    void bump(HeroActions action);
    void glide(HeroActions action);
    void play(const std::string& animation, bool loop);

    int _blood = 3;
    int _roadId = 2;
    int _oldRoadId = 2;
    bool _superCar = false;
    float _moveTime = 0;
    HeroActions _moveDir = HeroRide;
    float _moveDistance = 0;
    unsigned _engineSound = 0;
    float _starPitch = 1.0f;
    engine::Vec2 _savedPosition;
    bool _canMove = true;
    std::deque<HeroActions> _queue;
    engine::Node* _character = nullptr;            // child
    engine::layout::Timeline* _timeline = nullptr;  // retained
};
