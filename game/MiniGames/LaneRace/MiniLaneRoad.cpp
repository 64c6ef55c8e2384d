/*
 * Gives the park race's road code the arcade's own files, sprite classes and speed instance.
 * MiniMapNode::init hands the paths from roadFiles to the base road's set-up, and makeProp names
 * the two arcade sprite classes to the shared prop factory. Restarts and side collisions are
 * forwarded to the base road.
 */
#include "MiniGames/LaneRace/MiniLaneRoad.h"

#include <string>

#include "MiniGames/LaneRace/MiniHeroSprite.h"
#include "MiniGames/MiniGameUtil.h"

// ---- MiniSpeedService ----------------------------------------------------------------------------

MiniSpeedService* MiniSpeedService::getInstance() { return lifelongInstance<MiniSpeedService>(); }

// ---- obstacles and pickups -----------------------------------------------------------------------

MiniObstacleSprite* MiniObstacleSprite::create(MiniObstacleTypes type) {
    return engine::createObject<MiniObstacleSprite>(type);
}

MiniGamePropSprite* MiniGamePropSprite::create(GamePropTypes type) {
    return engine::createObject<MiniGamePropSprite>(type);
}

void MiniGamePropSprite::update(float) {
    RaceHero* car = drawnTo();
    if (!car || !getParent()) return;
    const engine::Vec2 target = getParent()->convertToNodeSpace(car->getPosition());
    // Each call covers a fifth of the gap that is left, so the steps shrink as the pickup nears: a
    // gap of 100 becomes 80, then 64. Elapsed time plays no part in the step.
    setPosition(getPosition() + (target - getPosition()) / 5);
}

// ---- MiniMapNode ---------------------------------------------------------------------------------

const char* const MiniMapNode::kTemplates[kChunkKinds] = {"Tile/BridgeTile.tmx", "Tile/CityTile.tmx",
                                                           "Tile/BeachTile.tmx", "Tile/DesertTile.tmx",
                                                           "Tile/ForsetTile.tmx"};

const MapNode::RoadFiles& MiniMapNode::roadFiles() {
    // The order follows kTemplates, whose index is the chunk type. These strings are static
    // because `files` below is filled from their c_str() pointers, which must stay valid after the
    // function returns. The paths are worked out once, on the first call.
    static const std::string maps[kChunkKinds] = {
        MiniGameUtil::getParkourPath(kTemplates[0]), MiniGameUtil::getParkourPath(kTemplates[1]),
        MiniGameUtil::getParkourPath(kTemplates[2]), MiniGameUtil::getParkourPath(kTemplates[3]),
        MiniGameUtil::getParkourPath(kTemplates[4])};
    static const std::string propTexture = MiniGameUtil::getParkourPath("prop_default.png");
    static const std::string propSheet = MiniGameUtil::getParkourPath("prop_default.plist");
    static const std::string numberTexture = MiniGameUtil::getParkourPath("Num_default.png");
    static const std::string numberSheet = MiniGameUtil::getParkourPath("Num_default.plist");
    static const RoadFiles files = {{maps[0].c_str(), maps[1].c_str(), maps[2].c_str(), maps[3].c_str(), maps[4].c_str()},
                                    propTexture.c_str(),
                                    propSheet.c_str(),
                                    numberTexture.c_str(),
                                    numberSheet.c_str(),
                                    false};
    return files;
}

MiniMapNode* MiniMapNode::create() { return engine::createObject<MiniMapNode>(); }

bool MiniMapNode::init() { return initRoad(roadFiles()); }

void MiniMapNode::restart() { MapNode::restart(0); }

// The MapNode:: qualifier is needed: without it the call would find this overload again and
// recurse without end.
bool MiniMapNode::SideCollideWitchHero(int type, MiniHeroSprite* hero) { return MapNode::SideCollideWitchHero(type, hero); }

PropSprite* MiniMapNode::makeProp(int type) const {
    return createPropForObjectType<MiniObstacleSprite, MiniGamePropSprite>(type);
}
