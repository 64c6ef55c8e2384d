#pragma once
// The arcade lane race's road: chunks of five template tile maps stacked upward as the road scrolls
// down, obstacles and pickups laid on them from object groups drawn at random, their tests against the
// car, the follow actions that keep the car in view and the road's speed.
//
// The road is the park race's road (GamePlay/MapNode.h, GamePlay/PropSprite.h, GamePlay/NewFollow.h,
// GamePlay/SpeedService.h, GamePlay/ParkourTileMap.h) read from the arcade's own files under
// "MiniGames/Parkour/": what differs is here. The car's box that an obstacle hits reaches from a tenth of
// its height below its origin to 0.75 of its height above; a pickup drawn by the super car closes a fifth
// of its gap to the car every frame; the arcade's speed is a service of its own; the tiles keep the
// filtering their texture has.
#include "GamePlay/MapNode.h"
#include "GamePlay/NewFollow.h"
#include "GamePlay/ParkourTileMap.h"
#include "GamePlay/PropSprite.h"
#include "GamePlay/SpeedService.h"

class MiniHeroSprite;

using MiniNewFollow = NewFollow;
using MiniNewTMXTiledMap = NewTMXTiledMap;
using MiniNewTMXLayer = NewTMXLayer;
using MiniNewSprite = NewSprite;
using MiniPropSprite = PropSprite;
using MiniObstacleTypes = ObstacleTypes;

/// The lane race's road speed: the park race's rules, an instance of its own.
class MiniSpeedService : public SpeedService {
public:
    static MiniSpeedService* getInstance();

protected:
    MiniSpeedService() = default;
    friend class SpeedService;
};

class MiniObstacleSprite : public ObstacleSprite {
public:
    static MiniObstacleSprite* create(MiniObstacleTypes type);

protected:
    engine::Rect heroBoxForObstacles(const RaceHero* hero) const override { return heroBox(hero, -0.1f, 0.75f); }
};

class MiniGamePropSprite : public GamePropSprite {
public:
    static MiniGamePropSprite* create(GamePropTypes type);
    /// While drawn to the car: a fifth of the way to the car's position (in its own parent, taken as a
    /// world point) in this pickup's parent.
    void update(float dt) override;
};

class MiniMapNode : public MapNode {
public:
    /// The template maps, by chunk type: 0 bridge, 1 city, 2 beach, 3 desert, 4 forest.
    static const char* const kTemplates[kChunkKinds];

    static MiniMapNode* create();
    /// The files under "MiniGames/Parkour/".
    static const RoadFiles& roadFiles();

    /// Reads the five template maps and lays the first bridge; false when a map cannot be read.
    bool init() override;
    /// The road back to its first bridge.
    virtual void restart();
    /// Lays chunk `index` of type `type` at `height`.
    void addMap(int type, int index, float height) { MapNode::addMap(type, 0, index, height); }
    bool SideCollideWitchHero(int type, MiniHeroSprite* hero);

protected:
    PropSprite* makeProp(int type) const override;

private:
    using MapNode::addMap;
    using MapNode::init;
    using MapNode::restart;
};
