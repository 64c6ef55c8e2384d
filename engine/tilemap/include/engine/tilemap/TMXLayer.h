#pragma once
// A tile layer node: one Sprite per non-empty tile, drawn through the sprites (children).
//
// Tile coordinates are (column, row) with row 0 the top row, as the map file stores them. The
// layer's own space has its origin at its bottom-left corner and y up: the cell (x, y) covers
// getPositionAt((x, y)) to that plus the map's tile size. A tile whose picture is larger than the
// map's tiles stands on the bottom-left corner of its cell (moved by its tileset's tile offset).
//
// Flip bits of a GID are honoured the way the map editor defines them: the diagonal flip (swap of
// x and y) first, then the horizontal and the vertical one. The tile's sprite shows them with its
// flips and a quarter turn (diagonally flipped tiles are turned by 90 degrees).
//
// A layer holds what it needs of its map (tilesets, tile properties), so it can be taken out of the
// map (retain it, removeFromParentAndCleanup) and added to any other parent, even after the map is
// gone.
//
// Subclass hooks (see the protected section): the sprite that shows a tile (reusedTile, and
// releasedTile when a tile's sprite leaves the layer), and the texture rectangle of a GID
// (getTextureRectForGID). They are called while the layer is made (from init) and whenever a tile
// changes; a subclass's own create() calls initWithInfo so that its overrides are in place.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Value.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/tilemap/TmxMap.h"

namespace engine {

class TMXLayer : public Node {
public:
    /// A node for `layer`, one of `map`'s layers (its tilesets and tile properties are copied);
    /// nullptr (logged) when a tileset picture the layer needs cannot be loaded.
    static TMXLayer* create(const TmxMap& map, const TmxLayer& layer);
    virtual bool initWithInfo(const TmxMap& map, const TmxLayer& layer);

    const std::string& getLayerName() const { return _info.name; }
    /// In tiles.
    Size getLayerSize() const { return Size(float(_info.width), float(_info.height)); }
    /// The map's tile size in pixels (the size of a cell).
    const Size& getMapTileSize() const { return _mapTileSize; }
    const ValueMap& getProperties() const { return _info.properties; }
    /// A property of the layer; a null Value when there is none.
    Value getProperty(const std::string& name) const;
    /// The layer's data as it stands (tiles change with setTileGID / removeTileAt).
    const TmxLayer& getLayerInfo() const { return _info; }
    const std::vector<TmxTileset>& getTilesets() const { return _tilesets; }

    /// The sprite showing the tile at a tile coordinate; nullptr for an empty cell or a
    /// coordinate outside the layer.
    Sprite* getTileAt(const Vec2& tileCoordinate) const;
    /// The GID at a tile coordinate without its flip bits (0: empty or outside), and the flip
    /// bits in `flags` when given.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags = nullptr) const;
    /// Puts a tile in a cell: `gid` may carry flip bits, and `flags` adds more. GID 0 empties the
    /// cell. A cell that already has a sprite keeps it (shown with the new tile). A coordinate
    /// outside the layer or a GID no tileset holds is misuse; false then, and nothing changes.
    bool setTileGID(uint32_t gid, const Vec2& tileCoordinate, uint32_t flags = 0);
    /// Empties a cell (its sprite leaves the layer); a coordinate outside the layer is misuse.
    void removeTileAt(const Vec2& tileCoordinate);
    /// The bottom-left corner of a cell in the layer's space (cells outside the layer continue
    /// the grid).
    Vec2 getPositionAt(const Vec2& tileCoordinate) const;
    /// The tileset properties of a GID (flip bits ignored); empty when it has none.
    ValueMap getPropertiesForGID(uint32_t gid) const;
    /// The tileset holding a GID; nullptr when none does.
    const TmxTileset* getTilesetForGID(uint32_t gid) const;

    /// Taking a tile's sprite away by hand leaves its cell without a sprite (its GID stays).
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    TMXLayer() = default;
    ~TMXLayer() override = default;

protected:
    /// Gives the sprite that shows a tile, for `texture` (its tileset's picture) and `rect` (from
    /// getTextureRectForGID). The default makes a new Sprite; a subclass may hand out one it keeps
    /// for reuse, which must have no parent. The layer then sets the sprite's texture and rect,
    /// anchor, position, rotation, flips and z order and adds it as a child. nullptr leaves the
    /// tile without a sprite (it still counts in the layer's data).
    virtual Sprite* reusedTile(Texture2D* texture, const Rect& rect);
    /// Called when a tile's sprite has left the layer (removeTileAt, setTileGID with GID 0), with
    /// the sprite still alive: a subclass that reuses sprites takes it back here.
    virtual void releasedTile(Sprite* sprite);
    /// The rectangle of a tile (GID without flip bits, held by `tileset`) in its tileset picture,
    /// in pixels from the picture's top-left corner. The default follows the tileset's tile size,
    /// margin, spacing and columns.
    virtual Rect getTextureRectForGID(uint32_t gid, const TmxTileset& tileset) const;

    /// The tileset picture for a tileset of this layer (loaded through the texture cache, sampled
    /// nearest so neighbouring tiles never bleed in, its colour key made transparent); nullptr
    /// (logged) when it cannot be loaded. An image collection has no picture of its own.
    Texture2D* textureForTileset(size_t tilesetIndex);
    /// The picture a tile is cut from: its tileset's, or in an image collection the tile's own.
    Texture2D* textureForTile(size_t tilesetIndex, uint32_t gid);

private:
    bool cellOf(const Vec2& tileCoordinate, int& x, int& y) const;
    size_t tilesetIndexFor(uint32_t gid) const;
    /// Shows raw GID `raw` at cell (x, y): makes, reuses or reshapes its sprite.
    bool showTile(int x, int y, uint32_t raw);
    void configureSprite(Sprite* sprite, int x, int y, uint32_t raw, Texture2D* texture, const Rect& rect);
    void dropSprite(size_t index);
    Texture2D* loadPicture(const std::string& source, const TmxTileset& tileset);

    TmxLayer _info;
    Size _mapTileSize;
    std::vector<TmxTileset> _tilesets;
    std::map<uint32_t, ValueMap> _tileProperties;
    std::vector<RefPtr<Texture2D>> _textures;  // by tileset index, loaded when first needed
    std::vector<Sprite*> _sprites;             // by cell; the sprites are children of the layer
    std::map<std::string, RefPtr<Texture2D>> _tilePictures;  // image collections' pictures, by source
};

}  // namespace engine
