#pragma once
// What the two races' drivers share: the hover-board rider of the park's race and the car of the
// arcade's lane race. Three damage points, three lanes, lane changes that queue while one runs
// (dropped with the queue at the road's edge), glides forward and back for speed-ups and slow-downs,
// side bumps that send the driver back to where the lane change began, the front crash that stops the
// road, the star sound that climbs while stars come quickly, and the super car's 4 s magnet.
//
// A race's driver says how its figure shows each of these (the hooks below), which sounds it plays,
// which race it scores for and whose speed its crash stops.
#include <deque>

#include "engine/render/Sprite.h"

class SpeedService;

enum HeroTypes : int { HeroTypeDefault = 0 };

enum HeroActions : int {
    HeroStopAll = -1,   ///< as what to stop first: every action of the driver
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

class RaceHero : public engine::Sprite {
public:
    /// The sound files of a race's driver.
    struct Sounds {
        const char* engineLoop;
        const char* turnLeft;
        const char* turnRight;
        const char* crash;
        const char* starPickup;
        const char* sideBump;
        const char* speedUp;
        const char* slowdown;
    };

    /// Three damage points, the middle lane, free to change lanes, nothing queued.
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

    /// The sideways move of the next lane change to the left or right.
    virtual engine::Vec2 laneChangeMove(bool left) const = 0;
    /// The sideways offset the road's side test looks along.
    virtual float sideTestOffset() const = 0;
    /// The speed service of the driver's race.
    virtual SpeedService* speedService() const = 0;

    /// The glide time to `y`: |y - the driver's y| / 200, kept as the move time.
    float getMoveTime(float y);
    /// A lane change (or the move back after a bump) has ended: the next queued change, if any, starts.
    void doCanMoveCallBack();
    void pitchCallBack(float dt);
    void superCarCallBack(float dt);
    /// Upright again; nothing calls it.
    void setHeroNomal();

    float getStarPitch() const { return _starPitch; }
    bool canMove() const { return _canMove; }
    const std::deque<HeroActions>& getQueuedMoves() const { return _queue; }
    /// Where the last lane change began.
    const engine::Vec2& getStartPoint() const { return _startPoint; }

protected:
    explicit RaceHero(const Sounds& sounds) : _sounds(sounds) {}
    ~RaceHero() override = default;

    void preloadSounds() const;

    // ---- how the figure shows it ---------------------------------------------------------------------
    /// After the actions named by a stop other than HeroStopNone have stopped.
    virtual void onActionsStopped() {}
    virtual void showWait() = 0;
    virtual void showRide() = 0;
    virtual void showGlide(bool up) = 0;
    virtual void showTurn(bool left) = 0;
    /// The front crash, also the side bump that takes the last damage point.
    virtual void showCrash() = 0;
    /// A side bump with `blood` (2 or 3) damage points left before it.
    virtual void showBump(bool left, int blood) = 0;
    /// Whether a side bump drops the lane changes still queued.
    virtual bool bumpDropsQueue() const = 0;
    /// A star was collected: one point to the race.
    virtual void addScore() = 0;

    const Sounds& sounds() const { return _sounds; }

private:
    void changeLane(HeroActions action);
    void bump(HeroActions action);
    void glide(HeroActions action);

    Sounds _sounds;
    int _blood = 3;
    int _roadId = 2;
    int _oldRoadId = 2;
    bool _superCar = false;
    float _moveTime = 0;
    HeroActions _moveDir = HeroRide;
    unsigned _engineSound = 0;
    float _starPitch = 1.0f;
    engine::Vec2 _startPoint;
    bool _canMove = true;
    std::deque<HeroActions> _queue;
};
