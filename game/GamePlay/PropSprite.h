#pragma once
// What lies on the race road: obstacles to dodge and pickups to collect. The race tests every prop
// against the rider each frame (CollideWitchHero); a prop that answers true has left the road.
//
// Obstacles: a head-on hit ends the race, a hit from the side is a bump; the side is worked out on
// the frames before the hit, so an obstacle that first meets the rider already overlapping is a
// head-on hit. After a hit an obstacle is harmless for 0.1 s.
// Pickups: a star (a point), a speed boost, a brake and the super car (a magnet that draws the
// pickups ahead to the rider for a while).
#include "engine/render/Sprite.h"

class RaceHero;

enum PropActions : int {
    PropIdle = 0,
    PropHitFront = 1,
    PropHitLeft = 2,
    PropHitRight = 3,
};

enum ObstacleTypes : int {
    ObstacleBarrier = 0,  ///< "za_lz.png"
    ObstacleCone = 1,     ///< "za_mt.png"
    ObstacleRock = 2,     ///< "za_st.png"
    ObstacleCrate = 3,    ///< "za_mx.png"
};

enum GamePropTypes : int {
    GamePropStar = 0,      ///< "za_jb_1.png" (and its turning frames)
    GamePropSpeedUp = 1,   ///< "za_js.png"
    GamePropSlowDown = 2,  ///< "za_jm.png"
    GamePropSuperCar = 3,  ///< "za_xts.png"
};

class PropSprite : public engine::Sprite {
public:
    bool init() override;
    virtual void RunPropAction(PropActions action) = 0;
    /// True when the prop is done and leaves the road's list.
    virtual bool CollideWitchHero(RaceHero* hero) = 0;
    /// Leaves its parent.
    virtual void removeCallBack();

protected:
    /// The world position of the prop's local (0, 0).
    engine::Vec2 worldOrigin() const;
    /// The driver's box in world space: its width, from `bottom` to `bottom` + `height` of its height
    /// above its origin.
    static engine::Rect heroBox(const RaceHero* hero, float bottom, float height);
};

class ObstacleSprite : public PropSprite {
public:
    static ObstacleSprite* create(ObstacleTypes type);
    virtual bool init(ObstacleTypes type);
    /// Harmless no more.
    virtual void isCollideCallBack();

    void RunPropAction(PropActions action) override;
    bool CollideWitchHero(RaceHero* hero) override;

    ObstacleTypes getType() const { return _type; }
    int getSide() const { return _side; }
    bool isActive() const { return _active; }

protected:
    /// The driver's box an obstacle hits: from its origin up to 0.65 of its height.
    virtual engine::Rect heroBoxForObstacles(const RaceHero* hero) const { return heroBox(hero, 0, 0.65f); }

private:
    using PropSprite::init;
    RaceHero* _hero = nullptr;
    ObstacleTypes _type = ObstacleBarrier;
    int _side = 0;  ///< 0 not yet, 1 front, 2 left, 3 right
    bool _active = true;
};

class GamePropSprite : public PropSprite {
public:
    static GamePropSprite* create(GamePropTypes type);
    virtual bool init(GamePropTypes type);

    void RunPropAction(PropActions action) override;
    bool CollideWitchHero(RaceHero* hero) override;
    /// While drawn to the rider: closes the gap by the pull factor, which grows by dt.
    void update(float dt) override;

    GamePropTypes getType() const { return _type; }
    bool isDrawnToHero() const { return _drawn; }

protected:
    RaceHero* drawnTo() const { return _hero; }

private:
    using PropSprite::init;
    RaceHero* _hero = nullptr;
    bool _drawn = false;
    float _pull = 0.2f;
    GamePropTypes _type = GamePropStar;
};

/// The prop an object of the road's tile maps stands for, by the object's "type", made of a race's
/// obstacle and pickup classes.
template <class Obstacle, class Pickup>
PropSprite* createPropForObjectType(int type) {
    switch (type) {
    case 1: return Obstacle::create(ObstacleRock);
    case 2: return Obstacle::create(ObstacleCone);
    case 3: return Obstacle::create(ObstacleBarrier);
    case 4: return Obstacle::create(ObstacleCrate);
    case 11: return Pickup::create(GamePropSpeedUp);
    case 12: return Pickup::create(GamePropSlowDown);
    case 13: return Pickup::create(GamePropSuperCar);
    default: return Pickup::create(GamePropStar);
    }
}

/// The hover-board race's prop for an object of its maps.
inline PropSprite* createPropForObjectType(int type) { return createPropForObjectType<ObstacleSprite, GamePropSprite>(type); }
