#pragma once
// The race road: chunks cut from five tile maps, stacked upward as the run goes on, each with its
// obstacles and pickups.
//
// Each map ("Images/gameplay/Parkour/Tile/<Name>Tile.tmx") gives one chunk layer, its tile layer
// "MapLayer", and six groups of props, its object groups "Object1".."Object6" (objects with "x",
// "y", "width", "height" in the layer's space and a "type" that says which prop). A chunk layer
// serves every chunk of its kind: laying a chunk moves the layer up to the chunk's place. Chunk 0
// of a run and every even chunk is a plain chunk (map 0, with a distance marker); odd chunks take
// maps 1 to 4 in turn for their pictures.
//
// The props of a chunk come in three rows (two on the first chunk), each row a group drawn at
// random (never the group of the row before it) and moved down by a third of the chunk per row.
// Even chunks take their groups from map 0, odd ones from maps of rising difficulty (1, 2, 3, then
// always 4). Two prop layers, one per chunk parity, hold the props in a sprite batch of
// "Images/gameplay/Parkour/prop_default.png".
#include <map>
#include <vector>

#include "engine/core/Node.h"

namespace engine {
class Layer;
class TMXLayer;
class TMXObjectGroup;
class TMXTiledMap;
}  // namespace engine

class PropSprite;
class RaceHero;

class MapNode : public engine::Node {
public:
    static constexpr int kChunkKinds = 5;
    static constexpr int kGroupsPerMap = 6;

    /// The files a race's road is read from.
    struct RoadFiles {
        const char* maps[kChunkKinds];  ///< by chunk kind
        const char* propTexture;
        const char* propSheet;
        const char* numberTexture;
        const char* numberSheet;
        bool smoothTiles;  ///< whether the chunk tiles sample their tileset smoothly
    };

    static constexpr const char* kMapFiles[kChunkKinds] = {
        "Images/gameplay/Parkour/Tile/BridgeTile.tmx", "Images/gameplay/Parkour/Tile/CityTile.tmx",
        "Images/gameplay/Parkour/Tile/BeachTile.tmx", "Images/gameplay/Parkour/Tile/DesertTile.tmx",
        "Images/gameplay/Parkour/Tile/ForsetTile.tmx"};
    static constexpr const char* kPropTexture = "Images/gameplay/Parkour/prop_default.png";
    static constexpr const char* kPropSheet = "Images/gameplay/Parkour/prop_default.plist";
    static constexpr const char* kNumberTexture = "Images/gameplay/Parkour/Num_default.png";
    static constexpr const char* kNumberSheet = "Images/gameplay/Parkour/Num_default.plist";
    static const RoadFiles kHoverBoardRoad;
    static constexpr int kBatchTag = 1;
    static constexpr int kMarkerTags[3] = {100, 200, 300};

    static MapNode* create(int number);
    /// Reads the five maps and lays the first chunk; false when a map cannot be read.
    virtual bool init(int number);
    /// The road back to its first chunk: props gone, chunk layers hidden.
    virtual void restart(int number);
    /// The height of the chunks laid since the start of the run.
    virtual float getMapsHeight() const { return _mapsHeight; }
    virtual void setMapsHeight(float height) { _mapsHeight = height; }
    /// Never scheduled: the race moves the road.
    void update(float) override {}

    /// Lays chunk number `chunk` of kind `kind` (0 plain, 1..4 themed) at height `y`.
    void addMap(int kind, int ignored, int chunk, float y);
    /// Whether the tile beside the rider, one lane's width away on the side `hero` moves to, is a
    /// wall (tile property "Collide" = "true"); the race does not ask.
    bool SideCollideWitchHero(int kind, RaceHero* hero);
    /// Nothing to read: the maps are read by init.
    void readConfig() {}

    std::vector<PropSprite*>& getProps() { return _props; }
    const std::vector<engine::TMXLayer*>& getChunkLayers() const { return _chunkLayers; }
    /// The object group `index` (0..5, for "Object1".."Object6") of map `kind`; nullptr when absent.
    engine::TMXObjectGroup* getObjectGroup(int kind, int index) const;
    const std::vector<engine::Layer*>& getPropLayers() const { return _propLayers; }
    const engine::Size& getTileSize() const { return _tileSize; }

    MapNode() = default;
    ~MapNode() override;

    /// Walks the props on the road in order, asking each whether `hero` meets it; those that are done
    /// leave the list.
    void collideWithHero(RaceHero* hero);

protected:
    /// The node's init, then the five maps, the prop layers and the sheets of `files`; false when a map
    /// or the prop picture cannot be read.
    bool initRoad(const RoadFiles& files);
    /// The prop an object of the maps stands for, by its "type"; null when it cannot be made.
    virtual PropSprite* makeProp(int type) const;

private:
    void addMarker(engine::Node* propLayer, int chunk);
    void addProps(engine::Node* propLayer, int chunk);

    float _mapsHeight = 0;
    std::vector<engine::TMXTiledMap*> _tileMaps;  // nothing fills it
    std::vector<engine::TMXLayer*> _chunkLayers;  // retained
    std::vector<std::map<int, engine::TMXObjectGroup*>> _objectGroups;  // retained
    std::vector<engine::Layer*> _propLayers;       // children
    std::vector<PropSprite*> _props;               // owned by their batch
    engine::Size _tileSize;
    int _number = 0;
};
