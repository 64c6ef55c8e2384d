#pragma once
// A tile map node read from a TMX file (orthogonal): a TMXLayer child for each tile layer, in the
// file's drawing order (local z = the layer's index), named after the layer; object groups; the
// map's and its tiles' properties.
//
//   auto* map = TMXTiledMap::create("race/road1.tmx");    // found through the search paths
//   TMXLayer* road = map->getLayer("road");
//   ValueMap start = map->getObjectGroup("spawns")->getObject("start");
//
// The map's space is layer space: origin at the bottom-left corner, y up; its content size is the
// map's size in pixels. Layers are positioned by their offsets. The map and its layers pass their
// opacity down to the tiles.
//
// A bad map -- unreadable file, malformed TMX, a tileset picture that is missing or not a picture
// -- fails creation with a log line (nullptr from create).
//
// Subclass hook: parseLayer is called once per tile layer while the map is made, to make the
// layer's node (a subclass of TMXLayer, say) or to skip the layer (nullptr). A subclass's own
// create() calls initWithTMXFile / initWithXML so that its override is in place.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Value.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXObjectGroup.h"
#include "engine/tilemap/TmxMap.h"

namespace engine {

class TMXTiledMap : public Node {
public:
    static TMXTiledMap* create(const std::string& tmxFile);
    /// A map from TMX text; `resourcePath` is the folder its tilesets and pictures are relative to.
    static TMXTiledMap* createWithXML(const std::string& tmxString, const std::string& resourcePath);
    virtual bool initWithTMXFile(const std::string& tmxFile);
    virtual bool initWithXML(const std::string& tmxString, const std::string& resourcePath);

    /// In tiles.
    Size getMapSize() const { return Size(float(_info.width), float(_info.height)); }
    /// In pixels.
    const Size& getTileSize() const { return _info.tileSize; }
    const ValueMap& getProperties() const { return _info.properties; }
    /// A property of the map; a null Value when there is none.
    Value getProperty(const std::string& name) const;
    /// The tileset properties of a GID (flip bits ignored); empty when it has none.
    ValueMap getPropertiesForGID(uint32_t gid) const;

    /// The layer node of that name among the map's children; nullptr when there is none (or it
    /// was taken out of the map).
    TMXLayer* getLayer(const std::string& name) const;
    /// The layer nodes among the map's children, in drawing order.
    std::vector<TMXLayer*> getLayers() const;
    /// The object group of that name; nullptr when there is none.
    TMXObjectGroup* getObjectGroup(const std::string& name) const;
    const std::vector<RefPtr<TMXObjectGroup>>& getObjectGroups() const { return _objectGroups; }

    /// What was read from the file (layers as they were read, not as they were changed since).
    const TmxMap& getMapInfo() const { return _info; }

    TMXTiledMap() = default;
    ~TMXTiledMap() override = default;

protected:
    /// Makes the node for one tile layer, or nullptr to leave the layer out. The default makes a
    /// TMXLayer. Called in drawing order while the map is made; the map then adds the node.
    virtual TMXLayer* parseLayer(const TmxLayer& layerInfo, const TmxMap& mapInfo);

private:
    bool build();

    TmxMap _info;
    std::vector<RefPtr<TMXObjectGroup>> _objectGroups;
};

}  // namespace engine
