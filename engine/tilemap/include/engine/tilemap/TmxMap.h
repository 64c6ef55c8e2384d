#pragma once
// The contents of a TMX tile map as plain data, independent of the scene graph: map attributes,
// tilesets, tile layers and object groups. Read by TmxReader; the TileMap node builds its layers
// from it.
//
// Coordinates: tile layers keep Tiled's order (row 0 is the top row). Objects are converted into
// layer space, which has its origin at the bottom-left corner of the map and y pointing up.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Value.h"

namespace engine {

/// Flip bits stored in the top of a tile's GID.
enum TileFlags : uint32_t {
    kTileFlippedHorizontally = 0x80000000u,
    kTileFlippedVertically = 0x40000000u,
    kTileFlippedDiagonally = 0x20000000u,
    kTileRotatedHexagonal = 0x10000000u,
    kTileFlagsMask = 0xF0000000u,
};
inline uint32_t tileGidWithoutFlags(uint32_t raw) { return raw & ~kTileFlagsMask; }
inline uint32_t tileFlags(uint32_t raw) { return raw & kTileFlagsMask; }

struct TmxTileset {
    std::string name;
    uint32_t firstGid = 1;
    Size tileSize;
    int spacing = 0;
    int margin = 0;
    int tileCount = 0;  ///< tiles in the set (from the file, or worked out from the image)
    int columns = 0;
    Vec2 tileOffset;          ///< drawing offset of every tile, in pixels (y down as in the file)
    std::string source;       ///< path of the external .tsx file, empty when embedded
    std::string imageSource;  ///< resolved against the folder of the file that names it
    Size imageSize;           ///< from the file, or read from the picture when the file leaves it out
    /// The picture's colour key: pixels of this colour are drawn transparent.
    bool hasTransparentColor = false;
    Color3B transparentColor;
    /// An image collection: each tile has a picture of its own (tile ids may have gaps, and
    /// `tileCount` counts the tiles). Empty for a tileset of one picture.
    struct TileImage {
        std::string source;  ///< resolved like imageSource
        Size size;
    };
    std::map<uint32_t, TileImage> tileImages;  ///< by tile id
    bool isImageCollection() const { return !tileImages.empty(); }
    /// Pixel rectangle of a tile in the tileset image (origin at the image's top-left corner); for an
    /// image collection the whole of the tile's own picture.
    Rect rectForGid(uint32_t gid) const;
    bool containsGid(uint32_t gid) const {
        gid = tileGidWithoutFlags(gid);
        if (gid < firstGid) return false;
        if (isImageCollection()) return tileImages.count(gid - firstGid) != 0;
        return gid - firstGid < static_cast<uint32_t>(tileCount);
    }
    /// How many GIDs from firstGid on the tileset takes (the highest id + 1 for a collection).
    uint32_t gidSpan() const {
        return isImageCollection() ? tileImages.rbegin()->first + 1 : static_cast<uint32_t>(tileCount);
    }
};

struct TmxLayer {
    std::string name;
    int id = 0;
    int width = 0;   ///< in tiles
    int height = 0;  ///< in tiles
    float opacity = 1.0f;
    bool visible = true;
    Vec2 offset;  ///< pixel offset as in the file (y down)
    ValueMap properties;
    /// Raw GIDs, flip bits included, row by row from the top row: tiles[y * width + x].
    std::vector<uint32_t> tiles;

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint32_t rawGidAt(int x, int y) const { return contains(x, y) ? tiles[size_t(y) * width + x] : 0; }
    uint32_t gidAt(int x, int y) const { return tileGidWithoutFlags(rawGidAt(x, y)); }
    uint32_t flagsAt(int x, int y) const { return tileFlags(rawGidAt(x, y)); }
};

struct TmxObject {
    enum class Shape { Rectangle, Ellipse, Point, Polygon, Polyline, Tile, Text };
    int id = 0;
    std::string name;
    std::string type;
    Shape shape = Shape::Rectangle;
    std::string text;  ///< text objects: their words
    /// Layer space: for rectangles, ellipses, text boxes and tile objects the bottom-left corner of the
    /// object; for points, polygons and polylines their anchor point.
    float x = 0, y = 0;
    float width = 0, height = 0;
    float rotation = 0;  ///< degrees, clockwise, as in the file
    uint32_t gid = 0;    ///< tile objects: raw GID with flip bits
    bool visible = true;
    std::vector<Vec2> points;  ///< polygon / polyline points relative to (x, y), y up
    ValueMap properties;

    /// The object as a ValueMap: name, type, id, x, y, width, height, rotation, visible, gid
    /// (tile objects), text (text objects), points or polylinePoints (vectors of {x, y} maps), then the object's
    /// properties (which never replace the keys above).
    ValueMap toValueMap() const;
};

struct TmxObjectGroup {
    std::string name;
    int id = 0;
    Vec2 offset;  ///< layer space (y up)
    float opacity = 1.0f;
    bool visible = true;
    ValueMap properties;
    std::vector<TmxObject> objects;

    /// First object with that name, or nullptr.
    const TmxObject* findObject(const std::string& name) const;
    /// First object with that name as a ValueMap (empty when there is none).
    ValueMap getObject(const std::string& name) const;
    ValueVector getObjects() const;
};

struct TmxMap {
    enum class Orientation { Orthogonal };
    Orientation orientation = Orientation::Orthogonal;
    std::string filename;      ///< the file it was read from, empty when read from text
    std::string resourcePath;  ///< folder against which relative paths were resolved
    int width = 0;             ///< in tiles
    int height = 0;
    Size tileSize;
    ValueMap properties;
    std::vector<TmxTileset> tilesets;  ///< sorted by first GID
    std::vector<TmxLayer> layers;      ///< in drawing order
    std::vector<TmxObjectGroup> objectGroups;
    std::map<uint32_t, ValueMap> tileProperties;  ///< by GID (no flip bits)

    Size pixelSize() const { return {width * tileSize.width, height * tileSize.height}; }
    const TmxTileset* tilesetForGid(uint32_t gid) const;
    /// Properties of a tile by GID (flip bits ignored); nullptr when it has none.
    const ValueMap* propertiesForGid(uint32_t gid) const;
    const TmxLayer* findLayer(const std::string& name) const;
    const TmxObjectGroup* findObjectGroup(const std::string& name) const;
};

}  // namespace engine
