/*
 * Answers questions about map data that has already been read: which tileset owns a GID, where a
 * tile sits in its picture, and what an object looks like as a ValueMap. Lookups by GID strip the
 * flip flags first, so raw layer values can be passed in. Results given as pointers point into the
 * map's own containers and last only as long as those stay unchanged.
 */
#include "engine/tilemap/TmxMap.h"

#include <algorithm>

namespace engine {

Rect TmxTileset::rectForGid(uint32_t gid) const {
    gid = tileGidWithoutFlags(gid);
    // Without this test the unsigned subtraction below would wrap round to a huge index.
    if (gid < firstGid) return Rect::ZERO;
    uint32_t index = gid - firstGid;
    if (isImageCollection()) {
        auto it = tileImages.find(index);
        return it == tileImages.end() ? Rect::ZERO : Rect(0, 0, it->second.size.width, it->second.size.height);
    }
    int cols = columns;
    if (cols <= 0) {
        float step = tileSize.width + spacing;
        // The last tile in a row has no spacing after it, so one spacing is added before dividing:
        // a picture 68 wide with margin 1, spacing 2 and tiles of 32 gives 68 / 34 = 2 columns.
        cols = step > 0 ? static_cast<int>((imageSize.width - 2 * margin + spacing) / step) : 0;
    }
    // Keeps the modulo and the division below from dividing by zero.
    if (cols <= 0) cols = 1;
    // With margin 1, spacing 2, tiles of 32 and 2 columns, index 3 is column 1 of row 1, so x and
    // y are both 1 + 34 = 35.
    float x = margin + (tileSize.width + spacing) * static_cast<float>(index % cols);
    float y = margin + (tileSize.height + spacing) * static_cast<float>(index / cols);
    return {x, y, tileSize.width, tileSize.height};
}

ValueMap TmxObject::toValueMap() const {
    // The custom properties go in first, so a built-in field replaces a property of the same name.
    ValueMap m = properties;
    m["name"] = name;
    m["type"] = type;
    m["id"] = id;
    m["x"] = x;
    m["y"] = y;
    m["width"] = width;
    m["height"] = height;
    m["rotation"] = rotation;
    m["visible"] = visible;
    // The flags stay in, so a GID with its top bit set comes out negative; a cast back to uint32_t
    // restores it.
    if (shape == Shape::Tile) m["gid"] = static_cast<int>(gid);
    if (shape == Shape::Ellipse) m["ellipse"] = true;
    if (shape == Shape::Point) m["point"] = true;
    if (shape == Shape::Text) m["text"] = text;
    if (shape == Shape::Polygon || shape == Shape::Polyline) {
        ValueVector pts;
        pts.reserve(points.size());
        for (const Vec2& p : points) pts.emplace_back(ValueMap{{"x", Value(p.x)}, {"y", Value(p.y)}});
        m[shape == Shape::Polygon ? "points" : "polylinePoints"] = std::move(pts);
    }
    return m;
}

const TmxObject* TmxObjectGroup::findObject(const std::string& objectName) const {
    for (const auto& o : objects)
        if (o.name == objectName) return &o;
    return nullptr;
}

ValueMap TmxObjectGroup::getObject(const std::string& objectName) const {
    const TmxObject* o = findObject(objectName);
    return o ? o->toValueMap() : ValueMap{};
}

ValueVector TmxObjectGroup::getObjects() const {
    ValueVector v;
    v.reserve(objects.size());
    for (const auto& o : objects) v.emplace_back(o.toValueMap());
    return v;
}

const TmxTileset* TmxMap::tilesetForGid(uint32_t gid) const {
    gid = tileGidWithoutFlags(gid);
    if (gid == 0) return nullptr;
    // Tilesets are sorted by first GID: the owner is the last one starting at or before gid.
    auto it = std::upper_bound(tilesets.begin(), tilesets.end(), gid,
                               [](uint32_t g, const TmxTileset& t) { return g < t.firstGid; });
    if (it == tilesets.begin()) return nullptr;
    --it;
    // The owner may still end before gid, since there can be gaps between tilesets.
    return it->containsGid(gid) ? &*it : nullptr;
}

const ValueMap* TmxMap::propertiesForGid(uint32_t gid) const {
    auto it = tileProperties.find(tileGidWithoutFlags(gid));
    return it == tileProperties.end() ? nullptr : &it->second;
}

const TmxLayer* TmxMap::findLayer(const std::string& layerName) const {
    for (const auto& l : layers)
        if (l.name == layerName) return &l;
    return nullptr;
}

const TmxObjectGroup* TmxMap::findObjectGroup(const std::string& groupName) const {
    for (const auto& g : objectGroups)
        if (g.name == groupName) return &g;
    return nullptr;
}

}  // namespace engine
