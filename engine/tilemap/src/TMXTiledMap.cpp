/*
 * Turns a parsed TMX map into a scene node whose children are its tile layers. Both init paths
 * have TmxReader fill _info, from a file or from text, and then hand over to build(), which checks
 * the pictures, makes the object groups and adds the layers. The lookups further down answer from
 * _info, from the child list or from _objectGroups, so they have nothing to give before an init
 * has run.
 */
#include "engine/tilemap/TMXTiledMap.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/tilemap/TmxReader.h"

namespace engine {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    return createObject<TMXTiledMap>([&](TMXTiledMap& o) { return o.initWithTMXFile(tmxFile); });
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
    return createObject<TMXTiledMap>([&](TMXTiledMap& o) { return o.initWithXML(tmxString, resourcePath); });
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
    if (!Node::init()) return false;
    TmxReader reader;
    if (!reader.readFile(tmxFile, _info)) return false;  // logged by the reader
    return build();
}

bool TMXTiledMap::initWithXML(const std::string& tmxString, const std::string& resourcePath) {
    if (!Node::init()) return false;
    TmxReader reader;
    if (!reader.readString(tmxString, resourcePath, _info)) return false;
    return build();
}

bool TMXTiledMap::build() {
    const char* name = _info.filename.empty() ? "(text)" : _info.filename.c_str();
    // Every picture the layers draw from must load before any layer is made.
    // (An image collection's tiles each have their own.)
    std::set<std::pair<const TmxTileset*, std::string>> used;
    for (const TmxLayer& layer : _info.layers)
        for (uint32_t raw : layer.tiles)
            if (tileGidWithoutFlags(raw) != 0)
                if (const TmxTileset* ts = _info.tilesetForGid(raw)) {
                    // tileImages is keyed by the local id, so GID 105 in a tileset starting at 101
                    // looks up 4. Without an entry the tileset's own picture is taken; for a gap
                    // in an image collection that name is empty, and the loop below fails the map.
                    auto tile = ts->tileImages.find(tileGidWithoutFlags(raw) - ts->firstGid);
                    used.emplace(ts, tile != ts->tileImages.end() ? tile->second.source : ts->imageSource);
                }
    for (const auto& [ts, source] : used) {
        if (source.empty()) {
            log("TMX %s: tileset '%s' has no picture for its tiles", name, ts->name.c_str());
            return false;
        }
        if (!TextureCache::getInstance()->addImage(source)) {
            log("TMX %s: cannot load the picture '%s' of tileset '%s'", name, source.c_str(), ts->name.c_str());
            return false;
        }
    }

    setContentSize(_info.pixelSize());
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    for (const TmxObjectGroup& group : _info.objectGroups) _objectGroups.emplace_back(TMXObjectGroup::create(group));

    // z follows the order of the tile layers in the file. It also moves on when parseLayer gives
    // null, so the remaining layers keep their depth.
    int z = 0;
    for (const TmxLayer& layerInfo : _info.layers) {
        TMXLayer* layer = parseLayer(layerInfo, _info);
        if (layer) addChild(layer, z, layerInfo.name);
        ++z;
    }
    return true;
}

TMXLayer* TMXTiledMap::parseLayer(const TmxLayer& layerInfo, const TmxMap& mapInfo) {
    return TMXLayer::create(mapInfo, layerInfo);
}

Value TMXTiledMap::getProperty(const std::string& name) const {
    auto it = _info.properties.find(name);
    return it == _info.properties.end() ? Value() : it->second;
}

// Flip flags in gid make no difference. The result is a copy, empty when the tile has no
// properties.
ValueMap TMXTiledMap::getPropertiesForGID(uint32_t gid) const {
    const ValueMap* p = _info.propertiesForGid(gid);
    return p ? *p : ValueMap();
}

// Searches the child nodes and not _info, so a layer that was removed from the map is no longer
// found. Children of other types fail the cast, and the first of several equal names wins.
TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    for (Node* child : _children)
        if (auto* layer = dynamic_cast<TMXLayer*>(child); layer && layer->getLayerName() == name) return layer;
    return nullptr;
}

std::vector<TMXLayer*> TMXTiledMap::getLayers() const {
    std::vector<TMXLayer*> layers;
    for (Node* child : _children)
        if (auto* layer = dynamic_cast<TMXLayer*>(child)) layers.push_back(layer);
    return layers;
}

// The pointer is borrowed: _objectGroups keeps the ownership.
TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& name) const {
    for (const auto& group : _objectGroups)
        if (group->getGroupName() == name) return group.get();
    return nullptr;
}

}  // namespace engine
